// UQTrait_QTE: the base of the two traits of a struggle (a quick-time event between a grabbing
// attacker and its victim). The attacker's pawn runs a UQTrait_QTE_AI, the victim's a human or player
// struggle trait; both hold the same state, point at each other through m_otherPawnTrait and share one
// UQQTEStruggle (the struggle asset's instance, owned by the trait that made it).
//
// Every state change goes through SetQTEState: it tells the animation instance (OnPlayQTE), takes the
// partner along on the same machine, raises the voice event and, when asked to, sends the state as
// runtime data. The machine that decides a struggle is the grabbed player's own (HasGameplayAuthority);
// between two AI pawns the server decides. The server still checks each state a client reports against
// its own struggle: the struggle's id (the server's serial, in the record's m_vecParam1.Y), the state
// table's forward steps a victim's machine may take, their timing, and the sender.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Trait/QTrait_Interaction.h"

class AController;
class AQPlayerController;
class QGameplayContextInformation;
class UQQTEStruggle;

// The state of a struggle, held by both traits (one byte).
enum QE_QTEState : uint8
{
    QQTES_None = 0,               // no struggle; the state of a stopped trait
    QQTES_Into = 1,               // the attacker approaches and attaches, the victim plays the grab-in
    QQTES_Idle = 2,               // the struggle proper
    QQTES_AIAttack_Timer = 3,     // the attacker's timed attack hit
    QQTES_AIAttack_Failure = 4,   // the victim failed; the attacker's attack hits
    QQTES_HumanAttack = 5,        // the victim's counter-attack ("QQTES_PlayerAttack")
    QQTES_FinishWithStumble = 6,  // the struggle ends with the victim stumbling back
    QQTES_MAX = 7,
};
DECLARE_ENUM(QE_QTEState)

class UQTrait_QTE : public UQTrait_Interaction
{
    DECLARE_CLASS(UQTrait_QTE, UQTrait_Interaction)

public:
    explicit UQTrait_QTE(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- the state -----------------------------------------------------------------------------------
    // Nothing when newState is the current one. Otherwise: the animation event, the pending notifies
    // dropped, the state stored, OnSetQTEState (while running), the partner set alike, the runtime data
    // sent (replicate; only where this machine decides the struggle or serves it), the voice event.
    void SetQTEState(QE_QTEState newState, bool replicate);
    QE_QTEState GetQTEState() const { return m_QTEState; }
    UQQTEStruggle* GetStruggleData() const { return m_struggle; }
    // The display name of m_QTEState.
    FString GetQTEStateName() const;
    // The display name of a state: the enumerator's name, "QQTES_PlayerAttack" for QQTES_HumanAttack and
    // "UNKNOWN state" outside 0..6. Debug text and the "QTEState" context value use it.
    static FString GetQTEStateName(uint8 state);
    // The animation instance's OnPlayQTE for the state (when the pawn's mesh has a UQAnimGraphInstance);
    // first person only on the machine whose local player controls this pawn or, without one, the partner.
    void SendVimEvent(QE_QTEState state);
    // Whether this machine decides the struggle: the local player's machine of this pawn or (when this
    // pawn has no player controller) of the partner's; between two AI pawns, any machine but a client.
    bool HasGameplayAuthority() const;
    // The player controller of this pawn or, without one, of the partner's pawn: the grabbed player's.
    AQPlayerController* GetStrugglePlayerController() const;
    // The id of the running struggle (the server's serial); 0 without a struggle.
    int32 GetStruggleId() const;
    // Ids travel in a float and a packed vector: they stay well within both (1..MaxStruggleId).
    static constexpr int32 MaxStruggleId = 65535;
    // The context of the voice event of the current state: the attacker's pawn under "Attacker" (the
    // victim's as its counterpart), the victim's under "Target", "QTEName" and "QTEState".
    void BuildStateVoiceContext(QGameplayContextInformation& context) const;

    // ---- virtual operations added here ---------------------------------------------------------------
    // Script event of a state change; native subclasses call it first from their override.
    virtual void OnSetQTEState(QE_QTEState newState) {}
    // The counter-attack that can be performed now; None here.
    virtual FName GetCurrentPerformableAttackName() const { return NAME_None; }

    // ---- overrides, in slot order --------------------------------------------------------------------
    // The base text, then ": <struggle name> <state name>" while a struggle exists.
    FString GetDebugText() const override;
    // A struggle trait accepts its start (the subclasses' ActivatedTrait does the work).
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    // The trait's own reaction, then the struggle's NotifyTrait.
    void OnNotifyTrait(FName notifierName) override;
    // Outside QQTES_Into: cancels when the partner, its pawn or its pawn's life is gone.
    void OnTickTrait(float deltaSeconds, bool isInBackground) override;
    // The interaction's start with the approach switched off: a struggle trait does not move its pawn
    // unless a subclass asks for it.
    void ActivatedTrait() override;
    // m_byteParam1 = the state, m_vecParam1.Y = the struggle's id.
    void PackRuntimeData(FQS_TraitRuntimeData& data) override;
    // Stores the record; while running, a record of the running struggle sets its state without
    // sending it again. The deciding client does not step back to a state it has already left (the
    // server's copy of its own earlier record).
    void ApplyRuntimeData(const FQS_TraitRuntimeData& data) override;
    // A struggle class whose default object exists, and no more data needed.
    bool HasEnoughDataToStart(const FQS_TraitExecutionData& data) const override;
    // m_objectParam1: the struggle class (a new struggle made here and shared with the partner when
    // there is none yet); m_boolParam1: the attacker role; m_floatParam1: the struggle's id.
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;
    // Cancels the partner too, then finishes this trait.
    void CancelTraitInternal() override;
    // Drops the struggle here and on the partner (the new start makes a fresh one).
    void RestartTraitEarly() override;
    // State back to None (animation event only), and the struggle ended and destroyed by its owner.
    void FinishTraitInternal() override;

    // ---- the server's checks of client records --------------------------------------------------------
    // A struggle starts with the attacker's trait on the server; a client's start of either trait is
    // refused.
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;
    // A client's record fits when GetClientRecordProblem finds nothing; else refused with its reason.
    bool AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data) override;
    // Running, it involves its partner's pawn and the pawn its (server-made) start names; not what a
    // runtime record names.
    bool InteractsWithPawn(const AQPawn* other) const override;
    // Why a client's record does not fit the running struggle (empty: it fits): the sender must be the
    // grabbed player's connection, the id the running struggle's, and the state either the server's
    // current one or a forward step the victim's machine decides (ClientStateStepProblem). Subclasses
    // add the checks of their own fields.
    virtual FString GetClientRecordProblem(const UObject* caller, const FQS_TraitRuntimeData& data) const;
    // Why the server's struggle may not go from its state to newState on a client's word (empty: it may):
    // Into→Idle no sooner than m_clientMinIntoSeconds after the struggle began less
    // m_clientStateLatencyTolerance; Idle→HumanAttack when the struggle has a target area with an
    // attack, no sooner than GetEarliestClientCounterSeconds after it began less the same tolerance;
    // Idle→AIAttack_Failure only with m_attackCanBeFailed.
    FString ClientStateStepProblem(QE_QTEState newState) const;
    // Seconds after the struggle began before which no honest client counters, by the struggle's own
    // timings: the grab-in (m_clientMinIntoSeconds), then the aim kept off the target for the least
    // m_minOutsideTargetTime of its difficulty settings before the target counts.
    float GetEarliestClientCounterSeconds() const;
    // Whether a record that does not fit is one an honest client sends late: for a struggle that has
    // ended here, or a state the server's struggle has gone past (logged, not counted).
    bool IsLateClientRecord(const FQS_TraitRuntimeData& data) const;
    // The connection's controller of the client call being checked (caller, or
    // this pawn's controller without one).
    const AController* GetClientCallerController(const UObject* caller) const;
    // Why the client call being checked is not the grabbed player's (empty: it is); action is the
    // call's verb in the reason ("reports", "finishes").
    FString ClientSenderProblem(const UObject* caller, const char* action) const;
    // Whether the grabbed player's machine may end the struggle now: in an outcome state, or in a
    // once-played idle of a struggle that can not fail.
    bool IsClientEndState() const;

    // ---- properties, in declaration order ------------------------------------------------------------
    UQTrait_QTE* m_otherPawnTrait = nullptr;  // the partner trait on the other pawn
    UQQTEStruggle* m_struggle = nullptr;      // the shared struggle; not visible to scripts
    QE_QTEState m_QTEState = QQTES_Into;      // QQTES_None in every concrete subclass
    bool m_isAttacker = false;                // this trait plays the attacker role
    // config: seconds a victim's grab-in lasts at least before a client may report the idle
    float m_clientMinIntoSeconds = 0.5f;
    // config: seconds a client's report may come sooner than the server's own clock allows
    float m_clientStateLatencyTolerance = 0.3f;

    // The last state sent to the animation instance (unchanged without one of the right class).
    QE_QTEState m_lastSentVimState = QQTES_None;

protected:
    // Whether a record is of the running struggle: its number (m_vecParam1.Y) is the struggle's id.
    bool IsRecordOfRunningStruggle(const FQS_TraitRuntimeData& data) const;
    // Whether the partner, its pawn or its pawn's life is gone (the tick's cancel test).
    bool IsPartnerGone() const;
    // Clears m_otherPawnTrait here and the partner's link back when it points here.
    void ClearPartnerLinks();
    // The struggle's owner ends it (HandleStruggleEnd) and marks it for destruction; others only drop it.
    void ReleaseStruggle();
    // The voice event "OnQTEStateChanged" of the current state.
    void PlayStateVoiceEvent();
};
