/*
 * Counts each profile request and returns false, as no file is written.
 */
#include "MemoryProfiler/QMemoryReporter.h"

bool QMemoryReporter::HandleMemoryProfile(const char* command, FOutputDevice& out, UWorld* world)
{
    ++m_numRequests;
    return false;
}
