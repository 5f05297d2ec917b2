// AQInventory's item records: the server publishes one record per item in the delta-replicated
// m_inventoryRepData; clients rebuild their item objects from the records.
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Net/UnrealNetwork.h"
#include "RKGameModule.h"

FQOnAnyInventoryItemChanged AQInventory::OnAnyItemChanged;

void AQInventory::DeclareItemRecordReflection(FClassBuilder& c)
{
    using T = AQInventory;
    c.Property("m_inventoryRepData", &T::m_inventoryRepData, CPF_Transient).RepNotify("OnRep_InventoryItems");
    c.Property("m_numPendingAsyncOperations", &T::m_numPendingAsyncOperations, CPF_Transient);
    c.Function("OnRep_InventoryItems", &T::OnRep_InventoryItems);
    c.ScriptEvent("OnRemoveItem");
}

void AQInventory::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AQInventory, m_activatedItemActors);
    DOREPLIFETIME(AQInventory, m_inventoryActorData);
    DOREPLIFETIME(AQInventory, m_inventoryRepData);
    // Only the connection that owns the inventory receives this counter; other clients keep their
    // local value.
    DOREPLIFETIME_CONDITION(AQInventory, m_numPendingAsyncOperations, COND_OwnerOnly);
    DOREPLIFETIME(AQInventory, m_equippedItemsMainHand);
    DOREPLIFETIME_CONDITION(AQInventory, m_equippedItemsOffHand, COND_Custom);
    DOREPLIFETIME(AQInventory, m_currentActivatedEquipSlot);
}

// ---------------------------------------------------------------------------------------------
// lookups
// ---------------------------------------------------------------------------------------------
int32 AQInventory::FindRepDataIndexByUniqueID(uint16 uniqueItemID) const
{
    return m_inventoryRepData.m_items.IndexOfByPredicate([uniqueItemID](const FQInvItemRepData& record) { return record.m_uniqueItemID == uniqueItemID; });
}

// The pointer leads into the record array, so it is good only until a record is added or removed.
// With markDirty the record is flagged before the caller writes to it, which works as long as the
// write follows in the same call chain, ahead of the next replication pass.
FQInvItemRepData* AQInventory::FindRepDataByUniqueID(uint16 uniqueItemID, bool markDirty)
{
    const int32 index = FindRepDataIndexByUniqueID(uniqueItemID);
    if (index == INDEX_NONE) return nullptr;
    FQInvItemRepData& record = m_inventoryRepData.m_items[index];
    if (markDirty) m_inventoryRepData.MarkItemDirty(record);
    return &record;
}

void AQInventory::RemoveEquippableActorRecord(uint16 uniqueItemID)
{
    const int32 index =
        m_inventoryActorData.IndexOfByPredicate([uniqueItemID](const FQEquippableActorRecord& record) { return record.m_uniqueItemID == uniqueItemID; });
    // The last record moves into the gap, so neither the order of the actor records nor an index
    // kept from earlier survives this call.
    if (index != INDEX_NONE) m_inventoryActorData.RemoveAtSwap(index);
}

// ---------------------------------------------------------------------------------------------
// publishing (server)
// ---------------------------------------------------------------------------------------------
void AQInventory::PublishItemRecord(const UQInventoryItem* item)
{
    if (!item || GetNetMode() == NM_Client) return;
    // Publishing an id twice adds no second record, and it does not refresh the first one either;
    // changed values go through UpdateItemRecord.
    if (FindRepDataIndexByUniqueID(item->m_uniqueItemID) != INDEX_NONE) return;
    FQInvItemRepData& record = m_inventoryRepData.m_items.Emplace_GetRef();
    // The new record gets its id here, and until then FindRepDataIndexByUniqueID cannot find it
    // under the item's id.
    item->FillRepData(record);
    m_inventoryRepData.MarkItemDirty(record);
}

void AQInventory::UpdateItemRecord(const UQInventoryItem* item)
{
    if (!item || GetNetMode() == NM_Client) return;
    if (FQInvItemRepData* record = FindRepDataByUniqueID(item->m_uniqueItemID, true)) item->FillRepData(*record);
}

void AQInventory::UnpublishItemRecord(uint16 uniqueItemID)
{
    if (GetNetMode() == NM_Client) return;
    const int32 index = FindRepDataIndexByUniqueID(uniqueItemID);
    if (index != INDEX_NONE)
    {
        m_inventoryRepData.m_items.RemoveAt(index);
        // A removed record can no longer be marked itself, so the array as a whole is marked;
        // otherwise the delta would not notice that an element is gone.
        m_inventoryRepData.MarkArrayDirty();
    }
    // Runs even when no item record was found, so an actor record cannot outlive its item's
    // record.
    RemoveEquippableActorRecord(uniqueItemID);
}

// ---------------------------------------------------------------------------------------------
// following the records (clients; the server once after a profile restore)
// ---------------------------------------------------------------------------------------------
void AQInventory::OnRep_InventoryItems()
{
    // Items come first because the active-slot pass after it can only resolve items that already
    // exist here.
    SyncItemsFromRepData();
    // the server's choice per slot may name items that only now arrived
    OnRep_ActiveItem();
}

// Brings the item list in line with the records in three steps: drop items whose record is gone,
// create items for records that have none, then copy record state into all of them. Running it
// again with unchanged records removes nothing and adds nothing for ids already present.
void AQInventory::SyncItemsFromRepData()
{
    // Walks backwards because entries are removed on the way: a removal at i shifts only entries
    // already visited.
    for (int32 i = m_inventoryItems.Num() - 1; i >= 0; --i)
    {
        UQInventoryItem* item = m_inventoryItems[i];
        if (!item) m_inventoryItems.RemoveAt(i);
        else if (FindRepDataIndexByUniqueID(item->m_uniqueItemID) == INDEX_NONE) RemoveItemInternal(item, false);
    }
    // an item is made from the record; the records are not touched meanwhile
    for (int32 i = 0; i < m_inventoryRepData.m_items.Num(); ++i)
    {
        const FQInvItemRepData& record = m_inventoryRepData.m_items[i];
        // a class this machine has not loaded, or none, makes no item, and no noise about it
        UClass* itemClass = record.GetItemBlueprint();
        if (!itemClass) continue;
        if (record.m_uniqueItemID == 0)
        {
            UE_LOG(LogQInventory, Warning, "AQInventory::SyncItemsFromRepData: %s: a record of %s without a unique id is dropped", *GetName(),
                   *itemClass->GetName());
            continue;
        }
        // Known ids are skipped, so an existing object keeps its identity and merely has its state
        // refreshed by SyncItemStates below.
        if (!GetInventoryItemByUniqueID(record.m_uniqueItemID)) AddInventoryItemFromReplicatedData(record, true);
    }
    for (const FQEquippableActorRecord& record : m_inventoryActorData)
    {
        // Only an actor without an owner is given one; an owner already set is left alone.
        if (record.m_itemActor && !record.m_itemActor->GetOwner()) record.m_itemActor->SetOwner(GetOwner());
    }
    // Comes last so that items created just above also take their record and actor state in the
    // same pass.
    SyncItemStates(false);
}

// With actorRecordsOnly the item records are skipped, so only equippables can change and be
// announced.
void AQInventory::SyncItemStates(bool actorRecordsOnly)
{
    // a listener may change the list
    const TArray<UQInventoryItem*> items = m_inventoryItems;
    for (UQInventoryItem* item : items)
    {
        if (!item) continue;
        bool changed = false;
        if (!actorRecordsOnly)
        {
            // Looked up without marking dirty: this is a read, and marking would publish the
            // record again for nothing.
            if (const FQInvItemRepData* record = FindRepDataByUniqueID(item->m_uniqueItemID, false)) changed = item->ApplyRepData(*record);
        }
        if (UQInventoryItem_Equippable* equippable = Cast<UQInventoryItem_Equippable>(item))
        {
            // Called even when the item record already reported a change, so neither source is
            // skipped, yet the item is announced once for both.
            if (equippable->ApplyActorRecord(FindEquippableActorRecord(item->m_uniqueItemID, false))) changed = true;
        }
        if (!changed) continue;
        OnItemsChanged.Broadcast(this, item);
        OnAnyItemChanged.Broadcast(this, item);
    }
}
