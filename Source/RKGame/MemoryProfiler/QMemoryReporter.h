// QMemoryReporter: writes a memory profile of the loaded objects to a file on request ("QMemoryProfile").
// The game engine makes one at start-up and keeps it. So far it counts the requests; the snapshot and
// its file come with the diagnostics.
#pragma once

#include "Core/CoreMinimal.h"

class FOutputDevice;
class UWorld;

class QMemoryReporter
{
public:
    QMemoryReporter() = default;

    // True when a file was written.
    bool HandleMemoryProfile(const char* command, FOutputDevice& out, UWorld* world);

    int32 GetMaxReportedClasses() const { return m_maxReportedClasses; }
    int32 GetNumRequests() const { return m_numRequests; }

private:
    int32 m_maxReportedClasses = 50;
    int32 m_numRequests = 0;
};
