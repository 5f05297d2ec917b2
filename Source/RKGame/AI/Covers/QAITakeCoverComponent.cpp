/*
 * Finds cover for an AI pawn and keeps track of the cover it holds. On the server each tick rates
 * a slice of the nearby combat zone's cover points; a finished pass stores its best point as the
 * pending cover and may tell the behaviour component. TryOccupyPendingCover then turns the pending
 * cover into the current one, and OnStartRunningToCover has to follow that claim, because the
 * vision offset is taken from the current cover. The run start, the cover time stamp and the cover
 * timer together decide when cover may be taken again. Clients receive just the running flag and
 * the active cover type.
 */
#include "AI/Covers/QAITakeCoverComponent.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Covers/QCoverEvaluationComponent.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/Targets/QAITarget.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "Net/UnrealNetwork.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAITakeCoverComponent, "/Script/RKGame", CLASS_None)

namespace
{
// Marks a time as not set. It is compared for exact equality, so a field has to be given this very
// value to count as unset.
constexpr float TakeCoverUnsetTime = -3.4028235e38f;
}

UQAITakeCoverComponent::UQAITakeCoverComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    bAutoActivate = true;
    bReplicates = true;
}

void UQAITakeCoverComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQAITakeCoverComponent;
    c.Property("m_aiPawn", &T::m_aiPawn, CPF_Transient);
    c.Property("m_coverEvaluationComponent", &T::m_coverEvaluationComponent, CPF_InstancedReference);
    c.Property("m_coverEvaluation", &T::m_coverEvaluation, CPF_Transient);
    c.Property("m_coverVisionOffsetMagnitude", &T::m_coverVisionOffsetMagnitude, CPF_Edit | CPF_BlueprintVisible);
    // The notify passes the flag to the animation on clients; the server gets no notify for its
    // own write, so SetIsRunningToCover calls the same function by hand.
    c.Property("m_isRunningToCover", &T::m_isRunningToCover, CPF_Net).RepNotify("OnRep_IsRunningToCover");
    c.Property("m_currentActiveCoverType", &T::m_currentActiveCoverType, CPF_Net);
    c.Function("OnRep_IsRunningToCover", &T::OnRep_IsRunningToCover);
    c.Function("GetActiveInteractionType", &T::GetActiveInteractionType, FUNC_BlueprintCallable);
}

void UQAITakeCoverComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UQAITakeCoverComponent, m_isRunningToCover);
    DOREPLIFETIME(UQAITakeCoverComponent, m_currentActiveCoverType);
}

// ---- owner -----------------------------------------------------------------------------------------

void UQAITakeCoverComponent::CacheOwnerData()
{
    // Run on registration and again on activation, because Deactivate clears both pointers. An
    // owner that is no AQPawnAI leaves them null, and the methods using them then find no
    // controller, zone or rating.
    m_aiPawn = Cast<AQPawnAI>(GetOwner());
    m_coverEvaluationComponent = m_aiPawn ? m_aiPawn->FindComponentByClass<UQCoverEvaluationComponent>() : nullptr;
    if (!m_aiPawn) UE_LOG(LogQAI, Warning, "UQAITakeCoverComponent::OnRegister() - Owning pawn is NULL");
}

void UQAITakeCoverComponent::ClearOwnerData()
{
    m_aiPawn = nullptr;
    m_coverEvaluationComponent = nullptr;
    // With no pawn nothing can be reached, so the next evaluation starts with the
    // unreachable-target range until a new check says otherwise.
    m_isTargetReachable = false;
}

void UQAITakeCoverComponent::OnRegister()
{
    Super::OnRegister();
    CacheOwnerData();
}

void UQAITakeCoverComponent::OnUnregister()
{
    Super::OnUnregister();
    ClearOwnerData();
}

void UQAITakeCoverComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    CacheOwnerData();
}

void UQAITakeCoverComponent::Deactivate()
{
    Super::Deactivate();
    ClearOwnerData();
}

float UQAITakeCoverComponent::GetNow() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0f;
}

void UQAITakeCoverComponent::UpdateFromCharacterData(const FQS_CharacterDataTableRow& row)
{
    // The distances are squared once here because RateCoverPoint takes squared bounds: a row value
    // of 500 is kept as 250000.
    m_combatRangeMinSq = row.m_combatDistanceCoverMin * row.m_combatDistanceCoverMin;
    m_combatRangeMaxSq = row.m_combatDistanceCoverMax * row.m_combatDistanceCoverMax;
    m_unreachableRangeMinSq = row.m_minCoverCombatDistanceCantReachTarget * row.m_minCoverCombatDistanceCantReachTarget;
    m_unreachableRangeMaxSq = row.m_maxCoverCombatDistanceCantReachTarget * row.m_maxCoverCombatDistanceCantReachTarget;
    m_minOutOfCoverTime = row.m_minOutOfCoverTime;
    m_maxCoverTime = row.m_maxCoverTime;
    // a negative budget would never let a pass move on
    m_numCoverToRatePerTick = FMath::Max(row.m_numCoverToRatePerTick, 0);
    m_combatZoneSearchRadius = row.m_combatZoneSearchRadius;
}

// ---- the evaluation pass ---------------------------------------------------------------------------

void UQAITakeCoverComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // the evaluation needs the controller and the AI world, which only the server has
    const AActor* owner = GetOwner();
    if (!owner || !owner->HasAuthority()) return;
    // A pass that ends, or has no zone, is replaced in the same tick, but its first points are
    // rated in the next one. While no zone is found, the search therefore repeats every tick.
    if (IsActive() && !EvaluateCoverStep()) StartCoverEvaluation();
    UpdateTargetReachability();
}

void UQAITakeCoverComponent::StartCoverEvaluation()
{
    m_coverEvaluation = FQS_CoverEvaluation();
    const AQAIWorld* aiWorld = m_aiPawn ? AQAIWorld::GetInstance(this) : nullptr;
    // The zone is chosen from the pawn's position at the start of the pass and stays the same
    // until the pass ends, even if the pawn moves away meanwhile.
    if (aiWorld) m_coverEvaluation.m_combatZoneEval = aiWorld->FindCombatZone(m_aiPawn->GetActorLocation(), m_combatZoneSearchRadius);
}

// Rates the next slice of cover points and returns true while points are left for a later tick.
// False means the pass is over or there was no zone, and asks the caller to start a new one.
bool UQAITakeCoverComponent::EvaluateCoverStep()
{
    AQAICombatZone* zone = m_coverEvaluation.m_combatZoneEval.Get();
    if (!zone) return false;
    const bool reachable = m_isTargetReachable;
    // A target that can't be reached on foot gets its own distance band. The flag is the cached
    // answer of UpdateTargetReachability, so no path is tested here.
    const float minDistSq = reachable ? m_combatRangeMinSq : m_unreachableRangeMinSq;
    const float maxDistSq = reachable ? m_combatRangeMaxSq : m_unreachableRangeMaxSq;
    const FQAICoverPoint* current = GetCurrentCover();
    const int32 start = m_coverEvaluation.m_lastCoverPointIndex;
    for (int32 index = start; index < zone->GetCoverPointCount(); ++index)
    {
        // The saved index is the first unrated point, so nothing is rated twice. With a budget of
        // 3 and a start of 10, points 10 to 13 are rated and the next tick resumes at 14; a budget
        // of 0 still advances one point per tick.
        if (index - start > m_numCoverToRatePerTick)
        {
            m_coverEvaluation.m_lastCoverPointIndex = index;
            return true;
        }
        FQAICoverPoint* cover = &zone->m_coverPoints[index];
        // Without an evaluation component each point gets -1, which FinishCoverEvaluation refuses,
        // so no cover is ever proposed.
        const float rating = m_coverEvaluationComponent
                                 ? m_coverEvaluationComponent->RateCoverPoint(cover, minDistSq, maxDistSq, m_coverEvaluation.m_details, current,
                                                                              m_coverVisionOffsetMagnitude)
                                 : -1.0f;
        // Strictly greater, so of equally rated points the one with the lowest index wins.
        if (rating > m_coverEvaluation.m_highestRating)
        {
            m_coverEvaluation.m_highestRating = rating;
            m_coverEvaluation.m_bestCover = zone->GetCoverPointRef(index);
        }
    }
    FinishCoverEvaluation();
    return false;
}

void UQAITakeCoverComponent::FinishCoverEvaluation()
{
    m_lastCoverEvaluationDetails = m_coverEvaluation.m_details;
    const FQAICoverPointRef& best = m_coverEvaluation.m_bestCover;
    // Only a rating above zero counts, and a point already held or pending is no news, so the same
    // result pass after pass does not trigger the event again. An earlier pending cover stays when
    // a pass finds nothing better.
    if (!(m_coverEvaluation.m_highestRating > 0.0f) || !best.IsSet() || best == m_currentCover || best == m_pendingCover) return;
    m_pendingCover = best;
    // The pending cover is stored before this test on purpose of order: an AI already in cover, or
    // not allowed to take any, gets no event but can still claim the point later through
    // TryOccupyPendingCover.
    if (GetCurrentCover() || !CanTakeCover()) return;
    const AQAIController* controller = m_aiPawn ? m_aiPawn->GetAIController() : nullptr;
    if (UQAIBehaviorComponent* behavior = controller ? controller->GetBehaviorComponent() : nullptr) behavior->TriggerBehaviorEvent(QAIBHE_BetterCoverFound);
}

void UQAITakeCoverComponent::UpdateTargetReachability()
{
    const float now = GetNow();
    // The path test runs at most once per interval; between checks the evaluation works with the
    // last answer.
    if (!(now - m_lastReachabilityCheckTime > ReachabilityCheckInterval)) return;
    m_isTargetReachable = CanReachTarget();
    m_lastReachabilityCheckTime = now;
}

// ---- claiming --------------------------------------------------------------------------------------

FQAICoverPoint* UQAITakeCoverComponent::TryOccupyPendingCover()
{
    FQAICoverPoint* pending = GetPendingCover();
    // A failed claim changes nothing: the current cover is kept and the pending one stays pending.
    if (!pending || !ClaimCover(pending)) return nullptr;
    const FQAICoverPointRef claimed = m_pendingCover;
    // the old cover goes first: releasing the claimed one would free it again
    if (!(claimed == m_currentCover)) ReleaseCover();
    m_currentCover = claimed;
    // Needed for a claim of the cover already held: ReleaseCover, which also stops the timer, was
    // skipped then, and the old hiding time would run on.
    StopCoverTimer();
    m_pendingCover.Reset();
    return pending;
}

bool UQAITakeCoverComponent::ClaimCover(FQAICoverPoint* cover)
{
    if (!cover) return false;
    AQPawnAI* occupant = cover->m_occupant.Get();
    // The mark alone does not block. Another pawn must still confirm that it occupies this point,
    // so a mark left behind by a pawn that has moved on is simply overwritten.
    if (occupant && occupant != m_aiPawn && occupant->IsOccupyingCover(*cover)) return false;
    cover->m_occupant = m_aiPawn;
    cover->m_occupiedSinceTime = GetNow();
    return true;
}

void UQAITakeCoverComponent::ReleaseCover()
{
    // Another pawn may have taken the point over through ClaimCover, so the mark is cleared only
    // while it still names this pawn.
    if (FQAICoverPoint* current = GetCurrentCover(); current && current->m_occupant.Get() == m_aiPawn)
    {
        current->m_occupant.Reset();
        current->m_occupiedSinceTime = 0.0f;
    }
    m_currentCover.Reset();
    StopCoverTimer();
    const AQAIController* controller = m_aiPawn ? m_aiPawn->GetAIController() : nullptr;
    // Undoes UpdateCoverVisionOffset; otherwise the pawn would go on seeing from a shifted point
    // after leaving its cover.
    if (UQAISensorVisionComponent* vision = controller ? controller->m_sensorVisionComponent : nullptr) vision->m_visionOffset = FVector::ZeroVector;
}

// ---- running to cover and hiding -------------------------------------------------------------------

void UQAITakeCoverComponent::OnStartRunningToCover()
{
    // A run start at or after the last cover time stamp means that the AI is in its cover phase;
    // CanTakeCover and the debug data compare the two.
    m_runToCoverStartTime = GetNow();
    SetIsRunningToCover(true);
    UpdateCoverVisionOffset();
}

void UQAITakeCoverComponent::SetIsRunningToCover(bool isRunningToCover)
{
    if (m_isRunningToCover == isRunningToCover) return;
    m_isRunningToCover = isRunningToCover;
    OnRep_IsRunningToCover();
}

void UQAITakeCoverComponent::OnRep_IsRunningToCover()
{
    // The owner is cast anew instead of using m_aiPawn, which is null while the component is
    // deactivated.
    const AQPawnAI* pawn = Cast<AQPawnAI>(GetOwner());
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    if (UQAnimGraphInstance* anim = mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr) anim->OnRunToCoverStateChanged(m_isRunningToCover);
}

void UQAITakeCoverComponent::UpdateCoverVisionOffset()
{
    const FQAICoverPoint* current = GetCurrentCover();
    const AQAIController* controller = m_aiPawn ? m_aiPawn->GetAIController() : nullptr;
    UQAISensorVisionComponent* vision = controller ? controller->m_sensorVisionComponent : nullptr;
    if (!current || !vision) return;
    // The rotation gives a unit vector, so a yaw of 90 degrees and a magnitude of 50 shift the
    // vision by (0, 50, 0). RateCoverPoint is given the same magnitude.
    vision->m_visionOffset = current->m_rotation.Vector() * m_coverVisionOffsetMagnitude;
}

void UQAITakeCoverComponent::StartCoverTimer()
{
    // Repeated calls keep the first start, so calling this again while hiding does not prolong the
    // stay.
    if (m_coverTimerStart == TakeCoverUnsetTime) m_coverTimerStart = GetNow();
}

bool UQAITakeCoverComponent::HasCoverTimerElapsed() const
{
    // The unset test must come first: subtracting the lowest float would give a huge time and
    // report an elapsed timer that never ran. Started at 100 with a maximum of 8, it has elapsed
    // only after 108.
    return m_coverTimerStart != TakeCoverUnsetTime && GetNow() - m_coverTimerStart > m_maxCoverTime;
}

void UQAITakeCoverComponent::StampCoverTime()
{
    m_coverTimeStamp = GetNow();
}

// ---- questions of the behaviour --------------------------------------------------------------------

bool UQAITakeCoverComponent::CanTakeCover() const
{
    if (!m_aiPawn || m_aiPawn->GetStance() != QAIS_InCombat) return false;
    // With a run start of 50, a stamp of 58 and a minimum of 5 seconds out of cover, cover is
    // allowed again after 63, or sooner if the target can't be reached. A new run at 70 is later
    // than the stamp, so the answer is true at once.
    return m_coverTimeStamp > m_runToCoverStartTime ? ShouldReconsiderCover() : true;
}

bool UQAITakeCoverComponent::ShouldReconsiderCover() const
{
    // The time is compared first, so the uncached path test runs only during the minimum time out
    // of cover.
    if (GetNow() - m_coverTimeStamp > m_minOutOfCoverTime) return true;
    return !CanReachTarget();
}

bool UQAITakeCoverComponent::CanReachTarget() const
{
    const AQAIController* controller = m_aiPawn ? m_aiPawn->GetAIController() : nullptr;
    const AActor* target = controller ? controller->GetCurrentTargetActor() : nullptr;
    const UQAIPathFinderComponent* pathFinder = controller ? controller->GetPathFinderComponent() : nullptr;
    // A missing controller, target or path finder counts as unreachable, so an AI without a target
    // also uses the unreachable-target range.
    return target && pathFinder && pathFinder->TestPath(m_aiPawn->GetActorLocation(), target->GetActorLocation());
}

bool UQAITakeCoverComponent::IsEffectiveAgainst(const FVector& location) const
{
    FQAICoverPoint* current = GetCurrentCover();
    return current && m_coverEvaluationComponent && m_coverEvaluationComponent->IsCoverAccessible(current, location) &&
           m_coverEvaluationComponent->GetFacingRating(current, location) >= 0.0f;
}

void UQAITakeCoverComponent::GetCoverDebugData(FQS_AICoverEvaluationData& outData) const
{
    const AQAIController* controller = m_aiPawn ? m_aiPawn->GetAIController() : nullptr;
    // Without a controller outData keeps whatever the caller put in.
    if (!controller) return;
    const float now = GetNow();
    outData.m_isAllowedToEnterCover = CanTakeCover();
    outData.m_isTargetConsideredVisible = false;
    if (AActor* target = controller->GetCurrentTargetActor())
    {
        UQAITargetListComponent* targets = controller->GetTargetListComponent();
        const FQAITarget* entry = targets ? targets->GetTargetByActorSearch(target) : nullptr;
        outData.m_isTargetConsideredVisible = entry && entry->m_isSpotted;
    }
    outData.m_isInCombatBehavior = m_aiPawn->GetStance() == QAIS_InCombat;
    outData.m_isInCoverBehavior = m_coverTimeStamp < m_runToCoverStartTime;
    outData.m_hasReachedCover = m_coverTimerStart > 0.0f;
    // Stays at the unset value outside combat, and in the cover phase until the cover timer
    // starts.
    outData.m_timeLeftInBhv = TakeCoverUnsetTime;
    if (outData.m_isInCombatBehavior)
    {
        // With a minimum of 5, a stamp of 58 and a time of 60, 3 seconds are left; the value turns
        // negative once the time is over.
        if (!outData.m_isInCoverBehavior) outData.m_timeLeftInBhv = m_minOutOfCoverTime - (now - m_coverTimeStamp);
        else if (m_coverTimerStart != TakeCoverUnsetTime) outData.m_timeLeftInBhv = m_maxCoverTime - (now - m_coverTimerStart);
    }
    const FQAICoverPoint* current = GetCurrentCover();
    const FQAICoverPoint* pending = GetPendingCover();
    outData.m_currentCoverLocation = current ? current->m_location : FVector::ZeroVector;
    outData.m_highestRatedCoverLocation = pending ? pending->m_location : FVector::ZeroVector;
    // These details come from the last finished pass, not from the one in progress.
    outData.m_coverEvaluationDetails = m_lastCoverEvaluationDetails;
}
