/*
 * Moves items between a player's inventory and a container, whose storage is supplied by the
 * virtual add, remove, count and find methods of a derived class. The variants by class and by id
 * end in one common method for each direction. Without authority a move is only sent to the server
 * through the player's controller. With it, a hook may refuse the move first, then the source
 * gives up the items, the target takes them and a second hook is told; a target that fails leads
 * to the items being put back. Changes are gathered per player and announced together by a timer.
 */
#include "Inventory/QItemContainerComponentBase.h"

#include "Engine/Actor.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItemLimits.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_ENUM(EQMerchantTypes, "/Script/RKGame", EQMerchantTypes::Merchant, EQMerchantTypes::RewardChest, EQMerchantTypes::Trunk)
IMPLEMENT_CLASS(UQItemContainerComponentBase, "/Script/RKGame", CLASS_None)

FQOnContainerChangedGlobal UQItemContainerComponentBase::OnContainerChangedGlobal;

void UQItemContainerComponentBase::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_uiType", &UQItemContainerComponentBase::m_uiType, CPF_Edit);
    c.Function("MoveFromInventory", &UQItemContainerComponentBase::MoveFromInventory, FUNC_BlueprintCallable);
    c.Function("MoveFromInventoryByBlueprint", &UQItemContainerComponentBase::MoveFromInventoryByBlueprint, FUNC_BlueprintCallable);
    c.Function("MoveFromInventoryByUniqueID", &UQItemContainerComponentBase::MoveFromInventoryByUniqueID, FUNC_BlueprintCallable);
    c.Function("MoveToInventory", &UQItemContainerComponentBase::MoveToInventory, FUNC_BlueprintCallable);
    c.Function("MoveToInventoryByBlueprint", &UQItemContainerComponentBase::MoveToInventoryByBlueprint, FUNC_BlueprintCallable);
    c.Function("MoveToInventoryByUniqueID", &UQItemContainerComponentBase::MoveToInventoryByUniqueID, FUNC_BlueprintCallable);
    c.Function("AddInventoryItem", &UQItemContainerComponentBase::AddInventoryItem, FUNC_BlueprintCallable);
    c.Function("RemoveInventoryItem", &UQItemContainerComponentBase::RemoveInventoryItem, FUNC_BlueprintCallable);
}

namespace
{
FString ContainerClassName(const UClass* itemClass)
{
    // A record may name no item class, and the log lines still need a text for it.
    return itemClass ? itemClass->GetName() : FString("None");
}
}  // namespace

bool UQItemContainerComponentBase::IsItemClass(const UClass* itemClass)
{
    // The base item class itself passes too, and null is refused.
    return itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass());
}

bool UQItemContainerComponentBase::HasOwnerAuthority() const
{
    const AActor* owner = GetOwner();
    // A container without an owning actor counts as having authority, so its moves run here
    // instead of being sent to a server.
    return !owner || owner->HasAuthority();
}

void UQItemContainerComponentBase::MergeAdd(FQInvItemRepArray& items, const FQInvItemRepData& record)
{
    // Records join only if both id and class agree. With id 7 holding 30, adding 20 under id 7 and
    // the same class makes one record of 50. A record with id 0 skips the search and is appended
    // as it is.
    FQInvItemRepData* existing = record.m_uniqueItemID == 0 ? nullptr : items.m_items.FindByPredicate([&record](const FQInvItemRepData& held) {
        return held.m_uniqueItemID == record.m_uniqueItemID;
    });
    if (existing && existing->GetItemBlueprint() == record.GetItemBlueprint())
    {
        // The sum is formed in 64 bits, so it cannot overflow before it is narrowed to the
        // record's 16 bits.
        existing->m_itemCount = UE::QInventory::ToRecordCount16(static_cast<int64>(existing->m_itemCount) + record.m_itemCount);
        items.MarkItemDirty(*existing);
    }
    else
    {
        // ids wrap, and a record's id is not held by a live item: another class never joins a record
        const int32 index = items.m_items.Add(record);
        // After the Add, existing may point to memory the array has left, so it is only tested
        // here and not read. The new record gets a fresh id because the one it came with is taken
        // by another class.
        if (existing) items.m_items[index].m_uniqueItemID = UQInventoryItem::GenerateUniqueID();
        items.MarkItemDirty(items.m_items[index]);
    }
    items.MarkArrayDirty();
}

// ---------------------------------------------------------------------------------------------
// trading screen
// ---------------------------------------------------------------------------------------------
bool UQItemContainerComponentBase::OpenTradingMenu(AQPlayerController* player)
{
    // A missing player or HUD gives false without a log line; only a trading screen that is
    // already shown is logged. The open screen is left as it is.
    AQHUD* hud = player ? player->GetQHUD() : nullptr;
    if (hud && hud->IsTradingHUDShown())
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponent::OpenTradingMenu. Another trading menu is already open.");
        return false;
    }
    if (!hud) return false;
    hud->EnableTradingHUD(this);
    return true;
}

bool UQItemContainerComponentBase::CloseTradingMenu(AQPlayerController* player)
{
    AQHUD* hud = player ? player->GetQHUD() : nullptr;
    // True means that a HUD was there to be told, not that a trading screen was open.
    if (!hud) return false;
    hud->DisableTradingHUD();
    return true;
}

// ---------------------------------------------------------------------------------------------
// change notification
// ---------------------------------------------------------------------------------------------
void UQItemContainerComponentBase::MarkPlayerDirty(AQPlayerController* player)
{
    // A player already waiting is not added twice. The timer is started only if it is not running,
    // so the notice comes one delay after the first change of a burst, and further changes do not
    // push it back.
    if (!player || IsPlayerDirty(player)) return;
    m_pendingDirtyChangedPlayers.Add(player);
    UWorld* world = GetWorld();
    // The timer lives in the world, so a container must be in one before it is marked.
    check(world);
    // one notification for every player of the burst
    if (!world->GetTimerManager().IsTimerActive(m_dirtyTimer))
        world->GetTimerManager().SetTimer(m_dirtyTimer, this, &UQItemContainerComponentBase::OnDirtyTimer, DirtyNotificationDelay, false);
}

bool UQItemContainerComponentBase::IsPlayerDirty(const AQPlayerController* player) const
{
    // The entry of a destroyed player reads as null, so it matches no living player and stays
    // until the timer empties the list.
    return m_pendingDirtyChangedPlayers.ContainsByPredicate([player](const TWeakObjectPtr<AQPlayerController>& held) { return held.Get() == player; });
}

void UQItemContainerComponentBase::OnDirtyTimer()
{
    // The list is emptied before anyone is told, so IsPlayerDirty already answers false inside the
    // hook and the global listeners. The container's own hook runs before the global broadcast.
    m_pendingDirtyChangedPlayers.Reset();
    OnContainerChanged();
    OnContainerChangedGlobal.Broadcast(this);
}

// ---------------------------------------------------------------------------------------------
// inventory to container
// ---------------------------------------------------------------------------------------------
bool UQItemContainerComponentBase::MoveFromInventory(AQPlayerController* player, UQInventoryItem* item, int32 amount)
{
    if (!item)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventory. Missing item parameter.");
        return false;
    }
    if (!player)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventory. Missing player parameter.");
        return false;
    }
    AQInventory* inventory = player->GetInventory();
    UQInventoryItem* source = item;
    // The item need not be one the player holds. If it belongs to something else, it only names a
    // class, and the first item of that class the inventory returns is moved in its place.
    if (!inventory || item->GetOuter() != inventory)
    {
        if (!IsItemClass(item->GetClass()))
        {
            UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventory. Inventory item <%s> is not based upon a blueprint.",
                   *item->GetName());
            return false;
        }
        if (!inventory)
        {
            UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventory. Unable to retrieve source inventory for item <%s>.",
                   *item->GetName());
            return false;
        }
        source = inventory->GetInventoryItemByBlueprint(item->GetClass());
        if (!source) return false;
    }
    if (!HasOwnerAuthority())
    {
        // True here means that the request was sent, not that the items moved. The server gets the
        // id of the item found on this side and does all checks again in its own call.
        player->ServerContainerMoveFromInventory(this, source->m_uniqueItemID, amount);
        return true;
    }
    const int32 held = source->m_itemCount;
    // An amount below 1 or above what is held means the whole stack. With 30 held, 0 and 50 both
    // give 30 and 10 gives 10, as long as MaxStackCount allows it.
    const int32 n = FMath::Min(MaxStackCount, amount < 1 || amount > held ? held : amount);
    // Nothing to move counts as success, and no hook runs.
    if (n <= 0) return true;

    // the moved items as an object of their own: the hooks price and judge it after the source is gone
    UQInventoryItem* moved = NewObject<UQInventoryItem>(this, source->GetClass());
    // the temporary goes on every way out: it would hold its id and linger until collected
    struct FDiscard
    {
        UQInventoryItem* item;
        ~FDiscard() { item->MarkPendingKill(); }
    } discard{moved};
    FQInvItemRepData sourceRecord;
    source->FillRepData(sourceRecord);
    moved->ApplyRepData(sourceRecord);
    // A part of a stack needs an id of its own, because the rest keeps the old one in the
    // inventory. Moving 10 of 30 makes a new id; moving all 30 keeps the id the item had.
    if (n < held || moved->m_uniqueItemID == 0) moved->m_uniqueItemID = UQInventoryItem::GenerateUniqueID();
    FQInvItemRepData record;
    moved->FillRepData(record);
    // Id and count are set by hand after the fill: the temporary item still carries the count of
    // the full source stack, while the record must carry n.
    record.m_uniqueItemID = moved->m_uniqueItemID;
    record.m_itemCount = UE::QInventory::ToRecordCount16(n);

    // Nothing has left the inventory yet, so a refusal needs no undoing.
    if (!PreMoveToContainer(player, record, moved)) return false;
    // The id is saved now because the removal may destroy source. From here on the stack is looked
    // up by id and the old pointer is not used.
    const uint16 sourceID = source->m_uniqueItemID;
    inventory->RemoveInventoryItemByUniqueID(sourceID, n, true);
    const UQInventoryItem* left = inventory->GetInventoryItemByUniqueID(sourceID);
    // The result is measured and not assumed. With 30 held and 10 asked for, 20 left means that 10
    // were removed; 25 left means 5, and the record is cut to 5 below. No stack left counts as 0.
    const int32 removed = held - (left ? left->m_itemCount : 0);
    if (removed != n)
    {
        // the inventory kept some (or took more): the container takes exactly what left it
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventory. Inventory item <%s> gave %d of %d items.", *moved->GetName(),
               removed, n);
        if (removed <= 0) return false;
        record.m_itemCount = UE::QInventory::ToRecordCount16(removed);
    }
    if (AddItem(player, record))
    {
        MarkPlayerDirty(player);
        // The second hook still gets a living item: the temporary one is discarded only when this
        // method returns.
        PostMoveToContainer(player, record, moved);
        return true;
    }
    UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventory. Given inventory item <%s> can't be added to container.", *moved->GetName());
    // the items go back to the player
    FQInvItemRepData back = record;
    // The record goes back without its container id and is neither equipped nor activated. Its
    // count is the number that really left the inventory.
    back.m_uniqueItemID = 0;
    inventory->AddInventoryItemFromReplicationData(back, record.m_itemCount, false, false);
    return false;
}

bool UQItemContainerComponentBase::MoveFromInventoryByBlueprint(AQPlayerController* player, TSubclassOf<UQInventoryItem> itemBp, int32 amount)
{
    UClass* itemClass = itemBp.Get();
    if (!itemClass)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventoryByBlueprint. Missing item parameter.");
        return false;
    }
    if (!player)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventoryByBlueprint. Missing player parameter.");
        return false;
    }
    AQInventory* inventory = player->GetInventory();
    if (!inventory)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventoryByBlueprint. Unable to retrieve source inventory for item <%s>.",
               *itemClass->GetName());
        return false;
    }
    // The class is turned into a held item first, on a client as well, so a class the player lacks
    // fails here without a request to the server.
    UQInventoryItem* item = inventory->GetInventoryItemByBlueprint(itemClass);
    if (!item)
    {
        UE_LOG(LogQInventory, Warning,
               "UQItemContainerComponentBase::MoveFromInventoryByBlueprint. Unable to find inventory item of that blueprint type for <%s>.",
               *itemClass->GetName());
        return false;
    }
    return MoveFromInventory(player, item, amount);
}

bool UQItemContainerComponentBase::MoveFromInventoryByUniqueID(AQPlayerController* player, int32 uniqueItemID, int32 amount)
{
    // The id arrives as a wider number, so the range is checked before the cast. Without this,
    // 65537 would be cut to 1 and name another item.
    if (uniqueItemID <= 0 || uniqueItemID > MAX_uint16)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Missing item name parameter.");
        return false;
    }
    if (!player)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Missing player parameter.");
        return false;
    }
    AQInventory* inventory = player->GetInventory();
    if (!inventory)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Unable to retrieve player inventory.");
        return false;
    }
    UQInventoryItem* item = inventory->GetInventoryItemByUniqueID(static_cast<uint16>(uniqueItemID));
    if (!item)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Unable to find inventory item by its unique ID <%d>.",
               uniqueItemID);
        return false;
    }
    // The common method does the authority check, the amount rules and the hooks.
    return MoveFromInventory(player, item, amount);
}

// ---------------------------------------------------------------------------------------------
// container to inventory
// ---------------------------------------------------------------------------------------------
bool UQItemContainerComponentBase::MoveRecordToInventory(AQPlayerController* player, const FQInvItemRepData& held, int32 amount, bool equipRightAway,
                                                         bool activateRightAway)
{
    // The common end of all moves out of the container. Its callers have checked authority and
    // found the record. It either delivers all n items or restores the storage and reverses the
    // first hook.
    if (!player)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventory. Missing player parameter.");
        return false;
    }
    AQInventory* inventory = player->GetInventory();
    if (!inventory)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventory. Unable to retrieve target inventory for item <%d>.",
               static_cast<int32>(held.m_uniqueItemID));
        return false;
    }
    // It also keeps the first count, which the steps below need: SetItemCount may change held
    // itself, and the undo must know the old number.
    const FQInvItemRepData record = held;  // the storage may move while the record leaves it
    const bool unlimited = IsStockUnlimited(player, record);
    // A limited stock caps the amount at what the record holds, an endless one at MaxStackCount.
    // With 5 in the record, asking for 8 gives 5 from a limited stock and 8 from an endless one,
    // if the stack limit allows 8. An amount below 1 gives 5 in both cases.
    int32 n = 0;
    if (unlimited)
        // an endless stock still hands out whole records at most, never a negative count
        n = amount < 1 ? record.m_itemCount : FMath::Min(amount, MaxStackCount);
    else
        n = amount < 1 ? record.m_itemCount : FMath::Min<int32>(amount, record.m_itemCount);
    if (n <= 0) return true;

    FQInvItemRepData copy = record;
    // The copy describes the item only; how many are moved is passed beside it as n.
    copy.m_itemCount = 0;
    const FString className = ContainerClassName(record.GetItemBlueprint());
    // The hook runs before the storage is touched, so a refusal can simply return. Once it has
    // agreed, every later failure must call UndoPreMoveFromContainer with the same copy and count.
    if (!PreMoveFromContainer(player, copy, UE::QInventory::ToRecordCount16(n), equipRightAway, activateRightAway))
    {
        UE_LOG(LogQInventory, Warning,
               "UQItemContainerComponentBase::MoveToInventory. Given inventory item <%s> can't be removed from container. PreMoveFromContainer returned false.",
               *className);
        return false;
    }
    if (!unlimited)
    {
        // Taking 2 of 5 sets the record to 3; taking all 5 removes it, so no empty record stays
        // behind. An endless stock skips this and keeps its count.
        const bool taken = n < record.m_itemCount ? SetItemCount(player, record, record.m_itemCount - n) : RemoveItem(player, record);
        if (!taken)
        {
            UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventory. Given inventory item <%s> can't be removed from container.",
                   *className);
            UndoPreMoveFromContainer(player, copy, UE::QInventory::ToRecordCount16(n));
            return false;
        }
    }
    // The record may still lie in the container after a partial take or with an endless stock, so
    // the items handed out must not carry its id.
    copy.m_uniqueItemID = 0;
    // all or nothing: an inventory that takes only part (a stack limit, a second unique item) gives
    // that part back, and the whole move is undone below
    // judged by the item the add returned: another item of the class may be held beside it
    UClass* itemClass = record.GetItemBlueprint();
    // Must be set up before the add, since it is what tells afterwards how many items this add
    // brought.
    const UE::QInventory::FAddedCount measure(*inventory);
    // A record without a class is not offered to the inventory; it takes the failure path below
    // and is put back.
    UQInventoryItem* added = itemClass ? inventory->AddInventoryItemFromReplicationData(copy, n, equipRightAway, activateRightAway) : nullptr;
    const int32 arrived = measure.Of(added);
    if (added && arrived != n)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventory. The inventory took %d of %d items of <%s>.", arrived, n, *className);
        // exactly what arrived leaves again, by the server's own removal
        if (arrived > 0) inventory->RemoveInventoryItemInstance(added, arrived, true);
        // With 10 sent and 6 arrived, the 6 are taken out again and the move goes on as a failed
        // one, which restores all 10 to a limited stock.
        added = nullptr;
    }
    if (added)
    {
        // The player is marked only on success; a move that was undone leaves the contents as they
        // were and announces nothing.
        MarkPlayerDirty(player);
        PostMoveFromContainer(player, copy, UE::QInventory::ToRecordCount16(n), equipRightAway, activateRightAway);
        return true;
    }
    UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventory. Given inventory item <%s> can't be added to player inventory.",
           *className);
    // nothing is lost: the record goes back as it was, and what the hook charged is undone
    if (!unlimited)
    {
        // A partial take left the record in place, so its old count is set again: 3 goes back to
        // 5. After a full take the record is gone and must be added anew, with the id it had.
        if (n < record.m_itemCount) SetItemCount(player, record, record.m_itemCount);
        else AddItem(player, record);
    }
    // The storage is restored first, then the hook is reversed, also for an endless stock, whose
    // record never changed.
    UndoPreMoveFromContainer(player, copy, UE::QInventory::ToRecordCount16(n));
    return false;
}

bool UQItemContainerComponentBase::MoveToInventoryByUniqueID(AQPlayerController* player, int32 uniqueItemID, int32 amount, bool equipRightAway,
                                                             bool activateRightAway)
{
    if (uniqueItemID <= 0 || uniqueItemID > MAX_uint16)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByUniqueName. Missing unique item name parameter.");
        return false;
    }
    if (!player)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByUniqueName. Missing player parameter.");
        return false;
    }
    // A client sends the request without looking for the record itself, so true says nothing about
    // whether the container holds it.
    if (!HasOwnerAuthority())
    {
        player->ServerContainerMoveToInventoryByUniqueID(this, static_cast<uint16>(uniqueItemID), amount, equipRightAway, activateRightAway);
        return true;
    }
    const FQInvItemRepData* record = FindItemByUniqueID(player, static_cast<uint16>(uniqueItemID));
    if (!record)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByUniqueName. Given inventory item <%d> is not part of the container.",
               uniqueItemID);
        return false;
    }
    // The record still lies in the storage here; the common method makes its own copy before it
    // changes anything.
    return MoveRecordToInventory(player, *record, amount, equipRightAway, activateRightAway);
}

bool UQItemContainerComponentBase::MoveToInventoryByBlueprint(AQPlayerController* player, TSubclassOf<UQInventoryItem> itemBp, int32 amount,
                                                              bool equipRightAway, bool activateRightAway)
{
    UClass* itemClass = itemBp.Get();
    if (!itemClass)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByBlueprint. Missing item blueprint parameter.");
        return false;
    }
    if (!player)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByBlueprint. Missing player parameter.");
        return false;
    }
    // The class is sent and not a record, so the server picks the record from its own contents.
    if (!HasOwnerAuthority())
    {
        player->ServerContainerMoveToInventoryByBlueprint(this, itemClass, amount, equipRightAway, activateRightAway);
        return true;
    }
    // Finds one record of the class. Other records of the same class are not drawn on, even if
    // this one holds less than the amount.
    const FQInvItemRepData* record = FindItemByBlueprint(player, itemClass);
    if (!record)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByBlueprint. Given inventory item <%s> is not part of the container.",
               *itemClass->GetName());
        return false;
    }
    return MoveRecordToInventory(player, *record, amount, equipRightAway, activateRightAway);
}

bool UQItemContainerComponentBase::MoveToInventory(AQPlayerController* player, UQInventoryItem* item, int32 amount, bool equipRightAway,
                                                   bool activateRightAway)
{
    if (!item)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventory. Missing item parameter.");
        return false;
    }
    if (!player)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventory. Missing player parameter.");
        return false;
    }
    if (!IsItemClass(item->GetClass()))
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventory. Inventory item <%s> is not based upon a blueprint.", *item->GetName());
        return false;
    }
    // Only the item's class is used. Its id and count play no part, so the record moved may differ
    // from the item given; a caller who means a certain record must go by id.
    return MoveToInventoryByBlueprint(player, item->GetClass(), amount, equipRightAway, activateRightAway);
}

// ---------------------------------------------------------------------------------------------
// scripted adds and removals
// ---------------------------------------------------------------------------------------------
bool UQItemContainerComponentBase::AddInventoryItem(AQPlayerController* player, UQInventoryItem* item, int32 amount)
{
    // Puts a record of the item straight into the container. No inventory gives anything up and
    // the move hooks do not run.
    if (!item || !player) return false;
    // The id is written to the item itself, so a later RemoveInventoryItem can find the record by
    // it. Adding the same item twice joins one record, as the id and class agree.
    if (item->m_uniqueItemID == 0) item->m_uniqueItemID = UQInventoryItem::GenerateUniqueID();
    FQInvItemRepData record;
    item->FillRepData(record);
    record.m_uniqueItemID = item->m_uniqueItemID;
    // Only a negative amount means the item's own count here. An amount of 0 is taken literally,
    // unlike in the moves, where it stands for the whole stack.
    if (amount >= 0) record.m_itemCount = UE::QInventory::ToRecordCount16(amount);
    if (!AddItem(player, record)) return false;
    MarkPlayerDirty(player);
    return true;
}

bool UQItemContainerComponentBase::RemoveInventoryItem(AQPlayerController* player, UQInventoryItem* item)
{
    if (!player || !item) return false;
    const FQInvItemRepData* owned = item->GetRepData(false);
    if (!owned) return false;
    // A copy is handed on, so the record stays readable while the storage changes.
    const FQInvItemRepData copy = *owned;
    if (!RemoveItem(player, copy)) return false;
    // Reached only when a record was really removed, so a failed removal announces nothing.
    MarkPlayerDirty(player);
    return true;
}
