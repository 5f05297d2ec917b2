// AQInventory: using up consumables, crafting, salvage and quick activation, as server operations and
// as the owning client's calls that reach them. A call names the caller's own items by id; the server
// looks them up here, checks what it is asked against what is held, and computes every cost and yield
// itself.
#include "Engine/World.h"
#include "Inventory/QCraftingIngredient.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryEquipSlots.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Inventory/QInventoryItem_Crafting.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryItem_ModdedWeapon.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryPlayer.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "PlayerController/QPlayerControlRestrictions.h"
#include "RKGameModule.h"

namespace
{
// The returned string is a temporary: the callers dereference it with * inside the same log or
// Printf statement, which is as long as it lives. Null gives "None", so the %s always has text to
// print.
FString CallsNameOf(const UObject* object)
{
    return object ? object->GetName() : FString("None");
}

// Builds the refusal text for a call turned away by the item-call budget. A rate of 5 reads "more
// than 5.0 item calls per second"; a negative setting is printed as 0.0.
FString CallsRateReason(float rate)
{
    return FString::Printf("more than %.1f item calls per second", FMath::Max(0.0f, rate));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// server operations
// ---------------------------------------------------------------------------------------------
bool AQInventory::ConsumeInventoryItem(UQInventoryItem* item)
{
    // Consuming changes the inventory, so away from the server this only logs and returns false.
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::ConsumeInventoryItem: Not called on server!");
        return false;
    }
    // The restriction is read from whoever controls the pawn. With no pawn, or a controller that
    // is not an AQPlayerController, there is no restriction to ask about and the item is still
    // tried.
    const AQPawn* pawn = GetQPawn();
    const AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    if (controller && controller->IsControlRestricted(QCR_ConsumeItem)) return false;
    UQInventoryItem_Consumable* consumable = Cast<UQInventoryItem_Consumable>(item);
    // The Contains test ties the item to this inventory: a valid consumable held by another
    // inventory returns false here. A null item has already failed the cast.
    if (!consumable || !m_inventoryItems.Contains(item)) return false;
    return consumable->Consume();
}

// Breaks up one unit of a held item: the yields are added first and the source is removed last, so
// its level and rarity are read while it is still in the inventory. The result is that of the
// removal alone; a yield that could not be created is logged and does not change it.
bool AQInventory::SalvageInventoryItem(UQInventoryItem* item)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::SalvageInventoryItem: Not called on server!");
        return false;
    }
    if (!item || !m_inventoryItems.Contains(item)) return false;
    int32 level = 0;
    // An item that reports no level, or level 0, takes the pawn's instead. Salvaging such an item
    // with a level 12 pawn gives weapon yields level 12; without a pawn the level can stay 0, and
    // the yielded weapons then keep the level they were created with.
    if (!item->GetItemLevel(level) || level == 0)
    {
        const AQPawn* pawn = GetQPawn();
        if (pawn) level = pawn->GetLevel(GetQPlayerController());
    }
    const EQItemRarity rarity = item->GetItemRarity();
    TArray<FQCraftingIngredient> yields;
    if (item->GetSalvagedItems(false, GetWorld(), yields))
    {
        for (const FQCraftingIngredient& entry : yields)
        {
            UClass* cls = entry.m_itemBlueprint.Get();
            // A class that is not an inventory item is turned into null, so a wrong entry in the
            // salvage data is not instantiated as an item. If the add then returns null, the log
            // names it "None" and the loop goes on to the next yield.
            if (cls && !cls->IsChildOf(UQInventoryItem::StaticClass())) cls = nullptr;
            UQInventoryItem* added = AddInventoryItemFromClass(cls, entry.m_itemQuantity, false, false, static_cast<uint8>(rarity), true);
            if (!added)
            {
                UE_LOG(LogQInventory, Error, "AQInventory::ServerSalvageItem: Error creating salvaged item %s", *CallsNameOf(cls));
                continue;
            }
            UQInventoryItem_Weapon* weapon = Cast<UQInventoryItem_Weapon>(added);
            // The level > 0 test also protects the cast: -1 as uint32 would become 4294967295.
            if (weapon && level > 0) weapon->SetWeaponLevel(static_cast<uint32>(level));
        }
    }
    // one of the item goes whether it yielded anything or not
    return RemoveInventoryItemInstance(item, 1, true);
}

// Makes a held equippable the active one. It is first put in an equip slot if it has none, then
// given an actor if it has none, and last its slot is activated; each step relies on the one
// before. The checks ahead of the equip step change nothing in the slots.
bool AQInventory::QuickActivateInventoryItem(UQInventoryItem* item)
{
    UQInventoryItem_Equippable* equippable = Cast<UQInventoryItem_Equippable>(item);
    if (!equippable)
    {
        UE_LOG(LogQInventory, Error, "AQInventory::SwapActiveItem: no item!");
        return false;
    }
    // Consumables pass the equippable cast above, so they have to be turned away separately; they
    // are used through ConsumeInventoryItem.
    if (Cast<UQInventoryItem_Consumable>(item)) return false;
    if (IsItemLevelTooHigh(item))
    {
        ShowItemTooHighLevelMessage(item);
        return false;
    }
    // The activation slot, picked by the item's slot type, indexes m_inventorySlots and holds the
    // active actor. It is a different index from equipSlot below, which counts positions in the
    // equip slots.
    const int32 slotIndex = GetActivationSlotIndexForType(equippable->m_slotType);
    if (!m_inventorySlots.IsValidIndex(slotIndex))
    {
        UE_LOG(LogQInventory, Error, "AQInventory::SwapActiveItem: invalid slot index!");
        return false;
    }
    if (!m_inventoryItems.Contains(item))
    {
        UE_LOG(LogQInventory, Error, "AQInventory::SwapActiveItem: item not contained in inventory!");
        return false;
    }
    AQEquippableActor* active = m_inventorySlots[slotIndex].m_activeItemActor.Get();
    if (active && active->GetInventoryItem() == item)
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::SwapActiveItem: already the active item!");
        return false;
    }
    UQInventoryEquipSlots* slots = EquipSlots();
    if (!ensureMsgf(slots != nullptr, "m_equippedItemActors")) return false;
    // An item that is already equipped keeps its slot and skips straight to the actor and
    // activation steps, so nothing else is unequipped for it.
    int32 equipSlot = slots->GetSlotIndexOfItem(item);
    if (equipSlot == INDEX_NONE)
    {
        const UQInventoryItem_Equippable* emptyHand = GetEmptyHandItem();
        for (int32 index = 0; index < NumEquipSlots && index < slots->GetNumSlots(); ++index)
        {
            const UQInventoryItem_Equippable* mainHand = slots->GetEquippedItem(index, false);
            // A slot counts as free when it holds nothing, or when its main hand is the empty-hand
            // item and its off hand is empty. The first such slot wins: with a rifle in slot 0 and
            // only the empty hand in slot 1, index 1 is taken. Testing mainHand for null keeps two
            // null pointers from comparing equal when there is no empty-hand item.
            if (!slots->HasItemInSlot(index) || (mainHand && mainHand == emptyHand && !slots->GetEquippedItem(index, true)))
            {
                equipSlot = index;
                break;
            }
        }
        // With no free slot, the new item replaces what is in the slot of the active actor. If
        // that actor is in no slot, INDEX_NONE (-1) is raised to 0 and the first slot is used.
        if (equipSlot == INDEX_NONE) equipSlot = FMath::Max(0, GetEquipSlotIndexOfActor(active));
        for (const bool offHand : {false, true})
        {
            // Both hands are cleared, the empty-hand item included, before the new item goes into
            // the main hand.
            if (UQInventoryItem_Equippable* held = slots->GetEquippedItem(equipSlot, offHand)) UnequipItemFromInventory(held, equipSlot);
        }
        if (!EquipItemFromInventory(item, equipSlot, false))
        {
            UE_LOG(LogQInventory, Error, "AQInventory::SwapActiveItem: unable to equip item %s!", *item->m_itemName.ToString());
            return false;
        }
    }
    if (!equippable->GetItemActor()) equippable->SpawnItemActor(GetWorld(), FActorSpawnParameters());
    // The actor is asked for again because the spawn result is not returned here; it is read back
    // through the item.
    if (!equippable->GetItemActor())
    {
        UE_LOG(LogQInventory, Error, "AQInventory::SwapActiveItem: spawn item actor failed!");
        return false;
    }
    return ActivateEquipSlotItems(equipSlot);
}

// Applies the same hidden and ingredient tests as ServerCraftRecipe and stops at the first recipe
// that passes. It does not ask whether the recipe needs a target weapon, so true can still mean
// that one must be chosen.
bool AQInventoryPlayer::HasCraftableBlueprints() const
{
    const UWorld* world = GetWorld();
    for (const UQInventoryItem* item : m_inventoryItems)
    {
        const UQInventoryItem_CraftingRecipe* recipe = Cast<UQInventoryItem_CraftingRecipe>(const_cast<UQInventoryItem*>(item));
        if (recipe && !recipe->m_isHidden && recipe->HasRequiredItems(world)) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// the owning client's calls
// ---------------------------------------------------------------------------------------------
bool AQInventory::ServerConsumeItem_Validate(UClass*) { return true; }

// Its _Validate accepts everything, because in Unreal a false there disconnects the client. Bad
// requests are instead turned down here, through RefuseItemCall, and the connection stays open.
void AQInventory::ServerConsumeItem_Implementation(UClass* inventoryItemBlueprint)
{
    const char* call = "ServerConsumeItem";
    if (!GetQPawn()) return RefuseItemCall(call, "the inventory has no pawn", false);
    UQInventoryItem* item = GetInventoryItemByClass(inventoryItemBlueprint);
    if (!Cast<UQInventoryItem_Consumable>(item))
        return RefuseItemCall(call, FString::Printf("no consumable of class %s in the inventory", *CallsNameOf(inventoryItemBlueprint)));
    // ConsumeInventoryItem tests the restriction too, but only returns false; testing it here
    // gives the refusal a reason.
    if (const AQPlayerController* controller = GetQPlayerController(); controller && controller->IsControlRestricted(QCR_ConsumeItem))
        return RefuseItemCall(call, "consuming is restricted");
    ConsumeInventoryItem(item);
}

bool AQInventory::ServerConsumeItemByUniqueID_Validate(uint16) { return true; }

void AQInventory::ServerConsumeItemByUniqueID_Implementation(uint16 uniqueID)
{
    const char* call = "ServerConsumeItemByUniqueID";
    if (!GetQPawn()) return RefuseItemCall(call, "the inventory has no pawn", false);
    UQInventoryItem* item = GetInventoryItemByUniqueID(uniqueID);
    if (!Cast<UQInventoryItem_Consumable>(item))
        return RefuseItemCall(call, FString::Printf("no consumable with unique id %d in the inventory", static_cast<int32>(uniqueID)));
    if (const AQPlayerController* controller = GetQPlayerController(); controller && controller->IsControlRestricted(QCR_ConsumeItem))
        return RefuseItemCall(call, "consuming is restricted");
    ConsumeInventoryItem(item);
}

bool AQInventory::ServerCraftRecipe_Validate(uint16, uint16) { return true; }

// Turns the two ids into items of this inventory, then checks hidden state, weapon, rate and
// ingredients in that order before CraftItems runs. The first failed test ends the call with
// nothing crafted.
void AQInventory::ServerCraftRecipe_Implementation(uint16 uniqueItemID, uint16 targetWeaponUniqueItemID)
{
    const char* call = "ServerCraftRecipe";
    if (!GetQPawn()) return RefuseItemCall(call, "the inventory has no pawn", false);
    UQInventoryItem_CraftingRecipe* recipe = Cast<UQInventoryItem_CraftingRecipe>(GetInventoryItemByUniqueID(uniqueItemID));
    if (!recipe)
        return RefuseItemCall(call, FString::Printf("AQInventory::ServerCraftCraftingBlueprint_Implementation: Can't find crafting blueprint item with unique ID %d",
                                                    static_cast<int32>(uniqueItemID)));
    // a hidden recipe is not the player's to use yet
    if (recipe->m_isHidden) return RefuseItemCall(call, FString::Printf("recipe %d is hidden", static_cast<int32>(uniqueItemID)));
    UQInventoryItem_ModdedWeapon* target = nullptr;
    // Id 0 means that no weapon was named. Any other id must resolve to a held modded weapon, so a
    // stale id is refused instead of being treated as no target.
    if (targetWeaponUniqueItemID != 0)
    {
        target = Cast<UQInventoryItem_ModdedWeapon>(GetInventoryItemByUniqueID(targetWeaponUniqueItemID));
        if (!target)
            return RefuseItemCall(call, FString::Printf("AQInventory::ServerCraftRecipe_Implementation: Can't find targetWeapon item with unique name %d",
                                                        static_cast<int32>(targetWeaponUniqueItemID)));
    }
    if (recipe->RequiresWeapon() && !target) return RefuseItemCall(call, FString::Printf("recipe %d makes a mod but names no weapon", static_cast<int32>(uniqueItemID)));
    // the checks below walk the recipe's cost: the shared item-call rate bounds them
    if (!TakeItemActivationBudget()) return RefuseItemCall(call, CallsRateReason(m_maxItemActivationsPerSecond));
    // Held ingredients are checked on the server right before crafting, whatever the client
    // believed it had.
    if (!recipe->HasRequiredItems(GetWorld()))
        return RefuseItemCall(call, FString::Printf("recipe %d: the inventory does not hold its ingredients", static_cast<int32>(uniqueItemID)));
    recipe->CraftItems(GetWorld(), target);
}

bool AQInventory::ServerSalvageItem_Validate(uint16) { return true; }

// The hidden test is made here and not in SalvageInventoryItem, so server code that calls that
// method directly must decide about hidden items itself.
void AQInventory::ServerSalvageItem_Implementation(uint16 uniqueItemID)
{
    const char* call = "ServerSalvageItem";
    if (!GetQPawn()) return RefuseItemCall(call, "the inventory has no pawn", false);
    UQInventoryItem* item = GetInventoryItemByUniqueID(uniqueItemID);
    if (!item)
        return RefuseItemCall(call, FString::Printf("AQInventory::ServerSalvageItem: Can't find item with unique name %d", static_cast<int32>(uniqueItemID)));
    // hidden items (the bare hands, quest props) are not the player's to break up
    if (item->m_isHidden) return RefuseItemCall(call, FString::Printf("item %d is hidden", static_cast<int32>(uniqueItemID)));
    if (!TakeItemActivationBudget()) return RefuseItemCall(call, CallsRateReason(m_maxItemActivationsPerSecond));
    SalvageInventoryItem(item);
}

bool AQInventory::ServerQuickActivateItem_Validate(uint16) { return true; }

// Checks only that the id names a held equippable and that the rate allows the call. Level, slot
// and already-active tests are left to QuickActivateInventoryItem, which reports them itself.
void AQInventory::ServerQuickActivateItem_Implementation(uint16 equippableUniqueID)
{
    const char* call = "ServerQuickActivateItem";
    if (!GetQPawn()) return RefuseItemCall(call, "the inventory has no pawn", false);
    UQInventoryItem* item = GetInventoryItemByUniqueID(equippableUniqueID);
    if (!Cast<UQInventoryItem_Equippable>(item))
        return RefuseItemCall(call, FString::Printf("AQInventory::SwapActiveItem: no item! (unique id %d)", static_cast<int32>(equippableUniqueID)));
    if (!TakeItemActivationBudget()) return RefuseItemCall(call, CallsRateReason(m_maxItemActivationsPerSecond));
    QuickActivateInventoryItem(item);
}

// Runs on the owning client and receives ids, which are looked up in the client's own copy of the
// inventory. Listeners are told first, whether or not the crafted id resolves there; the weapon
// step follows only if it finds a weapon.
void AQInventory::ClientBroadcastOnItemCrafted_Implementation(uint16 craftedItemUniqueID, uint16 recipeUsedUniqueID)
{
    AQPlayerController* controller = GetQPlayerController();
    if (!controller) return;
    controller->OnItemCrafted.Broadcast(craftedItemUniqueID, recipeUsedUniqueID, this);
    // the server's controller of a remote player is no local one: the weapon's achievement is earned here
    if (UQInventoryItem_Weapon* weapon = Cast<UQInventoryItem_Weapon>(GetInventoryItemByUniqueID(craftedItemUniqueID))) controller->OnWeaponItemCrafted(weapon);
}
