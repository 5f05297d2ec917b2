// FNetworkProfiler: the engine's network profiler, as far as the game's capture commands use it. It
// records whether tracking is on and which sessions were opened and closed, and for which URL, so
// that capture tooling and tests can see what was asked; it writes no capture file.
#pragma once

#include "Core/CoreMinimal.h"

class FNetworkProfiler
{
public:
    void EnableTracking(bool bEnable) { m_isTrackingEnabled = bEnable; }
    bool IsTrackingEnabled() const { return m_isTrackingEnabled; }
    // Opens (bShouldContinueTracking) or closes the tracked session of the URL; nothing while
    // tracking is off.
    void TrackSessionChange(bool bShouldContinueTracking, const FString& url);

    bool HasOpenSession() const { return m_hasOpenSession; }
    const FString& GetSessionURL() const { return m_sessionURL; }
    int32 GetNumSessions() const { return m_numSessions; }
    // Off, no session: the start-up state (between tests).
    void Reset();

private:
    bool m_isTrackingEnabled = false;
    bool m_hasOpenSession = false;
    FString m_sessionURL;
    int32 m_numSessions = 0;
};

extern FNetworkProfiler GNetworkProfiler;
