// AQInventory's equip slots: equipping into and out of the five quick-select slots with their one-
// and two-handed rules, activating a slot's items and walking the slots, and the owning client's
// equip calls. UQInventoryEquipSlots and UQInventoryEquipSlotsDW: the views over the id arrays.
#include "Inventory/QInventoryEquipSlots.h"

#include "Engine/World.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(UQInventoryEquipSlots, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQInventoryEquipSlotsDW, "/Script/RKGame", CLASS_None)

// ---------------------------------------------------------------------------------------------
// UQInventoryEquipSlots

TArray<uint16>* UQInventoryEquipSlots::ViewedIds() const
{
    // The view stores no ids; it points into one of the inventory's two replicated arrays, so
    // changes through it are changes to the inventory. Null until Init has run or when the
    // inventory is gone, and the methods below then act as if there were no slots.
    AQInventory* inventory = m_owningInventory.Get();
    if (!inventory) return nullptr;
    return m_isOffHand ? &inventory->m_equippedItemsOffHand : &inventory->m_equippedItemsMainHand;
}

void UQInventoryEquipSlots::Init(AQInventory* inventory, bool isOffHand)
{
    m_owningInventory = inventory;
    m_isOffHand = isOffHand;
}

// The hand argument is ignored: a plain view knows a single array and gives the same item for
// either hand. Callers that care must ask SupportsDualWield first.
UQInventoryItem_Equippable* UQInventoryEquipSlots::GetEquippedItem(int32 index, bool /*offHand*/) const
{
    const TArray<uint16>* ids = ViewedIds();
    // Id 0 marks an empty slot. An id that no longer resolves to an equippable item also gives
    // null, although HasItemInSlot still reports that slot as taken.
    if (!ids || !ids->IsValidIndex(index) || (*ids)[index] == 0) return nullptr;
    return Cast<UQInventoryItem_Equippable>(m_owningInventory.Get()->GetInventoryItemByUniqueID((*ids)[index]));
}

void UQInventoryEquipSlots::DestroyEquippedItemActors()
{
    // Destroys the actors but leaves the ids, so the items remain equipped.
    for (int32 index = 0; index < GetNumSlots(); ++index)
        if (UQInventoryItem_Equippable* item = UQInventoryEquipSlots::GetEquippedItem(index, false)) item->DestroyEquippableActor();
}

TArray<UQInventoryItem_Equippable*> UQInventoryEquipSlots::GetItemsInSlot(int32 index) const
{
    TArray<UQInventoryItem_Equippable*> items;
    if (UQInventoryItem_Equippable* item = UQInventoryEquipSlots::GetEquippedItem(index, false)) items.Add(item);
    return items;
}

bool UQInventoryEquipSlots::SetItemInSlot(const UQInventoryItem* item, int32 index, bool /*offHand*/)
{
    TArray<uint16>* ids = ViewedIds();
    // A null item empties the slot. There is no check whether the item already stands elsewhere;
    // EquipItemFromInventory sees to that before it writes.
    if (!ids || !ids->IsValidIndex(index)) return false;
    (*ids)[index] = item ? item->m_uniqueItemID : 0;
    return true;
}

int32 UQInventoryEquipSlots::GetNumSlots() const
{
    const TArray<uint16>* ids = ViewedIds();
    return ids ? ids->Num() : 0;
}

bool UQInventoryEquipSlots::HasItemInSlot(int32 index) const
{
    // Looks at the id alone and does not need the item to exist.
    const TArray<uint16>* ids = ViewedIds();
    return ids && ids->IsValidIndex(index) && (*ids)[index] != 0;
}

int32 UQInventoryEquipSlots::GetSlotIndexOfItem(const UQInventoryItem* item) const
{
    const TArray<uint16>* ids = ViewedIds();
    // An item with id 0 is turned away, as the search would otherwise match the first empty slot.
    if (!ids || !item || item->m_uniqueItemID == 0) return INDEX_NONE;
    return ids->IndexOfByKey(item->m_uniqueItemID);
}

void UQInventoryEquipSlots::ClearItemFromSlot(const UQInventoryItem* item, int32 index)
{
    TArray<uint16>* ids = ViewedIds();
    // Clears only if the slot really holds this item, so a wrong index cannot throw out another
    // one.
    if (ids && item && ids->IsValidIndex(index) && (*ids)[index] == item->m_uniqueItemID) (*ids)[index] = 0;
}

void UQInventoryEquipSlots::GetEquippedItems(TArray<UQInventoryItem_Equippable*>& r_items) const
{
    r_items.Reset();
    const TArray<uint16>* ids = ViewedIds();
    if (!ids) return;
    // Empty slots are added as null, which keeps the position in the array equal to the slot
    // index.
    for (int32 index = 0; index < ids->Num(); ++index) r_items.Add(UQInventoryEquipSlots::GetEquippedItem(index, false));
}

// ---------------------------------------------------------------------------------------------
// UQInventoryEquipSlotsDW

void UQInventoryEquipSlotsDW::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_offHandSlots", &UQInventoryEquipSlotsDW::m_offHandSlots);
}

UQInventoryItem_Equippable* UQInventoryEquipSlotsDW::GetEquippedItem(int32 index, bool offHand) const
{
    // The base class covers the main hand and the nested view the off hand; the other overrides
    // split the work in the same way.
    if (offHand) return m_offHandSlots ? m_offHandSlots->GetEquippedItem(index, true) : nullptr;
    return Super::GetEquippedItem(index, false);
}

void UQInventoryEquipSlotsDW::DestroyEquippedItemActors()
{
    Super::DestroyEquippedItemActors();
    if (m_offHandSlots) m_offHandSlots->DestroyEquippedItemActors();
}

TArray<UQInventoryItem_Equippable*> UQInventoryEquipSlotsDW::GetItemsInSlot(int32 index) const
{
    // The main-hand item comes first. With only an off-hand item in the slot, that item is at
    // position 0.
    TArray<UQInventoryItem_Equippable*> items = Super::GetItemsInSlot(index);
    if (UQInventoryItem_Equippable* off = GetEquippedItem(index, true)) items.Add(off);
    return items;
}

bool UQInventoryEquipSlotsDW::SetItemInSlot(const UQInventoryItem* item, int32 index, bool offHand)
{
    if (offHand) return m_offHandSlots && m_offHandSlots->SetItemInSlot(item, index, true);
    return Super::SetItemInSlot(item, index, false);
}

int32 UQInventoryEquipSlotsDW::GetNumSlots() const
{
    // The smaller of both arrays, so an index below this count is valid for either hand. Without
    // an off-hand view there are no slots at all.
    return FMath::Min(Super::GetNumSlots(), m_offHandSlots ? m_offHandSlots->GetNumSlots() : 0);
}

bool UQInventoryEquipSlotsDW::HasItemInSlot(int32 index) const
{
    return Super::HasItemInSlot(index) || (m_offHandSlots && m_offHandSlots->HasItemInSlot(index));
}

int32 UQInventoryEquipSlotsDW::GetSlotIndexOfItem(const UQInventoryItem* item) const
{
    // The main hand is searched first, over all slots: an item in the main hand of slot 3 and the
    // off hand of slot 1 answers 3.
    const int32 main = Super::GetSlotIndexOfItem(item);
    if (main != INDEX_NONE || !m_offHandSlots) return main;
    return m_offHandSlots->GetSlotIndexOfItem(item);
}

void UQInventoryEquipSlotsDW::ClearItemFromSlot(const UQInventoryItem* item, int32 index)
{
    // Clears both hands. The loops that repeat GetSlotIndexOfItem until INDEX_NONE need this, as
    // an id left in the off hand would be found again forever.
    Super::ClearItemFromSlot(item, index);
    if (m_offHandSlots) m_offHandSlots->ClearItemFromSlot(item, index);
}

// ---------------------------------------------------------------------------------------------
// AQInventory: set-up and replication

void AQInventory::DeclareEquipSlotReflection(FClassBuilder& c)
{
    using T = AQInventory;
    // Both arrays share one notify, so a change in either hand reaches listeners the same way.
    c.Property("m_equippedItemsMainHand", &T::m_equippedItemsMainHand, CPF_Transient).RepNotify("OnRep_EquippedItems");
    c.Property("m_equippedItemsOffHand", &T::m_equippedItemsOffHand, CPF_Transient).RepNotify("OnRep_EquippedItems");
    c.Function("OnRep_EquippedItems", &T::OnRep_EquippedItems);
    c.Property("m_equippedItemActors", &T::m_equippedItemActors, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
    c.Function("ActivateEquipSlotItems", &T::ActivateEquipSlotItems, FUNC_BlueprintCallable);
    c.Function("ActivateNextEquipSlot", &T::ActivateNextEquipSlot, FUNC_BlueprintCallable);
    c.Function("ActivatePreviousEquipSlot", &T::ActivatePreviousEquipSlot, FUNC_BlueprintCallable);
    c.Function("RestoreCurrentActivatedEquipSlot", &T::RestoreCurrentActivatedEquipSlot, FUNC_BlueprintCallable);
    c.Function("EquipItemFromInventory", &T::EquipItemFromInventory, FUNC_BlueprintCallable);
    c.Function("UnequipItemFromInventory", &T::UnequipItemFromInventory, FUNC_BlueprintCallable);
    c.Function("GetEquipSlots", &T::GetEquipSlots, FUNC_BlueprintCallable | FUNC_BlueprintPure);
}

void AQInventory::SetupEquipSlots()
{
    // The inventory supports dual wielding exactly when it has an off-hand activation slot; that
    // picks the kind of view.
    const bool dualWield = GetActivationSlotIndexForType(QIST_OffHand) != INDEX_NONE;
    // a client keeps the ids that may have arrived already (they are not sent again)
    const bool client = GetNetMode() == NM_Client;
    // On the server each call empties all slots, so it must not be repeated once items are
    // equipped. EquipSlots calls it only while there is no view.
    if (!client || m_equippedItemsMainHand.IsEmpty()) m_equippedItemsMainHand.Init(0, NumEquipSlots);
    if (dualWield)
    {
        if (!client || m_equippedItemsOffHand.IsEmpty()) m_equippedItemsOffHand.Init(0, NumEquipSlots);
        UQInventoryEquipSlotsDW* view = NewObject<UQInventoryEquipSlotsDW>(this);
        view->Init(this, false);
        // The nested view is created with the main view as its outer, and its Init selects the
        // off-hand array.
        if (!view->m_offHandSlots) view->m_offHandSlots = NewObject<UQInventoryEquipSlots>(view);
        view->m_offHandSlots->Init(this, true);
        m_equippedItemActors = view;
    }
    else
    {
        if (!client) m_equippedItemsOffHand.Reset();
        m_equippedItemActors = NewObject<UQInventoryEquipSlots>(this);
        m_equippedItemActors->Init(this, false);
    }
}

// Raises on the client the same event that equipping and unequipping raise on the server.
void AQInventory::OnRep_EquippedItems()
{
    // the owning client keeps its profile: the equip set-up it writes follows the server's
    OnSetupChanged.Broadcast();
}

// Creates the view on first use, so callers need no set-up order. Const methods cannot do this and
// test m_equippedItemActors for null themselves.
UQInventoryEquipSlots* AQInventory::EquipSlots()
{
    if (!m_equippedItemActors) SetupEquipSlots();
    return m_equippedItemActors;
}

void AQInventory::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    // The off-hand array is sent only while a dual-wield view exists; before the slots are set up
    // it is held back.
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQInventory, m_equippedItemsOffHand, m_equippedItemActors && m_equippedItemActors->SupportsDualWield());
}

// ---------------------------------------------------------------------------------------------
// level gate

bool AQInventory::IsItemLevelTooHigh(const UQInventoryItem* item) const
{
    if (!ensure(item)) return false;
    int32 itemLevel = 0;
    // An item without a level can never be too high.
    if (!item->GetItemLevel(itemLevel)) return false;
    const AQPawn* pawn = GetQPawn();
    const int32 pawnLevel = pawn ? pawn->GetLevel(GetQPlayerController()) : 0;
    // A pawn level of 0, which is also the value without a pawn, switches the gate off. Otherwise
    // the item may be at most the pawn's level: at level 5 an item of 5 passes and one of 6 does
    // not.
    return pawnLevel != 0 && pawnLevel < itemLevel;
}

void AQInventory::ShowItemTooHighLevelMessage(const UQInventoryItem* item) const
{
    const AQPawn* pawn = GetQPawn();
    if (!ensure(pawn) || !ensure(item)) return;
    int32 itemLevel = 0;
    item->GetItemLevel(itemLevel);
    AQPlayerController* controller = GetQPlayerController();
    const int32 pawnLevel = pawn->GetLevel(controller);
    UE_LOG(LogQInventory, Log, "Attempting to equip %s of level %d, but player is only level %d!", *item->m_itemName.ToString(), itemLevel, pawnLevel);
    // only the owning player hears of it
    if (!controller) return;
    FFormatNamedArguments args;
    args.Add("ItemName", item->GetItemDisplayName(true));
    args.Add("ItemLevel", itemLevel);
    args.Add("PlayerLevel", pawnLevel);
    const FText message =
        FText::Format(NSLOCTEXT("QInventory", "ItemTooHighLevelMessage", "Can't equip: {ItemName} is level {ItemLevel}, you are level {PlayerLevel}"), args);
    constexpr int32 AlertMessage = 1;  // the event tracker's alert type
    UQKismetFunctionLibrary::ShowEventTrackerMessage(this, AlertMessage, message, EEIT_Weapon, 0, controller);
}

// ---------------------------------------------------------------------------------------------
// equipping

UQInventoryItem_Equippable* AQInventory::GetEmptyHandItem() const
{
    // Null when no empty-hand class is set or loaded, or when the inventory holds no item of it.
    // Callers treat that as having no empty hand.
    UClass* emptyHand = m_emptyEquipSlotItem.Get();
    return emptyHand ? Cast<UQInventoryItem_Equippable>(GetInventoryItemByBlueprint(emptyHand)) : nullptr;
}

// Puts away the actor of an item that has left the slots. The caller must clear the slot first:
// while any slot still holds the item this does nothing, which protects an empty-hand item
// standing in several slots.
void AQInventory::ReleaseUnequippedItem(UQInventoryItem_Equippable* item)
{
    if (!item || EquipSlots()->GetSlotIndexOfItem(item) != INDEX_NONE) return;
    AQEquippableActor* actor = item->GetItemActor();
    if (!actor) return;
    // An actor in use is switched out to nothing and not destroyed here, so the switch can still
    // work with it. An idle one is destroyed at once unless the item always keeps its actor.
    const int32 activeIn = GetActivationSlotIndexOfActor(actor);
    if (activeIn != INDEX_NONE)
        StartItemSwitchProcessInternal(nullptr, activeIn, false);
    else if (!item->m_alwaysSpawnItemActor)
        item->DestroyEquippableActor();
}

void AQInventory::TakeOutOfHand(int32 equipSlot, bool offHand)
{
    UQInventoryEquipSlots* slots = EquipSlots();
    // Read before the slot is cleared, since afterwards the slot could no longer name the item to
    // release.
    UQInventoryItem_Equippable* item = slots->GetEquippedItem(equipSlot, offHand);
    // an id whose item is gone still leaves the slot
    slots->SetItemInSlot(nullptr, equipSlot, offHand);
    ReleaseUnequippedItem(item);
}

// Keeps the rule that a lone item stands in the main hand. Call it after a main hand was emptied;
// it does nothing if the main hand is filled or the off hand is empty.
void AQInventory::MoveOffHandToMainHand(int32 equipSlot)
{
    UQInventoryEquipSlots* slots = EquipSlots();
    if (!slots->SupportsDualWield() || slots->GetEquippedItem(equipSlot, false)) return;
    UQInventoryItem_Equippable* off = slots->GetEquippedItem(equipSlot, true);
    if (!off) return;
    // the item keeps its actor: it only changes hands
    slots->SetItemInSlot(nullptr, equipSlot, true);
    slots->SetItemInSlot(off, equipSlot, false);
    // For the slot in use the items are drawn again, so the moved item also changes its activation
    // slot.
    if (equipSlot == m_currentActivatedEquipSlot) ActivateEquipSlotItems(equipSlot);
}

// Equips an item on the server, choosing a slot when inSlot is INDEX_NONE. The order is: refusals,
// choice of slot, leaving old slots, spawning the actor, freeing the hands, writing the id. The
// refusals come before the first change, so a refused call leaves the slots as they were.
bool AQInventory::EquipItemFromInventory(UQInventoryItem* inventoryItem, int32 inSlot, bool offHand)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Error, "AQInventory::EquipItemFromInventory: Not called on server!");
        return false;
    }
    if (!inventoryItem)
    {
        UE_LOG(LogQInventory, Warning, "Attempting to equip a nullptr item!");
        return false;
    }
    // only this inventory's own items stand in its slots
    if (!m_inventoryItems.Contains(inventoryItem))
    {
        UE_LOG(LogQInventory, Warning, "Attempting to equip an item of another inventory: %s", *inventoryItem->m_itemName.ToString());
        return false;
    }
    if (IsItemLevelTooHigh(inventoryItem))
    {
        ShowItemTooHighLevelMessage(inventoryItem);
        return false;
    }
    UQInventoryEquipSlots* slots = EquipSlots();
    if (offHand && !slots->SupportsDualWield())
    {
        UE_LOG(LogQInventory, Warning, "Attempting to equip an item in offhand slot, but dual wield not supported!");
        return false;
    }
    UQInventoryItem_Equippable* item = Cast<UQInventoryItem_Equippable>(inventoryItem);
    if (!item)
    {
        UE_LOG(LogQInventory, Warning, "Attempting to equip a non-equippable item: %s", *inventoryItem->m_itemName.ToString());
        return false;
    }

    // the slot
    UQInventoryItem_Equippable* emptyHand = GetEmptyHandItem();
    // Consumables go to their own slot whatever index was asked for. Without that index an
    // occupied slot refuses the call; naming the slot explicitly replaces what is in it.
    if (const UQInventoryItem_Consumable* consumable = Cast<UQInventoryItem_Consumable>(item))
    {
        if (!consumable->m_canBeEquipped) return false;
        if (inSlot != DrugsEquipSlot && slots->HasItemInSlot(DrugsEquipSlot)) return false;
        inSlot = DrugsEquipSlot;
    }
    else if (inSlot == INDEX_NONE)
    {
        for (int32 index = 0; index < slots->GetNumSlots(); ++index)
        {
            if (index == DrugsEquipSlot) continue;
            // A slot whose main hand holds the empty-hand item counts as free. If no slot is free
            // the call fails and nothing is replaced; replacing needs an explicit slot.
            if (!slots->HasItemInSlot(index) || (emptyHand && slots->GetEquippedItem(index, false) == emptyHand))
            {
                inSlot = index;
                break;
            }
        }
        if (inSlot == INDEX_NONE) return false;
    }
    // Also catches negative indices other than INDEX_NONE, which the automatic choice above does
    // not handle.
    if (inSlot < 0 || inSlot >= FMath::Min(NumEquipSlots, slots->GetNumSlots())) return false;
    if (offHand && !item->IsOneHanded())
    {
        UE_LOG(LogQInventory, Warning, "Attempting to equip a two-handed item in offhand slot: %s", *item->m_itemName.ToString());
        return false;
    }
    const int32 activationSlot = GetActivationSlotIndexForType(item->m_slotType);
    if (activationSlot == INDEX_NONE)
    {
        UE_LOG(LogQInventory, Warning, "Attempting to equip item %s but the inventory doesn't have an activation slot!", *item->m_itemName.ToString());
        return false;
    }

    // already there: it only needs its actor
    if (slots->GetEquippedItem(inSlot, offHand) == item)
    {
        if (!item->GetItemActor()) item->SpawnItemActor(GetWorld(), FActorSpawnParameters());
        return item->GetItemActor() != nullptr;
    }
    // equipped elsewhere: it leaves its old slots first (the empty-hand item may stand in several)
    if (item->GetItemActor() && item != emptyHand)
    {
        // Example: A is in the main hand and B in the off hand of slot 0, and A is to go to that
        // off hand. A leaves, B moves up to the main hand, and A then takes the off hand: the two
        // have swapped.
        for (int32 old = slots->GetSlotIndexOfItem(item); old != INDEX_NONE; old = slots->GetSlotIndexOfItem(item))
        {
            slots->ClearItemFromSlot(item, old);
            const int32 activeIn = GetActivationSlotIndexOfActor(item->GetItemActor());
            if (activeIn != INDEX_NONE) StartItemSwitchProcessInternal(nullptr, activeIn, false);
            MoveOffHandToMainHand(old);
        }
    }
    // Comes before the hands are freed, so a failed spawn leaves the target slot's items in place.
    if (!item->GetItemActor() && !item->SpawnItemActor(GetWorld(), FActorSpawnParameters())) return false;

    // the hands
    if (item->IsOneHanded())
    {
        if (slots->SupportsDualWield())
        {
            const bool otherHand = !offHand;
            const UQInventoryItem_Equippable* other = slots->GetEquippedItem(inSlot, otherHand);
            // A two-handed item cannot share the slot, and the same item cannot fill both hands.
            // Example: with a two-handed item in the main hand, a one-handed one meant for the off
            // hand pushes it out, finds the main hand empty and goes there instead.
            if (other && (other == item || !other->IsOneHanded())) TakeOutOfHand(inSlot, otherHand);
            // one item in a slot always stands in the main hand
            if (offHand && !slots->GetEquippedItem(inSlot, false)) offHand = false;
        }
        // Runs after the hand was settled above, so it frees the hand that will really be used.
        if (slots->GetEquippedItem(inSlot, offHand)) TakeOutOfHand(inSlot, offHand);
    }
    else
    {
        // A two-handed item needs the whole slot, so both hands are emptied.
        TakeOutOfHand(inSlot, false);
        if (slots->SupportsDualWield()) TakeOutOfHand(inSlot, true);
        offHand = false;
    }
    if (!slots->SetItemInSlot(item, inSlot, offHand)) return false;

    // Only the slot in use shows the item at once; in other slots it waits until that slot is
    // activated.
    if (inSlot == m_currentActivatedEquipSlot)
        SetActiveItem(item, offHand ? GetActivationSlotIndexForType(QIST_OffHand) : activationSlot, false, true);
    OnSetupChanged.Broadcast();
    return true;
}

// With INDEX_NONE the item leaves every slot it stands in, otherwise only the given one.
bool AQInventory::UnequipItemFromInventory(UQInventoryItem* inventoryItem, int32 inSlot)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Error, "AQInventory::UnequipItemFromInventory: Not called on server!");
        return false;
    }
    UQInventoryItem_Equippable* item = Cast<UQInventoryItem_Equippable>(inventoryItem);
    if (!item) return false;
    UQInventoryEquipSlots* slots = EquipSlots();
    if (inSlot != INDEX_NONE && (inSlot < 0 || inSlot >= slots->GetNumSlots())) return false;

    // Remembers the emptied slots, because their off-hand items are moved up only after the item
    // has been released.
    TArray<int32> cleared;
    if (inSlot == INDEX_NONE)
    {
        for (int32 slot = slots->GetSlotIndexOfItem(item); slot != INDEX_NONE; slot = slots->GetSlotIndexOfItem(item))
        {
            slots->ClearItemFromSlot(item, slot);
            cleared.Add(slot);
        }
    }
    else
    {
        slots->ClearItemFromSlot(item, inSlot);
        cleared.Add(inSlot);
    }
    // False when the item still stands in another slot after a call for one slot. It then keeps
    // its actor, and no empty hand is equipped.
    const bool inNoSlot = slots->GetSlotIndexOfItem(item) == INDEX_NONE;
    ReleaseUnequippedItem(item);
    // Example: A in the main and B in the off hand of the slot in use. Unequipping A first puts A
    // away, then B moves to the main hand and the slot is drawn again.
    for (int32 slot : cleared) MoveOffHandToMainHand(slot);

    if (m_emptyEquipSlotItem.Get() && inNoSlot)
    {
        // The empty hand goes through the normal equip path with an automatic slot. That path may
        // raise OnSetupChanged itself, so listeners can hear the event twice for one call.
        if (UQInventoryItem_Equippable* emptyHand = GetEmptyHandItem())
            EquipItemFromInventory(emptyHand, INDEX_NONE, false);
        else
            UE_LOG(LogQInventory, Error, "AQInventory::UnequipItemFromInventory: m_emptyEquipSlotItem is specified but no inventory of that class found: %s",
                   *m_emptyEquipSlotItem.Get()->GetName());
    }
    OnSetupChanged.Broadcast();
    return true;
}

// Removes the ids only: no actor is put away, no off-hand item moves up and no event is raised. It
// also does not create the view when there is none.
void AQInventory::ClearItemFromEquipSlots(const UQInventoryItem* item)
{
    if (!item || !m_equippedItemActors) return;
    for (int32 slot = m_equippedItemActors->GetSlotIndexOfItem(item); slot != INDEX_NONE; slot = m_equippedItemActors->GetSlotIndexOfItem(item))
        m_equippedItemActors->ClearItemFromSlot(item, slot);
}

// ---------------------------------------------------------------------------------------------
// activating and walking the slots

bool AQInventory::ActivateEquipSlotItems(int32 activateIndex)
{
    if (!EquipSlots()->HasItemInSlot(activateIndex)) return false;
    // A client asks the server and still draws locally without waiting for the answer. On the
    // server the same method runs with authority, so the request is not sent on.
    if (!HasAuthority()) ServerActivateEquipSlotItems(activateIndex);
    return DrawEquipSlotItems(activateIndex, false, true);
}

// Makes the slot's items the active ones for both hands and records the slot as current. A hand
// without a drawable item is switched to none, so nothing from the previous slot stays in it.
bool AQInventory::DrawEquipSlotItems(int32 index, bool instant, bool replicateEmptyHand)
{
    UQInventoryEquipSlots* slots = EquipSlots();
    if (!slots->HasItemInSlot(index)) return false;
    UQInventoryItem_Equippable* main = slots->GetEquippedItem(index, false);
    // a plain view answers the main item for the off hand too: only a dual-wielding pawn has one
    UQInventoryItem_Equippable* off = slots->SupportsDualWield() ? slots->GetEquippedItem(index, true) : nullptr;
    // as activating one: an item above the owner's level is not drawn, whatever slot holds it
    const bool mainTooHigh = main && IsItemLevelTooHigh(main);
    const bool offTooHigh = off && IsItemLevelTooHigh(off);
    if (mainTooHigh || offTooHigh)
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::DrawEquipSlotItems: equip slot %d holds an item above the owner's level; it is not drawn", index);
        if (mainTooHigh) main = nullptr;
        if (offTooHigh) off = nullptr;
        // With one item too high the other is still drawn. If none is left the call stops here,
        // before the active items or the current slot change.
        if (!main && !off) return false;
    }
    if (main) SetActiveItem(main, GetActivationSlotIndexForType(QIST_MainHand), instant, false);
    else ActivateNoneInventoryItem(QIST_MainHand, instant, replicateEmptyHand);
    if (slots->SupportsDualWield())
    {
        if (off) SetActiveItem(off, GetActivationSlotIndexForType(QIST_OffHand), instant, false);
        else ActivateNoneInventoryItem(QIST_OffHand, instant, replicateEmptyHand);
    }
    // Set only after the refusals above, so a failed draw keeps the previous slot current.
    m_currentActivatedEquipSlot = index;
    return true;
}

// Finds the item's slot and activates all of it, so an item in the other hand is drawn too. An
// item in no slot is ignored.
void AQInventory::ActivateEquippedInventoryItem(UQInventoryItem* invItem)
{
    if (!Cast<UQInventoryItem_Equippable>(invItem)) return;
    const int32 slot = EquipSlots()->GetSlotIndexOfItem(invItem);
    if (slot != INDEX_NONE) ActivateEquipSlotItems(slot);
}

namespace
{
// The first slot after start, step by step (+1 or -1) with wrap-around, that holds an item; the
// start itself only when allowStart. -1 when none does.
int32 WalkEquipSlots(const UQInventoryEquipSlots& slots, int32 start, int32 step, bool allowStart)
{
    const int32 count = slots.GetNumSlots();
    if (count <= 0) return INDEX_NONE;
    // Brings a start outside the view into range, as the view can have fewer slots than the caller
    // assumes.
    start = FMath::Clamp(start, 0, count - 1);
    // Counts up to and including the number of slots, so the last step lands on the start itself;
    // allowStart decides whether it may be returned.
    for (int32 moved = 1; moved <= count; ++moved)
    {
        // The extra addition handles negative remainders. With 5 slots, going back from 0 gives -1
        // % 5 = -1, then -1 + 5 = 4; going forward from 4 gives 5 % 5 = 0.
        const int32 index = ((start + step * moved) % count + count) % count;
        if (index == start && !allowStart) break;
        if (slots.HasItemInSlot(index)) return index;
    }
    return INDEX_NONE;
}
}  // namespace

void AQInventory::ActivateNextEquipSlot()
{
    // Counted for every call, even when the walk finds no other filled slot.
    ++m_nextEquipSlotRequests;
    const int32 current = m_currentActivatedEquipSlot;
    // without a slot in use the walk starts before the first slot
    const int32 next = current < 0 ? WalkEquipSlots(*EquipSlots(), NumEquipSlots - 1, 1, true) : WalkEquipSlots(*EquipSlots(), current, 1, false);
    if (next != INDEX_NONE) ActivateEquipSlotItems(next);
}

void AQInventory::ActivatePreviousEquipSlot()
{
    ++m_previousEquipSlotRequests;
    const int32 current = m_currentActivatedEquipSlot;
    // Without a slot in use the walk starts at 0 and steps back, so it tries the last slot first
    // and slot 0 last, which is why the start is allowed.
    const int32 previous = current < 0 ? WalkEquipSlots(*EquipSlots(), 0, -1, true) : WalkEquipSlots(*EquipSlots(), current, -1, false);
    if (previous != INDEX_NONE) ActivateEquipSlotItems(previous);
}

bool AQInventory::RestoreCurrentActivatedEquipSlot()
{
    ++m_restoreEquipSlotRequests;
    if (m_currentActivatedEquipSlot == INDEX_NONE) return false;
    ActivateEquipSlotItems(m_currentActivatedEquipSlot);
    // Says only that there was a current slot. Whether its items could be drawn is not passed on.
    return true;
}

int32 AQInventory::GetEquipSlotIndexOfActor(const AQEquippableActor* actor) const
{
    if (!actor || !m_equippedItemActors) return INDEX_NONE;
    return m_equippedItemActors->GetSlotIndexOfItem(actor->GetInventoryItem());
}

// The second index counts the items present in the slot and is not a hand: 0 is the main-hand item
// if there is one, else the off-hand item.
AQEquippableActor* AQInventory::GetEquipSlotItemActor(int32 equipSlot, int32 index) const
{
    if (!m_equippedItemActors) return nullptr;
    const TArray<UQInventoryItem_Equippable*> items = m_equippedItemActors->GetItemsInSlot(equipSlot);
    return items.IsValidIndex(index) && items[index] ? items[index]->GetItemActor() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// the owning client's equip calls

bool AQInventory::ServerActivateEquipSlotItems_Validate(int32) { return true; }

// Bad requests are refused here and not in the validate function, since in Unreal a failed
// validation disconnects the client. INDEX_NONE is out of range for this call, as there is no slot
// to choose automatically.
void AQInventory::ServerActivateEquipSlotItems_Implementation(int32 activateIndex)
{
    const char* call = "ServerActivateEquipSlotItems";
    if (!GetQPawn()) return RefuseItemCall(call, "the inventory has no pawn", false);
    if (activateIndex < 0 || activateIndex >= EquipSlots()->GetNumSlots())
        return RefuseItemCall(call, FString::Printf("equip slot %d out of range", activateIndex));
    // Asked last, so a request already refused for its arguments does not use up any of the
    // budget. The same order holds in the two calls below.
    if (!TakeItemActivationBudget())
        return RefuseItemCall(call, FString::Printf("more than %.1f activations per second", FMath::Max(0.0f, m_maxItemActivationsPerSecond)));
    ActivateEquipSlotItems(activateIndex);
}

bool AQInventory::ServerEquipItemFromInventory_Validate(uint16, int32, bool) { return true; }

// The client sends an id and not a pointer; the lookup in this inventory limits the call to items
// it holds. Level, hand and slot rules are left to EquipItemFromInventory.
void AQInventory::ServerEquipItemFromInventory_Implementation(uint16 uniqueItemID, int32 inSlot, bool offHand)
{
    const char* call = "ServerEquipItemFromInventory";
    if (!GetQPawn()) return RefuseItemCall(call, "the inventory has no pawn", false);
    UQInventoryItem* item = GetInventoryItemByUniqueID(uniqueItemID);
    if (!item)
        return RefuseItemCall(call, FString::Printf("AQInventory::Server_EquipItemFromInventory_Implementation: No item with the given ID: %d",
                                                    static_cast<int32>(uniqueItemID)));
    // INDEX_NONE is let through, because it asks for an automatic choice of slot.
    if (inSlot < INDEX_NONE || inSlot >= EquipSlots()->GetNumSlots())
        return RefuseItemCall(call, FString::Printf("equip slot %d out of range", inSlot));
    if (!TakeItemActivationBudget())
        return RefuseItemCall(call, FString::Printf("more than %.1f activations per second", FMath::Max(0.0f, m_maxItemActivationsPerSecond)));
    EquipItemFromInventory(item, inSlot, offHand);
}

bool AQInventory::ServerUnequipItemFromInventory_Validate(uint16, int32) { return true; }

void AQInventory::ServerUnequipItemFromInventory_Implementation(uint16 uniqueItemID, int32 inSlot)
{
    const char* call = "ServerUnequipItemFromInventory";
    if (!GetQPawn()) return RefuseItemCall(call, "the inventory has no pawn", false);
    UQInventoryItem* item = GetInventoryItemByUniqueID(uniqueItemID);
    if (!item)
        return RefuseItemCall(call, FString::Printf("AQInventory::Server_UnequipItemFromInventory_Implementation: No item with the given ID: %d",
                                                    static_cast<int32>(uniqueItemID)));
    // INDEX_NONE is valid here too and takes the item out of every slot.
    if (inSlot < INDEX_NONE || inSlot >= EquipSlots()->GetNumSlots())
        return RefuseItemCall(call, FString::Printf("equip slot %d out of range", inSlot));
    if (!TakeItemActivationBudget())
        return RefuseItemCall(call, FString::Printf("more than %.1f activations per second", FMath::Max(0.0f, m_maxItemActivationsPerSecond)));
    UnequipItemFromInventory(item, inSlot);
}
