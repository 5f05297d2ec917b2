// AQInventory and the character profile: the inventory is written into the profile's record
// (FQS_PersistantInventoryData) and rebuilt from it when the player's pawn gets its inventory. The
// records carry every item's identity and state; equip slots and activation slots name items by id.
#include "Animation/QAnimGraphInstance.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryEquipSlots.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QPersistantInventoryData.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "SaveGame/QPlayerCharacterSaveData.h"

namespace
{
// The id of the item the slot holds, or is switching to (0 for none). Without either, the server's
// choice for the slot when its item is here (a client whose actor has not arrived yet).
uint16 PersistenceSlotItemID(const AQInventory& inventory, int32 slotIndex)
{
    const FQInventorySlot& slot = inventory.m_inventorySlots[slotIndex];
    if (slot.IsSwitching())
    {
        const AQEquippableActor* target = slot.m_itemActorToActivate.Get();
        const UQInventoryItem* item = target ? target->GetInventoryItem() : nullptr;
        return item ? item->m_uniqueItemID : 0;
    }
    const AQEquippableActor* actor = slot.m_activeItemActor.Get();
    const UQInventoryItem* item = actor ? actor->GetInventoryItem() : slot.m_heldItem.Get();
    if (item) return item->m_uniqueItemID;
    if (!inventory.m_activatedItemActors.IsValidIndex(slotIndex)) return 0;
    const uint16 chosen = inventory.m_activatedItemActors[slotIndex].m_itemToActivate;
    return chosen != 0 && inventory.GetInventoryItemByUniqueID(chosen) ? chosen : 0;
}

// How far above the player's level a stored item may be: the merchants offer one level above.
constexpr int32 PersistenceItemLevelsAbovePlayer = 1;

// A record that may take a place in the rebuilt inventory: a live item class of which objects can be
// made, and something in the stack.
bool PersistenceIsUsableRecord(const FQInvItemRepData& record)
{
    const UClass* itemClass = record.GetItemBlueprint();
    return itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass()) && !itemClass->HasAnyClassFlags(CLASS_Abstract) && record.m_itemCount > 0;
}

// A stored record's values that no item can hold become neutral ones (a profile is read from a file
// the player has); the rest of the record stays. Whether anything was changed.
bool PersistenceSanitizeRecord(FQInvItemRepData& r_record, int32 maximumLevel, FString& r_what)
{
    TArray<FString> fixed;
    if (r_record.m_itemLevel > maximumLevel)
    {
        fixed.Add(FString::Printf("level %d", static_cast<int32>(r_record.m_itemLevel)));
        r_record.m_itemLevel = static_cast<uint16>(maximumLevel);
    }
    if (r_record.m_itemRarity > QIR_None)
    {
        fixed.Add(FString::Printf("rarity %d", static_cast<int32>(r_record.m_itemRarity)));
        r_record.m_itemRarity = QIR_None;
    }
    if (!FMath::IsFinite(r_record.m_currentDurability) || r_record.m_currentDurability < 0.0f || r_record.m_currentDurability > 1.0f)
    {
        fixed.Add(FString::Printf("durability %f", r_record.m_currentDurability));
        r_record.m_currentDurability = FMath::IsFinite(r_record.m_currentDurability) ? FMath::Clamp(r_record.m_currentDurability, 0.0f, 1.0f) : 1.0f;
    }
    if (r_record.m_ammoInMagazine < -1)
    {
        fixed.Add(FString::Printf("magazine %d", static_cast<int32>(r_record.m_ammoInMagazine)));
        r_record.m_ammoInMagazine = -1;
    }
    for (FQInventoryWeaponMod& mod : r_record.m_weaponMods)
    {
        if (mod.m_itemRarity <= QIR_None) continue;
        fixed.Add(FString::Printf("mod rarity %d", static_cast<int32>(mod.m_itemRarity)));
        mod.m_itemRarity = QIR_Common;
    }
    r_what = FString::Join(fixed, ", ");
    return !fixed.IsEmpty();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// writing

void AQInventory::SaveItemStatesToRepData()
{
    for (UQInventoryItem* item : m_inventoryItems)
    {
        if (UQInventoryItem_Equippable* equippable = Cast<UQInventoryItem_Equippable>(item)) equippable->ApplyWeaponConfiguration();
    }
}

void AQInventory::FillPersistantData(FQPlayerCharacterSaveData& r_data) const
{
    FQS_PersistantInventoryData& data = r_data.m_persistantInventoryData;
    // the records as they stand: on a client the server's, including any of a class not loaded here
    data.m_data.Reset(m_inventoryRepData.m_items.Num());
    for (const FQInvItemRepData& record : m_inventoryRepData.m_items)
    {
        FQInvItemRepData& saved = data.m_data.Add_GetRef(record);
        saved.m_itemDisplayName = FText();
    }

    data.m_equippedItemsByUniqueID.Reset();
    data.m_equippedItemsByUniqueIDOffHand.Reset();
    if (const UQInventoryEquipSlots* slots = GetEquipSlots())
    {
        for (int32 index = 0; index < slots->GetNumSlots(); ++index)
        {
            const UQInventoryItem_Equippable* main = slots->GetEquippedItem(index, false);
            const UQInventoryItem_Equippable* off = slots->GetEquippedItem(index, true);
            data.m_equippedItemsByUniqueID.Add(main ? main->m_uniqueItemID : 0);
            data.m_equippedItemsByUniqueIDOffHand.Add(off ? off->m_uniqueItemID : 0);
        }
    }

    data.m_activeItemsByUniqueID.Reset();
    for (int32 slot = 0; slot < m_inventorySlots.Num(); ++slot) data.m_activeItemsByUniqueID.Add(PersistenceSlotItemID(*this, slot));
    data.m_activeEquipSlot = m_currentActivatedEquipSlot;
}

// ---------------------------------------------------------------------------------------------
// restoring

void AQInventory::SetupInventoryFromPersistantData(const FQPlayerCharacterSaveData& saveData, FName forClass)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Error, "AQInventory::SetupInventoryFromPersistantData: Not called on server!");
        return;
    }
    const FQS_PersistantInventoryData& data = saveData.m_persistantInventoryData;
    DeactivateAllItemActors();
    // what the inventory held before leaves as any item does (its actor goes with it)
    for (int32 i = m_inventoryItems.Num() - 1; i >= 0; --i)
    {
        if (!m_inventoryItems.IsValidIndex(i)) continue;
        if (UQInventoryItem* item = m_inventoryItems[i]) RemoveItemInternal(item, false);
        else m_inventoryItems.RemoveAt(i);
    }
    SetupEquipSlots();
    m_currentActivatedEquipSlot = -1;
    m_inventoryRepData.m_items.Reset();
    m_inventoryRepData.MarkArrayDirty();
    m_inventoryActorData.Reset();

    if (data.m_data.Num() > MaxPersistedRecords)
        UE_LOG(LogQInventory, Warning, "AQInventory::SetupInventoryFromPersistantData: the profile holds %d item records; only the first %d are read",
               data.m_data.Num(), MaxPersistedRecords);
    const int32 recordsToRead = FMath::Min(data.m_data.Num(), MaxPersistedRecords);
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    const int32 maximumLevel = FMath::Clamp(gameState ? gameState->m_maximumLevel : 65535, 0, 65535);
    // the profile comes from the client: an item above what the player's level could have brought
    // him (the merchants' band above his level is the highest), or a second record of an id (a copy
    // of an item), is not taken
    const AQPawn* pawn = GetQPawn();
    const int32 playerLevel = pawn ? pawn->GetLevel(GetQPlayerController()) : 0;
    TSet<uint16> storedIds;
    uint16 largestId = 0;
    for (int32 i = 0; i < recordsToRead; ++i)
    {
        const FQInvItemRepData& record = data.m_data[i];
        if (!PersistenceIsUsableRecord(record)) continue;
        if (record.m_uniqueItemID != 0 && storedIds.Contains(record.m_uniqueItemID))
        {
            UE_LOG(LogQInventory, Warning, "AQInventory::SetupInventoryFromPersistantData: record %d (%s) repeats the unique id %d of an earlier record; it is dropped",
                   i, *record.GetItemBlueprint()->GetName(), static_cast<int32>(record.m_uniqueItemID));
            continue;
        }
        if (playerLevel > 0 && record.m_itemLevel > playerLevel + PersistenceItemLevelsAbovePlayer)
        {
            UE_LOG(LogQInventory, Warning, "AQInventory::SetupInventoryFromPersistantData: record %d (%s) has level %d, above what level %d allows; it is dropped",
                   i, *record.GetItemBlueprint()->GetName(), static_cast<int32>(record.m_itemLevel), playerLevel);
            continue;
        }
        if (record.m_uniqueItemID != 0) storedIds.Add(record.m_uniqueItemID);
        FQInvItemRepData& added = m_inventoryRepData.m_items.Add_GetRef(record);
        added.m_itemDisplayName = FText();
        FString fixed;
        if (PersistenceSanitizeRecord(added, maximumLevel, fixed))
            UE_LOG(LogQInventory, Warning, "AQInventory::SetupInventoryFromPersistantData: record %d (%s) holds values no item can have: %s; neutral ones are used",
                   i, *added.GetItemBlueprint()->GetName(), *fixed);
        largestId = FMath::Max(largestId, added.m_uniqueItemID);
    }
    if (m_inventoryRepData.m_items.IsEmpty())
    {
        UE_LOG(LogQInventory, Error, "AQInventory::SetupInventoryFromPersistantData: Inventory contains no items: resetting back to default for %s",
               *forClass.ToString());
        ResetInventory(forClass);
        return;
    }

    // new items never reuse a restored id; a record without an id gets one of its own, so every id
    // names one item
    UQInventoryItem::RaiseUniqueIDCounter(largestId);
    TSet<uint16> usedIds;
    TArray<FQInvItemRepData*> withoutId;
    for (FQInvItemRepData& record : m_inventoryRepData.m_items)
    {
        if (record.m_uniqueItemID != 0 && !usedIds.Contains(record.m_uniqueItemID)) usedIds.Add(record.m_uniqueItemID);
        else withoutId.Add(&record);
    }
    for (FQInvItemRepData* record : withoutId)
    {
        uint16 id = 0;
        do id = UQInventoryItem::GenerateUniqueID();
        while (id != 0 && usedIds.Contains(id));
        record->m_uniqueItemID = id;
        usedIds.Add(id);
    }
    for (FQInvItemRepData& record : m_inventoryRepData.m_items) m_inventoryRepData.MarkItemDirty(record);

    // the profile comes from the client: its list may be longer than this inventory's slots
    const int32 chosen = FMath::Min(data.m_activeItemsByUniqueID.Num(), m_activatedItemActors.Num());
    for (int32 i = 0; i < chosen; ++i)
    {
        m_activatedItemActors[i].m_itemToActivate = data.m_activeItemsByUniqueID[i];
        m_activatedItemActors[i].m_instantActivation = true;
    }

    // what the records hold per class, against what the items take (stack limits, items held once)
    TMap<UClass*, int64> stored;
    for (const FQInvItemRepData& record : m_inventoryRepData.m_items) stored.FindOrAdd(record.GetItemBlueprint()) += record.m_itemCount;
    // the item objects, each with its record's id and state (no gain effects: nothing was gained)
    SyncItemsFromRepData();
    for (const TPair<UClass*, int64>& entry : stored)
    {
        int64 held = 0;
        for (const UQInventoryItem* item : m_inventoryItems)
            if (item && item->GetClass() == entry.Key) held += item->m_itemCount;
        if (held < entry.Value)
            UE_LOG(LogQInventory, Warning, "AQInventory::SetupInventoryFromPersistantData: the profile holds %lld of %s, more than the inventory takes; %lld are dropped",
                   static_cast<long long>(entry.Value), *entry.Key->GetName(), static_cast<long long>(entry.Value - held));
    }
    // the records say what the items now hold: values the server completed or drew again
    for (const UQInventoryItem* item : m_inventoryItems) UpdateItemRecord(item);
    const FQPlayerCharacterSaveData restored = saveData;
    PostInventorySetupFromPersistantData(restored, forClass);
}

void AQInventory::PostInventorySetupFromPersistantData(const FQPlayerCharacterSaveData& saveData, FName forClass)
{
    const FQS_PersistantInventoryData& data = saveData.m_persistantInventoryData;
    // a record that made no item (a stack that joined an earlier one of its class, an item held once
    // at most) leaves
    for (int32 i = m_inventoryRepData.m_items.Num() - 1; i >= 0; --i)
    {
        const uint16 id = m_inventoryRepData.m_items[i].m_uniqueItemID;
        if (id != 0 && GetInventoryItemByUniqueID(id)) continue;
        m_inventoryRepData.m_items.RemoveAt(i);
        m_inventoryRepData.MarkArrayDirty();
    }
    if (m_inventoryRepData.m_items.Num() != m_inventoryItems.Num())
        UE_LOG(LogQInventory, Error, "AQInventory::PostInventorySetupFromPersistantData: Mismatch number of inventory items: %d repdata %d items",
               m_inventoryRepData.m_items.Num(), m_inventoryItems.Num());

    UQInventoryEquipSlots* slots = EquipSlots();
    auto equipFrom = [this](const TArray<uint16>& ids, bool offHand) {
        const int32 count = FMath::Min(ids.Num(), NumEquipSlots);
        for (int32 slot = 0; slot < count; ++slot)
        {
            if (ids[slot] == 0) continue;
            UQInventoryItem* item = GetInventoryItemByUniqueID(ids[slot]);
            if (item && !item->m_isHidden) EquipItemFromInventory(item, slot, offHand);
        }
    };
    equipFrom(data.m_equippedItemsByUniqueID, false);
    // without dual wielding the off-hand list repeats the main hand's: nothing to equip from it
    if (slots->SupportsDualWield()) equipFrom(data.m_equippedItemsByUniqueIDOffHand, true);

    // the equip slot in use decides both hands, instantly
    bool handsRestored = false;
    if (data.m_activeEquipSlot != INDEX_NONE)
    {
        const int32 equipSlot = data.m_activeEquipSlot;
        handsRestored = DrawEquipSlotItems(equipSlot, true, false);
        if (!handsRestored)
        {
            UE_LOG(LogQInventory, Warning, "AQInventory::PostInventorySetupFromPersistantData: equip slot %d in use holds no item; the hands are restored by id",
                   equipSlot);
        }
    }

    for (int32 index = 0; index < m_inventorySlots.Num(); ++index)
    {
        const uint8 slotType = m_inventorySlots[index].m_slotType;
        if (handsRestored && (slotType == QIST_MainHand || slotType == QIST_OffHand)) continue;
        const uint16 id = data.m_activeItemsByUniqueID.IsValidIndex(index) ? data.m_activeItemsByUniqueID[index] : 0;
        if (id == 0)
        {
            ActivateNoneInventoryItem(slotType, true, false);
            continue;
        }
        UQInventoryItem_Equippable* item = Cast<UQInventoryItem_Equippable>(GetInventoryItemByUniqueID(id));
        if (!item)
        {
            UE_LOG(LogQInventory, Error, "AQInventory::SetupInventoryFromPersistantData: Error getting equippable by unique ID %d", static_cast<int32>(id));
            // the profile's id must not stay in the slot's choice
            ActivateNoneInventoryItem(slotType, true, false);
            continue;
        }
        // as equipping does: an item above the owner's level is not drawn
        if (IsItemLevelTooHigh(item))
        {
            UE_LOG(LogQInventory, Warning, "AQInventory::SetupInventoryFromPersistantData: item %d is above the owner's level; slot %d is left empty",
                   static_cast<int32>(id), index);
            ActivateNoneInventoryItem(slotType, true, false);
            continue;
        }
        SetActiveItem(item, index, true, true);
    }

    // the pose follows the restored hands
    const AQPawn* pawn = GetQPawn();
    if (UQAnimGraphInstance* anim = pawn ? pawn->GetQAnimGraphInstance() : nullptr)
    {
        for (const FQInventorySlot& slot : m_inventorySlots)
        {
            if (slot.m_slotType == QIST_MainHand || slot.m_slotType == QIST_OffHand)
                anim->OnEquippedItemChanged(slot.m_activeItemActor.Get(), slot.m_slotType == QIST_OffHand);
        }
    }
    ValidateInventorySetup(forClass);
}
