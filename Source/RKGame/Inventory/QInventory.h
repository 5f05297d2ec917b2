// AQInventory: the inventory actor a pawn spawns for itself (SpawnInventory). It holds the pawn's
// items and the item actors active in each slot; fire inputs and weapon queries of the pawn go through
// it. So far the active item actors per slot type and what the pawn asks of them; items, equip slots
// and their replication come with the inventory area.
#pragma once

#include "Engine/Actor.h"
#include "Weapons/QWeapon.h"  // the weak pointers below need the whole class

class UQInventoryItem;

// Slot types of active item actors.
enum EQInventorySlotType : uint8
{
    QIST_MainHand = 0,
    QIST_OffHand = 3,
    QIST_Num = 6,
};

class AQInventory : public AActor
{
    DECLARE_CLASS(AQInventory, AActor)

public:
    explicit AQInventory(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The owner's answers: the inventory acts for its pawn.
    AQPawn* GetQPawn() const override;

    // ---- active item actors ----------------------------------------------------------------
    // The active item actor that receives the fire input: the main hand's for the primary input (0),
    // the off hand's for the secondary (1); null for other inputs or an empty slot.
    AQEquippableActor* GetActiveActorForFireInput(uint8 fireInput) const;
    // The active item actor of the slot type, or null (also for a slot type out of range).
    AQEquippableActor* GetActiveItemActor(uint8 slotType) const;
    // The same when it is a weapon.
    AQWeapon* GetActiveWeaponForType(uint8 slotType) const;
    AQWeapon* GetActiveWeapon() const { return GetActiveWeaponForType(QIST_MainHand); }
    AQWeapon* GetKickWeapon() const { return m_kickWeapon.Get(); }
    void SetKickWeapon(AQWeapon* weapon) { m_kickWeapon = weapon; }
    // Makes the actor [opt] the active item actor of the slot type; false for a slot out of range.
    bool SetActiveItemActor(uint8 slotType, AQEquippableActor* actor);
    // Activates the items of an equip slot (the inventory area's equip slots).
    virtual void ActivateEquipSlotItems(int32 slot) {}
    // The inventory's items in its order. None yet: the items come with the inventory area.
    virtual void GetItems(TArray<UQInventoryItem*>& r_items) const {}

    // ---- owner -----------------------------------------------------------------------------
    // Gives active item actors without an owner the inventory's owner.
    virtual void OnOwnerChanged();
    // Every active item actor is forgotten (the pawn goes away).
    virtual void DeactivateAllItemActors();
    // The owner died: every item (and its item actor) hears of it. Items come with the inventory area.
    virtual void OnOwnerDied() {}

private:
    TWeakObjectPtr<AQEquippableActor> m_activeItemActors[QIST_Num];  // by slot type
    TWeakObjectPtr<AQWeapon> m_kickWeapon;
};
