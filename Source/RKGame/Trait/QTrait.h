// UQTrait: a unit of pawn behaviour (melee, hit reaction, burning, ...) that runs on a pawn in the
// foreground or in the background. The pawn creates its traits, finds them by name or by index and is
// their only network path: a trait's start, runtime record and finish travel through the pawn's
// relays (QPawnTraits.cpp). Here: the activation steps, finishing and cancelling, the records the
// relays carry, the possession notices and the fire-input hook. Subclasses add their own behaviour in
// OnActivateTrait (which must call ActivatedTrait to accept the start) and OnTraitFinished.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Trait/QTraitReplicationData.h"

class AQPawn;

enum QE_TraitState : uint8
{
    QTS_Starting,
    QTS_Started,
    QTS_Foreground,
    QTS_Background,
    QTS_Stopped,
};
DECLARE_ENUM(QE_TraitState)

class UQTrait : public UObject
{
    DECLARE_CLASS(UQTrait, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The pawn the trait runs on: its outer when that is a pawn.
    AQPawn* GetOwningPawn() const;
    bool IsTraitRunning() const { return m_state != QTS_Stopped; }

    // ---- notices from the pawn -------------------------------------------------------------
    virtual void OnPawnPossessed() {}
    virtual void OnPawnUnPossessed() {}
    // The pawn died while this trait ran in the background.
    virtual void OnPawnDiedWhileInBackground() {}
    // Ends a running trait on this machine only: nothing is sent (the pawn goes away, a ragdoll, ...).
    virtual void CancelTrait();
    // Offered the primary fire input while running. Returns whether the trait handled it; sets
    // r_stopInput when no other trait may see the input after this one.
    virtual bool HandleFireInput(bool& r_stopInput)
    {
        r_stopInput = false;
        return false;
    }
    // The record a late joiner needs to start this trait (execution, runtime, name).
    virtual FQS_TraitInitialReplicationData CreateInitialReplicationTraitData() const;

    // ---- activation ------------------------------------------------------------------------
    // Starts the trait here and, with m_shouldReplicate, hands it to the pawn's relay. A client only
    // asks the server for a replicated trait of a pawn it does not control (false: not started yet).
    bool ActivateTrait(FQS_TraitExecutionData& data);
    // Starts the trait on this machine only, following the record's start mode.
    bool ActivateTraitLocally(FQS_TraitExecutionData& data);
    // Server side of a client's start: starts here, then multicasts the record as received.
    bool ActivateTraitFromClient(const FQS_TraitExecutionData& data);
    // Accepts a start; only meaningful inside OnActivateTrait.
    void ActivatedTrait();
    // Server side: whether a start a client asked for may run. A trait whose start names things of the
    // world checks them here against the server's own state (refusing through UE::Net::RefuseRemoteCall).
    virtual bool AcceptClientStart(const FQS_TraitExecutionData& data) { return true; }
    // The trait's own start; must call ActivatedTrait to accept it.
    virtual void OnActivateTrait(FQS_TraitExecutionData& data) {}
    // Whether a foreground start of this trait may cancel the running foreground trait.
    virtual bool CanInterruptTrait(const UQTrait* foregroundTrait, const FQS_TraitExecutionData& data) const { return false; }

    // ---- runtime record --------------------------------------------------------------------
    // Publishes the current runtime record (Now: the given one) through the pawn.
    void SendRuntimeData();
    void SendRuntimeDataNow(FQS_TraitRuntimeData data);
    // Server side of a client's runtime record: applies it, then multicasts it.
    bool ReceiveRuntimeDataFromClient(const FQS_TraitRuntimeData& data);
    // Stores the record as the current one and unpacks it; whether or not the trait runs.
    virtual void ApplyReplicatedRuntimeData(const FQS_TraitRuntimeData& data);
    virtual void OnUnPackRuntimeData(const FQS_TraitRuntimeData& data) {}

    // ---- finishing -------------------------------------------------------------------------
    virtual void FinishTrait();
    void ForceFinishTrait();
    // A finish the server multicast: ends the trait unless it already stopped.
    void FinishTraitFromReplication();
    virtual bool ShouldPreventTraitFinish() const { return false; }
    virtual void OnTraitFinished() {}
    virtual void OnBeingCancelled() {}

    // ---- initial state and notifies ----------------------------------------------------------
    bool CanStartFromInitialReplicationData(const FQS_TraitInitialReplicationData& data) const { return !TraitNeedsMoreDataToStart(data); }
    virtual bool TraitNeedsMoreDataToStart(const FQS_TraitInitialReplicationData& data) const { return false; }
    // Records an animation notify for the running trait.
    void AddTraitNotify(FName notifierName) { m_pendingNotifies.Add(notifierName); }
    const TArray<FName>& GetPendingNotifies() const { return m_pendingNotifies; }

    FName m_name;                        // looks the trait up on its pawn; addresses a finish
    QE_TraitState m_state = QTS_Stopped;
    bool m_shouldReplicate = false;      // a start is handed to the pawn for replication
    bool m_initialReplication = false;   // while running, part of the pawn's initial trait state
    bool m_endDictatedByServer = false;  // the finish is relayed through the pawn
    bool m_supportsEarlyRestart = false;
    bool m_disableAITargetting = false;  // as the foreground trait, the pawn is no AI target
    bool m_supportsRagdoll = false;      // as the foreground trait, not cancelled by a ragdoll
    bool m_runInBackground = false;      // starts in the background
    bool m_canActivateFuryInForeground = false;  // as the foreground trait, fury mode may still start
    FQS_TraitExecutionData m_currentExecutionData;
    FQS_TraitRuntimeData m_currentRuntimeData;

protected:
    bool ActivateTraitInternal(FQS_TraitExecutionData& data);
    bool ResolveStartResult(FQS_TraitExecutionData& data) const;
    void FinishTraitInternal();
    // Whether this machine holds the owning pawn as its autonomous proxy.
    bool IsOwnedByLocalAutonomousProxy() const;

    TArray<FName> m_pendingNotifies;
};
