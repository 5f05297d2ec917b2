/*
 * Turns one cover point into a single number for the owning pawn. RateCoverPoint finds the target
 * through the pawn's controller, then checks access, range, nearness, facing and visibility in
 * that order and stops at the first refusal, so the record shows how far the cover got. A helper
 * refuses with a negative number and scores with zero or more, which is why a weight below zero
 * would turn a good cover into a refused one.
 */
#include "AI/Covers/QCoverEvaluationComponent.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "Engine/World.h"
#include "Physics/CollisionQueryParams.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(UQCoverEvaluationComponent, "/Script/RKGame", CLASS_None)

UQCoverEvaluationComponent::UQCoverEvaluationComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = false;
    bAutoActivate = true;
}

void UQCoverEvaluationComponent::CachePawn()
{
    m_pawn = Cast<AQPawnAI>(GetOwner());
}

void UQCoverEvaluationComponent::OnRegister()
{
    Super::OnRegister();
    CachePawn();
}

void UQCoverEvaluationComponent::OnUnregister()
{
    Super::OnUnregister();
    m_pawn = nullptr;
}

void UQCoverEvaluationComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    CachePawn();
}

// Without m_pawn there is no target, so RateCoverPoint gives -1 and adds no record until Activate
// or OnRegister caches the pawn again.
void UQCoverEvaluationComponent::Deactivate()
{
    Super::Deactivate();
    m_pawn = nullptr;
}

void UQCoverEvaluationComponent::UpdateFromCharacterData(const FQS_CharacterDataTableRow& row)
{
    m_minTargetClearanceSq = row.m_combatDistanceFallback * row.m_combatDistanceFallback;
    m_ratingTargetVisible = row.m_ratingCoverTargetIsVisible;
    m_ratingDistToCover = row.m_ratingCoverDistToCover;
    m_ratingFacingTarget = row.m_ratingCoverFacingTarget;
    m_ratingCurrentCover = row.m_ratingCoverCurrentCover;
    // The angle counts to either side of the cover's forward: 60 degrees gives 0.5, so a target 45
    // degrees off (0.71) passes and one 70 degrees off (0.34) does not.
    m_minFacingCos = FMath::Cos(FMath::DegreesToRadians(row.m_coverSpotFaceAngle));
    m_maxCoverDistance = row.m_coverDistanceRating;
}

AActor* UQCoverEvaluationComponent::GetCurrentTarget() const
{
    const AQAIController* controller = m_pawn ? m_pawn->GetAIController() : nullptr;
    if (!controller || !controller->GetBehaviorComponent()) return nullptr;
    return controller->GetCurrentTargetActor();
}

float UQCoverEvaluationComponent::RateCoverPoint(FQAICoverPoint* cover, float minDistSq, float maxDistSq, TArray<FQS_DetailCoverEvaluation>& records,
                                                 const FQAICoverPoint* currentCover, float eyeForwardOffset)
{
    const AActor* target = cover ? GetCurrentTarget() : nullptr;
    if (!target) return -1.0f;
    const FVector targetLocation = target->GetActorLocation();

    // This reference and the lambda below point into records, so nothing may be appended before
    // the method returns: growth can move the elements.
    FQS_DetailCoverEvaluation& record = records.Emplace_GetRef();
    record.m_coverLocation = cover->m_location + FVector(0.0f, 0.0f, RecordHeight);
    const auto reject = [&record](const char* reason) {
        record.m_errorString = reason;
        record.m_rating = -1.0f;
        return -1.0f;
    };
    const float bonus = cover == currentCover ? m_ratingCurrentCover : 0.0f;
    if (cover->m_isUnusable) return reject("Not valid");
    if (!IsCoverAccessible(cover, targetLocation)) return reject("Not Accessible");
    const float distSq = FVector::DistSquared(cover->m_location, targetLocation);
    // Both ends count as inside. The negated form also refuses a NaN distance, which a test for
    // being outside would let through.
    if (!(minDistSq <= distSq && distSq <= maxDistSq)) return reject("Not within combat distance");
    const float near = GetDistanceRating(cover);
    if (near < 0.0f) return reject("Path Dist");
    record.m_ratingDistToCover = near;
    const float facing = GetFacingRating(cover, targetLocation);
    if (facing < 0.0f) return reject("Wrong Direction");
    record.m_ratingFacingTarget = facing;
    const float visible = GetVisibilityRating(cover, target, eyeForwardOffset, &record.m_lineTraceStart, &record.m_lineTraceEnd);
    if (visible < 0.0f) return reject("Not Visible");
    record.m_ratingVisibleTarget = visible;
    // With weights of 2 for nearness, 1 for facing and 1 for visibility, a cover 250 away out of
    // 1000 with a facing cosine of 0.8 gets 1.5 + 0.8 + 1 = 3.3. The bonus has no field in the
    // record, so for the held cover the parts and the total differ by it.
    record.m_rating = bonus + near + facing + visible;
    return record.m_rating;
}

bool UQCoverEvaluationComponent::IsCoverAccessible(FQAICoverPoint* cover, const FVector& targetLocation)
{
    if (!cover || !m_pawn) return false;
    // The pawn's own claim does not stand in the way. Another occupant counts only while it
    // confirms that it holds this cover; otherwise its claim is cleared, so merely asking can
    // change the cover point.
    if (AQPawnAI* occupant = cover->m_occupant.Get(); occupant && occupant != m_pawn)
    {
        if (occupant->IsOccupyingCover(*cover)) return false;
        cover->m_occupant.Reset();
    }
    const TArray<AQPawn*> standing = UQKismetFunctionLibrary::GetPawnList(this, cover->m_location, CoverPawnClearance);
    if ((standing.Num() > 0 && standing[0] != m_pawn) || cover->m_isUnusable) return false;
    // the way there must not lead past the target
    const FVector pawnLocation = m_pawn->GetActorLocation();
    // Judges the straight line, not the path: with the pawn at (0,0), the cover at (1000,0) and
    // the target at (500,100), the nearest point is (500,0), 100 away, and a clearance of 200
    // refuses the cover.
    const FVector closest = FMath::ClosestPointOnSegment(targetLocation, cover->m_location, pawnLocation);
    if (FVector::DistSquared(closest, targetLocation) < m_minTargetClearanceSq) return false;
    const AQAIController* controller = m_pawn->GetAIController();
    const UQAIPathFinderComponent* pathFinder = controller ? controller->GetPathFinderComponent() : nullptr;
    return pathFinder && pathFinder->TestPath(pawnLocation, cover->m_location);
}

float UQCoverEvaluationComponent::GetDistanceRating(const FQAICoverPoint* cover) const
{
    if (!m_pawn || !cover) return -1.0f;
    const float distance = FVector::Dist(m_pawn->GetActorLocation(), cover->m_location);
    // a range of 0 (no data) rates nothing rather than dividing by it
    if (!(m_maxCoverDistance > 0.0f) || distance > m_maxCoverDistance) return 0.0f;
    return (1.0f - distance / m_maxCoverDistance) * m_ratingDistToCover;
}

float UQCoverEvaluationComponent::GetFacingRating(const FQAICoverPoint* cover, const FVector& targetLocation) const
{
    if (!cover) return -1.0f;
    // Height is dropped from both directions, so a target above or below is judged by its bearing
    // alone. One straight overhead leaves a zero vector and a cosine of 0.
    const FVector forward = cover->m_rotation.Vector().GetSafeNormal().GetSafeNormal2D();
    const FVector toTarget = (targetLocation - cover->m_location).GetSafeNormal().GetSafeNormal2D();
    const float facingCos = forward | toTarget;
    return facingCos >= m_minFacingCos ? facingCos * m_ratingFacingTarget : -1.0f;
}

float UQCoverEvaluationComponent::GetVisibilityRating(const FQAICoverPoint* cover, const AActor* target, float eyeForwardOffset, FVector* outTraceStart,
                                                      FVector* outTraceEnd) const
{
    const UWorld* world = GetWorld();
    if (!cover || !target || !world) return -1.0f;
    const FVector eye = cover->m_location + FVector(0.0f, 0.0f, CoverEyeHeight) + cover->m_rotation.Vector() * eyeForwardOffset;
    const FVector aim = target->GetActorLocation() + FVector(0.0f, 0.0f, TargetAimHeight);
    if (outTraceStart) *outTraceStart = eye;
    if (outTraceEnd) *outTraceEnd = aim;
    if (eye.IsZero() || aim.IsZero()) return 0.0f;
    FHitResult hit;
    const FCollisionQueryParams params(FName("LineOfSight"), false, m_pawn);
    // A trace that strikes nothing is refused too, so the target must block ECC_Visibility. The
    // pawn is ignored, as its own body could otherwise stop the line.
    if (world->LineTraceSingleByChannel(hit, eye, aim, ECC_Visibility, params) && hit.GetActor() == target) return m_ratingTargetVisible;
    return -1.0f;
}
