/*
 * Finds a path to a goal during evaluation and follows it during execution. UpdateGoalFromActor
 * feeds both phases through m_goalLocation: the first evaluation update plans from it, and each
 * later Execute hands the refreshed value to the follower. Subclasses can override it to supply
 * another goal.
 */
#include "AI/Behavior/Nodes/QAIGotoActorNode.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "Core/Misc/AssertionMacros.h"
#include "Engine/Actor.h"

const QAINodeType QAIGotoActorNode::s_type = {"QAIGotoActorNode", &QAIProceduralActionNode::s_type};

void QAIGotoActorNode::BindToController(AQAIController* controller)
{
    QAIProceduralActionNode::BindToController(controller);
    m_gotoProcedure.Bind(controller);
    m_interactionProcedure.Bind(controller);
    m_meleeProcedure.Bind(controller);
}

// The zero vector stands for "no goal". An actor without a root component therefore gives false
// and also wipes the previous goal, while a vanished actor leaves the goal, and so the result, as
// it was.
bool QAIGotoActorNode::UpdateGoalFromActor()
{
    if (const AActor* target = m_target.Get())
    {
        const USceneComponent* root = target->GetRootComponent();
        m_goalLocation = root ? root->GetComponentLocation() : FVector::ZeroVector;
    }
    return !m_goalLocation.IsZero();
}

QAINodeResultStatus QAIGotoActorNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.CancelQuery();
        return QAINRS_Aborted;
    }
    if (updateType == QAIUT_FirstUpdate)
    {
        // The goal test comes first, so no path query is started towards the zero vector.
        return UpdateGoalFromActor() && m_gotoProcedure.FindPath(m_goalLocation) ? QAINRS_Pending : QAINRS_Failed;
    }
    bool found = false;
    if (!m_gotoProcedure.PollPathQuery(found)) return QAINRS_Pending;
    // Success needs both a found path and a follower that accepts it, so Execute begins with a
    // walk under way.
    return found && m_gotoProcedure.StartFollowing(false) ? QAINRS_Succeeded : QAINRS_Failed;
}

QAINodeResultStatus QAIGotoActorNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.Stop(false);
        return QAINRS_Aborted;
    }
    if (m_interactionProcedure.ShouldFindNewInteraction()) m_interactionProcedure.CheckForInteractions();
    // the goal follows an actor that moves; without one the follower keeps its goal
    const FVector* updatedGoal = UpdateGoalFromActor() ? &m_goalLocation : nullptr;
    bool reached = false;
    if (m_gotoProcedure.FollowPath(deltaTime, static_cast<QE_AIMovementMode>(m_movementMode), updatedGoal, reached, nullptr, m_forcePathfinding,
                                   false, false))
    {
        // Both outcomes here return without Stop; only aborted and failed walks are stopped by
        // this method.
        return reached ? QAINRS_Succeeded : QAINRS_Pending;
    }
    m_gotoProcedure.Stop(false);
    return QAINRS_Failed;
}

QAIProcedure* QAIGotoActorNode::GetProcedure(int32 index) const
{
    switch (index)
    {
    case 0: return const_cast<QAIGotoProcedure*>(&m_gotoProcedure);
    case 1: return const_cast<QAIInteractionProcedure*>(&m_interactionProcedure);
    case 2: return const_cast<QAIMeleeProcedure*>(&m_meleeProcedure);
    default: ensureMsgf(false, "false"); return nullptr;
    }
}

FString QAIGotoActorNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Goto Actor", m_id);
}
