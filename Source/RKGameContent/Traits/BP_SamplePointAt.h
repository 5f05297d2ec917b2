// BP_SamplePointAt: the sample world's gesture trait (its blueprint): the pawn raises its arm, points
// at an actor (or just waves when it names none) for a while, and lowers it again. It is the least
// trait that walks every step of a trait's road: it runs in the foreground for a set time, ticks, sends
// a runtime record at each phase change, lets the server decide its end, shows to late joiners, and
// makes a late joiner wait until the actor it points at has arrived there.
//
// Execution record: m_actorParam1 the actor pointed at; m_boolParam1 set when the start names one (so
// a machine that received a null actor knows it has not arrived yet). Runtime record: m_byteParam1 the
// phase (EBP_SamplePointAtPhase), m_actorParam1 the actor pointed at.
//
// The phases are decided where the pawn is steered: the owning player's machine, or the server for a
// pawn no remote player steers; the others apply the runtime records. Only the server ends the trait
// (after m_raiseSeconds + m_holdSeconds + m_lowerSeconds of its own clock); its finish reaches everybody.
#pragma once

#include "Trait/QTrait.h"

class AActor;

enum EBP_SamplePointAtPhase : uint8
{
    BPSP_Raise = 0,  // lifting the arm
    BPSP_Hold = 1,   // pointing
    BPSP_Lower = 2,  // letting the arm down
    BPSP_MAX = 3,
};

class UBP_SamplePointAt : public UQTrait
{
    DECLARE_CLASS(UBP_SamplePointAt, UQTrait)

public:
    explicit UBP_SamplePointAt(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- starting --------------------------------------------------------------------------------
    // Points at target (null: waves) and sends the start to the other machines; false when refused.
    bool StartPointAt(AActor* target);
    // Server side of a player's start: at most one per m_minSecondsBetweenClientStarts (a gesture
    // changes nothing else, but each start goes out to every client).
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;
    bool AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data) override;

    // ---- state -----------------------------------------------------------------------------------
    EBP_SamplePointAtPhase GetPhase() const { return m_phase; }
    AActor* GetPointedAt() const { return m_pointedAt.Get(); }
    // Seconds since the start on this machine.
    float GetElapsed() const { return m_elapsed; }
    float GetTotalSeconds() const { return m_raiseSeconds + m_holdSeconds + m_lowerSeconds; }
    // Whether this machine decides the phase changes (see the header's paragraph).
    bool DecidesPhases() const;

    // ---- trait operations ------------------------------------------------------------------------
    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    void OnTickTrait(float deltaSeconds, bool isInBackground) override;
    void PackRuntimeData(FQS_TraitRuntimeData& data) override;
    void OnUnPackRuntimeData(const FQS_TraitRuntimeData& data) override;
    void OnBeingCancelled() override;
    void OnTraitFinished() override;
    // A catch-up start waits while the record names an actor this machine has not received yet.
    bool TraitNeedsMoreDataToStart(const FQS_TraitExecutionData& data) const override;
    FString GetDebugText() const override;

    // ---- properties (class defaults) ---------------------------------------------------------------
    float m_raiseSeconds = 0.5f;
    float m_holdSeconds = 2.0f;
    float m_lowerSeconds = 0.5f;
    float m_minSecondsBetweenClientStarts = 0.5f;

private:
    // The phase m_elapsed falls in.
    EBP_SamplePointAtPhase PhaseAt(float elapsed) const;
    void Reset();

    TWeakObjectPtr<AActor> m_pointedAt;  // what the pawn points at; not owned
    float m_elapsed = 0.0f;
    EBP_SamplePointAtPhase m_phase = BPSP_Raise;
    double m_lastClientStart = -1.0;  // server: world time of the last start a player asked for, -1 none
};
