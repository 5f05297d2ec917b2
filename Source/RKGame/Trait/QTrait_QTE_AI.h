// UQTrait_QTE_AI: the attacker's half of a struggle, the trait of a zombie that grabs a victim; every
// struggle starts with it. It finds the victim's struggle trait, makes and shares the struggle, starts
// the victim's half (on every machine that activates it), walks its pawn onto the victim's attachment
// socket and attaches there, runs the timed attack of a looping idle, and gives its pawn back its
// collision, movement and AI behaviour at the end.
//
// The server numbers each struggle at the start (m_floatParam1 of the start record) and decides the
// timed attack itself; a client never starts this trait, and only the grabbed player's connection may
// report the struggle's state or finish it, in an outcome state.
#pragma once

#include "Engine/TimerManager.h"
#include "Trait/QTrait_QTE.h"

class AQPawn;

class UQTrait_QTE_AI : public UQTrait_QTE
{
    DECLARE_CLASS(UQTrait_QTE_AI, UQTrait_QTE)

public:
    explicit UQTrait_QTE_AI(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- callable from scripts -----------------------------------------------------------------------
    // False without effect for a victim that is null or has no mesh. Otherwise activates the trait
    // (replicated) with m_actorParam1 = victim, m_objectParam1 = the struggle class, m_boolParam1 =
    // isAttacker, m_intParam1 = difficulty and, on the server, m_floatParam1 = a new struggle id.
    bool StartQTE(AQPawn* victim, TSubclassOf<UQQTEStruggle> struggleBlueprint, bool isAttacker, int32 difficulty);
    // Attached from here on: snapped to the socket, collision restored, attached to the victim, movement
    // (when the struggle asks for it) and movement replication off.
    void AttachToOtherPawn();
    // Only while attached: detached where it is, turned to its mesh's rotation, collision restored,
    // falling, movement replication on.
    void DetachFromOtherPawn();
    // The timed attack: QQTES_AIAttack_Timer (replicated) while the pawn is still attached.
    void DoTimedAttack();

    // ---- native operations ---------------------------------------------------------------------------
    // Points the interaction's approach at the victim's attachment socket (attaches at once without a
    // victim or a struggle).
    void BeginMovementToTarget();
    // The pawn (and its controller's view) onto the socket's transform, raised by its capsule.
    void SnapToAttachmentSocket();
    // The victim turned to face the attacker (its trait's target rotation), then AttachToOtherPawn.
    void AttachAndAlignVictim();
    // The next struggle id of this server (1..MaxStruggleId, then 1 again).
    static int32 NextStruggleId();

    // ---- overrides, in slot order --------------------------------------------------------------------
    void OnTickTrait(float deltaSeconds, bool isInBackground) override;
    void ActivatedTrait() override;
    // The base fields and m_vecParam1.X = 1 while attached to an actor, else 0.
    void PackRuntimeData(FQS_TraitRuntimeData& data) override;
    // The base behaviour; then a running, unattached attacker attaches when the record says it is.
    void ApplyRuntimeData(const FQS_TraitRuntimeData& data) override;
    // A start of this machine's own is suppressed while the victim's half runs with another attacker.
    bool SuppressTraitStart(const FQS_TraitExecutionData& data) const override;
    // Also needs the victim (m_actorParam1).
    bool HasEnoughDataToStart(const FQS_TraitExecutionData& data) const override;
    // The victim, its struggle trait, the initial state, the difficulty; then the struggle.
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;
    void CancelTraitInternal() override;
    void FinishTraitInternal() override;
    // The approach reached the socket, or timed out where it stopped: the attacker attaches.
    void OnReachedTarget() override;
    void OnTimeout(float distanceOnTimeout) override;
    void OnSetQTEState(QE_QTEState newState) override;
    // The partner's answer; None without one.
    FName GetCurrentPerformableAttackName() const override;

    // ---- the server's checks of client records --------------------------------------------------------
    // The base checks, and the attached flag 0 or 1.
    FString GetClientRecordProblem(const UObject* caller, const FQS_TraitRuntimeData& data) const override;
    // Only the grabbed player's connection, and only once the struggle has an outcome (or a once-played
    // idle ends it without one).
    bool AcceptClientFinish(const UObject* caller) override;

    // The victim's struggle half while it runs with an attacker other than this one, else null.
    const UQTrait_QTE* FindTakenVictimTrait(const AQPawn* victim) const;

    // ---- properties, in declaration order ------------------------------------------------------------
    AQPawn* m_victim = nullptr;  // transient, read-only for scripts
    bool m_victimIsAI = false;   // set at activation
    bool m_isAttached = false;   // read-only for scripts

    // Not reflected.
    bool m_collisionReduced = false;  // the pawn's collision is in the grab setting and must come back
    int32 m_difficultyIndex = 0;      // from the start record, for the victim's half
    FTimerHandle m_timedAttackTimer;  // DoTimedAttack

protected:
    // Whether this machine runs the timed attack: the server of the attacker's pawn.
    bool RunsTimedAttack() const;
    // Finishes a running human partner after clearing both links.
    void FinishHumanPartner();
};
