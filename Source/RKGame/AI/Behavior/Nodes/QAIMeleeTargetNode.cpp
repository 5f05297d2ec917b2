/*
 * Chases the blackboard's actor and strikes it whenever range, facing and the attack budget allow.
 * Evaluation looks for a path and, on success, turns m_pendingTarget into m_target, the actor that
 * execution works with. Each execution update first checks the target record, the permission to
 * attack and the pawn, then deals with attacks, and reaches path following and the pursuit timer
 * only if no dodge or new attack has taken the update. StartExecution refills the budget and the
 * timer, so it has to come before Execute.
 */
#include "AI/Behavior/Nodes/QAIMeleeTargetNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Components/QAIDodgeComponent.h"
#include "AI/Components/QAIFleeOrMeleeComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Engine/World.h"
#include "RKGameModule.h"

const QAINodeType QAIMeleeTargetNode::s_type = {"QAIMeleeTargetNode", &QAIProceduralActionNode::s_type};

QAIMeleeTargetNode* QAIBuildMeleeTarget(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIMeleeTargetNode>(anchor, nodeName);
}

QAIMeleeTargetNode::QAIMeleeTargetNode()
{
    m_animationPriority = 1.0f;
    m_gotoProcedure.m_acceptanceRadius = 100.0f;
}

// Finds the controller as the owner of the root's behaviour component and binds the node to it.
// The second report depends on the first, so a missing component is reported once and not twice.
void QAIMeleeTargetNode::InitializeTree()
{
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    const UQAIBehaviorComponent* behavior = root ? root->m_aiBehaviorComponent : nullptr;
    AQAIController* ctrl = behavior ? Cast<AQAIController>(behavior->GetOwner()) : nullptr;
    // a tree without its agent reports it; the node then fails instead of taking the server down
    if (ensureMsgf(behavior != nullptr, "behavior !=NULL")) ensureMsgf(ctrl != nullptr, "ctrl !=NULL");
    BindToController(ctrl);
    QAINode::InitializeTree();
}

void QAIMeleeTargetNode::BindToController(AQAIController* controller)
{
    QAIProceduralActionNode::BindToController(controller);
    m_gotoProcedure.Bind(controller);
    m_meleeProcedure.Bind(controller);
    m_interactionProcedure.Bind(controller);
    // Fetched at binding and held weakly: a new controller brings its own component, and a
    // destroyed one reads as null.
    m_fleeOrMeleeComponent = controller ? controller->GetFleeOrMeleeComponent() : nullptr;
}

FString QAIMeleeTargetNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Melee Target", m_id);
}

QAIProcedure* QAIMeleeTargetNode::GetProcedure(int32 index) const
{
    auto* self = const_cast<QAIMeleeTargetNode*>(this);
    switch (index)
    {
    case 0: return &self->m_gotoProcedure;
    case 1: return &self->m_meleeProcedure;
    case 2: return &self->m_interactionProcedure;
    default: ensureMsgf(false, "false"); return nullptr;
    }
}

bool QAIMeleeTargetNode::IsAttackDisallowed() const
{
    const UQAIFleeOrMeleeComponent* fleeOrMelee = m_fleeOrMeleeComponent.Get();
    // An agent without this component may attack; only a component that refuses turns the attack
    // down.
    return fleeOrMelee && !fleeOrMelee->IsAllowedToAttack();
}

QAINodeResultStatus QAIMeleeTargetNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Evaluate MeleeTargetNode", STAT_QAIBehEvaluateMeleeTargetNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.CancelQuery();
        return QAINRS_Aborted;
    }
    // Asked at each update short of an abort, so a permission withdrawn while the path query runs
    // ends the evaluation.
    if (IsAttackDisallowed()) return QAINRS_Failed;
    if (updateType == QAIUT_FirstUpdate)
    {
        const QAIActiveBehaviorNode* root = GetRootBehavior();
        const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
        AActor* actor = component ? component->GetBlackboardActor(m_targetEntry) : nullptr;
        if (!actor) return QAINRS_Failed;
        // Kept apart from m_target until the evaluation succeeds, so the actor of a running
        // execution does not change under it.
        m_pendingTarget = actor;
        if (!m_gotoProcedure.FindPathToActor(actor) && !m_startWithoutPath) return QAINRS_Failed;
        return QAINRS_Pending;
    }
    bool found = false;
    if (!m_gotoProcedure.PollPathQuery(found)) return QAINRS_Pending;
    if (!found && !m_startWithoutPath) return QAINRS_Failed;
    // The result is not looked at: with m_startWithoutPath the node may begin its execution with
    // no path to follow.
    m_gotoProcedure.StartFollowing(false);
    m_target = m_pendingTarget;
    if (UQAIFleeOrMeleeComponent* fleeOrMelee = m_fleeOrMeleeComponent.Get()) fleeOrMelee->OnBeginMelee();
    return QAINRS_Succeeded;
}

void QAIMeleeTargetNode::StartExecution(UQAIBehaviorComponent* component)
{
    m_executionUpdateType = QAIUT_FirstUpdate;
    ResetAttackCount();
    // The first attack check passes once the world time has reached m_attackCheckInterval,
    // whatever an earlier execution left here.
    m_lastAttackCheckTime = 0.0f;
    m_pursueTimeLeft = m_pursueTime;
}

bool QAIMeleeTargetNode::CanBeInterrupted() const
{
    // Interruptible while no attack is playing. The cast is needed because UpdateAttackState works
    // on a procedure that is not const.
    return const_cast<QAIMeleeProcedure&>(m_meleeProcedure).UpdateAttackState();
}

// Each exit from Execute with a result other than pending comes through here, so neither the
// movement nor the attack outlives the node's run.
void QAIMeleeTargetNode::StopAll()
{
    m_gotoProcedure.Stop(false);
    m_meleeProcedure.Abort();
}

QAINodeResultStatus QAIMeleeTargetNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Execute MeleeTargetNode", STAT_QAIBehExecuteMeleeTargetNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted)
    {
        StopAll();
        return QAINRS_Aborted;
    }
    AActor* target = m_target.Get();
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
    UQAITargetListComponent* targets = component ? component->GetTargetList() : nullptr;
    // Searched for again in each update, because both the actor and its record can disappear
    // during the chase.
    const FQAITarget* record = target && targets ? targets->GetTargetByActorSearch(target) : nullptr;
    if (!record || !record->IsValidTarget() || IsAttackDisallowed())
    {
        StopAll();
        return QAINRS_Failed;
    }
    if (m_interactionProcedure.ShouldFindNewInteraction()) m_interactionProcedure.CheckForInteractions();

    AQAIController* controller = GetController();
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    // asked before the attack state, which cannot tell a lost pawn from a playing attack
    if (!pawn)
    {
        StopAll();
        return QAINRS_Failed;
    }
    if (m_meleeProcedure.UpdateAttackState())
    {
        // a dodge takes the whole tick: no attack starts in it
        UQAIDodgeComponent* dodge = controller->GetDodgeComponent();
        if (dodge && dodge->EvaluateDodge()) return QAINRS_Pending;
        // A maximum of zero or less means no limit. When a budget is used up the pawn decides:
        // true ends the node with success, false lets it fight on with a new budget.
        if (m_maxAttackCount > 0 && m_remainingAttackCount < 1)
        {
            if (pawn->OnReachedMaxMeleeCount())
            {
                StopAll();
                return QAINRS_Succeeded;
            }
            ResetAttackCount();
        }
        // The first update does not start an attack; it goes on to the movement below.
        if (updateType != QAIUT_FirstUpdate && TryStartAttack()) return QAINRS_Pending;
    }
    else if (!m_moveWhileAttacking)
    {
        return QAINRS_Pending;
    }

    bool reached = false;
    // A path that cannot be followed does not fail the chase. It also skips the pursuit timer,
    // which runs down only in updates where following works.
    if (!m_gotoProcedure.FollowPath(deltaTime, static_cast<QE_AIMovementMode>(m_movementMode), nullptr, reached, target, false, false, false))
        return QAINRS_Pending;
    // A negative pursue time means that the agent does not give up for want of sight.
    if (m_pursueTime < 0.0f) return QAINRS_Pending;
    if (record->IsVisibleOrRemembered())
    {
        m_pursueTimeLeft = m_pursueTime;
        return QAINRS_Pending;
    }
    m_pursueTimeLeft -= deltaTime;
    // Zero left still counts as time. With a pursue time of 3 and updates of 0.5 the sixth update
    // without sight leaves 0 and waits on, and the seventh gives up.
    if (m_pursueTimeLeft >= 0.0f) return QAINRS_Pending;
    // An active attack holds the end back; the timer stays below zero, so the node ends in a later
    // update unless the target is seen again.
    if (m_meleeProcedure.m_isActive) return QAINRS_Pending;

    // lost it: roam where it was last sensed
    const FVector lastSensed = record->m_lastSensedLocation;
    // A zero location is read as no sensed place at all; the agent then roams where it stands
    // instead of around the world's origin.
    controller->SetRoamingOverride(lastSensed.IsZero() ? pawn->GetActorLocation() : lastSensed);
    StopAll();
    return QAINRS_Failed;
}

// Tests the cheap conditions first and chooses an attack last. False lets Execute go on with the
// movement in the same update.
bool QAIMeleeTargetNode::TryStartAttack()
{
    AQAIController* controller = GetController();
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    AActor* target = m_target.Get();
    if (!pawn || !target) return false;
    const UWorld* world = controller->GetWorld();
    if (!world) return false;
    const float now = world->GetTimeSeconds();
    if (now - m_lastAttackCheckTime < m_attackCheckInterval) return false;
    // Stamped before range and facing are tested, so a try that fails there also uses up the
    // interval.
    m_lastAttackCheckTime = now;
    // Squares are compared to spare the root: with a range of 200, a target 250 away gives 62500
    // against 40000 and is too far.
    if (FVector::DistSquared(pawn->GetActorLocation(), target->GetActorLocation()) > m_maxAttackRange * m_maxAttackRange) return false;
    if (!m_meleeProcedure.IsFacingTarget(target, m_minFacingCos)) return false;
    FName attackName;
    if (!SelectAttack(target, attackName) || !StartAttack(target, attackName)) return false;
    // Stopped only after the attack has really started, so a failed try does not interrupt the
    // chase.
    if (!m_moveWhileAttacking) m_gotoProcedure.Stop(false);
    // Charged for a started attack alone; failed tries cost nothing from the budget.
    --m_remainingAttackCount;
    return true;
}

bool QAIMeleeTargetNode::SelectAttack(AActor* target, FName& outAttackName)
{
    return m_meleeProcedure.GetAttackType(target, outAttackName, m_attackContext);
}

bool QAIMeleeTargetNode::StartAttack(AActor* target, FName attackName)
{
    return m_meleeProcedure.StartAttack(target, attackName, false);
}

void QAIMeleeTargetNode::ResetAttackCount()
{
    const AQAIController* controller = GetController();
    if (AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr)
    {
        pawn->SetCombatIdleStance(QAICIS_Idle);
        if (!pawn->m_shouldResetAttackCount)
        {
            // the first budget after the flag was cleared is one attack more
            pawn->SetShouldResetAttackCount(true);
            // Adds to what is left instead of rolling: a count run down to 0 becomes 1. With the
            // flag now set, the next reset takes the normal way below unless it is cleared again.
            ++m_remainingAttackCount;
            return;
        }
    }
    int32 budget = m_maxAttackCount;
    // Without a least count, or with one not below the maximum, the budget is the maximum itself.
    if (budget > 0 && m_minAttackCount > 0 && m_minAttackCount < m_maxAttackCount)
    {
        // the roll is 0..32767: a uniform whole number from the least to the most
        const float r = static_cast<float>(FMath::Rand());
        // The cast drops the fraction, which is why the span has one added. For 2 to 4 the span is
        // 3: a roll of 0 gives 2, 16384 gives 1.5 and so 3, and 32767 stays just under 3 and gives
        // 4.
        budget = m_minAttackCount + static_cast<int32>(r * (1.0f / 32768.0f) * static_cast<float>(m_maxAttackCount - m_minAttackCount + 1));
    }
    // The cast to int8 holds whole numbers up to 127, so a maximum has to stay within that.
    m_remainingAttackCount = static_cast<int8>(budget);
}
