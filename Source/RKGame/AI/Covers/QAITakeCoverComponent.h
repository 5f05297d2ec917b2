// UQAITakeCoverComponent: a human AI pawn's use of cover. Each tick on the server it rates a few
// cover points of the combat zone around the pawn (through the pawn's cover-evaluation component)
// against its current target; at the end of a pass the best one becomes the pending cover, and the
// behaviour hears of it (QAIBHE_BetterCoverFound) when the pawn holds none and may take cover. The
// behaviour claims the pending cover, runs to it, holds it for a while and releases it; meanwhile the
// component keeps the times in and out of cover, tells clients whether the pawn runs to cover, and
// moves the eyes of the pawn's vision forward while it hides. Once a second it asks whether the
// target can be reached, which picks the fighting distances a cover must keep.
#pragma once

#include "AI/Covers/QAICoverType.h"
#include "AI/Covers/QCoverEvaluationRecords.h"
#include "AI/Pawns/QInterface_CharacterData.h"
#include "Engine/ActorComponent.h"

class AQPawnAI;
class UQCoverEvaluationComponent;

class UQAITakeCoverComponent : public UActorComponent, public IQInterface_CharacterData
{
    DECLARE_CLASS(UQAITakeCoverComponent, UActorComponent)

public:
    explicit UQAITakeCoverComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // Server: a step of the evaluation pass (a new pass once one finished), then the reachability.
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- the evaluation pass ----
    // A new pass over the combat zone around the pawn (none: the pass finishes at once).
    void StartCoverEvaluation();
    // Rates the next m_numCoverToRatePerTick + 1 points; true while points are left for another tick.
    bool EvaluateCoverStep();
    // Keeps the pass's records; a positive best that is neither current nor pending becomes pending.
    void FinishCoverEvaluation();
    // At most once a second: whether the target can be reached.
    void UpdateTargetReachability();

    // ---- claiming ----
    // The pending cover, claimed, becomes the current one (the old one released); null without a
    // pending cover or when another pawn still holds it.
    FQAICoverPoint* TryOccupyPendingCover();
    // False for none and for a cover another pawn still holds; otherwise the pawn occupies it now.
    bool ClaimCover(FQAICoverPoint* cover);
    // Frees the current cover (when the pawn is its occupant), stops the timer, resets the eyes.
    void ReleaseCover();
    FQAICoverPoint* GetCurrentCover() const { return m_currentCover.Get(); }
    FQAICoverPoint* GetPendingCover() const { return m_pendingCover.Get(); }

    // ---- running to cover and hiding ----
    void OnStartRunningToCover();
    void SetIsRunningToCover(bool isRunningToCover);
    bool IsRunningToCover() const { return m_isRunningToCover; }
    // The animation hears of it (every machine).
    void OnRep_IsRunningToCover();
    // The vision's eyes move forward along the current cover's facing.
    void UpdateCoverVisionOffset();
    void StartCoverTimer();
    bool HasCoverTimerElapsed() const;
    // The pawn began fighting in the open.
    void StampCoverTime();

    // ---- questions of the behaviour ----
    // In combat only: after fighting in the open, once it should reconsider; otherwise always.
    bool CanTakeCover() const;
    // Long enough in the open, or the target cannot be reached (a fresh path search).
    bool ShouldReconsiderCover() const;
    // A full path from the pawn to its current target; false without one.
    bool CanReachTarget() const;
    // The current cover can be used against location and faces it.
    bool IsEffectiveAgainst(const FVector& location) const;
    bool IsFreeOfPendingClaim(const FQAICoverPoint* cover) const { return cover != GetPendingCover(); }
    QE_AICoverType GetActiveInteractionType() const { return m_currentActiveCoverType; }

    void UpdateFromCharacterData(const FQS_CharacterDataTableRow& row) override;
    // The cover part of the pawn's debug data; nothing without the pawn's controller.
    void GetCoverDebugData(FQS_AICoverEvaluationData& outData) const;

    // ---- reflected ----
    AQPawnAI* m_aiPawn = nullptr;
    UQCoverEvaluationComponent* m_coverEvaluationComponent = nullptr;
    FQS_CoverEvaluation m_coverEvaluation;
    float m_coverVisionOffsetMagnitude = 115.0f;

    // ---- from the character data ----
    TArray<FQS_DetailCoverEvaluation> m_lastCoverEvaluationDetails;  // the last finished pass
    float m_combatRangeMinSq = 0.0f;
    float m_combatRangeMaxSq = 0.0f;
    float m_unreachableRangeMinSq = 0.0f;
    float m_unreachableRangeMaxSq = 0.0f;
    float m_minOutOfCoverTime = 0.0f;
    float m_maxCoverTime = 0.0f;
    int32 m_numCoverToRatePerTick = 1;
    float m_combatZoneSearchRadius = 10000.0f;

    // ---- times (world seconds) ----
    float m_coverTimerStart = -3.4028235e38f;      // the cover was reached; unset while not running
    float m_runToCoverStartTime = -3.4028235e38f;  // the pawn last started running to a cover
    float m_coverTimeStamp = -3.4028235e38f;       // the pawn last began fighting in the open
    float m_lastReachabilityCheckTime = -3.4028235e38f;
    bool m_isTargetReachable = false;
    FQAICoverPointRef m_currentCover;  // the cover the pawn holds
    FQAICoverPointRef m_pendingCover;  // the best one found, not claimed yet

    static constexpr float ReachabilityCheckInterval = 1.0f;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;

    bool m_isRunningToCover = false;  // replicated
    QE_AICoverType m_currentActiveCoverType = QE_AICoverType::CoverHorizontal;  // replicated; nothing sets it

private:
    void CacheOwnerData();
    void ClearOwnerData();
    void StopCoverTimer() { m_coverTimerStart = -3.4028235e38f; }
    float GetNow() const;
};
