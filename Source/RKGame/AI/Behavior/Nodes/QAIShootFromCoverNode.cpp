/*
 * Runs a pawn to a claimed cover point, then alternates ducking and shooting there until the
 * target or the cover fails. EvaluateForExecution does the checks and the claim, and BeginCover
 * sets up the state that Execute then drives tick by tick. m_coverLocation is the phase switch:
 * non-zero while the pawn runs, zero once it has arrived. Behind the cover m_isDucking picks
 * UpdateDucking or UpdateShooting, and both measure their phase from m_phaseStartTime.
 * UpdateShooting counts the shots that UpdateDucking weighs against the reload budget. Execute's
 * aborted and failed exits go through EndCover.
 */
#include "AI/Behavior/Nodes/QAIShootFromCoverNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Covers/QAITakeCoverComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Core/Misc/AssertionMacros.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "RKGameModule.h"
#include "Trait/QTrait_InCover.h"
#include "Weapons/QWeapon.h"

const QAINodeType QAIShootFromCoverNode::s_type = {"QAIShootFromCoverNode", &QAIShootWeaponNode::s_type};

namespace
{
// Below this angle between the pawn's facing and the cover's the pawn meets its cover head-on.
constexpr float CoverFrontReactionDegrees = 15.0f;
}  // namespace

QAIShootFromCoverNode* QAIBuildShootFromCover(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIShootFromCoverNode>(anchor, nodeName);
}

FString QAIShootFromCoverNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Shoot From Cover", m_id);
}

float QAIShootFromCoverNode::GetNow() const
{
    const AQAIController* controller = GetController();
    const UWorld* world = controller ? controller->GetWorld() : nullptr;
    return world ? world->GetTimeSeconds() : 0.0f;
}

UQAITakeCoverComponent* QAIShootFromCoverNode::GetTakeCover() const
{
    const AQPawnAI* pawn = m_pawn.Get();
    return pawn ? pawn->GetTakeCoverComponent() : nullptr;
}

QAINodeResultStatus QAIShootFromCoverNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Evaluate ShootFromCoverNode", STAT_QAIBehEvaluateShootFromCoverNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    if (!ensureMsgf(root != nullptr, "behavior !=NULL")) return QAINRS_Failed;
    const UQAIBehaviorComponent* component = root->m_aiBehaviorComponent;
    AActor* target = m_targetEntry < QAIBBE_COUNT && component ? component->GetBlackboardActor(m_targetEntry) : nullptr;
    if (!target) return QAINRS_Failed;

    AQAIController* controller = GetController();
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    if (!pawn || !pawn->CanAimWithActiveWeapon()) return QAINRS_Failed;
    // BeginCover works on m_pawn, so it has to be set before that call.
    m_pawn = pawn;
    UQAITakeCoverComponent* takeCover = pawn->GetTakeCoverComponent();
    if (!pawn->GetActiveWeapon(QIST_MainHand) || !takeCover) return QAINRS_Failed;

    // A cover already held is kept; the pending one is claimed only without it. The claim comes
    // after the other checks, so an evaluation that fails leaves no newly claimed cover behind.
    if (!takeCover->GetCurrentCover() && !takeCover->TryOccupyPendingCover()) return QAINRS_Failed;
    BeginCover(takeCover->m_currentCover, target);
    return QAINRS_Succeeded;
}

void QAIShootFromCoverNode::BeginCover(const FQAICoverPointRef& cover, AActor* target)
{
    AQPawnAI* pawn = m_pawn.Get();
    const FQAICoverPoint* point = cover.Get();
    // A reference that no longer resolves to a point leaves the node's state unchanged.
    if (!pawn || !point) return;
    if (UQAITakeCoverComponent* takeCover = pawn->GetTakeCoverComponent()) takeCover->OnStartRunningToCover();
    m_shootProcedure.Stop();
    m_coverPoint = cover;
    pawn->SetSpecialAction(QAISA_NoAction);
    m_coverLocation = point->m_location;
    m_target = target;
    // The pawn arrives ducked, so the first phase behind a new cover is a ducked one.
    m_isDucking = true;
    if (AQAIController* controller = GetController()) controller->ClearFocus(EAIFocusPriority::Gameplay);
    if (UQTrait_InCover* trait = QAIShootProcedure::GetInCoverTrait(pawn)) trait->FinishTraitIfRunning();
    // on the way the pawn passes through players (overlap only) and does not steer around others
    pawn->SetPawnCollision(true, false);
    pawn->DisableAvoidanceOnPawn();
}

// Without a pawn there is no cover or collision to give back, but the procedures are still stopped
// and the focus and cover reference cleared.
void QAIShootFromCoverNode::EndCover()
{
    if (AQPawnAI* pawn = m_pawn.Get())
    {
        if (UQAITakeCoverComponent* takeCover = pawn->GetTakeCoverComponent())
        {
            takeCover->ReleaseCover();
            takeCover->SetIsRunningToCover(false);
        }
        pawn->SetSpecialAction(QAISA_NoAction);
        pawn->SetPawnCollision(true, true);
        pawn->EnableAvoidanceOnPawn();
        if (UQTrait_InCover* trait = QAIShootProcedure::GetInCoverTrait(pawn)) trait->FinishTraitIfRunning();
    }
    m_gotoProcedure.Stop(false);
    m_shootProcedure.Stop();
    // The reload is stopped through the procedure's own pawn, so this does not depend on m_pawn
    // still being valid.
    if (AQPawnAI* reloading = m_reloadProcedure.GetPawn()) reloading->StopAIReload();
    m_reloadProcedure.m_isActive = false;
    if (AQAIController* controller = GetController()) controller->ClearFocus(EAIFocusPriority::Gameplay);
    m_coverPoint.Reset();
}

bool QAIShootFromCoverNode::CheckCover()
{
    UQAITakeCoverComponent* takeCover = GetTakeCover();
    AActor* target = m_target.Get();
    if (!takeCover || !target) return false;
    const FVector targetLocation = target->GetActorLocation();
    // Tested before the timer, so a cover that stops protecting ends the node at once, even while
    // the pawn is still running to it.
    if (!takeCover->IsEffectiveAgainst(targetLocation)) return false;
    if (!takeCover->HasCoverTimerElapsed()) return true;
    // the cover time is over: a target that can be reached is fought in the open instead
    if (m_gotoProcedure.FindPath(targetLocation)) return false;
    // The claim changes the component's current cover, which BeginCover then reads. That makes
    // m_coverLocation non-zero again, so Execute starts the run in the same tick. Without a better
    // cover the pawn stays where it is and the result is still true.
    if (takeCover->IsFreeOfPendingClaim(m_coverPoint.Get()) && takeCover->TryOccupyPendingCover()) BeginCover(takeCover->m_currentCover, target);
    return true;
}

void QAIShootFromCoverNode::StartCoverReaction()
{
    AQPawnAI* pawn = m_pawn.Get();
    UQTrait_InCover* trait = QAIShootProcedure::GetInCoverTrait(pawn);
    // A reaction already running is left alone, and the phase time with it.
    if (!pawn || !trait || trait->IsTraitRunning()) return;
    const UQAITakeCoverComponent* takeCover = pawn->GetTakeCoverComponent();
    const FQAICoverPoint* cover = takeCover ? takeCover->GetCurrentCover() : nullptr;
    if (!m_target.IsValid() || !cover) return;
    const FVector coverFacing = cover->m_rotation.Vector().GetSafeNormal();
    // Rounding can push the dot product of two unit vectors slightly past 1, where the arc cosine
    // is undefined.
    const float dot = FMath::Clamp(FVector::DotProduct(pawn->GetActorForwardVector(), coverFacing), -1.0f, 1.0f);
    const float angle = FMath::RadiansToDegrees(FMath::Acos(dot));
    QE_ReactToCover state = QRTC_FromFront;
    // The angle is unsigned, 0 to 180, so the side comes from the right vector. A pawn facing
    // (1,0,0) with its right at (0,1,0) and a cover facing (0,1,0) gets a dot of 0, an angle of 90
    // and QRTC_FromRight. A cover facing exactly backwards gives 180 and a right dot of 0, which
    // counts as QRTC_FromLeft.
    if (FMath::Abs(angle) >= CoverFrontReactionDegrees)
        state = FVector::DotProduct(pawn->GetActorRightVector(), coverFacing) > 0.0f ? QRTC_FromRight : QRTC_FromLeft;
    trait->StartCoverReaction(state, true, angle);
    // The ducked phase counts from here, not from the start of the run: arriving at 100 s with a
    // m_stayDuckedTime of 5, the pawn stands up once the time is past 105 s.
    m_phaseStartTime = GetNow();
}

void QAIShootFromCoverNode::UpdateDucking()
{
    AQPawnAI* pawn = m_pawn.Get();
    if (!ensureMsgf(pawn != nullptr, "m_pawn.Get() != nullptr")) return;
    // a budget below one (from the data) is none, as for every other shooter
    const int32 budget = m_reloadProcedure.m_shotsPerReload;
    // With a budget of 30 the 30th shot already triggers the reload. The return below skips the
    // phase timer, so a pawn with a spent budget does not stand up; if it still moves, the next
    // tick tries again.
    if (budget > 0 && pawn->GetShotsFiredWithoutReload() >= budget)
    {
        // the reload waits until the pawn stands still behind its cover
        StartReloadStandingStill(pawn);
        return;
    }
    const float now = GetNow();
    if (now - m_phaseStartTime > m_stayDuckedTime)
    {
        m_isDucking = false;
        if (UQTrait_InCover* trait = QAIShootProcedure::GetInCoverTrait(pawn)) trait->UpdateCover(false);
        m_phaseStartTime = now;
    }
}

void QAIShootFromCoverNode::UpdateShooting(float deltaTime)
{
    AQPawnAI* pawn = m_pawn.Get();
    if (!ensureMsgf(m_pawn.IsValid(), "m_pawn.IsValid()")) return;
    AActor* target = m_target.Get();
    FQAITarget* record = GetTargetRecord();
    // The aim is updated before the early returns below, so it follows the target during a burst
    // too.
    m_shootProcedure.UpdateAim(pawn, target, record);
    // Because a firing weapon returns before the timer is read, the open phase can last longer
    // than m_stayInOpenTime.
    const AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand);
    // a burst still firing holds the switch to ducking
    if (weapon && weapon->IsShooting()) return;
    const float now = GetNow();
    if (now - m_phaseStartTime > m_stayInOpenTime)
    {
        m_isDucking = true;
        if (UQTrait_InCover* trait = QAIShootProcedure::GetInCoverTrait(pawn)) trait->UpdateCover(true);
        m_phaseStartTime = now;
        return;
    }
    int32 shots = 0;
    // A burst is tried only when the shot delay has run out, and shots count towards the reload
    // budget only when one was really fired.
    if (m_shootProcedure.TickShotDelay(pawn, deltaTime) && m_shootProcedure.FireBurst(pawn, target, record, shots))
        pawn->AddShotsFiredWithoutReload(shots);
}

QAINodeResultStatus QAIShootFromCoverNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Execute ShootFromCoverNode", STAT_QAIBehExecuteShootFromCoverNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted)
    {
        EndCover();
        return QAINRS_Aborted;
    }
    AQAIController* controller = GetController();
    if (!m_target.IsValid() || !controller || !m_pawn.IsValid())
    {
        EndCover();
        return QAINRS_Failed;
    }
    // A shot delay left over from an earlier run of the node must not hold back the first burst.
    if (updateType == QAIUT_FirstUpdate) m_shootProcedure.m_shotDelay = -1.0f;
    // A running reload holds the whole node: target, cover and movement are not checked again
    // until it ends.
    if (const AQPawnAI* reloading = m_reloadProcedure.GetPawn(); reloading && reloading->m_isAIReloading) return QAINRS_Pending;
    m_reloadProcedure.m_isActive = false;
    // CheckTarget goes first, so the path search and cover change in CheckCover happen only for a
    // target that can still be fought.
    if (!CheckTarget() || !CheckCover())
    {
        EndCover();
        return QAINRS_Failed;
    }

    AQPawnAI* pawn = m_pawn.Get();
    if (m_coverLocation.IsZero())
    {
        if (UQAITakeCoverComponent* takeCover = pawn->GetTakeCoverComponent())
        {
            takeCover->StartCoverTimer();
            takeCover->SetIsRunningToCover(false);
        }
        // The pawn faces the place where the target was last sensed, not its actual position, so a
        // hidden target does not give away its movement through the pawn's gaze.
        if (pawn->m_tempNotRotateTowardsTargetShooting) controller->ClearFocus(EAIFocusPriority::Gameplay);
        else if (const FQAITarget* record = GetTargetRecord()) controller->SetFocalPoint(record->GetLastSensedLocation(), EAIFocusPriority::Gameplay);
        if (m_isDucking) UpdateDucking();
        else UpdateShooting(deltaTime);
        return QAINRS_Pending;
    }

    if (m_interactionProcedure.ShouldFindNewInteraction()) m_interactionProcedure.CheckForInteractions();
    bool reached = false;
    // A path that cannot be followed ends the node, and EndCover frees the cover point the pawn
    // could not reach.
    if (!m_gotoProcedure.FollowPath(deltaTime, QAIMVM_InCombat, &m_coverLocation, reached, nullptr, false, false, false))
    {
        EndCover();
        return QAINRS_Failed;
    }
    if (reached)
    {
        StartCoverReaction();
        // From the next tick on Execute takes the branch above instead of following the path.
        m_coverLocation = FVector::ZeroVector;
    }
    return QAINRS_Pending;
}
