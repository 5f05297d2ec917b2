// AQPickup: the world actor of one item stack lying in the level (loot, a dropped item, a bolt stuck in
// a body). It carries the item as a record; a player's pick-up hands the record to his inventory.
// So far the record, the pawn it may be stuck in and its placement (attached, or falling freely);
// interactions and the pick-up itself come with the pickups.
#pragma once

#include "Inventory/QInvItemRepData.h"
#include "Loot/QLootActor.h"

class AQPawn;
class AQPlayerController;
class UQInventoryItem;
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

    // ---- picking up ----
    // The item class of the record when it is an inventory item class, else null.
    UClass* GetItemClass() const;
    // The class default object of that class, or null.
    const UQInventoryItem* GetDefaultInventoryItem() const;
    // The record's count; a record without one stands for one item.
    int32 GetItemCount() const { return m_inventoryItemRepData.m_itemCount == 0 ? 1 : m_inventoryItemRepData.m_itemCount; }
    // The controller's pawn has an inventory and the pickup carries an item class.
    bool CheckCanBePickedUp(const AQPlayerController* controller) const;
    // With authority: the item goes into the controller's pawn's inventory; the pickup stays in the
    // world (its interaction removes it). On a client: an equippable item marks the controller's time
    // of its last equippable pickup.
    virtual void PickUp(AQPlayerController* controllerToPickup);
    uint16 m_itemLevel = 0;  // the level of the carried item
};
