#include "Inventory/QItemContainerComponentBase.h"

#include "Engine/Actor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Pawn/QPawnPlayer.h"
#include "QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQItemContainerComponentBase, "/Script/RKGame", CLASS_None)

void UQItemContainerComponentBase::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isGlobal", &UQItemContainerComponentBase::m_isGlobal, CPF_Edit);
}

namespace
{
AQInventory* InventoryOf(const AQPlayerController* player)
{
    const AQPawnPlayer* pawn = player ? player->GetQPawnPlayer() : nullptr;
    return pawn ? pawn->GetInventory() : nullptr;
}

bool IsStackableClass(const UClass* itemClass)
{
    const UQInventoryItem* defaults = itemClass ? static_cast<const UQInventoryItem*>(itemClass->GetDefaultObject()) : nullptr;
    return defaults && defaults->m_isStackable;
}

// Amounts below 1 or above what is there mean all of it.
int32 AmountToMove(int32 amount, int32 available)
{
    return amount < 1 || amount > available ? available : amount;
}
}

void UQItemContainerComponentBase::BeginPlay()
{
    Super::BeginPlay();
    FQOnContainerRepData& notification = m_isGlobal ? AQPlayerController::OnGlobalItemContainerRepData : AQPlayerController::OnItemContainerRepData;
    m_repDataHandle = notification.AddUObject(this, &UQItemContainerComponentBase::OnContainerRepData);
}

void UQItemContainerComponentBase::EndPlay(EEndPlayReason::Type reason)
{
    AQPlayerController::OnGlobalItemContainerRepData.Remove(m_repDataHandle);
    AQPlayerController::OnItemContainerRepData.Remove(m_repDataHandle);
    m_repDataHandle.Reset();
    Super::EndPlay(reason);
}

void UQItemContainerComponentBase::AddItem(const FQInvItemRepData& item)
{
    UClass* itemClass = item.GetItemBlueprint();
    if (!itemClass || item.m_itemCount == 0) return;
    if (IsStackableClass(itemClass))
    {
        for (FQInvItemRepData& record : m_items.m_items)
        {
            if (record.GetItemBlueprint() != itemClass) continue;
            record.m_itemCount = static_cast<uint16>(FMath::Min(MaxStackCount, record.m_itemCount + item.m_itemCount));
            return;
        }
    }
    FQInvItemRepData added = item;
    if (added.m_uniqueItemID == 0) added.m_uniqueItemID = UQInventoryItem::GenerateUniqueID();
    m_items.m_items.Add(added);
}

bool UQItemContainerComponentBase::MoveFromInventoryByUniqueID(AQPlayerController* player, uint16 uniqueItemID, int32 amount)
{
    if (!player)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Missing player parameter.");
        return false;
    }
    const AActor* owner = GetOwner();
    if (owner && !owner->HasAuthority())
    {
        player->ServerContainerMoveFromInventory(this, uniqueItemID, amount);
        return true;
    }
    AQInventory* inventory = InventoryOf(player);
    if (!inventory)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Unable to retrieve player inventory.");
        return false;
    }
    UQInventoryItem* const* found = inventory->GetInventoryItems().FindByPredicate(
        [uniqueItemID](const UQInventoryItem* item) { return item && uniqueItemID != 0 && item->m_uniqueItemID == uniqueItemID; });
    if (!found)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Item <%d> is not in the inventory of %s.",
               static_cast<int32>(uniqueItemID), *player->GetName());
        return false;
    }
    UQInventoryItem* item = *found;
    FQInvItemRepData record;
    record.m_itemBlueprintAsset = item->GetClass();
    record.m_uniqueItemID = item->m_uniqueItemID;
    const int32 moved = inventory->RemoveInventoryItem(item, FMath::Min(MaxStackCount, AmountToMove(amount, item->m_itemCount)), true);
    if (moved <= 0) return false;
    record.m_itemCount = static_cast<uint16>(moved);
    AddItem(record);
    PublishTo(player);
    return true;
}

bool UQItemContainerComponentBase::MoveToInventoryByBlueprint(AQPlayerController* player, TSubclassOf<UQInventoryItem> itemBp, int32 amount,
                                                              bool equipRightAway, bool activateRightAway)
{
    if (!itemBp.Get())
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByBlueprint. Missing item blueprint parameter.");
        return false;
    }
    if (!player)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByBlueprint. Missing player parameter.");
        return false;
    }
    const AActor* owner = GetOwner();
    if (owner && !owner->HasAuthority())
    {
        player->ServerContainerMoveToInventoryByBlueprint(this, itemBp, amount, equipRightAway, activateRightAway);
        return true;
    }
    UClass* itemClass = itemBp.Get();
    const int32 index = m_items.m_items.IndexOfByPredicate([itemClass](const FQInvItemRepData& record) {
        const UClass* recordClass = record.GetItemBlueprint();
        return recordClass && recordClass->IsChildOf(itemClass);
    });
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByBlueprint. Given inventory item <%s> is not part of the container.",
               *itemClass->GetName());
        return false;
    }
    return MoveToInventory(player, index, amount, equipRightAway, activateRightAway);
}

bool UQItemContainerComponentBase::MoveToInventoryByUniqueID(AQPlayerController* player, uint16 uniqueItemID, int32 amount, bool equipRightAway,
                                                             bool activateRightAway)
{
    if (uniqueItemID == 0)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByUniqueName. Missing unique item name parameter.");
        return false;
    }
    if (!player)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByUniqueName. Missing player parameter.");
        return false;
    }
    const AActor* owner = GetOwner();
    if (owner && !owner->HasAuthority())
    {
        player->ServerContainerMoveToInventoryByUniqueID(this, uniqueItemID, amount, equipRightAway, activateRightAway);
        return true;
    }
    const int32 index =
        m_items.m_items.IndexOfByPredicate([uniqueItemID](const FQInvItemRepData& record) { return record.m_uniqueItemID == uniqueItemID; });
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventoryByUniqueName. Given inventory item <%d> is not part of the container.",
               static_cast<int32>(uniqueItemID));
        return false;
    }
    return MoveToInventory(player, index, amount, equipRightAway, activateRightAway);
}

bool UQItemContainerComponentBase::MoveToInventory(AQPlayerController* player, int32 recordIndex, int32 amount, bool equipRightAway,
                                                   bool activateRightAway)
{
    AQInventory* inventory = InventoryOf(player);
    if (!inventory)
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventory. Unable to retrieve player inventory.");
        return false;
    }
    FQInvItemRepData& record = m_items.m_items[recordIndex];
    UClass* itemClass = record.GetItemBlueprint();
    const int32 moved = AmountToMove(amount, record.m_itemCount);
    if (!itemClass || moved <= 0 || !inventory->AddInventoryItemFromClass(itemClass, moved, equipRightAway, activateRightAway, 0, false))
    {
        UE_LOG(LogQInventory, Warning, "UQItemContainerComponentBase::MoveToInventory. Item <%d> could not be given to %s.",
               static_cast<int32>(record.m_uniqueItemID), *player->GetName());
        return false;
    }
    record.m_itemCount = static_cast<uint16>(record.m_itemCount - moved);
    if (record.m_itemCount == 0) m_items.m_items.RemoveAt(recordIndex);
    PublishTo(player);
    return true;
}

void UQItemContainerComponentBase::PublishTo(AQPlayerController* player)
{
    if (m_isGlobal) player->m_globalItemContainerRepData = m_items;
    else player->m_itemContainerRepData.FindOrAdd(this).m_items = m_items;
    // the listen server's own player sees it at once
    if (player->IsLocalController()) OnContainerRepData(player);
}

void UQItemContainerComponentBase::OnContainerRepData(AQPlayerController* player)
{
    if (!player || !player->IsLocalController()) return;
    const AActor* owner = GetOwner();
    if (owner && owner->HasAuthority()) return;  // the server's list is the contents
    if (m_isGlobal)
    {
        m_items = player->m_globalItemContainerRepData;
        return;
    }
    if (const FQItemContainerComponentRepData* entry = player->m_itemContainerRepData.Find(this)) m_items = entry->m_items;
}
