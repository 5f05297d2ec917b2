// UQTrait_Predator: a locally controlled player's sense of the enemies close around it. Once its
// script reports the predator mode available (IsPredatorAvailable, asked every tick) for
// m_crouchTriggerTime seconds, the trait keeps the enemy pawns within m_visibilityRadius of the
// pawn's view point in m_visiblePawns and reports those that come into reach and those that leave.
// It senses only where the pawn is locally controlled; on the server a running one senses nothing.
// It changes nothing in the pawns it reports.
#pragma once

#include "Engine/TimerManager.h"
#include "Trait/QTrait.h"

class UQTrait_Predator : public UQTrait
{
    DECLARE_CLASS(UQTrait_Predator, UQTrait)

public:
    explicit UQTrait_Predator(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Reports every sensed pawn as gone, in list order, and empties the list.
    void RemoveAllVisiblePawns();
    // Appends the pawn and reports it, unless null or listed already.
    void AddVisiblePawn(AQPawn* pawn);
    bool IsPredatorActive() const { return m_isPredatorActive; }
    bool IsWaitingForTrigger() const;

    // ---- events for the script subclass ------------------------------------------------------------
    virtual bool IsPredatorAvailable() { return false; }
    virtual void OnPawnVisible(AQPawn* pawn) {}
    virtual void OnPawnInvisible(AQPawn* pawn) {}

    // ---- overrides ---------------------------------------------------------------------------------
    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    void OnTickTrait(float deltaSeconds, bool isInBackground) override;
    void OnTraitFinished() override;
    // A player runs it on his own pawn only: another's start, runtime data or finish is refused.
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;
    bool AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data) override;
    bool AcceptClientFinish(const UObject* caller) override;

    // ---- properties --------------------------------------------------------------------------------
    float m_visibilityRadius = 512.0f;  // cm around the pawn's view point
    float m_crouchTriggerTime = 1.0f;   // seconds of availability before sensing starts
    TArray<AQPawn*> m_visiblePawns;     // the pawns sensed now

protected:
    // One sensing pass: drops the pawns out of reach, then adds the new ones in the order found.
    void TickPredator();
    void OnTriggerTimer() { m_isPredatorActive = true; }
    // Stops the trigger timer when it runs.
    void ClearTriggerTimer();
    // Whether the client call being checked came from the player who controls this trait's pawn.
    bool IsCalledByOwningPlayer(const UObject* caller) const;
    bool RefuseUnlessOwningPlayer(const UObject* caller, const char* call, const char* what) const;

    bool m_isPredatorActive = false;
    bool m_wasPredatorAvailable = false;
    FTimerHandle m_triggerTimer;
};
