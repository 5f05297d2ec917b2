// The allocation service's four replies on hostile bytes, as the client reads a 200 body: the QoS
// server list, the variants, the cluster answer and the ticket status, each read from the whole
// input; what a reply yields then goes through the variant match, the region choice and the port
// lookup the allocator makes of it.
#include "FuzzTargets.h"

#include "Online/QNimbrelAllocator.h"
#include "Online/QNimbrelTypes.h"

#include <string>

namespace DavFuzz
{
int FuzzNimbrelReplies(const uint8_t* data, size_t size)
{
    const FString text(std::string(reinterpret_cast<const char*>(data), size));

    FQNimbrelQOSServersResponse qos;
    qos.FromJson(text);
    TArray<FQNimbrelQOSScore> table;
    for (const FQNimbrelQOSServer& server : qos.qosServers) table.Emplace_GetRef().m_region = server.targetLocation;

    FQNimbrelVariantsResponse variants;
    if (variants.FromJson(text))
    {
        FQServerAllocationParams conditions;
        conditions.m_mapName = variants.variants.IsEmpty() ? FString("Sample") : variants.variants[0].map;
        conditions.m_version = variants.variants.IsEmpty() ? FString("1") : variants.variants[0].version;
        conditions.m_flags = variants.variants.IsEmpty() ? FString() : variants.variants[0].flags;
        FQNimbrelVariantMatch match;
        if (UQNimbrelAllocator::FindMatchingVariant(variants, conditions, match))
        {
            const FString location = UQNimbrelAllocator::ChooseLocation(match, table);
            if (location.IsEmpty() && match.regions.IsEmpty()) __builtin_trap();
        }
    }

    FQNimbrelClusterResponse cluster;
    cluster.FromJson(text);
    cluster.ToJson();

    FQNimbrelTicketStatus status;
    if (status.FromJson(text))
    {
        for (const char* name : {"EngineUDP_1", "EngineUDP_2"})
        {
            const int32 port = status.GetPortMapping(name);
            if (port < 0 || port > 65535) __builtin_trap();
        }
        // the log form reads back as the same plain fields
        FQNimbrelTicketStatus again;
        if (!again.FromJson(status.ToJson()) || again.hostName.GetStd() != status.hostName.GetStd()) __builtin_trap();
    }
    return 0;
}
}
