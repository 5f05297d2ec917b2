/*
 * Runs charging agents as behaviour nodes: an evaluation picks the target from the blackboard and
 * puts the pawn into its charge, then Execute steers it one step per update until a result ends
 * the node. The base evaluation waits for a path query, while the stomper asks its component and
 * answers at once. StartCharge and EndCharge form a pair around the run, and EndCharge is virtual
 * so that the stomper can undo its own state too. The suicider reuses the base step, UpdateCharge,
 * and turns its end into a burst; the stomper steers by itself and ends in a melee attack.
 */
#include "AI/Behavior/Nodes/QAIChargeNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Components/QAIStomperComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "RKGameModule.h"
#include "Trait/QTrait_Suicide.h"
#include "Weapons/QWeapon.h"

// Each descriptor holds the address of its parent's, which gives the chain from a node type up to
// its bases. Only addresses are taken, so the order in which these objects are initialised does
// not matter.
const QAINodeType QAIChargeNode::s_type = {"QAIChargeNode", &QAIProceduralActionNode::s_type};
const QAINodeType QAISuiciderChargeNode::s_type = {"QAISuiciderChargeNode", &QAIChargeNode::s_type};
const QAINodeType QAIStomperChargeNode::s_type = {"QAIStomperChargeNode", &QAIChargeNode::s_type};

QAISuiciderChargeNode* QAIBuildSuiciderCharge(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAISuiciderChargeNode>(anchor, nodeName);
}

QAIStomperChargeNode* QAIBuildStomperCharge(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIStomperChargeNode>(anchor, nodeName);
}

namespace
{
// The distance from point to the nearest body of actor that blocks channel; -1 without one.
float ChargeDistanceToCollision(const AActor* actor, const FVector& point, ECollisionChannel channel)
{
    // The -1 doubles as "none found yet", so the first usable distance is taken whatever its size.
    float best = -1.0f;
    TArray<UPrimitiveComponent*> primitives;
    actor->GetComponents(primitives);
    for (const UPrimitiveComponent* primitive : primitives)
    {
        if (!primitive || !primitive->IsRegistered() || !primitive->IsCollisionEnabled()) continue;
        if (primitive->GetCollisionResponseToChannel(channel) != ECR_Block) continue;
        FVector closest;
        const float distance = primitive->GetDistanceToCollision(point, closest);
        // Negative results are no distance and are passed over: measurements of 300, -1 and 120
        // give 120.
        if (distance >= 0.0f && (best < 0.0f || distance < best)) best = distance;
    }
    return best;
}
}  // namespace

// ---- the charge ------------------------------------------------------------------------------------

void QAIChargeNode::InitializeTree()
{
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    const UQAIBehaviorComponent* behavior = root ? root->m_aiBehaviorComponent : nullptr;
    AQAIController* ctrl = behavior ? Cast<AQAIController>(behavior->GetOwner()) : nullptr;
    // a tree without its agent reports it; the node then fails instead of taking the server down
    if (ensureMsgf(root != nullptr, "behavior !=NULL")) ensureMsgf(ctrl != nullptr, "ctrl !=NULL");
    // Done even with a null controller, so that the node and its go-to procedure agree on having
    // none, and before the base class initialises the rest.
    BindToController(ctrl);
    QAINode::InitializeTree();
}

void QAIChargeNode::BindToController(AQAIController* controller)
{
    // The node and its procedure must share one controller: the node reads the pawn from its own,
    // and the procedure moves through the one bound here.
    QAIProceduralActionNode::BindToController(controller);
    m_gotoProcedure.Bind(controller);
}

FString QAIChargeNode::GetDebugName() const
{
    return FString::Printf("Charge Node (%u)", static_cast<uint32>(m_id));
}

QAIProcedure* QAIChargeNode::GetProcedure(int32 index) const
{
    // The interface is const but hands out a procedure that can be changed, hence the cast.
    if (index == 0) return &const_cast<QAIChargeNode*>(this)->m_gotoProcedure;
    ensureMsgf(false, "false");
    return nullptr;
}

float QAIChargeNode::GetWorldTime() const
{
    const AQAIController* controller = GetController();
    const UWorld* world = controller ? controller->GetWorld() : nullptr;
    // Without a world the time is 0, so an interval check against a stamp of 0 does not pass.
    return world ? world->GetTimeSeconds() : 0.0f;
}

bool QAIChargeNode::IsTargetRecordInvalid() const
{
    const AQAIController* controller = GetController();
    const UQAIBehaviorComponent* component = controller ? controller->GetBehaviorComponent() : nullptr;
    UQAITargetListComponent* targets = component ? component->GetTargetList() : nullptr;
    const FQAITarget* record = targets ? targets->GetTargetByActorSearch(m_target.Get()) : nullptr;
    // Only a record that exists and is not valid ends the run. A target with no record, or an
    // agent with no target list, counts as not invalid.
    return record && !record->IsValidTarget();
}

QAINodeResultStatus QAIChargeNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Evaluate ChargeNode", STAT_QAIBehEvaluateChargeNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted)
    {
        // A query may still be running when the evaluation is aborted, and its answer is no longer
        // wanted.
        m_gotoProcedure.CancelQuery();
        return QAINRS_Aborted;
    }
    if (updateType == QAIUT_FirstUpdate)
    {
        const QAIActiveBehaviorNode* root = GetRootBehavior();
        const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
        // The default entry, QAIBBE_COUNT, lies past the last blackboard entry, so a node whose
        // target entry was not set fails here without a lookup.
        AActor* actor = m_targetEntry < QAIBBE_COUNT && component ? component->GetBlackboardActor(m_targetEntry) : nullptr;
        if (!actor) return QAINRS_Failed;
        // Held apart from m_target until the query succeeds, so a failed search leaves the earlier
        // target as it was.
        m_pendingTarget = actor;
        return m_gotoProcedure.FindPath(actor->GetActorLocation()) ? QAINRS_Pending : QAINRS_Failed;
    }
    bool found = false;
    // Later updates only poll. Pending is returned until the query has an answer, and found is
    // read only after that.
    if (!m_gotoProcedure.PollPathQuery(found)) return QAINRS_Pending;
    // the path only proves the target can be reached: the run itself follows none
    if (!found || !m_gotoProcedure.StartFollowing(false)) return QAINRS_Failed;
    m_target = m_pendingTarget;
    AQAIController* controller = GetController();
    // The pawn is put into its charge already here, before Execute takes its first step.
    StartCharge(controller ? controller->GetPawnAI() : nullptr, m_target.Get());
    return QAINRS_Succeeded;
}

void QAIChargeNode::StartExecution(UQAIBehaviorComponent* component)
{
    m_executionUpdateType = QAIUT_FirstUpdate;
    // A zero direction is the sign for homing on the target, so clearing it makes each execution
    // begin without a forward run.
    m_chargeDirection = FVector::ZeroVector;
    m_chargeStartLocation = FVector::ZeroVector;
    m_lastForwardCheckTime = 0.0f;
}

void QAIChargeNode::StartCharge(AQPawnAI* pawn, AActor* target)
{
    AQAIController* controller = GetController();
    if (!controller) return;
    if (!ensureMsgf(pawn != nullptr, "currentActor != NULL")) return;
    // The charging flag and the avoidance switched here are what EndCharge sets back, so each way
    // out of a run has to reach it.
    pawn->SetIsCharging(true);
    // the pawn keeps looking where the target stood when the run began
    controller->SetFocalPoint(target ? target->GetActorLocation() : FVector::ZeroVector, EAIFocusPriority::Gameplay);
    pawn->DisableAvoidanceOnPawn();
}

void QAIChargeNode::EndCharge()
{
    // Without a controller there is no pawn to reach, so the call does nothing. The overrides and
    // Execute rely on that and call it without checking first.
    AQAIController* controller = GetController();
    if (!controller) return;
    m_gotoProcedure.Stop(false);
    if (AQPawnAI* pawn = controller->GetPawnAI())
    {
        pawn->EnableAvoidanceOnPawn();
        pawn->SetIsCharging(false);
    }
    if (UQAIBehaviorComponent* component = controller->GetBehaviorComponent()) component->StopAIActivity();
}

QAINodeResultStatus QAIChargeNode::UpdateCharge(float deltaTime, AQPawnAI* pawn, AActor* target)
{
    if (!pawn || !target) return QAINRS_Failed;
    const FVector toTarget = target->GetActorLocation() - pawn->GetActorLocation();
    // Asked on every step, also during a forward run: a later yes takes the pawn's facing and
    // location anew.
    if (ShouldStartForwardCharge(pawn, target, toTarget))
    {
        m_chargeDirection = pawn->GetActorForwardVector();
        m_chargeStartLocation = pawn->GetActorLocation();
        pawn->OnStartedChargingBlindlyForward();
    }
    // Tested before the move, so a run that is over takes no further step. In the base class both
    // hooks answer false, so a plain charge does not get past homing.
    if (!m_chargeDirection.IsZero() && IsForwardChargeOver(pawn, target)) return QAINRS_Succeeded;
    // While homing, the direction is worked out again on each step and so follows a moving target:
    // an offset of (300, 400, 0) gives (0.6, 0.8, 0). In a forward run the stored direction is
    // used and the target's movement is ignored.
    m_gotoProcedure.MoveDirectly(m_chargeDirection.IsZero() ? toTarget.GetSafeNormal() : m_chargeDirection, deltaTime);
    return QAINRS_Pending;
}

QAINodeResultStatus QAIChargeNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Execute ChargeNode", STAT_QAIBehExecuteChargeNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted)
    {
        EndCharge();
        return QAINRS_Aborted;
    }
    // The weak pointer catches a destroyed target; the record check catches one that still exists
    // but no longer counts as a target.
    if (!m_target.IsValid() || IsTargetRecordInvalid())
    {
        EndCharge();
        return QAINRS_Failed;
    }
    AQAIController* controller = GetController();
    const QAINodeResultStatus result = UpdateCharge(deltaTime, controller ? controller->GetPawnAI() : nullptr, m_target.Get());
    if (result == QAINRS_Failed) EndCharge();
    return result;
}

// ---- the suicider ----------------------------------------------------------------------------------

FString QAISuiciderChargeNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Suicider Charge Node", m_id);
}

QAINodeResultStatus QAISuiciderChargeNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Evaluate SuiciderChargeNode", STAT_QAIBehEvaluateSuiciderChargeNode, STATGROUP_Behavior);
    if (updateType != QAIUT_Aborted && !GetController())
    {
        EndCharge();
        return QAINRS_Failed;
    }
    return QAIChargeNode::EvaluateForExecution(deltaTime, updateType);
}

void QAISuiciderChargeNode::StartExecution(UQAIBehaviorComponent* component)
{
    QAIChargeNode::StartExecution(component);
    // The base class clears the direction and this clears the time spent along it. Left over from
    // an earlier execution, it could end the next forward run too early.
    m_forwardChargeTime = 0.0f;
}

bool QAISuiciderChargeNode::ShouldStartForwardCharge(AQPawnAI* pawn, AActor* target, const FVector& toTarget)
{
    const float now = GetWorldTime();
    // Keeps the sight and navigation queries to about four a second. With a last check at 10.0, a
    // call at 10.2 answers no at once and one at 10.3 does the work.
    if (now - m_lastForwardCheckTime <= m_forwardCheckInterval) return false;
    // Stamped whatever the answer turns out to be, so a refusal also waits out the interval.
    m_lastForwardCheckTime = now;
    const bool sight = pawn->HasLineOfSightFromHead(pawn->GetActorLocation(), target);
    // A true result is taken as blocked here, as it is for the obstacle check in
    // UpdateSuiciderCharge. The vector's length, 220 by default, is the distance probed.
    const bool blocked = pawn->IsDirectionNavigable(toTarget.GetSafeNormal() * m_forwardProbeDistance);
    // Squares are compared to spare the root: an offset of (600, 700, 0) gives 850000, below
    // 1000000, and so is close enough.
    return sight && !blocked && toTarget.SizeSquared() < m_pathCorrectionRadius * m_pathCorrectionRadius;
}

bool QAISuiciderChargeNode::TryDetonateInRange(AActor* target)
{
    AQAIController* controller = GetController();
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    if (!pawn || !target) return false;
    // a target without a body on the channel measures -1, which is within any range
    if (ChargeDistanceToCollision(target, pawn->GetActorLocation(), ECC_GameTraceChannel2) >= m_suicideRange) return false;
    EndCharge();
    pawn->OnSuicide(QSU_IgnoreAnimation);
    return true;
}

void QAISuiciderChargeNode::Detonate(AQPawnAI* pawn, QE_SuicideState state)
{
    // The charge is undone before the suicide begins, so the pawn enters it stopped and without
    // its charging flag.
    EndCharge();
    if (pawn) pawn->OnSuicide(state);
}

QAINodeResultStatus QAISuiciderChargeNode::UpdateSuiciderCharge(float deltaTime, AQPawnAI* pawn, AActor* target)
{
    const QAINodeResultStatus result = UpdateCharge(deltaTime, pawn, target);
    // Both ways the step can end lead to a burst, and the node then reports success. What goes on
    // below is a pending step with a pawn, since UpdateCharge fails without one.
    if (result == QAINRS_Succeeded || result == QAINRS_Failed)
    {
        Detonate(pawn, QSU_ActivatedFromNoKickToAnimation);
        return QAINRS_Succeeded;
    }
    const UWorld* world = pawn->GetWorld();
    if (!world) return QAINRS_Failed;
    const UCharacterMovementComponent* movement = pawn->GetCharacterMovement();
    // A pawn at rest has no direction to probe, so an obstacle counts only while it moves.
    if (!movement || pawn->GetVelocity().IsZero()) return result;
    const float now = world->GetTimeSeconds();
    if (now - m_lastObstacleCheckTime <= m_obstacleCheckInterval) return result;
    m_lastObstacleCheckTime = now;
    // The probe follows the actual velocity, not the facing or the wanted direction, which may
    // differ while the pawn turns or slides.
    if (pawn->IsDirectionNavigable(pawn->GetVelocity().GetSafeNormal() * m_forwardObstacleRange))
    {
        Detonate(pawn, QSU_IgnoreAnimation);
        return QAINRS_Succeeded;
    }
    return result;
}

QAINodeResultStatus QAISuiciderChargeNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Execute SuiciderChargeNode", STAT_QAIBehExecuteSuiciderChargeNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted)
    {
        EndCharge();
        return QAINRS_Aborted;
    }
    AQAIController* controller = GetController();
    if (!m_target.IsValid() || !controller || IsTargetRecordInvalid())
    {
        EndCharge();
        return QAINRS_Failed;
    }
    AQPawnAI* pawn = controller->GetPawnAI();
    if (!pawn) return QAINRS_Failed;
    if (updateType == QAIUT_FirstUpdate)
    {
        // The first update only stops what the agent was doing; the range check and the run begin
        // with the second.
        if (UQAIBehaviorComponent* component = controller->GetBehaviorComponent()) component->StopAIActivity();
        return QAINRS_Pending;
    }
    // once it burst the pawn's suicide takes over; the node only waits
    if (TryDetonateInRange(m_target.Get())) return QAINRS_Pending;
    const QAINodeResultStatus result = UpdateSuiciderCharge(deltaTime, pawn, m_target.Get());
    if (result == QAINRS_Failed) EndCharge();
    // Added after the step, so the limit is tested against the time up to the step before. With
    // steps of 0.5 and the limit of 10, step 21 of a forward run still sees 10.0 and moves, and
    // step 22 sees 10.5 and bursts.
    if (!m_chargeDirection.IsZero()) m_forwardChargeTime += deltaTime;
    return result;
}

// ---- the stomper -----------------------------------------------------------------------------------

void QAIStomperChargeNode::InitializeTree()
{
    // Has to come first: the base call binds the controller that is read just below.
    QAIChargeNode::InitializeTree();
    AQAIController* controller = GetController();
    if (!controller)
    {
        UE_LOG(LogQAI, Error, "TRIED INITILIZING THE STOMPER CHARGE NODE BUT NO CONTROLLER WAS VALID ON NODE");
        return;
    }
    m_meleeProcedure.Bind(controller);
    // Looked up once and kept. Without a pawn or the component the pointer stays null, and each
    // evaluation then fails.
    if (const AQPawnAI* pawn = controller->GetPawnAI()) m_stomperComponent = pawn->FindComponentByClass<UQAIStomperComponent>();
}

FString QAIStomperChargeNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Stomper charge node", m_id);
}

QAINodeResultStatus QAIStomperChargeNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Evaluate StomperChargeNode", STAT_QAIBehEvaluateStomperChargeNode, STATGROUP_Behavior);
    // There is no path query to cancel, since this evaluation finishes within one call.
    if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
    AQAIController* controller = GetController();
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
    AActor* actor = m_targetEntry < QAIBBE_COUNT && component ? component->GetBlackboardActor(m_targetEntry) : nullptr;
    if (!m_stomperComponent || !controller || !actor || !m_stomperComponent->CheckStompConditions(actor)) return QAINRS_Failed;
    // Set directly, without m_pendingTarget, because the decision is already made.
    m_target = actor;
    StartCharge(controller->GetPawnAI(), actor);
    return QAINRS_Succeeded;
}

void QAIStomperChargeNode::BeginStomp()
{
    // Cleared for each execution; left set, it would keep ShouldStartStomp at false and no attack
    // would start.
    m_stompStarted = false;
    AQAIController* controller = GetController();
    if (AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr) pawn->SetSpecialAction(QAISA_StomperCharge);
    if (m_stomperComponent) m_stomperComponent->NotifyStompStarted();
    // Focuses on the actor itself, at the same priority at which StartCharge had set a fixed
    // point.
    if (controller) controller->SetFocus(m_target.Get(), EAIFocusPriority::Gameplay);
}

void QAIStomperChargeNode::EndCharge()
{
    AQAIController* controller = GetController();
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    // Cleared only while it is still the stomper's own action, so that an action set by something
    // else in the meantime is kept.
    if (pawn && pawn->GetSpecialAction() == QAISA_StomperCharge) pawn->SetSpecialAction(QAISA_NoAction);
    m_meleeProcedure.Abort();
    if (controller) controller->ClearFocus(EAIFocusPriority::Gameplay);
    QAIChargeNode::EndCharge();
}

bool QAIStomperChargeNode::ShouldStartStomp() const
{
    const AQAIController* controller = GetController();
    const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    const AActor* target = m_target.Get();
    if (m_stompStarted || !target || !pawn) return false;
    // The limit is a square: 250000 stands for a distance of 500. An offset of (300, 300, 0) gives
    // 180000 and starts the stomp.
    if (FVector::DistSquared(pawn->GetActorLocation(), target->GetActorLocation()) < m_meleeDistanceSq) return true;
    // a target that leaves the cone in front is stomped at once
    return !m_meleeProcedure.IsFacingTarget(target, m_meleeFacingCos);
}

bool QAIStomperChargeNode::StartStompAttack()
{
    AActor* target = m_target.Get();
    const AQAIController* controller = m_meleeProcedure.m_controller.Get();
    const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    if (!target || !pawn || !pawn->GetActiveWeapon(0)) return false;
    FName attack;
    // The attack is chosen by the procedure for the charge case, and that name is what StartAttack
    // is given. A refusal at either step makes Execute end the charge as failed.
    if (!m_meleeProcedure.GetAttackType(target, attack, QAIAC_Charge)) return false;
    if (!m_meleeProcedure.StartAttack(target, attack, false)) return false;
    // Set only once the attack has been accepted, because Execute reads it as "a finished attack
    // is the stomp".
    m_stompStarted = true;
    return true;
}

void QAIStomperChargeNode::MoveTowardTarget(float deltaTime)
{
    const AQAIController* controller = GetController();
    const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    const AActor* target = m_target.Get();
    if (!target || !pawn) return;
    // Aimed anew on each call, so the stomper homes throughout; it has no forward run.
    m_gotoProcedure.MoveDirectly((target->GetActorLocation() - pawn->GetActorLocation()).GetSafeNormal(), deltaTime);
}

QAINodeResultStatus QAIStomperChargeNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Execute StomperChargeNode", STAT_QAIBehExecuteStomperChargeNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted)
    {
        EndCharge();
        return QAINRS_Aborted;
    }
    // Runs before the target check, so the special action may be set even when the target is
    // already gone. EndCharge then takes it back.
    if (updateType == QAIUT_FirstUpdate) BeginStomp();
    if (!m_target.IsValid() || !GetController())
    {
        EndCharge();
        // A lost target ends the stomper's charge as a success, where the other two charges report
        // failure.
        return QAINRS_Succeeded;
    }
    // The procedure stands on the left so that it is updated on each pass, even before a stomp.
    // With the operands swapped it would be skipped until m_stompStarted is set.
    if (m_meleeProcedure.UpdateAttackState() && m_stompStarted)
    {
        EndCharge();
        return QAINRS_Succeeded;
    }
    // The first update only moves. Once the stomp has started this test is false, so the pawn
    // keeps moving toward the target until the attack is over.
    if (updateType != QAIUT_FirstUpdate && ShouldStartStomp())
    {
        if (StartStompAttack()) return QAINRS_Pending;
        EndCharge();
        return QAINRS_Failed;
    }
    MoveTowardTarget(deltaTime);
    return QAINRS_Pending;
}
