// A bool shared between threads (a "stop" flag, a "done" flag).
#pragma once

#include <atomic>

class FThreadSafeBool
{
public:
    FThreadSafeBool(bool value = false) : m_value(value) {}
    FThreadSafeBool(const FThreadSafeBool& other) : m_value(static_cast<bool>(other)) {}
    FThreadSafeBool& operator=(const FThreadSafeBool& other) { m_value.store(static_cast<bool>(other)); return *this; }
    FThreadSafeBool& operator=(bool value) { m_value.store(value); return *this; }

    operator bool() const { return m_value.load(); }
    // Sets and returns the value before, in one step: only one thread sees false from AtomicSet(true).
    bool AtomicSet(bool value) { return m_value.exchange(value); }

private:
    std::atomic<bool> m_value;
};
