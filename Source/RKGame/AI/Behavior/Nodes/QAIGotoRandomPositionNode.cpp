/*
 * Draws a random point on the navigation mesh, finds a path to it and walks there, holding a place
 * in the shared roaming count meanwhile. The place is taken at the end of a successful evaluation
 * and given back by EndRoaming, which each finishing branch of Execute calls. A new way out of
 * Execute has to call it too, or the place stays taken and keeps other agents from roaming.
 */
#include "AI/Behavior/Nodes/QAIGotoRandomPositionNode.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIGlobalQueryComponent.h"
#include "AI/World/QAIWorld.h"
#include "Core/Misc/AssertionMacros.h"
#include "Engine/World.h"
#include "RKGameModule.h"

const QAINodeType QAIGotoRandomPositionNode::s_type = {"QAIGotoRandomPositionNode", &QAIProceduralActionNode::s_type};

void QAIGotoRandomPositionNode::BindToController(AQAIController* controller)
{
    QAIProceduralActionNode::BindToController(controller);
    m_gotoProcedure.Bind(controller);
    m_interactionProcedure.Bind(controller);
}

QAINodeResultStatus QAIGotoRandomPositionNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    AQAIController* controller = GetController();
    UQAIPathFinderComponent* pathFinder = controller ? controller->GetPathFinderComponent() : nullptr;
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.CancelQuery();
        return QAINRS_Aborted;
    }
    // Looked up again whenever the weak pointer has gone stale, so the node recovers if the
    // component is replaced.
    if (!m_globalQueryComponent.IsValid())
    {
        const AQAIWorld* aiWorld = controller ? AQAIWorld::GetInstance(controller) : nullptr;
        m_globalQueryComponent = aiWorld ? aiWorld->m_globalQueryComponent : nullptr;
    }
    UQAIGlobalQueryComponent* globalQuery = m_globalQueryComponent.Get();
    // Asked on each update, not just the first, because other agents may use up the room while
    // this path query is pending.
    if (!globalQuery || !globalQuery->CanAddRoamingZombie()) return QAINRS_Failed;

    if (updateType == QAIUT_FirstUpdate)
    {
        const AQRecastNavMesh* navMesh = pathFinder ? pathFinder->GetNavMesh() : nullptr;
        const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
        if (!navMesh || !pawn) return QAINRS_Failed;
        FVector point;
        // An inner radius of 0 makes the ring a full disc around the roaming location. The point
        // is drawn with the goto procedure's own query filter, the one meant for its paths.
        if (!navMesh->GetRandomPointInRing(controller->GetRoamingLocation(), 0.0f, controller->GetRangeByTimeSinceEvent(), point, pawn,
                                           m_gotoProcedure.GetQueryFilter(false)))
        {
            // No query has been started at this point, so the failure is reported to the path
            // finder by hand.
            pathFinder->MarkPathSearchFailed();
            return QAINRS_Failed;
        }
        return m_gotoProcedure.FindPath(point) ? QAINRS_Pending : QAINRS_Failed;
    }
    bool found = false;
    if (!m_gotoProcedure.PollPathQuery(found)) return QAINRS_Pending;
    if (!found || !m_gotoProcedure.StartFollowing(true)) return QAINRS_Failed;
    // The shared count and the node's own count have to rise together, after the last step that
    // can fail; EndRoaming lowers them as a pair.
    globalQuery->AddRoamingZombie();
    ++m_roamingCount;
    return QAINRS_Succeeded;
}

QAINodeResultStatus QAIGotoRandomPositionNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    if (updateType == QAIUT_Aborted)
    {
        EndRoaming();
        return QAINRS_Aborted;
    }
    if (m_interactionProcedure.ShouldFindNewInteraction()) m_interactionProcedure.CheckForInteractions();
    bool reached = false;
    // The null goal leaves the follower on the point drawn in evaluation, which does not move.
    if (m_gotoProcedure.FollowPath(deltaTime, static_cast<QE_AIMovementMode>(m_movementMode), nullptr, reached, nullptr, false, false, false))
    {
        if (!reached) return QAINRS_Pending;
        EndRoaming();
        return QAINRS_Succeeded;
    }
    EndRoaming();
    return QAINRS_Failed;
}

void QAIGotoRandomPositionNode::EndRoaming()
{
    // Done before the component is looked up, so the agent stops even when the count can no longer
    // be updated.
    m_gotoProcedure.Stop(false);
    UQAIGlobalQueryComponent* globalQuery = m_globalQueryComponent.Get();
    if (!globalQuery)
    {
        UE_LOG(LogQAI, Error, "Failed to notify the global query manager that the ai is no longer exeucting it's roaming behavior");
        return;
    }
    // Keeps the shared count from dropping for a walk this node never added. After two successful
    // evaluations the count is 2; two ends bring it to 0, and a third returns here.
    if (m_roamingCount <= 0) return;
    --m_roamingCount;
    globalQuery->RemoveRoamingZombie();
}

QAIProcedure* QAIGotoRandomPositionNode::GetProcedure(int32 index) const
{
    switch (index)
    {
    case 0: return const_cast<QAIGotoProcedure*>(&m_gotoProcedure);
    case 1: return const_cast<QAIInteractionProcedure*>(&m_interactionProcedure);
    default: ensureMsgf(false, "false"); return nullptr;
    }
}

FString QAIGotoRandomPositionNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Goto Random Position", m_id);
}
