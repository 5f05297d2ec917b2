// A task's body: any callable taking nothing, moved in and run once. Unlike std::function it accepts
// move-only callables, so a task may own what it works on (a promise, a buffer, a unique pointer).
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

class FTaskFunction
{
public:
    FTaskFunction() = default;
    template <typename Callable, typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, FTaskFunction> &&
                                                             std::is_invocable_v<std::decay_t<Callable>&>>>
    FTaskFunction(Callable&& callable) : m_callable(std::make_unique<TModel<std::decay_t<Callable>>>(std::forward<Callable>(callable)))
    {
    }
    FTaskFunction(FTaskFunction&&) noexcept = default;
    FTaskFunction& operator=(FTaskFunction&&) noexcept = default;

    explicit operator bool() const { return m_callable != nullptr; }
    void operator()() { if (m_callable) m_callable->Invoke(); }

private:
    struct FConcept
    {
        virtual ~FConcept() = default;
        virtual void Invoke() = 0;
    };
    template <typename Callable>
    struct TModel final : FConcept
    {
        template <typename Arg>
        explicit TModel(Arg&& arg) : callable(std::forward<Arg>(arg)) {}
        void Invoke() override { callable(); }
        Callable callable;
    };

    std::unique_ptr<FConcept> m_callable;
};
