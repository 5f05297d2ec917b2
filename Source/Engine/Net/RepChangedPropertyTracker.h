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
    // Stays the same while no switch of the object moved and its switches were not made anew; never
    // the same for two trackers. 0: not known, every switch is to be set.
    virtual uint64 GetSwitchesId() const { return 0; }
};

// What a PreReplication set its switches to last (as bits of its own choosing) and in which tracker:
// while neither moved, setting them again would only search each one out to find it as it is.
class FRepSwitchesMemo
{
public:
    // Whether the switches are to be set this time; the bits are then taken as set.
    bool NeedsSet(const IRepChangedPropertyTracker& tracker, uint32 bits)
    {
        const uint64 id = tracker.GetSwitchesId();
        if (id != 0 && id == m_trackerId && bits == m_bits) return false;
        // read before the switches are set: one that moves renews the id, so they are set once more
        m_trackerId = id;
        m_bits = bits;
        return true;
    }

private:
    uint64 m_trackerId = 0;
    uint32 m_bits = 0;
};
