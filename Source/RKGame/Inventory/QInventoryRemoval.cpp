// AQInventory: items leaving the inventory (used up, removed, dropped as pickups) and the owning
// client's item calls, each checked against what the caller holds and reaches.
#include "ContentStreaming/QContentStreamer.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/SceneComponent.h"
#include "Engine/World.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItemLimits.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Interaction/QInteractionSensorPlayerComponent.h"
#include "Inventory/QPickup.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

// Exposes the pickup reach as a config value and the removal and drop calls to blueprints.
// Blueprints find a function by the string given here, so renaming a method without its string, or
// the other way round, needs care.
void AQInventory::DeclareRemovalReflection(FClassBuilder& c)
{
    using T = AQInventory;
    c.Property("m_pickupReach", &T::m_pickupReach, CPF_Config);
    c.Function("RemoveItem", &T::RemoveItem, FUNC_BlueprintCallable);
    c.Function("RemoveAllItems", &T::RemoveAllItems, FUNC_BlueprintCallable);
    c.Function("DropItem", &T::DropItem, FUNC_BlueprintCallable);
    c.Function("DropAllItems", &T::DropAllItems, FUNC_BlueprintCallable);
    c.Function("DropActiveItem", &T::DropActiveItem, FUNC_BlueprintCallable);
    c.Function("RemoveInventoryItemByUniqueID", &T::RemoveInventoryItemByUniqueID, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// removing
// ---------------------------------------------------------------------------------------------
bool AQInventory::RemoveInventoryItemInstance(UQInventoryItem* inventoryItem, int32 quantityToRemove, bool activateNextEquipSlot)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::RemoveInventoryItemInstance: Not called on server!");
        return false;
    }
    // Removing nothing succeeds, and this is tested before the item is looked at: a null item with
    // quantity 0 gives true, while a null item with quantity 1 gives false.
    if (quantityToRemove == 0) return true;
    if (quantityToRemove < 0)
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::RemoveInventoryItemInstance: Called with negative quantity!");
        return false;
    }
    if (!inventoryItem)
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::RemoveInventoryItemInstance: attempting to remove a nullptr item");
        return false;
    }
    // another inventory's item is not this one's to take
    if (inventoryItem->m_itemCount == 0 || !m_inventoryItems.Contains(inventoryItem)) return false;
    // Asking for more than the stack holds is not refused. Removing 8 of 5 logs the warning, takes
    // all 5 and returns true; callers that need an exact count check it first, as
    // RemoveInventoryItemByBlueprint and the client calls do.
    if (quantityToRemove >= inventoryItem->m_itemCount)
    {
        if (quantityToRemove > inventoryItem->m_itemCount)
            UE_LOG(LogQInventory, Warning, "Attempting to remove %d of item %s but item count is only %d", quantityToRemove, *inventoryItem->m_itemName.ToString(),
                   inventoryItem->m_itemCount);
        // The count is still intact during this call, since RemoveItemInternal hands it to
        // OnRemoved. Setting it to 0 any earlier would tell the item that none of it had left.
        RemoveItemInternal(inventoryItem, activateNextEquipSlot);
        // whoever still points at the gone item (a weapon, a slot view) sees none left
        inventoryItem->m_itemCount = 0;
        return true;
    }
    // Part of a stack leaves: removing 2 of 5 sets 3. The record is updated after the count, so
    // that it is built from the new value.
    inventoryItem->SetItemCount(inventoryItem->m_itemCount - quantityToRemove);
    UpdateItemRecord(inventoryItem);
    // This covers the listeners of a partial removal; a full one has already broadcast from
    // RemoveItemInternal.
    if (inventoryItem->m_itemCount > 0)
    {
        OnItemsChanged.Broadcast(this, inventoryItem);
        OnAnyItemChanged.Broadcast(this, inventoryItem);
    }
    return true;
}

// Returns how many units left, not whether the call worked: 8 asked of 5 held gives 5. A zero or
// negative quantity, or an item this inventory does not hold, gives 0 on the server without a log
// line.
int32 AQInventory::RemoveInventoryItem(UQInventoryItem* item, int32 quantityToRemove, bool activateNextEquipSlot)
{
    // Read before the removal, because a full removal sets m_itemCount to 0 and the result could
    // no longer be told.
    const int32 held = item && m_inventoryItems.Contains(item) ? item->m_itemCount : 0;
    // Off the server the call is passed on regardless, so that RemoveInventoryItemInstance logs
    // its warning; it returns false there and the result is 0.
    if (!HasAuthority() || (held > 0 && quantityToRemove > 0))
        return RemoveInventoryItemInstance(item, quantityToRemove, activateNextEquipSlot) ? FMath::Min(quantityToRemove, held) : 0;
    return 0;
}

// A class that is not held yields a null item, which RemoveInventoryItem turns into a result of 0.
int32 AQInventory::RemoveInventoryItemFromClass(TSubclassOf<UQInventoryItem> itemClass, int32 quantityToRemove, bool activateNextEquipSlot)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::RemoveInventoryItemFromClass: Not called on server! (requested BP: %s)",
               itemClass.Get() ? *itemClass.Get()->GetName() : "None");
        return 0;
    }
    return RemoveInventoryItem(GetInventoryItemByClass(itemClass.Get()), quantityToRemove, activateNextEquipSlot);
}

// All or nothing, unlike RemoveInventoryItemFromClass: with 5 held, a request for 6 removes none
// and returns false, where the other takes the 5.
bool AQInventory::RemoveInventoryItemByBlueprint(TSubclassOf<UQInventoryItem> inventoryItemBlueprint, int32 quantityToRemove)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::RemoveInventoryItemByBlueprint: Not called on server!");
        return false;
    }
    if (!inventoryItemBlueprint.Get())
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::RemoveInventoryItemByBlueprint: No blueprint!");
        return false;
    }
    UQInventoryItem* item = GetInventoryItemByClass(inventoryItemBlueprint.Get());
    if (!item)
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::RemoveInventoryItemByBlueprint: No item with the given blueprint!");
        return false;
    }
    if (quantityToRemove > item->m_itemCount)
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::RemoveInventoryItemByBlueprint: item %s has itemCount %d but %d requested to remove; skipping",
               *item->m_itemName.ToString(), item->m_itemCount, quantityToRemove);
        return false;
    }
    return RemoveInventoryItemInstance(item, quantityToRemove, false);
}

// Takes a single unit off the stack. The item itself leaves the inventory when that was its last
// one.
bool AQInventory::RemoveItem(UQInventoryItem* item, bool activateNextEquipSlot)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Error, "AQInventory::RemoveItem: Not called on server!");
        return false;
    }
    return RemoveInventoryItemInstance(item, 1, activateNextEquipSlot);
}

void AQInventory::RemoveAllItems()
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::RemoveAllItems: not called on server: will have no effect");
        return;
    }
    // Kept so that it can be put back once the loop is done; the zero delay is meant for this
    // clearing alone, and later removals use the usual delay again.
    const float destroyDelay = m_itemActorDestroyDelay;
    m_itemActorDestroyDelay = 0.0f;  // the item actors go at once
    // Runs from the end, because each removal shortens the array and a forward loop would skip the
    // entry that moves into the freed place.
    for (int32 i = m_inventoryItems.Num() - 1; i >= 0; --i)
    {
        if (!m_inventoryItems.IsValidIndex(i)) continue;  // a listener took more than one
        // Three cases: a null entry is simply cut out, an item with a count goes the normal way,
        // and an item with a count of 0 or less goes straight to RemoveItemInternal, because
        // RemoveInventoryItemInstance answers false for a count of 0 and would leave it in the
        // list.
        UQInventoryItem* item = m_inventoryItems[i];
        if (!item) m_inventoryItems.RemoveAt(i);
        else if (item->m_itemCount <= 0) RemoveItemInternal(item, false);  // a stack without a count still leaves
        else RemoveInventoryItemInstance(item, item->m_itemCount, false);
    }
    // Clears any record that still remains after the single removals. The array must be marked
    // dirty after the reset, or replication would not notice that its entries are gone.
    m_inventoryRepData.m_items.Reset();
    m_inventoryRepData.MarkArrayDirty();
    m_inventoryActorData.Reset();
    m_itemActorDestroyDelay = destroyDelay;
    m_currentActivatedEquipSlot = -1;
    // asynchronous adds still on their way never arrive
    if (UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get())
    {
        if (UQContentStreamer* streamer = singleton->GetOwnContentStreamer()) streamer->ClearDelegatesForObject(this);
    }
    // their loads never answer now, so they are no longer on their way
    m_numPendingAsyncOperations = 0;
}

// The one place where an item leaves the list, apart from null entries, and the order matters.
// Records go first, then the hands are refilled or emptied while the item is still listed, then
// the item is told, taken off the list and announced. The next equip slot is asked after that, and
// the item is marked for destruction last. Server and client both pass through here; the steps
// that change equip slots or let actors go are the server's.
void AQInventory::RemoveItemInternal(UQInventoryItem* item, bool activateNextEquipSlot)
{
    if (!item || !m_inventoryItems.Contains(item)) return;
    const bool server = HasAuthority();
    UnpublishItemRecord(item->m_uniqueItemID);  // the record and the actor record (server only)
    if (server) ClearItemFromEquipSlots(item);

    UQInventoryItem_Equippable* equippable = Cast<UQInventoryItem_Equippable>(item);
    // Null for an item that is not equippable or has no actor at the moment. The slot loops below
    // compare against this pointer, so it is fetched before anything can release the actor.
    const AQEquippableActor* itemActor = equippable ? equippable->GetItemActor() : nullptr;
    bool wasHeld = false;
    bool askNextEquipSlot = false;
    if (server && itemActor)
    {
        for (int32 index = 0; index < m_inventorySlots.Num(); ++index)
        {
            FQInventorySlot& slot = m_inventorySlots[index];
            // More than one slot may hold the same actor, for example a weapon active in two
            // hands, so the loop goes on after a match.
            if (slot.m_activeItemActor.Get() != itemActor) continue;
            wasHeld = true;
            if (!activateNextEquipSlot) continue;  // emptied below
            // the hand takes back what it held before, else the next equip slot is asked
            AQEquippableActor* last = slot.m_lastActiveActor.Get();
            // The former actor counts if it is a different one and its item is still held here.
            // Otherwise the hand would be given the item that is just leaving, or one that left
            // earlier.
            UQInventoryItem* lastItem = last && last != itemActor ? last->GetInventoryItem() : nullptr;
            if (lastItem && lastItem != item && m_inventoryItems.Contains(lastItem)) SetActiveItem(lastItem, index, true, true);
            else askNextEquipSlot = true;
        }
    }
    // Also catches slots that hold the item without an actor. The next equip slot is then asked
    // here, because the loop above ran for items with an actor; with one, that loop has already
    // decided.
    if (EmptySlotsHoldingItem(item))
    {
        wasHeld = true;
        if (activateNextEquipSlot && !itemActor) askNextEquipSlot = true;
    }
    // SetActiveItem may have put another actor into the slot, so each pointer is compared again
    // and cleared only where it still names the leaving actor. The last-active pointer is cleared
    // too, or a later removal could try to bring this actor back.
    if (itemActor)
    {
        for (FQInventorySlot& slot : m_inventorySlots)
        {
            if (slot.m_activeItemActor.Get() == itemActor) slot.m_activeItemActor.Reset();
            if (slot.m_lastActiveActor.Get() == itemActor) slot.m_lastActiveActor.Reset();
        }
    }

    // Both hooks run while the item is still in the list and has its count, so they can read what
    // is leaving.
    OnRemoveItem(item);
    item->OnRemoved(item->m_itemCount, this);
    // the actor is the server's to let go; a client only forgets the item
    if (server) item->OnRemovedFromInventory();
    // Taken off before the broadcasts, so that a listener that walks the inventory no longer finds
    // the item, though it still receives the pointer.
    m_inventoryItems.Remove(item);
    OnItemsChanged.Broadcast(this, item);
    OnAnyItemChanged.Broadcast(this, item);
    if (wasHeld) OnSetupChanged.Broadcast();
    // Asked after the item has left the list and the slots, so that the search for the next equip
    // slot does not meet it there.
    if (askNextEquipSlot) ActivateNextEquipSlot();
    // Last, because the broadcasts above still hand the item to their listeners.
    item->MarkPendingKill();
}

// ---------------------------------------------------------------------------------------------
// dropping
// ---------------------------------------------------------------------------------------------
void AQInventory::DropItem(UQInventoryItem* item, int32 itemQuantity)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Error, "AQInventory::DropItem: Not called on server!");
        return;
    }
    if (!item || !m_inventoryItems.Contains(item)) return;
    if (item->m_pickupToSpawn.IsNull())
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::DropItem: Attempting to drop an item that has no pickup!");
        return;
    }
    // never more than the stack holds nor than one pickup's record carries: the pickup carries
    // exactly what leaves the inventory
    const int32 count = FMath::Min(UE::QInventory::MaxRecordCount, FMath::Min(itemQuantity, item->m_itemCount));
    if (count <= 0) return;

    FVector location = FVector::ZeroVector;
    FRotator rotation = FRotator::ZeroRotator;
    const UQInventoryItem_Equippable* equippable = Cast<UQInventoryItem_Equippable>(item);
    const AQEquippableActor* actor = equippable ? equippable->GetItemActor() : nullptr;
    const int32 slot = equippable ? GetActivationSlotIndexForType(equippable->m_slotType) : INDEX_NONE;
    const USceneComponent* actorRoot = actor ? actor->GetRootComponent() : nullptr;
    // An item in the hand falls from where its actor is. The slot index is INDEX_NONE for an item
    // that is not equippable, which IsValidIndex rejects, so other items take the owner's position
    // below.
    if (actorRoot && m_inventorySlots.IsValidIndex(slot) && m_inventorySlots[slot].m_activeItemActor.Get() == actor)
    {
        location = actorRoot->GetComponentLocation();
        rotation = actorRoot->GetComponentRotation();
    }
    else if (const AActor* owner = GetOwner())
    {
        FVector offset = FVector::ZeroVector;
        if (const AQPawn* pawn = GetQPawn())
        {
            FVector view = pawn->GetViewDirection();
            // Flattened, so that looking up or down does not place the pickup in the air or under
            // the floor.
            view.Z = 0.0f;
            // Looking straight up or down leaves almost no length once Z is gone, and there is no
            // direction to normalise. The offset then stays zero and the pickup appears at the
            // owner's own position.
            if (view.SizeSquared() > 1e-8f) offset = view.GetSafeNormal() * DropDistance;
        }
        location = owner->GetActorLocation() + offset;
        rotation = owner->GetActorRotation();
    }
    else
    {
        UE_LOG(LogQInventory, Error, "Don't have an owner so don't know where to spawn pickup!");
    }
    // Spawned before the removal: when the whole stack goes, RemoveInventoryItemInstance sets the
    // count to 0 and marks the item for destruction, and it could no longer serve as the source of
    // the pickup.
    item->SpawnPickup(location, rotation, count, GetWorld());
    // the server's own removal, not the client's call with its refusals
    RemoveInventoryItemInstance(item, count, false);
}

void AQInventory::DropAllItems()
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Error, "AQInventory::DropAllItems: Not called on server!");
        return;
    }
    // From the end, since a dropped stack leaves the array. The index is checked again because
    // listeners may remove further items during a drop. Items without a pickup are turned away by
    // DropItem and stay.
    for (int32 i = m_inventoryItems.Num() - 1; i >= 0; --i)
    {
        if (!m_inventoryItems.IsValidIndex(i)) continue;
        if (UQInventoryItem* item = m_inventoryItems[i]) DropItem(item, item->m_itemCount);
    }
}

// Goes from the slot type to the active actor and from there to its item, and drops one unit of
// it. An empty slot, or an item that may not be dropped, ends the call without a message.
void AQInventory::DropActiveItem(uint8 slotType)
{
    const int32 slot = GetActivationSlotIndexForType(slotType);
    const AQEquippableActor* actor = m_inventorySlots.IsValidIndex(slot) ? m_inventorySlots[slot].m_activeItemActor.Get() : nullptr;
    UQInventoryItem* item = actor ? actor->GetInventoryItem() : nullptr;
    if (item && item->CanDrop()) DropItem(item, 1);
}

// Hands the request to the server call, whose _Implementation below checks the id and count before
// anything is removed. The caller gets no result back.
void AQInventory::RemoveInventoryItemByUniqueID(uint16 uniqueItemID, int32 quantityToRemove, bool activateNextEquipSlot)
{
    ServerRemoveInventoryItemByUniqueID(uniqueItemID, quantityToRemove, activateNextEquipSlot);
}

void AQInventory::RemoveInventoryFromClassReplicated(TSubclassOf<UQInventoryItem> item, int32 quantityToRemove, bool activateNextEquipSlot)
{
    ServerRemoveInventoryItemFromClass(item.Get(), quantityToRemove, activateNextEquipSlot);
}

// ---------------------------------------------------------------------------------------------
// the owning client's item calls
// ---------------------------------------------------------------------------------------------
void AQInventory::RefuseItemCall(const char* call, const FString& reason, bool counted) const
{
    // Uncounted refusals are for a state the caller may meet by timing, such as having no pawn
    // when asking for a pickup. The others are counted against the connection.
    if (counted) UE::Net::RefuseRemoteCall(this, call, reason, &LogQInventory);
    else UE::Net::RefuseRemoteCallUncounted(this, call, reason, &LogQInventory);
}

// Gate for the two calls that create items out of nothing. An inventory without a player
// controller is refused as well, since there is nobody whose cheat permission could be asked.
bool AQInventory::MayCallCheat(const char* call) const
{
    const AQPlayerController* controller = GetQPlayerController();
    if (controller && controller->AreCheatsAllowed()) return true;
    RefuseItemCall(call, controller ? "items from nothing without cheats" : "items from nothing for an inventory no player owns");
    return false;
}

namespace
{
// The client calls are stricter than the server's own removal, which takes what is there. With 5
// held, 1 to 5 pass, while 0, -1 and 6 are refused.
bool IsHeldCount(const UQInventoryItem* item, int32 count)
{
    return item && count >= 1 && count <= item->m_itemCount;
}

// Reads the item without a check, so callers must have ruled out null first, as each of them does
// before it tests the count.
FString CountReason(int32 count, const UQInventoryItem* item)
{
    return FString::Printf("count %d of item %d, which has %d", count, static_cast<int32>(item->m_uniqueItemID), item->m_itemCount);
}
}  // namespace

// In Unreal a false from a _Validate function disconnects the caller. The checks therefore sit in
// the _Implementation, where a bad id or count costs a refusal; it may simply name an item that
// left while the call was on its way.
bool AQInventory::ServerRemoveInventoryItemByUniqueID_Validate(uint16, int32, bool) { return true; }

void AQInventory::ServerRemoveInventoryItemByUniqueID_Implementation(uint16 uniqueItemID, int32 quantityToRemove, bool activateNextEquipSlot)
{
    // The lookup goes through this inventory, so an id that it does not hold ends in a refusal,
    // whatever other inventory may know it.
    UQInventoryItem* item = GetInventoryItemByUniqueID(uniqueItemID);
    if (!item)
        return RefuseItemCall("ServerRemoveInventoryItemByUniqueID",
                              FString::Printf("ServerRemoveInventoryItemByUniqueName: No item with the given unique ID %d", static_cast<int32>(uniqueItemID)));
    if (!IsHeldCount(item, quantityToRemove)) return RefuseItemCall("ServerRemoveInventoryItemByUniqueID", CountReason(quantityToRemove, item));
    RemoveInventoryItemInstance(item, quantityToRemove, activateNextEquipSlot);
}

bool AQInventory::ServerRemoveInventoryItemFromClass_Validate(UClass*, int32, bool) { return true; }

void AQInventory::ServerRemoveInventoryItemFromClass_Implementation(UClass* item, int32 quantityToRemove, bool activateNextEquipSlot)
{
    // The count is checked against this stack, and RemoveInventoryItemFromClass then looks the
    // class up again by the same lookup, so nothing may change the inventory in between.
    UQInventoryItem* held = GetInventoryItemByClass(item);
    if (!held)
        return RefuseItemCall("ServerRemoveInventoryItemFromClass",
                              FString::Printf("no item of class %s in the inventory", item ? *item->GetName() : "None"));
    if (!IsHeldCount(held, quantityToRemove)) return RefuseItemCall("ServerRemoveInventoryItemFromClass", CountReason(quantityToRemove, held));
    RemoveInventoryItemFromClass(item, quantityToRemove, activateNextEquipSlot);
}

bool AQInventory::ServerDropItem_Validate(uint16, int32) { return true; }

void AQInventory::ServerDropItem_Implementation(uint16 uniqueItemID, int32 count)
{
    UQInventoryItem* item = GetInventoryItemByUniqueID(uniqueItemID);
    if (!item)
        return RefuseItemCall("ServerDropItem",
                              FString::Printf("AQInventory::Server_DropItem_Implementation: No item with the given ID: %d", static_cast<int32>(uniqueItemID)));
    if (!IsHeldCount(item, count)) return RefuseItemCall("ServerDropItem", CountReason(count, item));
    // as the active item's drop: soul-bound and hidden items, and items without a pickup, stay
    if (!item->CanDrop()) return RefuseItemCall("ServerDropItem", FString::Printf("item %d can not be dropped", static_cast<int32>(uniqueItemID)));
    // the pickup's record counts in 16 bits: more at once would lie there wrapped
    if (count > 65535) return RefuseItemCall("ServerDropItem", FString::Printf("count %d is more than one pickup holds (65535)", count));
    // DropItem limits the count once more to what a record carries and spawns the pickup before it
    // removes the units.
    DropItem(item, count);
}

bool AQInventory::ServerAddInventoryItem_Validate(FQInvItemRepData, bool, bool, bool) { return true; }

void AQInventory::ServerAddInventoryItem_Implementation(FQInvItemRepData fromRepData, bool equipRightAway, bool activateRightAway,
                                                        bool displayEventTracker)
{
    if (!MayCallCheat("ServerAddInventoryItem")) return;
    UClass* itemClass = fromRepData.GetItemBlueprint();
    // an id that names a held item would make two items of one id: the new one gets its own
    if (fromRepData.m_uniqueItemID == 0 || GetInventoryItemByUniqueID(fromRepData.m_uniqueItemID))
        fromRepData.m_uniqueItemID = UQInventoryItem::GenerateUniqueID();
    // Must be created before the add, so that Of can later tell how many units are new; the item
    // alone would show the whole stack.
    const UE::QInventory::FAddedCount added(*this);
    // A class that is not an item class, or a count of 0, skips the add and ends in the same
    // refusal as an add that fails.
    UQInventoryItem* item = itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass()) && fromRepData.m_itemCount > 0
                                ? AddInventoryItemFromReplicatedData(fromRepData, false)
                                : nullptr;
    if (!item)
    {
        UE::Net::RefuseRemoteCall(this, "ServerAddInventoryItem",
                                  FString::Printf("AQInventory::ServerAddInventoryItem: error adding item %s x%d", itemClass ? *itemClass->GetName() : "None",
                                                  static_cast<int32>(fromRepData.m_itemCount)),
                                  &LogQInventory);
        return;
    }
    FQItemAddedCallbackParams params;
    params.m_equipRightAway = equipRightAway;
    params.m_activateRightAway = activateRightAway;
    params.m_displayEventTracker = displayEventTracker;
    params.m_numAdded = added.Of(item);
    HandleAddedInventoryItem(item, params);
}

bool AQInventory::ServerAddInventoryItemFromClass_Validate(UClass*, int32, bool, bool, uint8, bool) { return true; }

void AQInventory::ServerAddInventoryItemFromClass_Implementation(UClass* inventoryItemBlueprint, int32 itemCount, bool equipRightAway,
                                                                 bool activateRightAway, uint8 withRarity, bool displayEventTracker)
{
    if (!MayCallCheat("ServerAddInventoryItemFromClass")) return;
    // a record counts in 16 bits; more at once is no item anyone holds
    if (itemCount < 1 || itemCount > 65535) return RefuseItemCall("ServerAddInventoryItemFromClass", FString::Printf("count %d out of 1 to 65535", itemCount));
    UClass* itemClass = inventoryItemBlueprint;
    // A class of another kind is passed on as null, so the add below never receives a class that
    // is not an item class.
    if (itemClass && !itemClass->IsChildOf(UQInventoryItem::StaticClass())) itemClass = nullptr;
    AddInventoryItemFromClass(itemClass, itemCount, equipRightAway, activateRightAway, withRarity, displayEventTracker);
}

// Asked by every inventory's pickup search, so that two players do not claim the same pickup.
// Entries whose actor is gone read as null and can not match, because a null argument is rejected
// first.
bool AQInventory::IsTakingPickup(const AActor* pickup) const
{
    return pickup && m_pickupsBeingTaken.ContainsByPredicate([pickup](const TWeakObjectPtr<AActor>& taken) { return taken.Get() == pickup; });
}

bool AQInventory::ServerAddInventoryItemFromPickup_Validate(FQInvItemRepData) { return true; }

// The client sends a record, but just its class and count are used, to find a matching pickup in
// the world. What enters the inventory is the pickup's own record, so level or other values made
// up by the client have no effect. The pickup stays claimed in m_pickupsBeingTaken until
// ServerDestroyPickupActor removes it.
void AQInventory::ServerAddInventoryItemFromPickup_Implementation(FQInvItemRepData itemRepData)
{
    const char* call = "ServerAddInventoryItemFromPickup";
    const AQPawn* pawn = GetQPawn();
    UWorld* world = GetWorld();
    if (!pawn || !world) return RefuseItemCall(call, "no pawn to take a pickup", false);
    // the search below walks the world's pickups: the shared item-call rate bounds it
    if (!TakeItemActivationBudget())
        return RefuseItemCall(call, FString::Printf("more than %.1f item calls per second", FMath::Max(0.0f, m_maxItemActivationsPerSecond)));
    const AQPlayerController* controller = GetQPlayerController();
    const UQInteractionSensorPlayerComponent* sensor = controller ? controller->m_interactionSensor : nullptr;
    UClass* itemClass = itemRepData.GetItemBlueprint();
    // A record with a count of 0 is searched for as a single item.
    const int32 count = FMath::Max(1, static_cast<int32>(itemRepData.m_itemCount));
    // Claims whose pickup was destroyed by other means are dropped here, or the list would keep
    // growing.
    m_pickupsBeingTaken.RemoveAll([](const TWeakObjectPtr<AActor>& taken) { return !taken.IsValid(); });

    // the pickup that carries it, nearest first; what the client sent only names it
    TArray<AQInventory*> inventories;
    world->GetActorsOfClass(inventories);
    TArray<AQPickup*> pickups;
    world->GetActorsOfClass(pickups);
    AQPickup* found = nullptr;
    // Compared as squares to spare the roots, and it shrinks with each find. With a reach of 300
    // it starts at 90000; a pickup at 200 lowers it to 40000, and one at 250, being 62500, is then
    // passed over.
    float nearest = m_pickupReach * m_pickupReach;
    for (AQPickup* pickup : pickups)
    {
        // The cheap tests come first, so that the distance, the claims of the other inventories
        // and the sight check are spent on pickups that match exactly. A pickup of 5 does not
        // answer a request for 3.
        if (!pickup || pickup->IsSpent() || !itemClass || pickup->GetItemClass() != itemClass || pickup->GetItemCount() != count) continue;
        const float distance = FVector::DistSquared(pickup->GetActorLocation(), pawn->GetActorLocation());
        if (distance > nearest) continue;
        if (inventories.ContainsByPredicate([pickup](const AQInventory* inventory) { return inventory && inventory->IsTakingPickup(pickup); })) continue;
        // as the interaction calls: nothing is taken through a wall
        if (sensor && sensor->FindServerSightBlocker(*pawn, *pickup)) continue;
        found = pickup;
        nearest = distance;
    }
    if (!found)
        return RefuseItemCall(call, FString::Printf("no pickup of %d %s within %.0f of its pawn in sight that nobody takes", count,
                                                    itemClass ? *itemClass->GetName() : "None", m_pickupReach));
    // Claimed before the record is added, so that ServerDestroyPickupActor will later accept this
    // pickup from this inventory.
    m_pickupsBeingTaken.Add(found);
    // spent the moment its record is handed out: no other road (salvage, another player once this
    // inventory is gone) takes it again; it waits hidden for the taker's call to destroy it
    const FQInvItemRepData record = found->m_inventoryItemRepData;
    // The record is copied above before the pickup is marked, so the add does not depend on what
    // the spent pickup still carries.
    found->MarkSpent();
    AddPickedUpRecord(record);
}

bool AQInventory::ServerDestroyPickupActor_Validate(AActor*) { return true; }

// Destroys a pickup just for the inventory that claimed it. Any other actor, and any pickup that
// was not handed out through ServerAddInventoryItemFromPickup, is refused, so a client can not
// name arbitrary actors for destruction.
void AQInventory::ServerDestroyPickupActor_Implementation(AActor* actorToDestroy)
{
    AQPickup* pickup = Cast<AQPickup>(actorToDestroy);
    if (!pickup)
        return RefuseItemCall("ServerDestroyPickupActor",
                              actorToDestroy ? FString::Printf("%s is not a pickup", *actorToDestroy->GetName()) : FString("no actor"));
    const int32 index = m_pickupsBeingTaken.IndexOfByPredicate([pickup](const TWeakObjectPtr<AActor>& taken) { return taken.Get() == pickup; });
    if (index == INDEX_NONE) return RefuseItemCall("ServerDestroyPickupActor", FString::Printf("pickup %s is not one it takes", *pickup->GetName()));
    // The claim goes before the actor, so a repeated call finds no entry and is refused. The order
    // of the claims has no meaning, which allows the swap.
    m_pickupsBeingTaken.RemoveAtSwap(index);
    pickup->Destroy();
}
