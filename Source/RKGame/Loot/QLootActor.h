// AQLootActor: the world actor that stands for loot (the base of pickups). So far its picked-up
// handling: the delegate, then destruction or deactivation for reuse; the interaction box, icons and
// mesh placement come with the loot actors.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/Actor.h"

class AQLootActor;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnLootActorPickedUp, AQLootActor*, lootActor);

class AQLootActor : public AActor
{
    DECLARE_CLASS(AQLootActor, AActor)

public:
    explicit AQLootActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Raises OnLootActorPickedUp; then destroys the actor (m_destroyOnPickup) or hides it and
    // switches its collision off for reuse.
    void FireOnLootActorPickedUp();
    // Shows or hides the actor's interaction icons.
    void SetLootIconVisible(bool visible);
    // Called after the loot system spawned the actor as loot, when its definition asks for a sound.
    virtual void PlayLootSound() {}

    FQOnLootActorPickedUp OnLootActorPickedUp;
    bool m_destroyOnPickup = false;  // not reflected
    // ---- drop placement ----
    // Added to the place of an item dropped as this pickup class (read on the class default).
    FVector m_spawnLocationOffset = FVector::ZeroVector;
    FRotator m_spawnRotationOffset = FRotator::ZeroRotator;
};
