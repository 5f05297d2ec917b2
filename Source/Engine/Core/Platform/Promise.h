// The producing side of a TFuture: whoever does the work sets the value once; GetFuture hands the
// waiting side out (once). A second SetValue is ignored.
#pragma once

#include "Core/Platform/Future.h"

#include <memory>
#include <utility>

template <typename T>
class TPromise
{
public:
    TPromise() : m_state(std::make_shared<TFutureState<T>>()) {}
    TPromise(TPromise&&) noexcept = default;
    TPromise& operator=(TPromise&&) noexcept = default;
    TPromise(const TPromise&) = delete;
    TPromise& operator=(const TPromise&) = delete;

    TFuture<T> GetFuture() { return TFuture<T>(m_state); }

    template <typename U = T, typename = std::enable_if_t<!std::is_void_v<U>>>
    void SetValue(U value) { m_state->Emplace(std::move(value)); }
    template <typename U = T, typename = std::enable_if_t<std::is_void_v<U>>>
    void SetValue() { m_state->Emplace(); }
    template <typename... Args>
    void EmplaceValue(Args&&... args) { m_state->Emplace(std::forward<Args>(args)...); }

private:
    std::shared_ptr<TFutureState<T>> m_state;
};
