#include "Net/NetLogLimiter.h"

bool FNetLogLimiter::Allow(double now, int32& outHeldBack)
{
    outHeldBack = 0;
    // a clock that went back (another driver's time, a restart) starts a new window
    if (m_windowStart < 0.0 || now - m_windowStart >= m_interval || now < m_windowStart)
    {
        m_windowStart = now;
        m_linesInWindow = 0;
    }
    if (m_linesInWindow >= m_linesPerInterval)
    {
        ++m_heldBack;
        return false;
    }
    ++m_linesInWindow;
    outHeldBack = m_heldBack;
    m_heldBack = 0;
    return true;
}

FString FNetLogLimiter::HeldBackText(int32 heldBack)
{
    if (heldBack <= 0) return FString();
    return FString::Printf(" (%d more like it held back)", heldBack);
}
