/*
 * Runs a search in two stages, the walk to the sensed location and then a timed wander from point
 * to point. Evaluation finds the path to the search centre; Execute follows it, and on each
 * arrival OnDestinationReached and LookAround set the next destination. The pair m_searchCenter
 * and m_destination carries the stage: while they are equal the agent is bound for the centre, and
 * once they differ it is on a look-around leg. Times are world seconds.
 */
#include "AI/Behavior/Nodes/QAIHumanInvestigateTargetNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITarget.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Misc/AssertionMacros.h"
#include "Engine/World.h"

namespace
{
// How far the clear-spot search looks when no look-around point can be reached.
constexpr float OpenLocationDistance = 400.0f;
}

const QAINodeType QAIHumanInvestigateTargetNode::s_type = {"QAIHumanInvestigateTargetNode", &QAIProceduralActionNode::s_type};

void QAIHumanInvestigateTargetNode::BindToController(AQAIController* controller)
{
    QAIProceduralActionNode::BindToController(controller);
    m_gotoProcedure.Bind(controller);
    m_interactionProcedure.Bind(controller);
}

FQAITarget* QAIHumanInvestigateTargetNode::GetCurrentTarget() const
{
    const AQAIController* controller = GetController();
    const UQAIBehaviorComponent* component = controller ? controller->GetBehaviorComponent() : nullptr;
    return component ? component->GetBlackboardTarget(m_targetEntry) : nullptr;
}

QAINodeResultStatus QAIHumanInvestigateTargetNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    AQAIController* controller = GetController();
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.CancelQuery();
        return QAINRS_Aborted;
    }
    if (updateType == QAIUT_FirstUpdate)
    {
        m_destination = FVector::ZeroVector;
        const FQAITarget* target = GetCurrentTarget();
        if (!target) return QAINRS_Failed;
        m_destination = target->m_lastSensedLocation;
        if (!m_gotoProcedure.FindPath(m_destination)) return QAINRS_Failed;
        // The centre changes only after the path request was accepted; m_destination is
        // overwritten before that.
        m_searchCenter = m_destination;
        return QAINRS_Pending;
    }
    bool found = false;
    if (!m_gotoProcedure.PollPathQuery(found)) return QAINRS_Pending;
    if (!found || !m_gotoProcedure.StartFollowing(false)) return QAINRS_Failed;
    // Called after the path was found and following has started, so a place without a path draws
    // no voice line.
    if (AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr) pawn->CallVoiceOverEventOnPawnNoAdditionalContext(FName("OnAIHearNoise"));
    if (!controller || !controller->GetBehaviorComponent()) return QAINRS_Failed;
    // The record may have gone while the query ran. Evaluation succeeds even then, and Execute
    // does its own check for a target.
    if (const FQAITarget* target = GetCurrentTarget()) m_target = target->m_actor.Get();
    return QAINRS_Succeeded;
}

void QAIHumanInvestigateTargetNode::StartExecution(UQAIBehaviorComponent* component)
{
    QAIProceduralActionNode::StartExecution(component);
    // The node object is used again for later searches, so the stage has to be cleared. The two
    // times are read only while this flag is set, and OnDestinationReached writes both when it
    // sets it.
    m_isLookingAround = false;
    m_lookAroundStartTime = -1.0f;
    m_lastLookAroundMoveTime = -1000.0f;
}

QAINodeResultStatus QAIHumanInvestigateTargetNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.Stop(false);
        return QAINRS_Aborted;
    }
    if (m_interactionProcedure.ShouldFindNewInteraction()) m_interactionProcedure.CheckForInteractions();
    const FQAITarget* target = GetCurrentTarget();
    if (!target) return QAINRS_Failed;
    // The comparison is exact, so even a small shift of the sensed location restarts the search.
    // Centre and destination are set together, which makes the next arrival count as one at the
    // centre.
    if (target->m_lastSensedLocation != m_searchCenter)
    {
        // the target made itself noticed elsewhere: search there instead
        m_isLookingAround = false;
        m_searchCenter = m_destination = target->m_lastSensedLocation;
    }
    const UWorld* world = GetController()->GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    if (m_isLookingAround)
    {
        // With the default fields the agent stands for 5 seconds after reaching the centre, then
        // wanders until more than 25 seconds have passed since that arrival. The interval counts
        // from the centre too, so it does not hold the agent again at later points. Success can
        // come in the middle of a leg.
        if (now - m_lookAroundStartTime > m_lookAroundDuration) return QAINRS_Succeeded;
        if (now - m_lastLookAroundMoveTime < m_lookAroundMoveInterval) return QAINRS_Pending;
    }
    bool reached = false;
    if (!m_gotoProcedure.FollowPath(deltaTime, static_cast<QE_AIMovementMode>(m_movementMode), &m_destination, reached, nullptr, false, false, false))
    {
        return QAINRS_Failed;
    }
    // An arrival does not finish the node: success comes from the look-around time alone.
    if (reached) OnDestinationReached(world);
    return QAINRS_Pending;
}

void QAIHumanInvestigateTargetNode::OnDestinationReached(const UWorld* world)
{
    // Arrival at a look-around point, whose destination differs from the centre, leaves the clock
    // running, so the duration covers the whole wander and not a single leg.
    if (m_searchCenter == m_destination)
    {
        m_isLookingAround = true;
        m_lookAroundStartTime = m_lastLookAroundMoveTime = world ? world->GetTimeSeconds() : 0.0f;
    }
    LookAround();
}

bool QAIHumanInvestigateTargetNode::LookAround()
{
    const AQAIController* controller = GetController();
    const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    if (!pawn) return false;
    const FVector origin = pawn->GetActorLocation();
    // The points lie along the world axes around the agent, not around the search centre, so the
    // wander can drift away from it. An agent at (100, 200, 0) with the default range gets (2148,
    // 200, 0), (100, 2248, 0), (100, -1848, 0) and (-1948, 200, 0).
    FVector candidates[4] = {origin + FVector(m_randomLocationsRange, 0.0f, 0.0f), origin + FVector(0.0f, m_randomLocationsRange, 0.0f),
                             origin - FVector(0.0f, m_randomLocationsRange, 0.0f), origin - FVector(m_randomLocationsRange, 0.0f, 0.0f)};
    // each candidate once, in random order
    for (int32 remaining = 4; remaining > 0; --remaining)
    {
        const int32 pick = FMath::RandHelper(remaining);
        const FVector candidate = candidates[pick];
        // The last open candidate fills the picked slot, and the next draw is one shorter. A pick
        // of 1 out of 4 moves candidate 3 into slot 1, and the next pick is from 0 to 2.
        candidates[pick] = candidates[remaining - 1];
        if (!m_gotoProcedure.FindPath(candidate)) continue;
        m_gotoProcedure.StartFollowing(false);
        m_destination = candidate;
        return true;
    }
    const UQAIPathFinderComponent* pathFinder = controller->GetPathFinderComponent();
    const AQRecastNavMesh* navMesh = pathFinder ? pathFinder->GetNavMesh() : nullptr;
    if (!navMesh) return false;
    // a failed search leaves the point just reached: the agent arrives again and tries anew (a zero
    // point would send it to the world's origin)
    FVector open;
    if (navMesh->FindOpenLocation(origin, FVector::ZeroVector, open, OpenLocationDistance, m_gotoProcedure.GetQueryFilter(false), pawn))
    {
        m_destination = open;
    }
    // True even when no open spot was found; false stands for a missing pawn or navigation mesh.
    // OnDestinationReached does not use the result.
    return true;
}

QAIProcedure* QAIHumanInvestigateTargetNode::GetProcedure(int32 index) const
{
    switch (index)
    {
    case 0: return const_cast<QAIGotoProcedure*>(&m_gotoProcedure);
    case 1: return const_cast<QAIInteractionProcedure*>(&m_interactionProcedure);
    default: ensureMsgf(false, "false"); return nullptr;
    }
}

FString QAIHumanInvestigateTargetNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Human investigate targets Last Known Position", m_id);
}
