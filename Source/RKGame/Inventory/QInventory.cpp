/*
 * Sets up an inventory actor's replication and reflection, answers questions about the items it
 * holds, and clears up when the actor is destroyed. The look-ups are linear scans of
 * m_inventoryItems that change nothing, and the scans tolerate null entries in it. Class look-ups
 * share one matching rule, and the single-item and count variants funnel into
 * GetInventoryItemByBlueprint, so a change there reaches them too. Pawn and controller are looked
 * up anew through the owner on each call, so both can be null. Quick loot turns the remembered
 * pickup id back into an item here and hands it to QuickActivateInventoryItem.
 */
#include "Inventory/QInventory.h"

#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QPickup.h"
#include "Engine/World.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(AQInventory, "/Script/RKGame", CLASS_None)

AQInventory::AQInventory(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    // Relevancy is decided by the owner: a connection receives the inventory when the owning pawn
    // is relevant to it, so the owner has to be set for this to work.
    bNetUseOwnerRelevancy = true;
    bReplicateMovement = false;
    // The record array gets its way back to this actor here, before any record can be added or
    // received.
    m_inventoryRepData.m_owningInventory = this;
    // Considered for replication at most about 8 times a second, so several changes within roughly
    // 125 ms can reach clients as one update.
    NetUpdateFrequency = 8.0f;
    NetPriority = 1.5f;
    InitDefaultActivationSlots();
}

void AQInventory::DeclareReflection(FClassBuilder& c)
{
    using T = AQInventory;
    c.Property("m_emptyEquipSlotItem", &T::m_emptyEquipSlotItem, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_defaultRepairResource", &T::m_defaultRepairResource, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_maximumWeaponCount", &T::m_maximumWeaponCount, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_inventoryItems", &T::m_inventoryItems, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
    c.Property("m_currentActivatedEquipSlot", &T::m_currentActivatedEquipSlot, CPF_Transient);
    c.ScriptEvent("ResetInventory");
    c.ScriptEvent("ValidateInventorySetup");
    c.Property("m_maxItemActivationsPerSecond", &T::m_maxItemActivationsPerSecond, CPF_Config);
    // Each area of the class declares its own calls and properties; a new member belongs in the
    // helper of its area, or it stays unknown to reflection.
    DeclareItemRecordReflection(c);
    DeclareRemovalReflection(c);
    DeclareAddingReflection(c);
    DeclareActivationReflection(c);
    DeclareEquipSlotReflection(c);
    c.Function("GetInventoryItemByBlueprint", &T::GetInventoryItemByBlueprint, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetInventoryItemByClass", &T::GetInventoryItemByClass, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetInventoryItemByIdx", &T::GetInventoryItemByIdx, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetInventoryItemByUniqueID", &T::GetInventoryItemByUniqueID, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetInventoryItemCountByBlueprint", &T::GetInventoryItemCountByBlueprint, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetInventoryItemCountByClass", &T::GetInventoryItemCountByClass, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetNumInventoryItems", &T::GetNumInventoryItems, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetConsumableItemsCount", &T::GetConsumableItemsCount, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetSpareWeaponSlotCount", &T::GetSpareWeaponSlotCount, FUNC_BlueprintCallable | FUNC_BlueprintPure);
}

// ---------------------------------------------------------------------------------------------
// look-ups
// ---------------------------------------------------------------------------------------------
namespace
{
// QIR_None acts as a wildcard, so asking for it can't single out items whose own rarity is
// QIR_None; they come back mixed with all others.
bool MatchesClassAndRarity(const UQInventoryItem* item, const UClass* itemClass, EQItemRarity ofRarity)
{
    return item && item->GetClass() == itemClass && (ofRarity == QIR_None || item->GetItemRarity() == ofRarity);
}
}  // namespace

UQInventoryItem* AQInventory::GetInventoryItemByBlueprint(UClass* blueprint, EQItemRarity ofRarity) const
{
    if (!blueprint) return nullptr;
    for (UQInventoryItem* item : m_inventoryItems)
        if (MatchesClassAndRarity(item, blueprint, ofRarity)) return item;
    return nullptr;
}

UQInventoryItem* AQInventory::GetInventoryItemByClass(UClass* itemClass, EQItemRarity ofRarity) const
{
    // The class check only spares the scan: a class outside the item hierarchy could not equal the
    // class of an item anyway.
    if (!itemClass || !itemClass->IsChildOf(UQInventoryItem::StaticClass())) return nullptr;
    return GetInventoryItemByBlueprint(itemClass, ofRarity);
}

UQInventoryItem* AQInventory::GetInventoryItemByClassRef(const TAssetSubclassOf<UQInventoryItem>& itemClass, EQItemRarity ofRarity) const
{
    return GetInventoryItemByClass(itemClass.Get(), ofRarity);
}

UQInventoryItem* AQInventory::GetInventoryItemByIdx(int32 idx) const
{
    if (!m_inventoryItems.IsValidIndex(idx))
    {
        UE_LOG(LogQInventory, Error, "AQInventory::GetInventoryItemByIdx: index %d outside the %d items", idx, m_inventoryItems.Num());
        return nullptr;
    }
    return m_inventoryItems[idx];
}

int32 AQInventory::GetInventoryItemCountByBlueprint(UClass* blueprint) const
{
    // Stacks are not summed: with a first stack of 30 and a second of 12 in another rarity, the
    // answer is 30.
    const UQInventoryItem* item = GetInventoryItemByBlueprint(blueprint);
    return item ? item->m_itemCount : 0;
}

int32 AQInventory::GetInventoryItemCountByClass(UClass* itemClass) const
{
    const UQInventoryItem* item = GetInventoryItemByClass(itemClass);
    return item ? item->m_itemCount : 0;
}

void AQInventory::GetInventoryItemsByClass(UClass* itemClass, TArray<UQInventoryItem*>& r_items, EQItemRarity ofRarity) const
{
    if (!itemClass || !itemClass->IsChildOf(UQInventoryItem::StaticClass())) return;
    for (UQInventoryItem* item : m_inventoryItems)
        if (MatchesClassAndRarity(item, itemClass, ofRarity)) r_items.Add(item);
}

int32 AQInventory::GetConsumableItemsCount() const
{
    int32 count = 0;
    // Cast also accepts subclasses, unlike the exact class look-ups, and gives null for a null
    // entry, which is thereby skipped.
    for (const UQInventoryItem* item : m_inventoryItems)
        if (Cast<UQInventoryItem_Consumable>(item)) count += item->m_itemCount;
    return count;
}

int32 AQInventory::GetSpareWeaponSlotCount() const
{
    int32 weapons = 0;
    for (const UQInventoryItem* item : m_inventoryItems)
        if (Cast<UQInventoryItem_Weapon>(item) && !item->m_isHidden && !item->m_isStackable) ++weapons;
    // With a maximum of 4, three visible non-stackable weapons and one hidden one leave 1; five
    // visible ones give -1, so callers must test for greater than 0 rather than for non-zero.
    return GetMaximumWeaponCount() - weapons;
}

AQPawn* AQInventory::GetQPawn() const
{
    const AActor* owner = GetOwner();
    return owner ? owner->GetQPawn() : nullptr;
}

AQPlayerController* AQInventory::GetQPlayerController() const
{
    const AQPawn* pawn = GetQPawn();
    // Null as well for a pawn without a controller or one driven by a controller that is not an
    // AQPlayerController, such as an AI's.
    return pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
}

void AQInventory::Destroyed()
{
    // The slots let go of their actors first, so that none still refers to an actor destroyed in
    // the loop below.
    DeactivateAllItemActors();
    for (FQEquippableActorRecord& record : m_inventoryActorData)
    {
        AQEquippableActor* actor = record.m_itemActor;
        // The record is emptied before the actor is put away and destroyed, so code reached from
        // those two calls no longer finds the actor through it.
        record.m_itemActor = nullptr;
        // An actor already on its way out is skipped; it needs neither a second deactivation nor a
        // second Destroy.
        if (!actor || actor->IsPendingKill()) continue;
        actor->DeactivateItem();
        actor->Destroy();
    }
    m_inventoryActorData.Reset();
    // the spent pickups this inventory took wait for its owner's call to destroy them: it never comes now
    if (HasAuthority())
    {
        // The references are weak: a pickup that was destroyed in the meantime yields null and is
        // passed over.
        for (const TWeakObjectPtr<AActor>& taken : m_pickupsBeingTaken)
            if (AActor* pickup = taken.Get()) pickup->Destroy();
    }
    m_pickupsBeingTaken.Reset();
    Super::Destroyed();
}

AQWeapon* AQInventory::GetWeaponByItemName(FName itemName) const
{
    for (const UQInventoryItem* item : m_inventoryItems)
    {
        const UQInventoryItem_Weapon* weaponItem = Cast<UQInventoryItem_Weapon>(item);
        if (!weaponItem || weaponItem->m_itemName != itemName) continue;
        // A name match without a weapon actor does not end the search; a later item of the same
        // name may have one.
        if (AQWeapon* weapon = Cast<AQWeapon>(weaponItem->GetItemActor())) return weapon;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// pickups and quick loot
// ---------------------------------------------------------------------------------------------
UQInventoryItem* AQInventory::GetInventoryItemByUniqueID(uint16 uniqueItemID) const
{
    // 0 marks an item whose id is not assigned yet; without this test such an item would be found
    // by it.
    if (uniqueItemID == 0) return nullptr;
    UQInventoryItem* const* found =
        m_inventoryItems.FindByPredicate([uniqueItemID](const UQInventoryItem* item) { return item && item->m_uniqueItemID == uniqueItemID; });
    return found ? *found : nullptr;
}

bool AQInventory::ServerQuickActivateLastPickup_Validate() { return true; }

void AQInventory::ServerQuickActivateLastPickup_Implementation()
{
    const uint16 id = m_lastPickupUniqueID;
    if (id == 0) return;
    // Forgotten before the activation, so a repeated call stops at the test above, and the id is
    // used up even when the item is gone.
    m_lastPickupUniqueID = 0;
    // dropped or used up since: nothing to activate
    if (UQInventoryItem* item = GetInventoryItemByUniqueID(id)) QuickActivateInventoryItem(item);
}
