/*
 * Records tracking and session state in one global object and logs each session that starts or
 * ends.
 */
#include "Net/NetworkProfiler.h"

#include "Core/Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogNetProfiler, Log, All);

FNetworkProfiler GNetworkProfiler;

void FNetworkProfiler::TrackSessionChange(bool bShouldContinueTracking, const FString& url)
{
    if (!m_isTrackingEnabled) return;
    if (bShouldContinueTracking)
    {
        m_hasOpenSession = true;
        m_sessionURL = url;
        // A start without an end before it counts again: two starts and one end leave a count of 2
        // and no open session.
        ++m_numSessions;
        UE_LOG(LogNetProfiler, Log, "Network profile session started: %s", *url);
    }
    else if (m_hasOpenSession)
    {
        m_hasOpenSession = false;
        UE_LOG(LogNetProfiler, Log, "Network profile session ended: %s", *url);
    }
}

void FNetworkProfiler::Reset()
{
    *this = FNetworkProfiler();
}
