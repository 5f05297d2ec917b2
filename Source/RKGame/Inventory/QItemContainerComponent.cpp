/*
 * Stores and finds a player's item records for one container, and reports when they arrive by
 * replication. Each storage method first asks GetContents for the right array in the player's
 * controller, edits it and then calls MarkChanged, without which the edit is not flagged for
 * replication. The kind of container decides both which array is used and which controller
 * delegate is listened to. Moving items between inventory and container is left to the base class,
 * which calls these methods.
 */
#include "Inventory/QItemContainerComponent.h"

#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItemLimits.h"
#include "Inventory/QItemContainerComponentRepData.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_ENUM(EQItemContainerComponentType, "/Script/RKGame", EQItemContainerComponentType::Unique, EQItemContainerComponentType::GlobalPlayerStash)
IMPLEMENT_CLASS(UQItemContainerComponent, "/Script/RKGame", CLASS_None)

void UQItemContainerComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_type", &UQItemContainerComponent::m_type, CPF_Edit);
    c.Function("GetItemCount", &UQItemContainerComponent::GetItemCount, FUNC_BlueprintCallable);
    c.Function("OnItemContainerContentReplicated", &UQItemContainerComponent::OnItemContainerContentReplicated);
}

void UQItemContainerComponent::OnRegister()
{
    Super::OnRegister();
    FQOnContainerRepData& replicated = m_type == EQItemContainerComponentType::GlobalPlayerStash ? AQPlayerController::OnGlobalItemContainerReplicated
                                                                                                 : AQPlayerController::OnItemContainerReplicated;
    // The delegate is shared by all controllers and passes only the player, so every registered
    // container listening to it reacts to an arrival.
    m_replicatedHandle = replicated.AddUObject(this, &UQItemContainerComponent::OnItemContainerContentReplicated);
}

void UQItemContainerComponent::OnUnregister()
{
    // The handle is removed from both delegates, so this does not depend on m_type still being
    // what it was in OnRegister. Removing a handle a delegate does not hold changes nothing.
    AQPlayerController::OnGlobalItemContainerReplicated.Remove(m_replicatedHandle);
    AQPlayerController::OnItemContainerReplicated.Remove(m_replicatedHandle);
    m_replicatedHandle.Reset();
    Super::OnUnregister();
}

void UQItemContainerComponent::OnItemContainerContentReplicated(AQPlayerController* pCtrl)
{
    if (!pCtrl) return;
    // Two notices go out: the collected one of the base class, after its delay, and the one below
    // at once with the new count.
    MarkPlayerDirty(pCtrl);
    OnItemContainerContentChangedDelegate.Broadcast(pCtrl, GetItemCount(pCtrl));
}

FQInvItemRepArray* UQItemContainerComponent::GetContents(AQPlayerController* player, FQItemContainerComponentRepData** r_entry, bool create) const
{
    if (r_entry) *r_entry = nullptr;
    if (!player) return nullptr;
    // The shared stash has no entry per container, so r_entry stays null and create has no effect.
    // MarkChanged takes the null entry as the sign to skip the outer array.
    if (m_type == EQItemContainerComponentType::GlobalPlayerStash) return &player->m_globalItemContainerRepData;
    UQItemContainerComponent* self = const_cast<UQItemContainerComponent*>(this);
    FQItemContainerComponentRepData* entry = create ? &player->m_itemContainerRepData.FindOrAdd(self) : player->m_itemContainerRepData.Find(self);
    if (r_entry) *r_entry = entry;
    return entry ? &entry->m_entry : nullptr;
}

const FQInvItemRepArray* UQItemContainerComponent::GetContents(const AQPlayerController* player) const
{
    return GetContents(const_cast<AQPlayerController*>(player), nullptr, false);
}

void UQItemContainerComponent::MarkChanged(AQPlayerController* player, FQInvItemRepArray& items, FQItemContainerComponentRepData* entry,
                                           FQInvItemRepData* record) const
{
    if (record) items.MarkItemDirty(*record);
    items.MarkArrayDirty();
    // A unique container's records lie in an array inside an entry of the player's own array. Both
    // levels are marked, the inner one first and then the entry that holds it.
    if (!entry) return;
    player->m_itemContainerRepData.MarkItemDirty(*entry);
    player->m_itemContainerRepData.MarkArrayDirty();
}

int32 UQItemContainerComponent::GetItemCount(AQPlayerController* player) const
{
    const FQInvItemRepArray* items = GetContents(player);
    // Counts records, not pieces: three stacks of 10 give 3.
    return items ? items->m_items.Num() : 0;
}

bool UQItemContainerComponent::AddItem(AQPlayerController* player, const FQInvItemRepData& record)
{
    if (!player) return false;
    FQItemContainerComponentRepData* entry = nullptr;
    FQInvItemRepArray* items = GetContents(player, &entry, true);
    if (!items) return false;
    MergeAdd(*items, record);
    // No record is passed because MergeAdd has already marked the one it added or changed.
    MarkChanged(player, *items, entry, nullptr);
    return true;
}

bool UQItemContainerComponent::RemoveItem(AQPlayerController* player, const FQInvItemRepData& record)
{
    FQItemContainerComponentRepData* entry = nullptr;
    FQInvItemRepArray* items = GetContents(player, &entry, false);
    // An id of 0 means no id, so such a record cannot be picked out here.
    if (!items || record.m_uniqueItemID == 0) return false;
    // The id is copied first, since record may refer to the very element that RemoveAt destroys.
    // The whole record goes, whatever its count.
    const uint16 id = record.m_uniqueItemID;
    const int32 index = items->m_items.IndexOfByPredicate([id](const FQInvItemRepData& held) { return held.m_uniqueItemID == id; });
    if (index == INDEX_NONE) return false;
    items->m_items.RemoveAt(index);
    MarkChanged(player, *items, entry, nullptr);
    OnItemRemoved(id);
    return true;
}

bool UQItemContainerComponent::SetItemCount(AQPlayerController* player, const FQInvItemRepData& record, int32 count)
{
    FQItemContainerComponentRepData* entry = nullptr;
    FQInvItemRepArray* items = GetContents(player, &entry, false);
    if (!items || record.m_uniqueItemID == 0) return false;
    FQInvItemRepData* held =
        items->m_items.FindByPredicate([&record](const FQInvItemRepData& item) { return item.m_uniqueItemID == record.m_uniqueItemID; });
    if (!held) return false;
    // A count of 0 leaves an empty record in place; dropping a record is the work of RemoveItem.
    held->m_itemCount = UE::QInventory::ToRecordCount16(count);
    MarkChanged(player, *items, entry, held);
    return true;
}

const FQInvItemRepData* UQItemContainerComponent::FindItemByUniqueID(AQPlayerController* player, uint16 uniqueItemID) const
{
    const FQInvItemRepArray* items = GetContents(player);
    if (!items || uniqueItemID == 0) return nullptr;
    // The result points into the player's array, so it must not be kept across an add or a
    // removal.
    return items->m_items.FindByPredicate([uniqueItemID](const FQInvItemRepData& item) { return item.m_uniqueItemID == uniqueItemID; });
}

const FQInvItemRepData* UQItemContainerComponent::FindItemByBlueprint(AQPlayerController* player, UClass* itemClass) const
{
    const FQInvItemRepArray* items = GetContents(player);
    if (!items || !IsItemClass(itemClass)) return nullptr;
    // The class must match exactly, a derived class does not count. With several records of the
    // class, the first in storage order is returned.
    return items->m_items.FindByPredicate([itemClass](const FQInvItemRepData& item) { return item.GetItemBlueprint() == itemClass; });
}
