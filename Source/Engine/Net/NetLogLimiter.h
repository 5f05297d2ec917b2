// FNetLogLimiter: keeps a peer from filling the disk with the log. Lines about what one client (or
// one address, or the whole listener) keeps doing go through one of these: a few per interval get
// out, the rest are counted, and the next line let out says how many were held back. Time is the
// caller's clock (a driver's ElapsedTime, or the platform clock in a transport). The same count
// bounds what a peer may do: with the bound as its lines per interval, Allow turns false at the first
// event past it (a connection's refused calls).
#pragma once

#include "Core/CoreMinimal.h"

class FNetLogLimiter
{
public:
    static constexpr double DefaultIntervalSeconds = 10.0;
    static constexpr int32 DefaultLinesPerInterval = 3;

    explicit FNetLogLimiter(double intervalSeconds = DefaultIntervalSeconds, int32 linesPerInterval = DefaultLinesPerInterval)
        : m_interval(intervalSeconds), m_linesPerInterval(linesPerInterval)
    {
    }

    // True when a line may go out at now (seconds). outHeldBack: the lines held back since the last one
    // let out, for the caller to mention (HeldBackText).
    bool Allow(double now, int32& outHeldBack);
    // New bounds, from the next Allow on (the window under way is measured by the new interval).
    void SetLimits(double intervalSeconds, int32 linesPerInterval)
    {
        m_interval = intervalSeconds;
        m_linesPerInterval = linesPerInterval;
    }
    // "" or " (N more like it held back)".
    static FString HeldBackText(int32 heldBack);
    int32 GetNumHeldBack() const { return m_heldBack; }
    // Lines let out in the window under way.
    int32 GetNumInWindow() const { return m_linesInWindow; }

private:
    double m_interval;
    int32 m_linesPerInterval;
    double m_windowStart = -1.0;
    int32 m_linesInWindow = 0;
    int32 m_heldBack = 0;
};
