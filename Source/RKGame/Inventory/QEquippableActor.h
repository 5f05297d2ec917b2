// AQEquippableActor: the actor of an item a pawn holds (weapons, consumables, fury attacks). The
// inventory spawns it for an equipped item, activates and deactivates it for an activation slot, and
// the pawn's fire input reaches it here. Drawing and holstering run a small state machine
// (EQItemEquipState) that every machine runs on its own copy; only the fire calls cross the network.
// The actor also answers the action queue for the item (GetQueuedActionResponse, 0 here: no say).
#pragma once

#include "Components/QInterface_QueuedAction.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/TimerManager.h"
#include "GameFramework/QAkEquippableActor.h"
#include "Inventory/QItemEquipState.h"
#include "Net/RemoteCall.h"
#include "Inventory/QFireInputType.h"

class AQInventory;
class AQPawn;
class APawn;
class UQInventoryItem;
class USkeletalMeshComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnEquipItemChanged, EQItemEquipState, state);

class AQEquippableActor : public AQAkEquippableActor, public IQInterface_QueuedAction
{
    DECLARE_CLASS(AQEquippableActor, AQAkEquippableActor)

public:
    explicit AQEquippableActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- engine hooks ----------------------------------------------------------------------
    // Starts hidden, its skeletal meshes inactive and its tick off.
    void PostInitializeComponents() override;
    // An active actor is put away first.
    void Destroyed() override;

    // ---- owner -----------------------------------------------------------------------------
    // The owner's answers: an item acts for the pawn that holds it.
    AQPawn* GetQPawn() const override;
    // The owning pawn's gameplay authority; without one, whether this copy has network authority.
    bool HasGameplayAuthority() const;
    // The item this actor represents; null once the item is gone.
    UQInventoryItem* GetInventoryItem() const;
    // The item's inventory (its outer), or null.
    AQInventory* GetInventory() const;
    virtual void SetInventoryItem(UQInventoryItem* item);

    // ---- equip state -----------------------------------------------------------------------
    EQItemEquipState GetCurrentItemEquipState() const { return m_currentEquipState; }
    // Active in every state but IES_Deactivated (drawing and holstering count).
    bool IsActive() const { return m_currentEquipState != IES_Deactivated; }
    // The activation slot (EQInventorySlotType) the actor was last activated for.
    uint8 GetActivationSlot() const { return m_activationSlot; }
    bool IsEquipInstant() const { return m_equipProcessDuration <= 0.0f; }
    bool IsHolsterInstant() const { return m_holsterProcessDuration <= 0.0f; }
    // Takes the slot and attaches to the pawn [opt]; with setActive the state becomes IES_Activated.
    // True at once when already active for that slot; false when the attach failed.
    virtual bool ActivateItem(APawn* pawn, uint8 activationSlot, bool setActive);
    // Detaches and hides the actor and goes to IES_Deactivated; the equip timer is cleared.
    virtual void DeactivateItem();
    // Drawing: IES_Activating, then IES_Activated after the equip time (at once when instant or 0).
    // Returns the time in seconds.
    virtual float PlayActivation(bool instant, bool broadcast);
    // Holstering: IES_Deactivating; the inventory calls DeactivateItem when the returned time passed.
    virtual float PlayDeactivation(bool instant, bool broadcast);
    void SetActivatedState() { SetCurrentItemEquipState(IES_Activated, true); }
    // Logs, stores and, with broadcast, tells OnItemEquipStateChanged and EquipItemStateChanged.
    void SetCurrentItemEquipState(EQItemEquipState state, bool broadcast);
    // Script event of every broadcast state change.
    virtual void OnItemEquipStateChanged(EQItemEquipState state) {}
    // Attaches the skeletal mesh to the pawn's equip socket; false without mesh, pawn or socket.
    bool AttachToPawn(APawn* pawn);
    void ActivateSkelMeshComponents();
    void DeactivateSkelMeshComponents();

    // ---- fire ------------------------------------------------------------------------------
    // Only while IES_Activated: a copy without authority that fires on the server sends the start
    // there; otherwise StartFireInternal runs here. numShots 0 lets the weapon decide.
    virtual bool StartFire(EQFireInputType fireType, int32 numShots = 0);
    // Stops here and, on a copy without authority, on the server too.
    virtual void StopFire(EQFireInputType fireType);
    // Script events (weapons implement them natively).
    virtual void StartFireInternal(EQFireInputType fireType, int32 numShots, int32 randomSeed) {}
    virtual void StopFireInternal(EQFireInputType fireType) {}
    // The most shots one start of fire from a client may ask for (a long burst); more is refused.
    static constexpr int32 MaxShotsPerClientStart = 100;
    // From the owning client: only for the caller's own pawn's item, with a fire input and a shot
    // count in range.
    DECLARE_SERVER_RPC(ServerStartFire, Reliable, WithValidation, EQFireInputType, fireType, int32, numShots, int32, randomSeed)
    DECLARE_SERVER_RPC(ServerStopFire, Reliable, WithValidation, EQFireInputType, fireType)
    // Every copy hides the actor before the server destroys it.
    DECLARE_MULTICAST_RPC(MulticastPrepareForDestruction, Reliable)

    // ---- action queue ----------------------------------------------------------------------
    // 0 lets the action run (no say), 1 keeps it pending, 2 drops it.
    virtual int32 GetQueuedActionResponse(const FQQueuedAction& action) { return 0; }
    // The queue's question, answered by GetQueuedActionResponse (an answer out of range counts as 0).
    EQQueuedActionResponse CheckQueuedAction(const FQQueuedAction& action) override;

    // ---- fields ----------------------------------------------------------------------------
    float m_holsterProcessDuration = 0.0f;  // seconds
    float m_equipProcessDuration = 0.0f;    // seconds
    bool m_supportsSecondaryFire = false;
    bool m_supportsDoubleAttackFire = false;
    bool m_blocksAimInput = false;  // while active in the main hand the player's aim input does nothing
    bool m_isFuryWeapon = false;
    FQOnEquipItemChanged EquipItemStateChanged;

    // Whether a server call from the owning client may act: the actor has a pawn that a player
    // controls through the connection that owns this actor. Refuses the call otherwise. call: the
    // call's name for the refusal line. (The weapon's components ask it for their calls too.)
    bool CheckClientCallOwner(const char* call);

protected:
    // Refuses a server call through the engine: counted against the caller's connection, logged rate-limited.
    // counted false: a refusal an honest client meets by latency (the server changed its state first)
    void RefuseClientCall(const char* call, const FString& reason, bool counted = true);
    // Scales an equip or holster time by PawnEquippableActivationTimeModifier of the pawn.
    float ScaleEquipTime(float duration) const;

    bool m_startFireOnServer = false;
    EQItemEquipState m_currentEquipState = IES_Deactivated;
    uint8 m_activationSlot = 0;  // EQInventorySlotType
    TWeakObjectPtr<UQInventoryItem> m_inventoryItem;
    FTimerHandle m_equipTimer;
};
