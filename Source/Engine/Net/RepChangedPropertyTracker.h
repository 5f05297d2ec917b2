// IRepChangedPropertyTracker: what an actor's PreReplication gets to switch its properties on and off
// for this frame's replication (DOREPLIFETIME_ACTIVE_OVERRIDE): a COND_Custom property by the switch
// alone, one of another condition when its condition holds too. The switch is per actor and holds for
// every connection until it is switched again; a property starts active.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Strings/NameTypes.h"

class UObject;

class IRepChangedPropertyTracker
{
public:
    virtual ~IRepChangedPropertyTracker() = default;
    // owningObject: the actor or component whose property it is; propertyName: as reflected.
    virtual void SetCustomIsActiveOverride(UObject* owningObject, FName propertyName, bool bIsActive) = 0;
};
