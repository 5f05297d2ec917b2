// UQTrait: one named action or state a pawn runs (a melee swing, a hit reaction, a climb, a struggle,
// a status effect), in the foreground (at most one per pawn) or in the background. A trait is a
// component of its pawn, made from the pawn's class list in the same order on every machine; it is
// never replicated as an object: its start, runtime record and finish travel through the pawn's relays
// (QPawnTraits.cpp), addressed by its index in the pawn's m_traits or by its m_name.
// Subclasses start in OnActivateTrait (which must call ActivatedTrait to accept the start) and clean up
// in OnTraitFinished; the other events below are hooks that answer false/empty/nothing by default.
#pragma once

#include "Components/QQueuedAction.h"
#include "Engine/ActorComponent.h"
#include "Pawn/QTraitReplicationData.h"

class AQPawn;
class AQAIController;
class AController;

enum QE_TraitState : uint8
{
    QTS_Starting,    // set just before OnActivateTrait
    QTS_Started,     // ActivatedTrait was called during OnActivateTrait
    QTS_Foreground,  // running as the pawn's foreground trait
    QTS_Background,  // running in the background
    QTS_Stopped,     // not running (the initial state)
    QTS_MAX,
};
DECLARE_ENUM(QE_TraitState)

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQTraitFinishedSignature);

class UQTrait : public UActorComponent
{
    DECLARE_CLASS(UQTrait, UActorComponent)

public:
    explicit UQTrait(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- owner -----------------------------------------------------------------------------------
    // The pawn the trait runs on (its outer), or null for a trait made outside a pawn.
    AQPawn* GetTraitPawn() const;
    // The pawn's controller when it is an AI controller, else null.
    AQAIController* GetTraitAI() const;
    bool IsTraitRunning() const { return m_state != QTS_Stopped; }

    // ---- starting --------------------------------------------------------------------------------
    // Starts the trait here and, with m_shouldReplicate, hands the resolved record to the pawn's relay.
    // A client does not start a replicated trait of a pawn it does not control: it asks the server,
    // whose multicast starts it here as on every other machine (false: not started yet).
    bool ActivateTrait(FQS_TraitExecutionData& data);
    // Starts the trait on this machine only; nothing is sent.
    bool ActivateTraitLocally(FQS_TraitExecutionData& data);
    // Server side of a client's start: false when not registered or refused; on success multicasts the
    // record with its resolved start result. caller, in these hooks: the object the client call arrived
    // on (the pawn, or the relaying controller), whose connection a refusal counts against.
    bool ActivateTraitFromClient(const UObject* caller, const FQS_TraitExecutionData& data);
    // Server side: whether a start a client asked for may run. A trait whose start names things of the
    // world checks them here against the server's own state (refusing through UE::Net::RefuseRemoteCall).
    // (Refuses what m_serverOnlyRecords names.)
    virtual bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data);
    // Server side: whether a runtime record a client sent fits this trait (the fields the class reads
    // as enums, indices, classes or actors within their bounds); refuses through RefuseClientRecord.
    virtual bool AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data);
    // Server: whether a finish a client sent for this (server-ended, running) trait may end it here;
    // refuses through RefuseClientRecord.
    virtual bool AcceptClientFinish(const UObject* caller);
    // The kinds of client record the server refuses outright for this trait, because it alone starts,
    // updates or ends it (bits of EQServerOnlyRecord, read by the Accept* defaults above).
    enum EQServerOnlyRecord : uint8
    {
        QSOR_Start = 1 << 0,
        QSOR_RuntimeData = 1 << 1,
        QSOR_Finish = 1 << 2,
        QSOR_All = QSOR_Start | QSOR_RuntimeData | QSOR_Finish,
    };
    uint8 m_serverOnlyRecords = 0;
    // Server: whether a client's finish of this trait is taken at all (then AcceptClientFinish decides):
    // a server-ended trait's; a trait that ends by itself everywhere answers true when its server copy
    // must follow the client that decides its end.
    virtual bool TakesClientFinish() const { return m_endDictatedByServer; }
    // Server: whether this trait, running, involves other in a pairing the server made itself (an
    // aligned attack, a struggle); false by default, since a record may be a client's own. A player may
    // relay trait calls for a pawn its own pawn involves so, or that involves its pawn.
    virtual bool InteractsWithPawn(const AQPawn* other) const;
    // Refuses a client's record for this trait: logged and counted against the connection of caller
    // (the object the client call arrived on: the pawn, or the relaying controller; the pawn when
    // null); always false.
    // counted false: a record an honest client sends by latency (the server's trait moved on first).
    bool RefuseClientRecord(const UObject* caller, const char* call, const FString& reason, const FLogCategoryBase* category = nullptr,
                            bool counted = true) const;
    // The controller behind caller (a controller itself, or a pawn's controller); null for none.
    static const AController* ControllerOfCaller(const UObject* caller);
    // Whether caller is pawn itself (whose server calls arrive from its owner's connection only) or
    // pawn's own controller: the player who controls it, not one who merely relays for it.
    static bool IsCallerPawnsPlayer(const UObject* caller, const APawn* pawn);

    // ---- finishing -------------------------------------------------------------------------------
    // FinishTrait unless stopped.
    void FinishTraitIfRunning();
    // A finish the server multicast: ends the trait when it still runs.
    void FinishTraitFromReplication();

    // ---- runtime record --------------------------------------------------------------------------
    // Packs a fresh record (OnPackRuntimeData, then PackRuntimeData) and hands it to the pawn; the
    // sender's own m_traitRuntimeData is left as it is.
    void SendRuntimeData();
    // Hands the given record to the pawn as it is.
    void SendRuntimeDataNow(FQS_TraitRuntimeData data);
    // Server side of a client's runtime record: applies it, then multicasts it.
    bool ReceiveRuntimeDataFromClient(const FQS_TraitRuntimeData& data);

    // ---- records for scripts ---------------------------------------------------------------------
    // A start record with the generic fields; not from a client, start not yet resolved.
    static FQS_TraitExecutionData BuildTraitExecutionData(FVector vecParam1, FVector vecParam2, FRotator rotParam1, float floatParam1,
                                                          int32 intParam1, uint8 byteParam1, AActor* actorParam1, UObject* objParam1,
                                                          FName nameParam1, bool boolParam1, bool boolParam2, uint8 byteParam2);
    static void BreakTraitExecutionData(const FQS_TraitExecutionData& data, FVector& vecParam1, FVector& vecParam2, FRotator& rotParam1,
                                        float& floatParam1, int32& intParam1, uint8& byteParam1, AActor*& actorParam1, UObject*& objParam1,
                                        FName& nameParam1, bool& boolParam1, bool& boolParam2, uint8& byteParam2);
    // A runtime record with the generic fields; time stamp and client flag zero.
    static FQS_TraitRuntimeData BuildTraitRuntimeData(FVector vecParam1, uint8 byteParam1, FRotator rotParam1, AActor* actorParam1,
                                                      bool boolParam1, FName nameParam1, uint8 byteParam2);
    // createdOnClient reports the record's own flag.
    static void BreakTraitRuntimeData(const FQS_TraitRuntimeData& data, uint8& byteParam1, FVector& vecParam1, FRotator& rotParam1,
                                      AActor*& actorParam1, bool& boolParam1, FName& nameParam1, uint8& byteParam2, bool& createdOnClient);

    // ---- notifies --------------------------------------------------------------------------------
    // Queues an animation notify for the next tick; dropped while the tick is off, kept once.
    void AddTraitNotify(FName notifierName);
    const TArray<FName>& GetPendingNotifies() const { return m_pendingNotifies; }

    // ---- virtual operations, in slot order ---------------------------------------------------------
    // Checks the configuration (name, pawn) and switches the tick on for m_tickWhenInactive; runs more
    // than once (register, activate). A misconfigured trait logs an error and stays inert.
    virtual void InitializeTrait();
    // Offered the pawn's queued action while this is the foreground trait; QQAR_Execute (0): not handled.
    virtual EQQueuedActionResponse HandleQueuedAction(const FQQueuedAction& action) { return QQAR_Execute; }
    virtual FString GetDebugText() const { return FString(); }
    // The record a late joiner needs to start this trait (execution, runtime, name).
    virtual FQS_TraitInitialReplicationData CreateInitialReplicationTraitData() const;
    // True refuses a start the resolution accepted.
    virtual bool SuppressTraitStart(const FQS_TraitExecutionData& data) const { return false; }
    // True lets this trait's foreground start cancel the running foreground trait.
    virtual bool CanInterruptTrait(const UQTrait* traitToInterrupt, const FQS_TraitExecutionData& data) const { return false; }
    // The trait's own start; must call ActivatedTrait to accept it.
    virtual void OnActivateTrait(FQS_TraitExecutionData& data) {}
    // True makes FinishTrait do nothing (ForceFinishTrait and CancelTrait still end the trait).
    virtual bool ShouldPreventTraitFinish() const { return false; }
    virtual void OnBeginPlayTrait() {}
    virtual void OnNotifyTrait(FName notifierName) {}
    virtual void OnTickTrait(float deltaSeconds, bool isInBackground) {}
    virtual void OnBeingCancelled() {}
    virtual void OnBeingRestartedEarly() {}
    // The pawn died while this trait ran in the background.
    virtual void OnPawnDiedWhileInBackground() {}
    virtual void OnOwnerLanded() {}
    // Accepts a start; changes nothing outside OnActivateTrait.
    virtual void ActivatedTrait();
    virtual void FinishTrait();
    // Ends the trait regardless of ShouldPreventTraitFinish; on a client a server-ended trait is left.
    virtual void ForceFinishTrait();
    virtual void OnTraitFinished() {}
    virtual bool IsGroundSpeedModifierDisabled() const { return m_disableGroundSpeedModifier; }
    // Offered the primary fire input while running. Returns whether the trait took it; sets
    // r_stopInput when no other trait may see the input after this one.
    virtual bool HandleFireInput(bool& r_stopInput)
    {
        r_stopInput = false;
        return false;
    }
    virtual void OnUnPackRuntimeData(const FQS_TraitRuntimeData& data) {}
    // Native subclasses write their state into the outgoing record.
    virtual void PackRuntimeData(FQS_TraitRuntimeData& data) {}
    virtual void OnPackRuntimeData(const FQS_TraitRuntimeData& originalData, FQS_TraitRuntimeData& data) {}
    // Stores the record as m_traitRuntimeData and unpacks it, whether or not the trait runs.
    virtual void ApplyRuntimeData(const FQS_TraitRuntimeData& data);
    virtual void OnPawnGainedController() {}
    virtual void OnPawnLostController() {}
    // Ends a running trait on this machine only: nothing is sent, ShouldPreventTraitFinish is not asked.
    virtual void CancelTrait();
    virtual bool HasEnoughDataToStart(const FQS_TraitExecutionData& data) const { return !TraitNeedsMoreDataToStart(data); }
    // True while a late joiner's catch-up start cannot happen yet.
    virtual bool TraitNeedsMoreDataToStart(const FQS_TraitExecutionData& data) const { return false; }
    virtual bool AllowsCameraShake() const { return true; }
    // Subclasses copy the record's fields they use into their own members.
    virtual void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) {}
    // Decides the start mode into data.m_startResult; false refuses the start.
    virtual bool ResolveStartResult(FQS_TraitExecutionData& data);
    virtual void CancelTraitInternal();
    virtual void RestartTraitEarly();
    virtual void FinishTraitInternal();
    virtual bool CanInterruptTraitInternal(const UQTrait* traitToInterrupt, const FQS_TraitExecutionData& data) const
    {
        return CanInterruptTrait(traitToInterrupt, data);
    }

    // ---- component -------------------------------------------------------------------------------
    void Activate(bool bReset = false) override;
    void InitializeComponent() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- properties (class defaults) ---------------------------------------------------------------
    bool m_disableAI = false;                    // for the owning pawn's AI code
    bool m_disableAITargetting = false;          // as the foreground trait, the pawn is no AI target
    bool m_disableGroundSpeedModifier = false;   // answered by IsGroundSpeedModifierDisabled
    FQS_TraitExecutionData m_traitExecutionData; // the record of the last accepted activation
    FQS_TraitRuntimeData m_traitRuntimeData;     // the record last applied through ApplyRuntimeData
    bool m_allowCheapAIMovement = true;          // false: while it runs, an AI pawn moves with full physics
    FQTraitFinishedSignature TraitFinished;      // broadcast at each finish
    FName m_name;                                // the trait's name on its pawn; never None
    bool m_shouldReplicate = true;               // starts through ActivateTrait reach the other machines
    bool m_initialReplication = false;           // while running, part of a late joiner's catch-up
    bool m_endDictatedByServer = false;          // the server decides the end; finishes are relayed
    bool m_runInBackground = false;              // starts in the background, never takes the foreground
    bool m_supportsEarlyRestart = false;         // may be activated again while it runs
    bool m_supportsRagdoll = false;              // as the foreground trait, not cancelled by a ragdoll
    float m_staminaCost = 0.0f;                  // taken from a player pawn at each accepted activation
    bool m_canActivateFuryInForeground = false;  // as the foreground trait, fury mode may still start
    bool m_tickWhenInactive = false;             // the tick stays on while stopped
    QE_TraitState m_state = QTS_Stopped;

protected:
    void OnRegister() override;
    bool ActivateTraitInternal(FQS_TraitExecutionData& data);
    // Whether this machine holds the owning pawn as its autonomous proxy.
    bool IsOwnedByLocalAutonomousProxy() const;
    // False (with an error line naming the caller) for a trait without m_name or without a pawn: a
    // content error that refuses the operation instead of stopping the server.
    bool CheckTraitConfiguration(const TCHAR* caller) const;

    TArray<FName> m_pendingNotifies;  // notifies for the next tick, in the order added
};
