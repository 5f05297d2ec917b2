// The result of work running elsewhere (Async, a TPromise): Wait for it, ask IsReady, Get it.
// Move-only, as the engine's; an empty (default-made) future is not valid and must not be waited on.
#pragma once

#include "Core/Platform/FutureState.h"

#include <memory>
#include <type_traits>
#include <utility>

template <typename T>
class TFuture
{
public:
    using GetResultType = std::conditional_t<std::is_void_v<T>, void, std::add_lvalue_reference_t<const T>>;

    TFuture() = default;
    explicit TFuture(std::shared_ptr<TFutureState<T>> state) : m_state(std::move(state)) {}
    TFuture(TFuture&&) noexcept = default;
    TFuture& operator=(TFuture&&) noexcept = default;
    TFuture(const TFuture&) = delete;
    TFuture& operator=(const TFuture&) = delete;

    bool IsValid() const { return m_state != nullptr; }
    bool IsReady() const { return m_state && m_state->IsReady(); }
    void Wait() const { if (m_state) m_state->Wait(); }
    // False when the result did not come within the time (or the future is not valid).
    bool WaitFor(double seconds) const { return m_state && m_state->WaitFor(seconds); }
    // Waits, then gives the result; it stays valid as long as this future lives.
    GetResultType Get() const
    {
        m_state->Wait();
        if constexpr (!std::is_void_v<T>) return m_state->GetValue();
    }

private:
    std::shared_ptr<TFutureState<T>> m_state;
};
