// AQInventory: the activation slots, the active item of each slot and its switch, and the fire
// input reaching the active actor. FQInventorySlot: one slot's switch on its two timers.
#include "Inventory/QInventory.h"

#include "Engine/World.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_STRUCT(FQInventorySlot, "/Script/RKGame")
IMPLEMENT_STRUCT(FQItemToActivate, "/Script/RKGame")

void FQInventorySlot::DeclareReflection(FClassBuilder& c)
{
    // Only the slot's set-up is registered. The active actor, the switch target, the held item and
    // the timers are not, so each machine arrives at them through its own calls and the replicated
    // m_activatedItemActors.
    c.Property("m_slotType", &FQInventorySlot::m_slotType, CPF_Edit);
    c.Property("m_compatibleSlotTypes", &FQInventorySlot::m_compatibleSlotTypes, CPF_Edit);
    c.Property("m_acceptedFireInputs", &FQInventorySlot::m_acceptedFireInputs, CPF_Edit);
}

// One entry of m_activatedItemActors, paired by index with a slot. It carries the item's unique
// id, not the actor, so a client must find the actor through FindEquippableActorRecord. An id of 0
// stands for no item.
void FQItemToActivate::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_itemToActivate", &FQItemToActivate::m_itemToActivate);
    c.Property("m_instantActivation", &FQItemToActivate::m_instantActivation);
}

namespace
{
// Lets log lines print a null actor, which is what a switch to an empty slot passes.
FString ActivationActorName(const AActor* actor)
{
    return actor ? actor->GetName() : FString("nullptr");
}
}

// ---------------------------------------------------------------------------------------------
// FQInventorySlot

void FQInventorySlot::StartItemSwitchProcessInternal(AQEquippableActor* itemActor, bool instant)
{
    AQInventory* inventory = m_owningInventory.Get();
    if (!inventory)
    {
        UE_LOG(LogQInventory, Error, "FQInventorySlot::StartItemSwitchProcessInternal: No owning inventory!");
        return;
    }
    // A switch runs holster, swap, draw. With a holster of 0.3 s and a draw of 0.5 s, the new
    // actor becomes the active one at 0.3 s and OnSetupChanged fires at 0.8 s. A step with no
    // duration runs on into the next within the same call.
    m_itemActorToActivate = itemActor;
    // A null target alone would look the same as no switch at all, so this flag marks a switch
    // whose goal is an empty slot.
    m_switchToNone = itemActor == nullptr;
    m_heldItem.Reset();
    // A new switch replaces a running one. A draw timer left over from before would call
    // OnActivationFinished during the new holster and reset the target stored just above, and the
    // slot would then end up empty.
    ClearTimers(inventory);
    float holster = 0.0f;
    if (AQEquippableActor* active = m_activeItemActor.Get()) holster = active->PlayDeactivation(instant, true);
    if (holster > 0.0f)
    {
        // Timers belong to the world; without one the wait is skipped and the switch carries on at
        // once.
        if (UWorld* world = inventory->GetWorld())
        {
            world->GetTimerManager().SetTimer(m_deactivationTimer, m_onDeactivationFinished, holster, false);
            return;
        }
    }
    // This direct path hands instant on to the draw, while the timer's lambda passes false, so a
    // draw that follows a timed holster is played as a normal one.
    OnDeactivationFinished(instant);
}

// Second step, reached from the deactivation timer or straight from the start. The swap comes
// before the draw, so lookups such as GetActiveItemActor already return the new actor while it is
// being drawn.
void FQInventorySlot::OnDeactivationFinished(bool instant)
{
    AQInventory* inventory = m_owningInventory.Get();
    if (!inventory)
    {
        UE_LOG(LogQInventory, Error, "FQInventorySlot::OnDeactivationFinished: No owning inventory!");
        return;
    }
    AQEquippableActor* actor = m_itemActorToActivate.Get();
    if (!SetActiveItemActor(actor, false)) return;  // the switch stays open
    float draw = 0.0f;
    if (actor) draw = actor->PlayActivation(instant, true);
    if (actor && draw > 0.0f)
    {
        if (UWorld* world = inventory->GetWorld())
        {
            world->GetTimerManager().SetTimer(m_activationTimer, m_onActivationFinished, draw, false);
            return;
        }
    }
    // Nothing to wait for: the slot is now empty, the draw takes no time, or there is no world to
    // run a timer.
    OnActivationFinished();
}

// Last step. The target and the flag are cleared before the broadcast, so listeners that query the
// slot no longer find this switch pending.
void FQInventorySlot::OnActivationFinished()
{
    m_itemActorToActivate.Reset();
    m_switchToNone = false;
    if (AQInventory* inventory = m_owningInventory.Get()) inventory->OnSetupChanged.Broadcast();
}

// Swaps the slot's actor without any waiting. False means that m_activeItemActor is unchanged, and
// OnDeactivationFinished then plays no draw and sends no broadcast.
bool FQInventorySlot::SetActiveItemActor(AQEquippableActor* newActor, bool setActive)
{
    AQEquippableActor* old = m_activeItemActor.Get();
    // Covers null against null as well: emptying a slot that has no active actor is refused here.
    if (newActor == old)
    {
        UE_LOG(LogQInventory, Warning, "FQInventorySlot::SetActiveItemActor: item already active: %s!", *ActivationActorName(newActor));
        return false;
    }
    AQInventory* inventory = m_owningInventory.Get();
    AQPawn* pawn = inventory ? inventory->GetQPawn() : nullptr;
    // The old actor is released before the new one is activated. One that reports a different slot
    // type is in use elsewhere, and deactivating it from here would undo that.
    if (old && old->GetActivationSlot() == m_slotType) old->DeactivateItem();
    if (newActor && !newActor->ActivateItem(pawn, m_slotType, setActive))
    {
        UE_LOG(LogQInventory, Warning, "FQInventorySlot::SetActiveItemActor: activation of %s failed, reactivating %s", *ActivationActorName(newActor),
               *ActivationActorName(old));
        // The old actor was deactivated above, so a failed activation has to bring it back to
        // match the pointer that still names it.
        if (old) old->ActivateItem(pawn, m_slotType, true);
        return false;
    }
    // The old actor: kept while its item is still equipped, else its item lets it go. Equip slots
    // come with the inventory area; until then an item that is still in the inventory counts as
    // equipped.
    if (old)
    {
        UQInventoryItem_Equippable* item = Cast<UQInventoryItem_Equippable>(old->GetInventoryItem());
        // a copy that does not know the item cannot tell it is gone
        const bool stillEquipped = !old->GetInventoryItem() || (item && inventory && inventory->m_inventoryItems.Contains(item));
        // Three outcomes: an actor whose item is still equipped is remembered as the last active
        // one; if the item has left m_inventoryItems, its actor is destroyed through the item;
        // with m_alwaysSpawnItemActor set it is neither destroyed nor remembered, and
        // m_lastActiveActor keeps its earlier value.
        if (stillEquipped)
            m_lastActiveActor = old;
        else if (item && !item->m_alwaysSpawnItemActor)
            item->DestroyEquippableActor();
    }
    // Written last, so the failure paths above can return without having to restore it.
    m_activeItemActor = newActor;
    return true;
}

// Stops both steps of a switch but leaves the target and m_switchToNone as they are; callers that
// abandon a switch for good reset those themselves, as PlaceActorWithoutItem does.
void FQInventorySlot::ClearTimers(const UObject* worldContext)
{
    check(worldContext);
    // The null test still matters where check is compiled out.
    UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    if (!world) return;
    world->GetTimerManager().ClearTimer(m_deactivationTimer);
    world->GetTimerManager().ClearTimer(m_activationTimer);
}

// ---------------------------------------------------------------------------------------------
// set-up and replication

void AQInventory::DeclareActivationReflection(FClassBuilder& c)
{
    using T = AQInventory;
    c.Property("m_inventorySlots", &T::m_inventorySlots, CPF_Edit);
    // Two replicated arrays work together: this one says which item id each slot should show, the
    // next one says which actor belongs to an id. Either may change first, so both notifies end up
    // in OnRep_ActiveItem.
    c.Property("m_activatedItemActors", &T::m_activatedItemActors, CPF_Net | CPF_Transient).RepNotify("OnRep_ActiveItem");
    c.Property("m_inventoryActorData", &T::m_inventoryActorData, CPF_Net | CPF_Transient).RepNotify("OnRep_InventoryActors");
    c.Function("OnRep_ActiveItem", &T::OnRep_ActiveItem);
    c.Function("OnRep_InventoryActors", &T::OnRep_InventoryActors);
    c.Function("GetActivationSlotIndexForType", &T::GetActivationSlotIndexForType, FUNC_BlueprintCallable);
    c.Function("GetActiveActorForFireInput", &T::GetActiveActorForFireInput, FUNC_BlueprintCallable);
    c.Function("IsItemSwitchOccurring", &T::IsItemSwitchOccurring, FUNC_BlueprintCallable);
}

// The order fixes the indices: on an empty list the main hand becomes 0, the foot 1, fury 2 and
// the off hand 3. Server calls and m_activatedItemActors carry these indices, so server and client
// need the same order.
void AQInventory::InitDefaultActivationSlots()
{
    // the hands, the foot and the fury attack, each with the fire inputs it answers; inventory
    // classes with fewer slots replace the list
    const std::pair<uint8, TArray<uint8>> slots[] = {
        {QIST_MainHand, {QFT_Primary, QFT_DoubleAttack}}, {QIST_Foot, {QFT_Kick}}, {QIST_Fury, {QFT_Fury}}, {QIST_OffHand, {QFT_Secondary}}};
    // Entries are appended and not matched against existing ones, so a second call would give each
    // type two slots, and lookups by type would find just the first.
    for (const auto& [type, inputs] : slots)
    {
        FQInventorySlot& slot = m_inventorySlots.Emplace_GetRef();
        slot.m_slotType = type;
        slot.m_acceptedFireInputs = inputs;
    }
}

// The slots get their owner and timer callbacks here, ahead of component initialisation. The
// switching methods repeat the second call for slots added later.
void AQInventory::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    SetupEquipSlots();
    InitializeActivationSlots();
}

// Can be run again at any time: slots already owned and bound are skipped, and the replicated
// array grows only by what is lacking.
void AQInventory::InitializeActivationSlots()
{
    // A timer may outlive the inventory, so the lambdas hold it weakly and do nothing once it is
    // gone.
    TWeakObjectPtr<AQInventory> self(this);
    for (int32 index = 0; index < m_inventorySlots.Num(); ++index)
    {
        FQInventorySlot& slot = m_inventorySlots[index];
        // Both conditions count: a slot copied from another inventory may be bound already, but
        // its callbacks would reach that other inventory, so it is bound anew.
        if (slot.m_owningInventory.Get() == this && slot.m_onDeactivationFinished.IsBound()) continue;
        slot.m_owningInventory = this;
        // bound by index: the slot array may move its elements
        slot.m_onDeactivationFinished.BindLambda([self, index]() {
            if (AQInventory* inventory = self.Get(); inventory && inventory->m_inventorySlots.IsValidIndex(index))
                inventory->m_inventorySlots[index].OnDeactivationFinished(false);
        });
        slot.m_onActivationFinished.BindLambda([self, index]() {
            if (AQInventory* inventory = self.Get(); inventory && inventory->m_inventorySlots.IsValidIndex(index))
                inventory->m_inventorySlots[index].OnActivationFinished();
        });
    }
    // Clients receive the array by replication. The authority pads it to one entry per slot, for
    // instance from 0 to 4 with the default slots, so that StartItemSwitchProcessInternal finds an
    // entry to write.
    if (!HasAuthority()) return;
    while (m_activatedItemActors.Num() < m_inventorySlots.Num()) m_activatedItemActors.AddDefaulted();
}

// Linear search by item id; null when there is no record and none may be made. The pointer leads
// into m_inventoryActorData, so do not keep it across a call that may add a record, since the
// array can move its elements.
FQEquippableActorRecord* AQInventory::FindEquippableActorRecord(uint16 uniqueItemID, bool create)
{
    if (uniqueItemID == 0) return nullptr;
    for (FQEquippableActorRecord& record : m_inventoryActorData)
        if (record.m_uniqueItemID == uniqueItemID) return &record;
    // Records reach clients by replication; one made locally would have no counterpart on the
    // server.
    if (!create || IsNetMode(NM_Client)) return nullptr;
    FQEquippableActorRecord& added = m_inventoryActorData.Emplace_GetRef();
    added.m_uniqueItemID = uniqueItemID;
    return &added;
}

// ---------------------------------------------------------------------------------------------
// lookups

int32 AQInventory::GetActivationSlotIndexForType(uint8 slotType) const
{
    // Gives the first slot of the type or INDEX_NONE, so callers must test the result before
    // indexing.
    return m_inventorySlots.IndexOfByPredicate([slotType](const FQInventorySlot& slot) { return slot.m_slotType == slotType; });
}

int32 AQInventory::GetActivationSlotIndexOfActor(const AQEquippableActor* actor) const
{
    // Without this test a null actor would match the first empty slot, because an empty slot's
    // active actor is null too.
    if (!actor) return INDEX_NONE;
    return m_inventorySlots.IndexOfByPredicate([actor](const FQInventorySlot& slot) { return slot.m_activeItemActor.Get() == actor; });
}

AQEquippableActor* AQInventory::GetActiveItemActor(uint8 slotType) const
{
    const int32 index = GetActivationSlotIndexForType(slotType);
    // Null can mean that the slot type is absent or that the slot is empty; the caller cannot tell
    // which.
    return index == INDEX_NONE ? nullptr : m_inventorySlots[index].m_activeItemActor.Get();
}

AQEquippableActor* AQInventory::GetLastActiveItemActor(uint8 slotType) const
{
    const int32 index = GetActivationSlotIndexForType(slotType);
    return index == INDEX_NONE ? nullptr : m_inventorySlots[index].m_lastActiveActor.Get();
}

AQWeapon* AQInventory::GetActiveWeaponForType(uint8 slotType) const
{
    // Also null when the slot's active actor is not a weapon.
    return Cast<AQWeapon>(GetActiveItemActor(slotType));
}

// A weapon active in the foot slot takes precedence; the one stored by SetKickWeapon serves as the
// fallback.
AQWeapon* AQInventory::GetKickWeapon() const
{
    if (AQWeapon* foot = GetActiveWeaponForType(QIST_Foot)) return foot;
    return m_kickWeapon.Get();
}

void AQInventory::SetKickWeapon(AQWeapon* weapon)
{
    m_kickWeapon = weapon;
}

AQEquippableActor* AQInventory::GetActiveActorForFireInput(uint8 fireInput) const
{
    // The raw byte is tested before the cast, so a value outside the enum never reaches the slots.
    if (!QIsValidFireInputType(fireInput)) return nullptr;
    const EQFireInputType fireType = static_cast<EQFireInputType>(fireInput);
    if (fireType == QFT_Secondary)
    {
        const int32 mainHand = GetActivationSlotIndexForType(QIST_MainHand);
        const int32 offHand = GetActivationSlotIndexForType(QIST_OffHand);
        // The main hand takes over secondary fire when the off-hand slot exists but is empty. Its
        // default input list lacks QFT_Secondary, so the loop below would not find it. With an
        // actor in the off hand this case is passed over and the loop returns that actor.
        if (mainHand != INDEX_NONE && offHand != INDEX_NONE && !m_inventorySlots[offHand].m_activeItemActor.IsValid())
        {
            AQEquippableActor* main = m_inventorySlots[mainHand].m_activeItemActor.Get();
            if (main && main->m_supportsSecondaryFire) return main;
        }
    }
    // Slot order decides if two slots accept the same input. Slots without an active actor are
    // passed over, so a later slot can still answer.
    for (const FQInventorySlot& slot : m_inventorySlots)
    {
        AQEquippableActor* actor = slot.m_activeItemActor.Get();
        if (actor && slot.AcceptsFireInput(fireType)) return actor;
    }
    return nullptr;
}

bool AQInventory::IsItemSwitchOccurring(int32 slotIndex) const
{
    if (slotIndex < 0 || slotIndex >= m_inventorySlots.Num())
    {
        UE_LOG(LogQInventory, Error, "AQInventory::IsItemSwitchOccurring: Invalid slot index");
        return false;
    }
    return m_inventorySlots[slotIndex].IsSwitching();
}

bool AQInventory::IsItemSwitchRunning(uint8 slotType) const
{
    // A missing slot type answers false here without reaching the error log of
    // IsItemSwitchOccurring.
    const int32 index = GetActivationSlotIndexForType(slotType);
    return index != INDEX_NONE && IsItemSwitchOccurring(index);
}

UQInventoryItem* AQInventory::GetActiveItemOfSlot(int32 slotIndex) const
{
    if (!m_inventorySlots.IsValidIndex(slotIndex)) return nullptr;
    const FQInventorySlot& slot = m_inventorySlots[slotIndex];
    const AQEquippableActor* actor = slot.m_activeItemActor.Get();
    // The actor's item goes first, even if it is null on a copy that does not know it yet;
    // m_heldItem counts only while the slot has no active actor.
    return actor ? actor->GetInventoryItem() : slot.m_heldItem.Get();
}

UQInventoryItem* AQInventory::GetActiveItem(uint8 slotType) const
{
    // A missing type passes INDEX_NONE on, which the index test in GetActiveItemOfSlot turns into
    // null.
    return GetActiveItemOfSlot(GetActivationSlotIndexForType(slotType));
}

// ---------------------------------------------------------------------------------------------
// switching

bool AQInventory::SetActiveItem(UQInventoryItem* inventoryItem, int32 inSlotWithIndex, bool instant, bool replicateToServer)
{
    // A null item empties the slot, which must then be named by index. The server is asked only if
    // the local switch was accepted, so a bad index is not sent.
    if (!inventoryItem)
    {
        const bool started = StartItemSwitchProcessInternal(nullptr, inSlotWithIndex, instant);
        if (started && !HasAuthority() && replicateToServer) ServerStartItemSwitchProcess(nullptr, inSlotWithIndex, instant);
        return started;
    }
    // only items of this inventory take a slot here
    if (!m_inventoryItems.Contains(inventoryItem)) return false;
    UQInventoryItem_Equippable* equippable = Cast<UQInventoryItem_Equippable>(inventoryItem);
    // A client does not spawn the actor. It switches to the one it has, or holds the bare item
    // until OnRep_InventoryActors brings the actor.
    if (!HasAuthority())
    {
        AQEquippableActor* actor = equippable ? equippable->GetItemActor() : nullptr;
        const bool started = actor ? StartItemSwitchProcessInternal(actor, inSlotWithIndex, instant) : HoldItemWithoutActor(inventoryItem, inSlotWithIndex);
        // Sent even if the local step failed, since the server may be able to spawn the actor that
        // is absent here. The item travels as its id.
        if (replicateToServer) ServerSetActiveItem(inventoryItem->m_uniqueItemID, inSlotWithIndex, instant);
        return started;
    }
    // The authority spawns the actor on demand. An item that is not equippable, or still has no
    // actor afterwards, is held in the slot without one.
    if (equippable && !equippable->GetItemActor()) equippable->SpawnItemActor(GetWorld(), FActorSpawnParameters());
    AQEquippableActor* actor = equippable ? equippable->GetItemActor() : nullptr;
    return actor ? StartItemSwitchProcessInternal(actor, inSlotWithIndex, instant) : HoldItemWithoutActor(inventoryItem, inSlotWithIndex);
}

void AQInventory::ActivateNoneInventoryItem(uint8 slotType, bool instant, bool replicateToServer)
{
    const int32 index = GetActivationSlotIndexForType(slotType);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQInventory, Error, "AQInventory::ActivateNoneInventoryItem: Inventory does not have slot %d", static_cast<int32>(slotType));
        return;
    }
    // The local switch runs first so the player sees it without waiting for the server, which gets
    // the slot's index, not its type.
    StartItemSwitchProcessInternal(nullptr, index, instant);
    if (!HasAuthority() && replicateToServer) ServerStartItemSwitchProcess(nullptr, index, instant);
}

bool AQInventory::StartItemSwitchProcessInternal(AQEquippableActor* itemActor, int32 activeSlotIndex, bool instant)
{
    UE_LOG(LogQInventory, Log, "StartItemSwitchProcess : %s", *ActivationActorName(itemActor));
    // Every timed switch of the inventory passes through here: the slot index is settled, the
    // authority records the choice for clients, then the slot runs its timers. True means the
    // request was accepted, not that the switch has finished.
    InitializeActivationSlots();
    int32 index = activeSlotIndex;
    UQInventoryItem* item = nullptr;
    if (itemActor)
    {
        item = itemActor->GetInventoryItem();
        if (!item)
        {
            UE_LOG(LogQInventory, Error, "AQInventory::StartItemSwitchProcessInternal: EquippableActor has no InventoryItem: %s", *itemActor->GetName());
            return false;
        }
        // INDEX_NONE lets the item choose. With the default slots, an item whose type is
        // QIST_OffHand gets index 3. A null actor has no item to ask, so the branch below refuses
        // it.
        if (index == INDEX_NONE)
        {
            index = GetActivationSlotIndexForType(item->GetActivationSlotType());
            if (index == INDEX_NONE)
            {
                UE_LOG(LogQInventory, Error, "AQInventory::StartItemSwitchProcessInternal: Item has no slot for activating: %s", *item->m_itemName.ToString());
                return false;
            }
        }
    }
    else if (index == INDEX_NONE)
    {
        UE_LOG(LogQInventory, Error, "AQInventory::StartItemSwitchProcessInternal: Attempting to set no item but slot isn't specified!");
        return false;
    }
    // an index from a caller beyond the slots changes nothing
    if (!m_inventorySlots.IsValidIndex(index))
    {
        UE_LOG(LogQInventory, Error, "AQInventory::StartItemSwitchProcessInternal: no slot with index %d", index);
        return false;
    }
    // Recorded before the early returns below, so clients learn the wanted item even when the
    // authority's own slot has no switch to run. Emptying a slot writes id 0.
    if (HasAuthority() && m_activatedItemActors.IsValidIndex(index))
    {
        FQItemToActivate& entry = m_activatedItemActors[index];
        entry.m_itemToActivate = item ? item->m_uniqueItemID : 0;
        entry.m_instantActivation = instant;
    }
    FQInventorySlot& slot = m_inventorySlots[index];
    // Has to come before the comparison that follows: with no active actor and a null target, that
    // one would see two equal nulls and return with the held item still in place.
    if (!itemActor && slot.m_heldItem.IsValid() && !slot.m_activeItemActor.IsValid())
    {
        // an item held without an actor is let go at once
        slot.m_heldItem.Reset();
        OnSetupChanged.Broadcast();
        return true;
    }
    if (slot.m_activeItemActor.Get() == itemActor) return true;
    slot.StartItemSwitchProcessInternal(itemActor, instant);
    return true;
}

// Takes an item out of every slot that involves it, whether it is held without an actor, active,
// or the target of a running switch. The loop does not stop at the first hit, as nothing limits an
// item to one slot. The result tells whether any slot was affected.
bool AQInventory::EmptySlotsHoldingItem(const UQInventoryItem* item)
{
    if (!item) return false;
    bool any = false;
    for (int32 index = 0; index < m_inventorySlots.Num(); ++index)
    {
        FQInventorySlot& slot = m_inventorySlots[index];
        if (slot.m_heldItem.Get() == item)
        {
            slot.m_heldItem.Reset();
            any = true;
        }
        const AQEquippableActor* active = slot.m_activeItemActor.Get();
        const AQEquippableActor* target = slot.m_itemActorToActivate.Get();
        if ((active && active->GetInventoryItem() == item) || (target && target->GetInventoryItem() == item))
        {
            // Asks for an instant switch to nothing, by index, because the item may sit in a slot
            // other than the one its type names.
            StartItemSwitchProcessInternal(nullptr, index, true);
            any = true;
        }
    }
    return any;
}

bool AQInventory::HoldItemWithoutActor(UQInventoryItem* item, int32 slotIndex)
{
    // The item is used without a null test, so callers must pass a valid one; SetActiveItem
    // handles null before it gets here.
    const int32 index = slotIndex == INDEX_NONE ? GetActivationSlotIndexForType(item->GetActivationSlotType()) : slotIndex;
    if (!m_inventorySlots.IsValidIndex(index)) return false;
    // Already held: success, but no broadcast, since nothing changed.
    if (m_inventorySlots[index].m_heldItem.Get() == item) return true;
    if (m_inventorySlots[index].m_activeItemActor.IsValid() || m_inventorySlots[index].IsSwitching()) StartItemSwitchProcessInternal(nullptr, index, true);
    // Must follow the switch to nothing above, because the start of a slot's switch resets
    // m_heldItem and would wipe the item again.
    m_inventorySlots[index].m_heldItem = item;
    OnSetupChanged.Broadcast();
    return true;
}

// Puts an actor in a slot on a copy that does not know its item, which
// StartItemSwitchProcessInternal would refuse. The swap is immediate, with no holster or draw. The
// actor must not be null.
void AQInventory::PlaceActorWithoutItem(AQEquippableActor* actor, int32 slotIndex)
{
    InitializeActivationSlots();
    // With no item to ask for a slot type, the actor's own activation slot picks the index.
    const int32 index = slotIndex == INDEX_NONE ? GetActivationSlotIndexForType(actor->GetActivationSlot()) : slotIndex;
    if (!m_inventorySlots.IsValidIndex(index)) return;
    FQInventorySlot& slot = m_inventorySlots[index];
    AQEquippableActor* previous = slot.m_activeItemActor.Get();
    if (previous == actor) return;
    if (previous) previous->DeactivateItem();
    // Any running switch is dropped. Its timer would otherwise fire later and replace the actor
    // placed here with the earlier target.
    slot.ClearTimers(this);
    slot.m_itemActorToActivate.Reset();
    slot.m_switchToNone = false;
    slot.m_heldItem.Reset();
    if (previous) slot.m_lastActiveActor = previous;
    slot.m_activeItemActor = actor;
    actor->ActivateItem(GetQPawn(), slot.m_slotType, true);
    OnSetupChanged.Broadcast();
}

// Writes the slot's pointer directly: nothing is activated or deactivated, no timer is touched and
// no event is sent. A slot type the inventory lacks is added, so the call fails only for a type
// outside the enum.
bool AQInventory::SetActiveItemActor(uint8 slotType, AQEquippableActor* actor)
{
    if (slotType >= QIST_Num) return false;
    InitializeActivationSlots();
    int32 index = GetActivationSlotIndexForType(slotType);
    if (index == INDEX_NONE)
    {
        FQInventorySlot& added = m_inventorySlots.Emplace_GetRef();
        added.m_slotType = slotType;
        // An added slot gets the same fire inputs as in InitDefaultActivationSlots; any other type
        // is given none.
        switch (slotType)
        {
        case QIST_MainHand: added.m_acceptedFireInputs = {QFT_Primary, QFT_DoubleAttack}; break;
        case QIST_Foot: added.m_acceptedFireInputs = {QFT_Kick}; break;
        case QIST_Fury: added.m_acceptedFireInputs = {QFT_Fury}; break;
        case QIST_OffHand: added.m_acceptedFireInputs = {QFT_Secondary}; break;
        default: break;
        }
        // The first call ran before this slot existed. This one gives it its owner and callbacks
        // and, on the authority, its entry in m_activatedItemActors. The slot was appended, so it
        // has the last index.
        InitializeActivationSlots();
        index = m_inventorySlots.Num() - 1;
    }
    FQInventorySlot& slot = m_inventorySlots[index];
    AQEquippableActor* previous = slot.m_activeItemActor.Get();
    // Setting the same actor again must not make it its own predecessor.
    if (previous && previous != actor) slot.m_lastActiveActor = previous;
    slot.m_activeItemActor = actor;
    return true;
}

bool AQInventory::ApplyItemActorActivation(AQEquippableActor* actor, int32 slotIndex, bool instant)
{
    // The activation calls of actors need a pawn, so without one the switch is not started.
    if (!actor || !GetQPawn()) return false;
    return StartItemSwitchProcessInternal(actor, slotIndex, instant);
}

// On a client the result shows at once and the server is asked afterwards; the server runs its own
// checks before it applies the same request.
void AQInventory::ActivateItemActor(AQEquippableActor* actor, int32 slotIndex, bool instant)
{
    if (!actor) return;
    // a copy that does not know the actor's item yet cannot switch here; the server decides all the same
    if (HasAuthority() || actor->GetInventoryItem())
        ApplyItemActorActivation(actor, slotIndex, instant);
    else
        PlaceActorWithoutItem(actor, slotIndex);
    if (!HasAuthority()) ServerActivateItemActor(actor, slotIndex, instant);
}

// ---------------------------------------------------------------------------------------------
// server calls of the owning client

bool AQInventory::TakeItemActivationBudget()
{
    const UWorld* world = GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    // A rate that is NaN, infinite or negative becomes 0, so the budget is never handed an
    // unusable number.
    const float rate = FMath::IsFinite(m_maxItemActivationsPerSecond) ? FMath::Max(0.0f, m_maxItemActivationsPerSecond) : 0.0f;
    // The three server calls below draw on this one budget. A rate of 5 passes 5 and 5 as the last
    // two arguments, 0.5 passes 1 and 0.5, and 0 passes 1 and 0.
    return m_itemActivationBudget.Take(now, 1.0f, FMath::Max(1.0f, rate), rate);
}

// Accepts all calls at this stage; the implementation does the checking, where it can refuse a
// single call and give a reason.
bool AQInventory::ServerActivateItemActor_Validate(AQEquippableActor*, int32, bool) { return true; }

void AQInventory::ServerActivateItemActor_Implementation(AQEquippableActor* actor, int32 slotIndex, bool instant)
{
    // Refusals go through RefuseItemCall with a reason. They are marked as counted, except when
    // the pawn is absent, which does not depend on the arguments the client sent.
    const auto refuse = [this](const FString& reason, bool counted = true) { RefuseItemCall("ServerActivateItemActor", reason, counted); };
    const AQPawn* pawn = GetQPawn();
    if (!pawn) return refuse(FString("the inventory has no pawn"), false);
    if (!actor) return refuse(FString("no item actor"));
    if (actor->GetQPawn() != pawn) return refuse(FString::Printf("item actor %s is not one of pawn %s", *actor->GetName(), *pawn->GetName()));
    // an actor of the pawn whose item is gone (used up, dropped) or never was one of its items
    UQInventoryItem* item = actor->GetInventoryItem();
    if (!item || !m_inventoryItems.Contains(item))
        return refuse(FString::Printf("item actor %s holds no item of the inventory", *actor->GetName()));
    // -1 leaves the choice to the item's slot type; any other index must exist. With four slots,
    // -1 to 3 pass and 4 is refused.
    if (slotIndex < -1 || slotIndex >= FMath::Max(m_inventorySlots.Num(), static_cast<int32>(QIST_Num)) ||
        (slotIndex >= 0 && !m_inventorySlots.IsValidIndex(slotIndex)))
        return refuse(FString::Printf("slot %d out of range", slotIndex));
    // Tested last, so a call refused for its arguments does not use up any budget.
    if (!TakeItemActivationBudget())
        return refuse(FString::Printf("more than %.1f activations per second", FMath::Max(0.0f, m_maxItemActivationsPerSecond)));
    ApplyItemActorActivation(actor, slotIndex, instant);
}

bool AQInventory::ServerSetActiveItem_Validate(uint16, int32, bool) { return true; }

void AQInventory::ServerSetActiveItem_Implementation(uint16 uniqueItemID, int32 inSlotWithIndex, bool instant)
{
    const auto refuse = [this](const FString& reason, bool counted = true) { RefuseItemCall("ServerSetActiveItem", reason, counted); };
    if (!GetQPawn()) return refuse(FString("the inventory has no pawn"), false);
    // The id is looked up in this inventory, so the client can name an item whose actor it does
    // not have yet; SetActiveItem spawns that actor here if needed.
    UQInventoryItem* item = GetInventoryItemByUniqueID(uniqueItemID);
    if (!item) return refuse(FString::Printf("item %d is not in the inventory", static_cast<int32>(uniqueItemID)));
    if (!Cast<UQInventoryItem_Equippable>(item)) return refuse(FString::Printf("item %d is not equippable", static_cast<int32>(uniqueItemID)));
    if (inSlotWithIndex < -1 || inSlotWithIndex >= m_inventorySlots.Num()) return refuse(FString::Printf("slot %d out of range", inSlotWithIndex));
    if (!TakeItemActivationBudget())
        return refuse(FString::Printf("more than %.1f activations per second", FMath::Max(0.0f, m_maxItemActivationsPerSecond)));
    // The final false keeps the request from being forwarded again, as this already is the
    // server's side.
    SetActiveItem(item, inSlotWithIndex, instant, false);
}

bool AQInventory::ServerStartItemSwitchProcess_Validate(AQEquippableActor*, int32, bool) { return true; }

void AQInventory::ServerStartItemSwitchProcess_Implementation(AQEquippableActor* actor, int32 activeSlotIndex, bool instant)
{
    const auto refuse = [this](const FString& reason, bool counted = true) { RefuseItemCall("ServerStartItemSwitchProcess", reason, counted); };
    const AQPawn* pawn = GetQPawn();
    if (!pawn) return refuse(FString("the inventory has no pawn"), false);
    // A null actor is valid here and asks for the slot to be emptied, so the ownership and item
    // checks apply only when there is one.
    if (actor)
    {
        if (actor->GetQPawn() != pawn) return refuse(FString::Printf("item actor %s is not one of pawn %s", *actor->GetName(), *pawn->GetName()));
        UQInventoryItem* item = actor->GetInventoryItem();
        if (!item || !m_inventoryItems.Contains(item))
            return refuse(FString::Printf("item actor %s holds no item of the inventory", *actor->GetName()));
    }
    // With an actor, -1 lets its item pick the slot; with none there is nothing to pick from. For
    // four slots the accepted range is -1 to 3 with an actor and 0 to 3 without.
    const int32 lowest = actor ? -1 : 0;
    if (activeSlotIndex < lowest || activeSlotIndex >= m_inventorySlots.Num()) return refuse(FString::Printf("slot %d out of range", activeSlotIndex));
    if (!TakeItemActivationBudget())
        return refuse(FString::Printf("more than %.1f activations per second", FMath::Max(0.0f, m_maxItemActivationsPerSecond)));
    StartItemSwitchProcessInternal(actor, activeSlotIndex, instant);
}

// ---------------------------------------------------------------------------------------------
// clients

void AQInventory::OnRep_ActiveItem()
{
    // Without an owner the work is put off; OnOwnerChanged calls this method again.
    if (!GetOwner() || m_activatedItemActors.IsEmpty()) return;
    InitializeActivationSlots();
    for (int32 index = 0; index < m_activatedItemActors.Num(); ++index)
    {
        if (index >= m_inventorySlots.Num())
        {
            UE_LOG(LogQInventory, Error, "AQInventory::OnRep_ActiveItem: no slot with index %d", index);
            return;
        }
        const FQItemToActivate& entry = m_activatedItemActors[index];
        // The id leads to the record and the record to the actor. The record may arrive after the
        // id, in which case the slot is left alone until OnRep_InventoryActors repeats the pass.
        const FQEquippableActorRecord* record = FindEquippableActorRecord(entry.m_itemToActivate, false);
        AQEquippableActor* actor = record ? record->m_itemActor : nullptr;
        const FQInventorySlot& slot = m_inventorySlots[index];
        // Skips an actor that is already active or on its way, so a repeated notify, or a switch
        // this client began itself, does not start the holster and draw over again.
        if (!actor || slot.m_activeItemActor.Get() == actor || slot.m_itemActorToActivate.Get() == actor) continue;
        // StartItemSwitchProcessInternal refuses an actor without an item, so the link is made
        // here first. If the item is not known yet, just this slot is passed over and the others
        // go on.
        if (!actor->GetInventoryItem())
        {
            UQInventoryItem_Equippable* item = Cast<UQInventoryItem_Equippable>(GetInventoryItemByUniqueID(entry.m_itemToActivate));
            if (!item) continue;
            actor->SetInventoryItem(item);
        }
        StartItemSwitchProcessInternal(actor, index, entry.m_instantActivation);
    }
}

void AQInventory::OnRep_InventoryActors()
{
    for (UQInventoryItem* item : m_inventoryItems)
    {
        UQInventoryItem_Equippable* equippable = Cast<UQInventoryItem_Equippable>(item);
        // Listeners hear only of items for which ApplyActorRecord reports true. An item without a
        // record is passed null.
        if (equippable && equippable->ApplyActorRecord(FindEquippableActorRecord(item->m_uniqueItemID, false))) OnItemsChanged.Broadcast(this, item);
    }
    // Comes after the loop so that the items have taken over their actors before the slots switch
    // to them.
    OnRep_ActiveItem();
}

void AQInventory::OnOwnerChanged()
{
    // Fills in a missing owner and leaves an existing one alone. The second loop also reaches
    // active actors that have no record.
    for (FQEquippableActorRecord& record : m_inventoryActorData)
        if (record.m_itemActor && !record.m_itemActor->GetOwner()) record.m_itemActor->SetOwner(GetOwner());
    for (FQInventorySlot& slot : m_inventorySlots)
    {
        AQEquippableActor* actor = slot.m_activeItemActor.Get();
        if (actor && !actor->GetOwner()) actor->SetOwner(GetOwner());
    }
    // Makes up for notifies that OnRep_ActiveItem turned away while there was no owner.
    OnRep_ActiveItem();
}

// Empties all slots at once, with no holster and no OnSetupChanged. The last active actors are
// forgotten too, so GetLastActiveItemActor returns null afterwards.
void AQInventory::DeactivateAllItemActors()
{
    for (FQInventorySlot& slot : m_inventorySlots)
    {
        // The timers go first, so no pending step can put an actor back into a slot emptied here.
        if (GetWorld()) slot.ClearTimers(this);
        if (AQEquippableActor* actor = slot.m_activeItemActor.Get()) actor->DeactivateItem();
        slot.m_activeItemActor.Reset();
        slot.m_lastActiveActor.Reset();
        slot.m_itemActorToActivate.Reset();
        slot.m_switchToNone = false;
        slot.m_heldItem.Reset();
    }
    // Entries are reset, not removed: four stay four, and each index still matches its slot.
    for (FQItemToActivate& entry : m_activatedItemActors) entry = FQItemToActivate();
}
