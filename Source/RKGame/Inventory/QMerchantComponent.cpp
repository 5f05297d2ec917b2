/*
 * Keeps a stock per player, stored on the player's controller, and trades it against the pawn's
 * money. A safe merchant uses the controller's shared record, an unsafe one the entry kept for
 * this component; GetSlotsAccessor hides that choice from the readers. The first opening of the
 * trading menu runs a restock pass. A purchase is charged before the move and refunded by the
 * undo, while a sale is checked before the move and paid after it. What an unsafe merchant sells
 * can wait in a pending list until a manual call or the timer brings it back.
 */
#include "Inventory/QMerchantComponent.h"

#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItemLimits.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_ENUM(EQMerchantSafetyType, "/Script/RKGame", QMST_Safe, QMST_Unsafe)
IMPLEMENT_ENUM(EQMerchantRestockMode, "/Script/RKGame", QMRM_None, QMRM_Manual, QMRM_Automatic)
IMPLEMENT_CLASS(UQMerchantComponent, "/Script/RKGame", CLASS_None)

UQMerchantComponent::UQMerchantComponent(const FObjectInitializer& init) : Super(init)
{
    // m_isOpen reaches clients only if the component itself replicates; the stock lives on the
    // player controller instead.
    SetIsReplicated(true);
}

void UQMerchantComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isOpen", &UQMerchantComponent::m_isOpen, CPF_Edit);
    c.Property("m_itemRestockTime", &UQMerchantComponent::m_itemRestockTime, CPF_Edit);
    c.Property("m_type", &UQMerchantComponent::m_type, CPF_Edit);
    c.Property("m_restockMode", &UQMerchantComponent::m_restockMode, CPF_Edit);
    c.Property("m_restockItemTable", &UQMerchantComponent::m_restockItemTable, CPF_Edit);
    c.Property("m_defaultSellingArbitragePercent", &UQMerchantComponent::m_defaultSellingArbitragePercent, CPF_Edit);
    c.Property("m_defaultBuyingArbitragePercent", &UQMerchantComponent::m_defaultBuyingArbitragePercent, CPF_Edit);
    // The cast picks the overload that takes an item object. The class overload has the same name,
    // so a bare member pointer would be ambiguous.
    c.Function("AddMerchantItem", static_cast<bool (UQMerchantComponent::*)(AQPlayerController*, UQInventoryItem*, EQMerchantSlotLevel, int32)>(
                                      &UQMerchantComponent::AddMerchantItem),
               FUNC_BlueprintCallable);
    c.Function("ClearStockForPlayer", &UQMerchantComponent::ClearStockForPlayer, FUNC_BlueprintCallable);
    c.Function("ClearStockForPlayerAtLevel", &UQMerchantComponent::ClearStockForPlayerAtLevel, FUNC_BlueprintCallable);
    c.Function("RestockForPlayer", &UQMerchantComponent::RestockForPlayer, FUNC_BlueprintCallable);
    c.Function("RestockPendingItems", &UQMerchantComponent::RestockPendingItems, FUNC_BlueprintCallable);
    c.Function("RestockPendingItemsForPlayer", &UQMerchantComponent::RestockPendingItemsForPlayer, FUNC_BlueprintCallable);
    c.Function("IsRequireRestock", &UQMerchantComponent::IsRequireRestock, FUNC_BlueprintCallable);
    c.Function("OpenMerchant", &UQMerchantComponent::OpenMerchant, FUNC_BlueprintCallable);
    c.Function("CloseMerchant", &UQMerchantComponent::CloseMerchant, FUNC_BlueprintCallable);
    c.Function("IsMerchantOpen", &UQMerchantComponent::IsMerchantOpen, FUNC_BlueprintCallable);
    // OnRegister binds this to a dynamic delegate, which in Unreal calls its target through the
    // reflected function, so the registration has to stay.
    c.Function("OnPlayerLeveled", &UQMerchantComponent::OnPlayerLeveled);
    c.Function("OnPlayerMerchantSlotsReplicated", &UQMerchantComponent::OnPlayerMerchantSlotsReplicated);
    c.Function("OnRestockTimer", &UQMerchantComponent::OnRestockTimer);
}

void UQMerchantComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UQMerchantComponent, m_isOpen);
}

void UQMerchantComponent::OnRegister()
{
    Super::OnRegister();
    // Bound with or without authority. The handle is kept because OnUnregister needs it to remove
    // this native binding.
    m_slotsReplicatedHandle = AQPlayerController::OnMerchantSlotsReplicated.AddUObject(this, &UQMerchantComponent::OnPlayerMerchantSlotsReplicated);
    // Only the authority changes stock on a level-up. AddUnique matters: handled twice, one
    // level-up would move the slots two levels down.
    if (HasOwnerAuthority()) AQPlayerReplicationInfo::OnPlayerLevelUpStatic.AddUniqueDynamic(this, &UQMerchantComponent::OnPlayerLeveled);
}

void UQMerchantComponent::OnUnregister()
{
    AQPlayerController::OnMerchantSlotsReplicated.Remove(m_slotsReplicatedHandle);
    m_slotsReplicatedHandle.Reset();
    // No authority check is needed here, since removing a dynamic binding that was never added
    // does nothing.
    AQPlayerReplicationInfo::OnPlayerLevelUpStatic.RemoveDynamic(this, &UQMerchantComponent::OnPlayerLeveled);
    // The timer must not fire into an unregistered component. Pending items stay in the players'
    // records with the time they were added.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_restockTimer);
    Super::OnUnregister();
}

// World seconds are the clock for all pending items: their added time and the due test must both
// come from here. Without a world it reads 0.
double UQMerchantComponent::Now() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0;
}

namespace
{
// A missing player, a missing pawn and a pawn of another class all come back as null, so callers
// need a single test.
AQPawnPlayer* MerchantPlayerPawn(const AQPlayerController* player)
{
    return player ? Cast<AQPawnPlayer>(player->GetPawn()) : nullptr;
}

// An item object of the record's class holding the record's state; the merchant is its outer.
UQInventoryItem* ItemFromRecord(UObject* outer, const FQInvItemRepData& record)
{
    UClass* itemClass = record.GetItemBlueprint();
    // The class is tested before anything is created. AddItem turns the null into a warning and a
    // false result.
    if (!UQItemContainerComponentBase::IsItemClass(itemClass)) return nullptr;
    UQInventoryItem* item = NewObject<UQInventoryItem>(outer, itemClass);
    if (item) item->ApplyRepData(record);
    return item;
}

// Items made for stocking are temporary: once their state is in a slot, this lets garbage
// collection reclaim them. Null is accepted.
void DestroyItem(UQInventoryItem* item)
{
    if (item) item->MarkPendingKill();
}

// The query works on this function's own copy of factor. Without a pawn or an attribute component
// the base factor comes back unchanged.
float AdjustedFactor(const AQPawnPlayer* pawn, FName attribute, float factor)
{
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->FindComponentByClass<UQGameplayAttributeComponent>() : nullptr;
    if (attributes) attributes->AdjustValueByAttributeQuery(attribute, nullptr, factor);
    return factor;
}

// A price product truncated toward zero into [0, limit]: a modifier never turns a price into a payment
// the other way, and an overflow never wraps.
int32 TruncatedPrice(float value, int32 limit)
{
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined,
    // so it is sorted out first.
    if (!FMath::IsFinite(value) || value <= 0.0f) return 0;
    // MAX_int32 rounds up to 2147483648 as a float, so the test has to be >=; whatever passes it
    // fits the cast. 37.5 becomes 37.
    if (value >= static_cast<float>(limit)) return limit;
    return static_cast<int32>(value);
}

// How much more money the pawn's purse takes: its stack's limit (never above what a record carries)
// less what it holds.
int64 MerchantPurseRoom(const AQPawnPlayer& pawn)
{
    UClass* moneyClass = pawn.GetMoneyInventoryBlueprint().Get();
    const AQInventory* inventory = pawn.GetInventory();
    // No money class or no inventory means no room, so PreMoveToContainer refuses a sale that
    // would pay anything.
    if (!moneyClass || !inventory) return 0;
    const UQInventoryItem* held = inventory->GetInventoryItemByBlueprint(moneyClass);
    // A pawn that holds no money yet has no stack to ask, so the class's default object supplies
    // the limit.
    const UQInventoryItem* limitOf = held ? held : Cast<UQInventoryItem>(moneyClass->GetDefaultObject());
    if (!limitOf) return 0;
    const int64 limit = FMath::Min<int64>(UE::QInventory::MaxRecordCount, limitOf->GetMaximumItemCount());
    // With a limit of 5000 and 4800 held, the room is 200. A stack already above the limit gives
    // 0, not a negative room.
    return FMath::Max<int64>(0, limit - (held ? held->m_itemCount : 0));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// the player's stock
// ---------------------------------------------------------------------------------------------
FQMerchantSlotsAccessor UQMerchantComponent::GetSlotsAccessor(AQPlayerController* player) const
{
    // The result can be unassigned: for a null player, or for an unsafe merchant that has no entry
    // yet. Code that reads the lists must test IsAssigned first or have found a slot through the
    // accessor. Safe merchants share one record per player, so a change made at one shows at the
    // others.
    if (!player) return FQMerchantSlotsAccessor();
    if (m_type == QMST_Safe) return FQMerchantSlotsAccessor(&player->m_merchantItemContainerSharedRepData);
    return FQMerchantSlotsAccessor(player->m_merchantItemContainerRepData.Find(this));
}

TArray<FQMerchantSlot>* UQMerchantComponent::GetSlotForPlayer(AQPlayerController* player, EQMerchantSlotLevel level) const
{
    const FQMerchantSlotsAccessor accessor = GetSlotsAccessor(player);
    return accessor.IsAssigned() ? accessor.GetSlots(level) : nullptr;
}

// Counts slots over all levels, not pieces: three slots holding ten each give 3.
int32 UQMerchantComponent::GetItemCount(AQPlayerController* player) const
{
    const FQMerchantSlotsAccessor accessor = GetSlotsAccessor(player);
    if (!accessor.IsAssigned()) return 0;
    int32 count = 0;
    for (const FQMerchantSlotsEntry& entry : accessor.GetEntries()) count += entry.m_slots.Num();
    return count;
}

bool UQMerchantComponent::IsRequireRestock(AQPlayerController* player, EQMerchantSlotLevel level) const
{
    if (!player) return false;
    const TArray<FQMerchantSlot>* slots = GetSlotForPlayer(player, level);
    // A list that does not exist counts as empty, so a level that was never stocked asks for
    // stock.
    return !slots || slots->IsEmpty();
}

// The entries are weak, so a destroyed controller reads as null. Testing player first keeps a null
// argument from matching such an entry.
bool UQMerchantComponent::IsPlayerInitiallyStocked(const AQPlayerController* player) const
{
    return player && m_initiallyStockedPlayers.ContainsByPredicate([player](const TWeakObjectPtr<AQPlayerController>& held) { return held.Get() == player; });
}

// Returns the address of the slot's own record, not a copy, so it must not be held across a change
// to the stock.
const FQInvItemRepData* UQMerchantComponent::FindItemByUniqueID(AQPlayerController* player, uint16 uniqueItemID) const
{
    const FQMerchantSlot* slot = GetSlotsAccessor(player).FindSlotByUniqueID(uniqueItemID);
    return slot ? &slot->m_item : nullptr;
}

const FQInvItemRepData* UQMerchantComponent::FindItemByBlueprint(AQPlayerController* player, UClass* itemClass) const
{
    const FQMerchantSlot* slot = GetSlotsAccessor(player).FindSlotByClass(itemClass);
    return slot ? &slot->m_item : nullptr;
}

bool UQMerchantComponent::IsStockUnlimited(AQPlayerController* player, const FQInvItemRepData& record) const
{
    if (m_type != QMST_Safe) return false;
    const FQMerchantSlotsAccessor accessor = GetSlotsAccessor(player);
    // Ids in the buy-back list were put there by AddItem and stand for single goods, so they are
    // limited even at a safe merchant. Without a record there is no such list.
    return !accessor.IsAssigned() || !accessor.GetBuyBacks().Contains(record.m_uniqueItemID);
}

bool UQMerchantComponent::RemoveItem(AQPlayerController* player, const FQInvItemRepData& record)
{
    if (!player || !HasOwnerAuthority()) return false;
    // The unsafe container holds several merchants and needs this to pick the right one; the
    // shared container has a single set of slots.
    const bool removed = m_type == QMST_Safe ? player->m_merchantItemContainerSharedRepData.RemoveSlot(record)
                                             : player->m_merchantItemContainerRepData.RemoveSlot(this, record);
    if (removed)
    {
        const FQMerchantSlotsAccessor accessor = GetSlotsAccessor(player);
        // The accessor is fetched after the removal and tested again, so nothing relies on the
        // entry still being there. The id goes with its slot, or it would mark a later record with
        // the same id as limited.
        if (accessor.IsAssigned()) accessor.GetBuyBacks().Remove(record.m_uniqueItemID);
        OnItemRemoved(record.m_uniqueItemID);
        MarkPlayerDirty(player);
    }
    return removed;
}

bool UQMerchantComponent::SetItemCount(AQPlayerController* player, const FQInvItemRepData& record, int32 count)
{
    if (!player || !HasOwnerAuthority()) return false;
    // The slot is chosen by unique id alone; the rest of record plays no part.
    const bool set = m_type == QMST_Safe ? player->m_merchantItemContainerSharedRepData.SetSlotCount(record.m_uniqueItemID, count)
                                         : player->m_merchantItemContainerRepData.SetSlotCount(this, record.m_uniqueItemID, count);
    if (set) MarkPlayerDirty(player);
    return set;
}

bool UQMerchantComponent::AddMerchantItem(AQPlayerController* player, UQInventoryItem* item, EQMerchantSlotLevel level, int32 amount)
{
    if (!item || !player || !HasOwnerAuthority()) return false;
    // Lookups, removal and buy-backs go by id, so a zero is replaced before the slot is filled.
    if (item->m_uniqueItemID == 0) item->m_uniqueItemID = UQInventoryItem::GenerateUniqueID();
    FQMerchantSlot slot;
    item->FillRepData(slot.m_item);
    // Set again so that slot and item agree on the id, whatever FillRepData wrote.
    slot.m_item.m_uniqueItemID = item->m_uniqueItemID;
    // A negative amount keeps the item's own count. AddItem passes -1 for that, and the class
    // overload passes 1.
    if (amount >= 0) slot.m_item.m_itemCount = UE::QInventory::ToRecordCount16(amount);
    const UWorld* world = GetWorld();
    // Both prices are fixed now, from the item's present state and without player modifiers.
    // GetBuyCost applies the buyer's factor to m_buyPrice later.
    slot.m_buyPrice = item->GetShopBuyPrice(world);
    slot.m_salePrice = item->GetShopPrice(world);
    if (m_type == QMST_Safe) player->m_merchantItemContainerSharedRepData.AddSlot(slot, level);
    else player->m_merchantItemContainerRepData.AddSlot(this, slot, level);
    MarkPlayerDirty(player);
    return true;
}

// Stocks one piece of a class by making a temporary item and passing it to the other overload,
// which copies its state into the slot.
bool UQMerchantComponent::AddMerchantItem(AQPlayerController* player, UClass* itemClass, EQMerchantSlotLevel level)
{
    if (!HasOwnerAuthority()) return false;
    if (!itemClass)
    {
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::AddMerchantItem. Missing item class.");
        return false;
    }
    if (!IsItemClass(itemClass))
    {
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::AddMerchantItem. Loot pool item type is not supported by this merchant: %s", *itemClass->GetName());
        return false;
    }
    UQInventoryItem* item = NewObject<UQInventoryItem>(this, itemClass);
    if (!item)
    {
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::AddMerchantItem. Unable to create loot pool item instance for: %s", *itemClass->GetName());
        return false;
    }
    // A stackable class already in stock gets no second slot, while other classes get a new one
    // each time. The flag is read from the instance, which is why the item is made before this
    // test and has to be destroyed on this path too.
    if (item->m_isStackable && GetSlotsAccessor(player).FindSlotByClass(itemClass))
    {
        DestroyItem(item);
        return false;
    }
    AddMerchantItem(player, item, level, 1);
    DestroyItem(item);
    return true;
}

bool UQMerchantComponent::AddItem(AQPlayerController* player, const FQInvItemRepData& record)
{
    UQInventoryItem* item = ItemFromRecord(this, record);
    if (!item)
    {
        const UClass* itemClass = record.GetItemBlueprint();
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::RestockForPlayer. Loot pool item entry does not represent a blueprint: %s",
               itemClass ? *itemClass->GetName() : "None");
        return false;
    }
    // -1 keeps the count from the record. The slot goes into QMSL_Equal whatever the item's own
    // level is.
    const bool added = AddMerchantItem(player, item, QMSL_Equal, -1);
    DestroyItem(item);
    // what the player sold exists once: bought back, it is gone, even from a stock without end
    const FQMerchantSlotsAccessor accessor = added ? GetSlotsAccessor(player) : FQMerchantSlotsAccessor();
    // The accessor was fetched after the add because an unsafe merchant's entry may first come
    // into being with that slot.
    if (accessor.IsAssigned() && record.m_uniqueItemID != 0) accessor.GetBuyBacks().AddUnique(record.m_uniqueItemID);
    return added;
}

// ---------------------------------------------------------------------------------------------
// opening and stocking
// ---------------------------------------------------------------------------------------------
bool UQMerchantComponent::OpenMerchant()
{
    m_isOpen = true;
    return true;
}

bool UQMerchantComponent::CloseMerchant()
{
    m_isOpen = false;
    return IsMerchantOpen();
}

bool UQMerchantComponent::OpenTradingMenu(AQPlayerController* player)
{
    if (!player) return false;
    // Only an unsafe merchant is refused here for being closed; a safe one goes on to the menu
    // without this test.
    if (m_type == QMST_Unsafe && !IsMerchantOpen())
    {
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::OpenTradingMenu. Merchant is closed. %s", *GetName());
        return false;
    }
    if (!IsPlayerInitiallyStocked(player))
    {
        UE_LOG(LogQInventory, Verbose, "UQMerchantComponent::OpenTradingMenu. Merchant is opened for the player the first time. Restocking now... %s",
               *GetName());
        // Passing false keeps goods already present, such as shared stock filled at another safe
        // merchant. The result is ignored, so a failed restock does not keep the menu shut.
        RestockForPlayer(player, false);
    }
    return Super::OpenTradingMenu(player);
}

bool UQMerchantComponent::RestockForPlayer(AQPlayerController* player, bool clearStock)
{
    if (!player || !HasOwnerAuthority()) return false;
    bool result = true;
    for (int32 level = 0; level < QMerchantSlotLevelCount; ++level)
    {
        const EQMerchantSlotLevel band = static_cast<EQMerchantSlotLevel>(level);
        if (clearStock) ClearStockForPlayerAtLevel(player, band);
        // A level is refilled only when empty, so a partly sold one stays as it is. The call
        // stands left of && so that a failed level does not stop the next ones from being tried.
        if (IsRequireRestock(player, band)) result = RestockForPlayerAtLevel(player, band) && result;
    }
    MarkPlayerDirty(player);
    // The player is noted even if a level failed, so the next opening does not run the pass again.
    // The test keeps a player from being listed twice.
    if (!IsPlayerInitiallyStocked(player)) m_initiallyStockedPlayers.Add(player);
    return result;
}

bool UQMerchantComponent::RestockForPlayerAtLevel(AQPlayerController* player, EQMerchantSlotLevel level)
{
    // A missing item table counts as failure, which RestockForPlayer hands on as false.
    if (!player || !HasOwnerAuthority() || !m_restockItemTable) return false;
    if (!MerchantPlayerPawn(player))
    {
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::RestockForPlayer. Player controller does not control a valid player pawn.");
        return false;
    }
    // the loot evaluation needs the pawn's loot director as its context; player pawns carry none yet,
    // so a table-driven merchant stocks nothing by itself
    return true;
}

bool UQMerchantComponent::ClearStockForPlayer(AQPlayerController* player)
{
    if (!player || !HasOwnerAuthority()) return false;
    const bool cleared = m_type == QMST_Safe ? player->m_merchantItemContainerSharedRepData.Clear() : player->m_merchantItemContainerRepData.RemoveMerchant(this);
    // Forgetting the player makes the next OpenTradingMenu count as a first visit. This happens
    // even when there was nothing to clear. For a safe merchant the clear above also empties the
    // stock of the other safe merchants.
    m_initiallyStockedPlayers.RemoveAll([player](const TWeakObjectPtr<AQPlayerController>& held) { return held.Get() == player; });
    if (cleared) MarkPlayerDirty(player);
    return cleared;
}

bool UQMerchantComponent::ClearStockForPlayerAtLevel(AQPlayerController* player, EQMerchantSlotLevel level)
{
    if (!player || !HasOwnerAuthority()) return false;
    // The player stays in m_initiallyStockedPlayers, so unlike ClearStockForPlayer this does not
    // lead to a restock on the next opening.
    const bool cleared = m_type == QMST_Safe ? player->m_merchantItemContainerSharedRepData.ClearLevel(level)
                                             : player->m_merchantItemContainerRepData.ClearLevel(this, level);
    if (cleared) MarkPlayerDirty(player);
    return cleared;
}

void UQMerchantComponent::OnPlayerLeveled(AQPlayerReplicationInfo* pri, int32 newLevel, int32 numUnspentSkillpoints)
{
    if (!pri || !HasOwnerAuthority()) return;
    AQPlayerController* player = pri->GetQPlayerController();
    // A player not stocked yet has no levels to shift. A null player stops here as well, which is
    // what allows the lambda to dereference it.
    if (!IsPlayerInitiallyStocked(player)) return;
    const auto change = [this, player](EQMerchantSlotLevel from, EQMerchantSlotLevel to) {
        const bool changed = m_type == QMST_Safe ? player->m_merchantItemContainerSharedRepData.ChangeSlotLevel(from, to)
                                                 : player->m_merchantItemContainerRepData.ChangeSlotLevel(this, from, to);
        if (changed) MarkPlayerDirty(player);
    };
    // The order matters. With two slots in Equal and three in Above, the two go to Below and then
    // the three to Equal; the other way round, all five would end up in Below.
    change(QMSL_Equal, QMSL_Below);
    change(QMSL_Above, QMSL_Equal);
    // The shift has emptied Above, so it is the one level that asks for new goods.
    RestockForPlayerAtLevel(player, QMSL_Above);
    MarkPlayerDirty(player);
}

void UQMerchantComponent::OnPlayerMerchantSlotsReplicated(AQPlayerController* pCtrl)
{
    // Runs for whichever controller is announced, without testing whether this merchant's own
    // slots were among those that changed.
    MarkPlayerDirty(pCtrl);
}

// ---------------------------------------------------------------------------------------------
// buying and selling
// ---------------------------------------------------------------------------------------------
int32 UQMerchantComponent::GetBuyCost(AQPlayerController* player, const FQMerchantSlot& slot, int32 amount) const
{
    // The percentage raises the price: 25 gives a factor of 1.25, which the pawn's attributes may
    // then adjust.
    const float factor = AdjustedFactor(MerchantPlayerPawn(player), QGameplayNames::MerchantBuyModifier, 1.0f + m_defaultSellingArbitragePercent * 0.01f);
    // Truncation happens once, on the total: three pieces at 10 with a factor of 1.25 make 37.5
    // and cost 37, where truncating each piece would give 36.
    return TruncatedPrice(static_cast<float>(slot.m_buyPrice) * factor * static_cast<float>(amount), MAX_int32);
}

int64 UQMerchantComponent::GetSalePayment(AQPlayerController* player, UQInventoryItem* item, int32 count) const
{
    if (!item) return 0;
    // Here the percentage lowers the price: 25 gives 0.75, so three pieces at 10 make 22.5 and pay
    // 22.
    const float factor = AdjustedFactor(MerchantPlayerPawn(player), QGameplayNames::MerchantSellModifier, 1.0f - m_defaultBuyingArbitragePercent * 0.01f);
    // The price comes from the live item, not from a slot. Double and the int64 result keep large
    // payments from being cut, so PreMoveToContainer can compare the full sum with the purse. A
    // negative count pays nothing.
    const double payment = static_cast<double>(item->GetShopPrice(GetWorld())) * static_cast<double>(factor) * static_cast<double>(FMath::Max(0, count));
    // a modifier never turns a payment into a charge
    if (!FMath::IsFinite(payment) || payment <= 0.0) return 0;
    return static_cast<int64>(payment);
}

bool UQMerchantComponent::PreMoveFromContainer(AQPlayerController* player, const FQInvItemRepData& record, uint16 amount, bool equipRightAway,
                                               bool activateRightAway)
{
    // Cleared before the early returns, so an undo after a refused purchase does not refund an
    // older one.
    m_lastCharge = 0;
    if (!HasOwnerAuthority()) return false;
    // Without a player there is nobody to charge, and the move goes ahead.
    if (!player) return true;
    const FQMerchantSlotsAccessor accessor = GetSlotsAccessor(player);
    // Only the id is taken from record; the price and the class come from the slot found here.
    const FQMerchantSlot* slot = accessor.FindSlotByUniqueID(record.m_uniqueItemID);
    if (!slot)
    {
        // only the player's own slots are for sale, and never for nothing
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::PreMoveFromContainer. Item <%d> is not in the stock of %s.",
               static_cast<int32>(record.m_uniqueItemID), *player->GetName());
        return false;
    }
    AQPawnPlayer* pawn = MerchantPlayerPawn(player);
    if (!pawn)
    {
        UE_LOG(LogQInventory, Warning,
               "UQMerchantComponent::PreMoveFromContainer. Player controller is null or does not control a pawn. Can't perform ASP price functionality.");
        return false;
    }
    if (!IsMerchantOpen())
    {
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::PreMoveFromContainer. Merchant is closed. %s", *GetName());
        return false;
    }
    const int32 cost = GetBuyCost(player, *slot, amount);
    // Nothing has changed up to this point, so the refusals above need no undo. A cost of 0 passes
    // with an empty purse.
    if (pawn->GetAspAmount() < cost) return false;
    if (cost > 0) pawn->GiveAsp(-cost);
    // Remembers what was really taken for UndoPreMoveFromContainer. There is room for one purchase
    // only, so an undo has to come before the next one starts.
    m_lastCharge = cost;
    UClass* itemClass = slot->m_item.GetItemBlueprint();
    // only an unsafe merchant's stock runs out; a safe one's record the player sold is not made again
    if (IsItemClass(itemClass) && m_restockMode != QMRM_None && m_type == QMST_Unsafe)
    {
        // The entry keeps class, time and level, not the sold item's state: a restock makes a new
        // item of the class. One purchase adds one entry, whatever the amount.
        FQMerchantSlotPendingItem pending;
        pending.m_itemClass = itemClass;
        pending.m_timeAdded = Now();
        // The level is read while the slot is still in the stock; the entry needs it to return the
        // item to the same level.
        pending.m_level = accessor.GetSlotLevel(*slot);
        accessor.GetPending().Add(pending);
        // Kept as the last step, since this can restock overdue items and so change the slot and
        // pending lists; slot must not be used after it. In manual mode the entry waits for a call
        // to RestockPendingItems.
        if (m_restockMode == QMRM_Automatic) UpdateRestockTimer();
    }
    return true;
}

void UQMerchantComponent::UndoPreMoveFromContainer(AQPlayerController* player, const FQInvItemRepData& record, uint16 amount)
{
    AQPawnPlayer* pawn = MerchantPlayerPawn(player);
    // Gives back the recorded charge instead of working the price out again, because the pawn's
    // modifiers may have changed. Zeroing it afterwards keeps a second undo from paying twice.
    if (pawn && m_lastCharge > 0) pawn->GiveAsp(m_lastCharge);
    m_lastCharge = 0;
    // Matches the conditions under which PreMoveFromContainer adds a pending entry; otherwise
    // there is none to take back.
    if (!player || m_restockMode == QMRM_None || m_type != QMST_Unsafe) return;
    // the purchase did not happen: its item does not come back either
    const FQMerchantSlotsAccessor accessor = GetSlotsAccessor(player);
    if (!accessor.IsAssigned()) return;
    TArray<FQMerchantSlotPendingItem>& pending = accessor.GetPending();
    UClass* itemClass = record.GetItemBlueprint();
    // Searching from the end meets the newest entry of the class first, the one this purchase
    // added. Earlier purchases of the same class keep waiting, since the loop stops after one
    // removal.
    for (int32 i = pending.Num() - 1; i >= 0; --i)
        if (pending[i].m_itemClass.Get() == itemClass)
        {
            pending.RemoveAt(i);
            break;
        }
}

// Only checks the sale. Nothing is paid before PostMoveToContainer, so a refusal leaves nothing to
// undo.
bool UQMerchantComponent::PreMoveToContainer(AQPlayerController* player, const FQInvItemRepData& record, UQInventoryItem* item)
{
    if (!HasOwnerAuthority()) return false;
    if (item && item->m_isSoulbound)
    {
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::PreMoveFromContainer. Item can't be sold, its soul bound: %s.", *item->GetName());
        return false;
    }
    AQPawnPlayer* pawn = MerchantPlayerPawn(player);
    if (!pawn)
    {
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::PreMoveFromContainer. Player controller is null or does not control a pawn.");
        return false;
    }
    if (!IsMerchantOpen())
    {
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::PreMoveToContainer. Merchant is closed. %s", *GetName());
        return false;
    }
    // money is what the merchant pays with, not something he buys
    UClass* moneyClass = pawn->GetMoneyInventoryBlueprint().Get();
    // IsChildOf also catches classes derived from the pawn's money class.
    if (item && moneyClass && item->GetClass()->IsChildOf(moneyClass))
    {
        // player can be dereferenced here because the pawn was reached through it.
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::PreMoveToContainer. %s can't sell money: %s.", *player->GetName(), *item->GetName());
        return false;
    }
    // hidden items (the bare hands, quest props) have no price and are not the player's to part with
    if (item && item->m_isHidden)
    {
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::PreMoveToContainer. %s can't sell hidden item: %s.", *player->GetName(), *item->GetName());
        return false;
    }
    // the payment is made whole or the sale does not happen
    const int64 payment = GetSalePayment(player, item, record.m_itemCount);
    // The purse is asked only when something is to be paid, so an item worth nothing can be handed
    // over even with a full purse.
    const int64 room = payment > 0 ? MerchantPurseRoom(*pawn) : 0;
    // A payment of 300 with room for 200 is refused, not cut down to 200.
    if (payment > room)
    {
        UE_LOG(LogQInventory, Warning, "UQMerchantComponent::PreMoveToContainer. %s can't be paid %lld ASP for %s: the purse takes %lld more.", *player->GetName(),
               static_cast<long long>(payment), item ? *item->GetName() : "None", static_cast<long long>(room));
        return false;
    }
    return true;
}

void UQMerchantComponent::PostMoveToContainer(AQPlayerController* player, const FQInvItemRepData& record, UQInventoryItem* item)
{
    if (!item || !HasOwnerAuthority()) return;
    AQPawnPlayer* pawn = MerchantPlayerPawn(player);
    if (!pawn)
    {
        UE_LOG(LogQInventory, Warning,
               "UQMerchantComponent::PostMoveFromContainer. Player controller is null or does not control a pawn. Can't perform ASP price functionality.");
        return;
    }
    // PreMoveToContainer made sure the purse takes it whole
    const int64 payment = GetSalePayment(player, item, record.m_itemCount);
    // The payment is worked out again, so item, count and modifiers have to be the same as in
    // PreMoveToContainer. Its check already holds the sum within MaxRecordCount; the Min keeps the
    // narrowing to int32 in range.
    if (payment > 0) pawn->GiveAsp(static_cast<int32>(FMath::Min<int64>(payment, UE::QInventory::MaxRecordCount)));
}

// ---------------------------------------------------------------------------------------------
// restocking bought items
// ---------------------------------------------------------------------------------------------
int32 UQMerchantComponent::RestockPendingItemsForPlayer(AQPlayerController* player)
{
    if (!player || !HasOwnerAuthority()) return 0;
    const FQMerchantSlotsAccessor accessor = GetSlotsAccessor(player);
    if (!accessor.IsAssigned()) return 0;
    const double now = Now();
    int32 restocked = 0;
    // the list is taken first: adding may not see the items still waiting
    TArray<FQMerchantSlotPendingItem> waiting = std::move(accessor.GetPending());
    // The Reset makes the list empty for certain instead of relying on what a move leaves behind.
    accessor.GetPending().Reset();
    TArray<FQMerchantSlotPendingItem> kept;
    for (const FQMerchantSlotPendingItem& item : waiting)
    {
        // Manual mode takes everything at once. Otherwise an item added at 100 with a restock time
        // of 60 is due from 160 on, 160 included. UpdateRestockTimer uses the same test, and the
        // two must agree.
        const bool due = m_restockMode == QMRM_Manual || now >= item.m_timeAdded + m_itemRestockTime;
        if (!due)
        {
            kept.Add(item);
            continue;
        }
        // The entry is dropped even when the add fails, for example for a stackable class that is
        // already back in stock. Only successful adds are counted.
        if (AddMerchantItem(player, item.m_itemClass.Get(), item.m_level)) ++restocked;
    }
    // the stock may have been made anew by the adds (a first slot of an unsafe merchant)
    const FQMerchantSlotsAccessor after = GetSlotsAccessor(player);
    // Inserted at the front so that older entries stay ahead of newer ones, which the search from
    // the end in UndoPreMoveFromContainer depends on.
    if (after.IsAssigned()) after.GetPending().Insert(kept, 0);
    return restocked;
}

int32 UQMerchantComponent::RestockPendingItems()
{
    if (!HasOwnerAuthority()) return 0;
    UWorld* world = GetWorld();
    if (!world) return 0;
    int32 restocked = 0;
    // The stock sits on the player controllers, so all of them are visited; controllers of other
    // classes fail the cast and are skipped.
    for (APlayerController* controller : world->GetPlayerControllers())
        if (AQPlayerController* player = Cast<AQPlayerController>(controller)) restocked += RestockPendingItemsForPlayer(player);
    return restocked;
}

void UQMerchantComponent::OnRestockTimer()
{
    // Due items are put back before the pending lists are searched for the next due time.
    RestockPendingItems();
    UpdateRestockTimer();
}

void UQMerchantComponent::UpdateRestockTimer()
{
    if (m_restockMode != QMRM_Automatic || !HasOwnerAuthority()) return;
    UWorld* world = GetWorld();
    if (!ensureMsgf(world, "UQMerchantComponent::UpdateRestockTimer. Merchant component does not belong to a world.")) return;
    FTimerManager& timers = world->GetTimerManager();
    // A running timer is left alone: with an unchanged restock time, a newer entry is never due
    // before the ones already waiting.
    if (timers.IsTimerActive(m_restockTimer) && !timers.IsTimerPaused(m_restockTimer)) return;
    const double now = Now();
    bool anyWaiting = false;
    double earliest = 0.0;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        AQPlayerController* player = Cast<AQPlayerController>(controller);
        // player is null if the cast failed; GetSlotsAccessor then returns an unassigned accessor,
        // which the next line skips.
        const FQMerchantSlotsAccessor accessor = GetSlotsAccessor(player);
        if (!accessor.IsAssigned()) continue;
        bool anyDue = false;
        for (const FQMerchantSlotPendingItem& item : accessor.GetPending())
        {
            const double due = item.m_timeAdded + m_itemRestockTime;
            if (now >= due)
            {
                // Only noted here, because RestockPendingItemsForPlayer empties the very list this
                // loop walks. Overdue items do not count toward the next timer.
                anyDue = true;
                continue;
            }
            // The first waiting item sets the value outright; the initial 0.0 would otherwise win
            // each Min.
            earliest = anyWaiting ? FMath::Min(earliest, due) : due;
            anyWaiting = true;
        }
        if (anyDue) RestockPendingItemsForPlayer(player);
    }
    // With nothing waiting no timer is set; the next purchase in automatic mode comes through here
    // again.
    if (!anyWaiting) return;
    // A one-shot for the nearest due time over all players: at 130, with items due at 160 and 175,
    // it is set to 30 seconds. The floor of 0.001 keeps the delay above zero, since Unreal's
    // SetTimer clears the timer for a rate of zero or less.
    timers.SetTimer(m_restockTimer, this, &UQMerchantComponent::OnRestockTimer, static_cast<float>(FMath::Max(earliest - now, 0.001)), false);
}
