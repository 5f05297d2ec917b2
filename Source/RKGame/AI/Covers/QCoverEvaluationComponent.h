// UQCoverEvaluationComponent: on a human AI pawn, rates one cover point against the pawn's current
// target: whether the pawn may and can get there without passing its target, whether it lies at a
// fighting distance, how near it is, how well it faces the target and whether the target is seen
// from it. The weights come from the character data; the take-cover component asks.
#pragma once

#include "AI/Covers/QCoverEvaluationRecords.h"
#include "AI/Pawns/QInterface_CharacterData.h"
#include "Engine/ActorComponent.h"

class AActor;
class AQPawnAI;

class UQCoverEvaluationComponent : public UActorComponent, public IQInterface_CharacterData
{
    DECLARE_CLASS(UQCoverEvaluationComponent, UActorComponent)

public:
    explicit UQCoverEvaluationComponent(const FObjectInitializer& init);

    // The cover's rating against the current target, appended to records with its reasons; -1 for a
    // cover that may not be used (and, with no record, without pawn, cover, controller, behaviour
    // component or target). Holding it (currentCover) adds m_ratingCurrentCover.
    float RateCoverPoint(FQAICoverPoint* cover, float minDistSq, float maxDistSq, TArray<FQS_DetailCoverEvaluation>& records,
                         const FQAICoverPoint* currentCover, float eyeForwardOffset);
    // Free for the pawn (an occupant that no longer holds it is dropped), nobody else standing on it,
    // usable, reached on a way that keeps clear of targetLocation, and on a full path.
    bool IsCoverAccessible(FQAICoverPoint* cover, const FVector& targetLocation);
    // Nearness to the pawn, 0 beyond m_maxCoverDistance; -1 without pawn or cover.
    float GetDistanceRating(const FQAICoverPoint* cover) const;
    // How squarely the cover faces targetLocation (horizontally), -1 beyond m_minFacingCos.
    float GetFacingRating(const FQAICoverPoint* cover, const FVector& targetLocation) const;
    // m_ratingTargetVisible when a trace from the eyes in cover first hits the target itself, else -1;
    // 0 when either end is exactly the origin. outTraceStart/outTraceEnd [opt] receive the trace.
    float GetVisibilityRating(const FQAICoverPoint* cover, const AActor* target, float eyeForwardOffset, FVector* outTraceStart = nullptr,
                              FVector* outTraceEnd = nullptr) const;
    void UpdateFromCharacterData(const FQS_CharacterDataTableRow& row) override;

    AQPawnAI* GetPawn() const { return m_pawn; }

    static constexpr float CoverPawnClearance = 50.0f;     // another pawn this near stands on the cover
    static constexpr float CoverEyeHeight = 90.0f;
    static constexpr float TargetAimHeight = 45.0f;
    static constexpr float RecordHeight = 50.0f;

    AQPawnAI* m_pawn = nullptr;
    float m_minTargetClearanceSq = 0.0f;
    float m_ratingTargetVisible = -3.4028235e38f;
    float m_ratingDistToCover = -3.4028235e38f;
    float m_ratingFacingTarget = -3.4028235e38f;
    float m_ratingCurrentCover = -3.4028235e38f;
    float m_minFacingCos = 0.0f;
    float m_maxCoverDistance = 0.0f;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;

private:
    void CachePawn();
    // The controller's current target; null without controller or behaviour component.
    AActor* GetCurrentTarget() const;
};
