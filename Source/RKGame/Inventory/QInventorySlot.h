// FQInventorySlot: an activation slot of an inventory, a place on the pawn (main hand, foot, fury
// attack, off hand) where one equippable actor is in use. Switching the slot's actor holsters the old
// one, then draws the new one, each phase on a world timer; a new switch abandons the running one and
// starts over. FQItemToActivate: the item the server made active in one slot, as clients receive it.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/TimerManager.h"
#include "Inventory/QFireInputType.h"

class AQEquippableActor;
class AQInventory;
class UQInventoryItem;
class UObject;

struct FQInventorySlot
{
    DECLARE_STRUCT(FQInventorySlot)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The common entry of every switch: itemActor [opt] becomes the actor to activate, a running
    // switch is abandoned and the current actor holsters first.
    void StartItemSwitchProcessInternal(AQEquippableActor* itemActor, bool instant);
    // The holster is done: the actor to activate takes the slot and draws.
    void OnDeactivationFinished(bool instant);
    // The draw is done: the switch ends and the inventory tells its set-up changed.
    void OnActivationFinished();
    // Puts newActor [opt] in the slot, activating it for the owner; false when it already is the
    // slot's actor or its activation failed (the old actor is activated again then).
    bool SetActiveItemActor(AQEquippableActor* newActor, bool setActive);
    // Stops both phase timers of the world of worldContext.
    void ClearTimers(const UObject* worldContext);
    // A switch runs (also a switch to no actor, until it ends).
    bool IsSwitching() const { return m_itemActorToActivate.IsValid() || m_switchToNone; }
    bool AcceptsFireInput(EQFireInputType fireType) const { return m_acceptedFireInputs.Contains(static_cast<uint8>(fireType)); }

    uint8 m_slotType = 0;                 // EQInventorySlotType
    TArray<uint8> m_compatibleSlotTypes;  // EQInventorySlotType; configuration only
    TWeakObjectPtr<AQEquippableActor> m_activeItemActor;
    // The actor active before, kept while its item stays equipped (it may come back).
    TWeakObjectPtr<AQEquippableActor> m_lastActiveActor;
    TArray<uint8> m_acceptedFireInputs;  // EQFireInputType
    // An item without an actor held in the slot (set-up by code); a switch lets it go.
    TWeakObjectPtr<UQInventoryItem> m_heldItem;

    // Valid exactly while a switch runs: the actor it will activate (an emptied pointer means none).
    TWeakObjectPtr<AQEquippableActor> m_itemActorToActivate;
    bool m_switchToNone = false;  // a switch to no actor runs (the weak pointer above cannot say so)
    TWeakObjectPtr<AQInventory> m_owningInventory;
    FTimerDelegate m_onDeactivationFinished;
    FTimerDelegate m_onActivationFinished;
    FTimerHandle m_deactivationTimer;
    FTimerHandle m_activationTimer;
};

struct FQItemToActivate
{
    DECLARE_STRUCT(FQItemToActivate)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool operator==(const FQItemToActivate& other) const = default;

    uint16 m_itemToActivate = 0;  // unique item id, 0 for none
    bool m_instantActivation = false;
};
