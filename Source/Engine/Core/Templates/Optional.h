// TOptional: a value that may be unset.
#pragma once

#include <cassert>
#include <optional>

// Keeps a value and its set state together in a std::optional. GetValue needs a set value and
// checks that by assert alone, while Get falls back to a given default.
template <typename T>
class TOptional
{
public:
    TOptional() = default;
    TOptional(const T& value) : m_value(value) {}
    TOptional(T&& value) : m_value(std::move(value)) {}

    bool IsSet() const { return m_value.has_value(); }
    explicit operator bool() const { return IsSet(); }
    const T& GetValue() const { assert(IsSet()); return *m_value; }
    T& GetValue() { assert(IsSet()); return *m_value; }
    // Returns a copy, so the result stays good after Reset.
    T Get(const T& defaultValue) const { return m_value.value_or(defaultValue); }
    void Reset() { m_value.reset(); }
    template <typename... Args>
    T& Emplace(Args&&... args) { return m_value.emplace(std::forward<Args>(args)...); }
    bool operator==(const TOptional& other) const { return m_value == other.m_value; }

private:
    std::optional<T> m_value;
};
