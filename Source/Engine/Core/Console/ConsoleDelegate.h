// TConsoleDelegate: the callable the console keeps for a command or a variable's change callback.
// It carries the engine's delegate names (CreateStatic, CreateLambda, CreateRaw, ExecuteIfBound) so
// that code written against the engine's console reads the same, and a plain lambda converts to it
// implicitly when its parameters fit, which lets RegisterConsoleCommand pick the matching overload.
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

template <typename Signature>
class TConsoleDelegate;

template <typename R, typename... Args>
class TConsoleDelegate<R(Args...)>
{
public:
    TConsoleDelegate() = default;
    template <typename F>
        requires(!std::same_as<std::decay_t<F>, TConsoleDelegate> && std::is_invocable_r_v<R, F&, Args...>)
    TConsoleDelegate(F&& function) : m_function(std::forward<F>(function)) {}

    static TConsoleDelegate CreateStatic(R (*function)(Args...)) { return TConsoleDelegate(function); }
    template <typename F>
    static TConsoleDelegate CreateLambda(F&& function) { return TConsoleDelegate(std::forward<F>(function)); }
    template <typename C>
    static TConsoleDelegate CreateRaw(C* object, R (C::*method)(Args...))
    {
        return TConsoleDelegate([object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); });
    }
    template <typename C>
    static TConsoleDelegate CreateRaw(const C* object, R (C::*method)(Args...) const)
    {
        return TConsoleDelegate([object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); });
    }

    bool IsBound() const { return static_cast<bool>(m_function); }
    void Unbind() { m_function = nullptr; }
    R Execute(Args... args) const { return m_function(std::forward<Args>(args)...); }
    // Calls the target when there is one; returns whether it did.
    bool ExecuteIfBound(Args... args) const
        requires std::is_void_v<R>
    {
        if (!m_function) return false;
        m_function(std::forward<Args>(args)...);
        return true;
    }

private:
    std::function<R(Args...)> m_function;
};
