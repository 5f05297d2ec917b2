// UQInventoryItem_Equippable: an item a pawn can hold; equipped, it has an equippable actor (a weapon,
// a consumable, a fury attack) that plays its equip timing and takes the fire input. The item spawns
// its actor, keeps the inventory's record of which actor belongs to it (how clients learn it) and
// lets the actor go when it leaves the hands or the inventory.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Engine/EngineTypes.h"
#include "Inventory/QInventoryItem.h"

class AQEquippableActor;
class AQInventory;
class UWorld;
struct FQEquippableActorRecord;

class UQInventoryItem_Equippable : public UQInventoryItem
{
    DECLARE_CLASS(UQInventoryItem_Equippable, UQInventoryItem)

public:
    // ---- kind defaults ----
    // One object per equippable: an equippable never stacks.
    explicit UQInventoryItem_Equippable(const FObjectInitializer& init) : Super(init) { m_isStackable = false; }
    static void DeclareReflection(FClassBuilder& c);

    uint8 GetActivationSlotType() const override { return m_slotType; }
    AQEquippableActor* GetItemActor() const { return m_itemActor; }
    // The inventory the item lives in (its outer), or null.
    AQInventory* GetOwningInventory() const;

    // Weapon items answer from their weapon type.
    virtual bool IsOneHanded() const { return false; }
    // Stores the actor [opt]; on a machine that is not a network client the inventory's record of the
    // item names it (or goes away without an actor).
    virtual void SetItemActor(AQEquippableActor* actor);
    // The inventory's record arrived [opt]: the item takes the actor it names. True when the item's
    // actor changed.
    virtual bool ApplyActorRecord(const FQEquippableActorRecord* record);
    // Pushes the item's stored state into a freshly spawned actor (weapon items).
    virtual bool ApplyItemConfiguration(AQEquippableActor* actor) { return true; }
    // Copies the live actor's state back into the item before the actor goes away (weapon items).
    virtual bool ApplyWeaponConfiguration() { return true; }
    // The item's actor in world: the one it has there, else a new one of m_activeItemActor at the
    // owner (which owns and, a pawn, instigates it when the item is at home in that world). It starts
    // hidden and inactive. Null without an actor class or a world.
    AQEquippableActor* SpawnItemActor(UWorld* world, FActorSpawnParameters params);
    // The server lets the actor go: hidden on every machine and destroyed after the inventory's
    // m_itemActorDestroyDelay (at once for 0); the item forgets it.
    void DestroyEquippableActor();
    // The inventory's record of this item (created when asked); null without an inventory.
    FQEquippableActorRecord* GetActorRecord(bool create) const;
    // The item leaves its inventory: its actor's state is kept in the item and the actor goes.
    void OnRemovedFromInventory();

    TSubclassOf<AQEquippableActor> m_activeItemActor;  // the actor class spawned for the item
    uint8 m_slotType = 0;                              // EQInventorySlotType the item is meant for
    bool m_alwaysSpawnItemActor = false;               // the actor is kept even while not equipped
    AQEquippableActor* m_itemActor = nullptr;          // transient
};
