// A 32-bit counter shared between threads. As the engine's: Increment and Decrement return the new
// value; Add, Subtract, Set and Reset return the value before.
#pragma once

#include "Core/CoreTypes.h"

#include <atomic>

class FThreadSafeCounter
{
public:
    FThreadSafeCounter() = default;
    explicit FThreadSafeCounter(int32 value) : m_value(value) {}
    FThreadSafeCounter(const FThreadSafeCounter& other) : m_value(other.GetValue()) {}
    FThreadSafeCounter& operator=(const FThreadSafeCounter& other) { Set(other.GetValue()); return *this; }

    int32 Increment() { return m_value.fetch_add(1) + 1; }
    int32 Decrement() { return m_value.fetch_sub(1) - 1; }
    int32 Add(int32 amount) { return m_value.fetch_add(amount); }
    int32 Subtract(int32 amount) { return m_value.fetch_sub(amount); }
    int32 Set(int32 value) { return m_value.exchange(value); }
    int32 Reset() { return Set(0); }
    int32 GetValue() const { return m_value.load(); }

private:
    std::atomic<int32> m_value{0};
};
