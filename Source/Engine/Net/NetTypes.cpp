/*
 * Defines the net layer's log categories and turns bunch types and close reasons into short
 * lowercase texts. The texts are string literals, so callers may keep the pointers and never free
 * them.
 */
#include "Net/NetTypes.h"

DEFINE_LOG_CATEGORY(LogNet);
DEFINE_LOG_CATEGORY(LogNetTraffic);
DEFINE_LOG_CATEGORY(LogRep);

namespace UE::Net
{
const char* LexToString(ENetBunchType type)
{
    switch (type)
    {
    case ENetBunchType::End: return "end";
    case ENetBunchType::Control: return "control bunch";
    case ENetBunchType::ActorOpen: return "actor open bunch";
    case ENetBunchType::ActorUpdate: return "actor update bunch";
    case ENetBunchType::SubobjectUpdate: return "subobject bunch";
    case ENetBunchType::ActorClose: return "actor close bunch";
    case ENetBunchType::RemoteCall: return "remote call bunch";
    // Max and any number outside the enum land here, so a type byte cast unchecked still gets a
    // text.
    default: return "unknown bunch";
    }
}

const char* LexToString(EChannelCloseReason reason)
{
    switch (reason)
    {
    case EChannelCloseReason::Destroyed: return "destroyed";
    case EChannelCloseReason::NotRelevant: return "not relevant";
    case EChannelCloseReason::TornOff: return "torn off";
    case EChannelCloseReason::Dormant: return "dormant";
    default: return "unknown";
    }
}
}
