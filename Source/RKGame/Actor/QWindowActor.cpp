/*
 * Registers the window class and starts its actors dormant for network replication.
 */
#include "Actor/QWindowActor.h"

#include "Net/NetTypes.h"

IMPLEMENT_CLASS(AQWindowActor, "/Script/RKGame", CLASS_None)

AQWindowActor::AQWindowActor(const FObjectInitializer& init) : Super(init)
{
    NetDormancy = DORM_DormantAll;
}
