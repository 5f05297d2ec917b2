// AQPickup: the world actor of one item stack lying in the level (loot, a dropped item, a bolt stuck in
// a body). It carries the item as a record; a player's pick-up hands the record to his inventory.
// So far the record, the pawn it may be stuck in and its placement (attached, or falling freely);
// interactions and the pick-up itself come with the pickups.
#pragma once

#include "Inventory/QInvItemRepData.h"
#include "Loot/QLootActor.h"

class AQPawn;
class USceneComponent;

class AQPickup : public AQLootActor
{
    DECLARE_CLASS(AQPickup, AQLootActor)

public:
    explicit AQPickup(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // Places the pickup at location and rotation with physics off and attaches it to component at
    // socketName (fatal without a root component: a pickup class without one is a content error
    // found at once).
    void AttachPickup(USceneComponent* component, FName socketName, FVector location, FRotator rotation);
    // Physics of the root primitive on or off ("No primitve!" without one).
    void SetIsPhysicalised(bool isPhysicalised);
    void OnRep_Item() {}

    AQPawn* m_attachPawn = nullptr;  // transient: the pawn it is stuck in
    float m_pawnDetachDamage = 10.0f;
    float m_pawnDetachStabilityDamage = 50.0f;
    FQInvItemRepData m_inventoryItemRepData;  // COND_InitialOnly
};
