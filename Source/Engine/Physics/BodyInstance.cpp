/*
 * Changes a body's collision settings while keeping its profile name truthful: settings come from
 * a named profile, or the name becomes Custom once they are changed by hand.
 */
#include "Physics/BodyInstance.h"

#include "Physics/CollisionProfile.h"
#include "Physics/PhysicsLog.h"

bool FBodyInstance::SetCollisionProfileName(FName profileName)
{
    // Handled before the lookup because the built-in table has no profile of this name; the lookup
    // would warn and return false.
    if (profileName == UCollisionProfile::CustomCollisionProfileName)
    {
        CollisionProfileName = profileName;
        return true;
    }
    if (UCollisionProfile::Get()->ReadConfig(profileName, *this)) return true;
    UE_LOG(LogCollision, Warning, "Unknown collision profile '%s'; the body keeps its collision settings", *profileName.ToString());
    return false;
}

void FBodyInstance::SetResponseToChannel(ECollisionChannel channel, ECollisionResponse response)
{
    // The name changes only when SetResponse returns true, whereas the setters below switch to
    // Custom even if the new value equals the old.
    if (CollisionResponses.SetResponse(channel, response)) CollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
}

void FBodyInstance::SetResponseToAllChannels(ECollisionResponse response)
{
    CollisionResponses.SetAllChannels(response);
    CollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
}

void FBodyInstance::SetResponseToChannels(const FCollisionResponseContainer& responses)
{
    CollisionResponses = responses;
    CollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
}

void FBodyInstance::SetObjectType(ECollisionChannel channel)
{
    if (channel >= ECC_MAX) return;
    ObjectType = channel;
    CollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
}
