#include "FuzzTargets.h"

#include "Core/Platform/TaskGraph.h"

#include <cstring>

namespace DavFuzz
{
namespace
{
const FFuzzTarget GTargets[] = {
    {"ArchiveReaders", &FuzzArchiveReaders},
    {"TaggedProperties", &FuzzTaggedProperties},
    {"ProfileBlob", &FuzzProfileBlob},
    {"Join", &FuzzJoin},
    {"RemoteCall", &FuzzRemoteCall},
    {"TelemetryValues", &FuzzTelemetryValues},
    {"FeatStrings", &FuzzFeatStrings},
    {"NimbrelReplies", &FuzzNimbrelReplies},
    {"SessionDirectoryReplies", &FuzzSessionDirectoryReplies},
};
}

const FFuzzTarget* GetFuzzTargets(int& outCount)
{
    outCount = static_cast<int>(sizeof(GTargets) / sizeof(GTargets[0]));
    return GTargets;
}

const FFuzzTarget* FindFuzzTarget(const char* name)
{
    for (const FFuzzTarget& target : GTargets)
    {
        if (name && std::strcmp(target.Name, name) == 0) return &target;
    }
    return nullptr;
}

void InitFuzzProcess()
{
    FTaskGraph::InitGameThread();
}
}
