/*
 * Walks an agent to a scattered point near the last sensed location of its blackboard target.
 * Evaluation picks a goal and waits over several updates for a path to it; once the path is being
 * followed, the goal passes to m_goalLocation and execution walks on from there. Both phases get
 * their goal from UpdateGoal, each with a vector of its own, so a new evaluation does not move the
 * goal in use. The controller has to be bound first, because the target record, the pawn and the
 * navigation mesh are reached through it.
 */
#include "AI/Behavior/Nodes/QAIGotoTargetsLastKnownPositionNode.h"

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
// How far around a noise its place is looked for on the mesh.
const FVector NoiseProjectionExtent(1024.0f, 1024.0f, 1024.0f);
}

const QAINodeType QAIGotoTargetsLastKnownPositionNode::s_type = {"QAIGotoTargetsLastKnownPositionNode", &QAIProceduralActionNode::s_type};

// Each procedure holds its own binding, so one added to the node has to be bound here and also be
// listed in GetProcedure and counted in GetProcedureCount.
void QAIGotoTargetsLastKnownPositionNode::BindToController(AQAIController* controller)
{
    QAIProceduralActionNode::BindToController(controller);
    m_gotoProcedure.Bind(controller);
    m_interactionProcedure.Bind(controller);
    m_meleeProcedure.Bind(controller);
}

// Looks the record up anew on each call instead of going through m_target, so a change of the
// blackboard entry takes effect at the next update.
FQAITarget* QAIGotoTargetsLastKnownPositionNode::GetCurrentTarget() const
{
    const AQAIController* controller = GetController();
    const UQAIBehaviorComponent* component = controller ? controller->GetBehaviorComponent() : nullptr;
    return component ? component->GetBlackboardTarget(m_targetEntry) : nullptr;
}

float QAIGotoTargetsLastKnownPositionNode::GetScatterRadius(float distance) const
{
    // With the default fields a distance of 1500 gives the fraction 0.5 and a radius of 250. The
    // radius jumps at the near bound: 0 at exactly 500, but just over 100 right behind it. These
    // two returns also keep the division below from meeting equal bounds.
    if (distance <= m_distToTargetForAberrationMin) return 0.0f;
    if (distance >= m_distToTargetForAberrationMax) return m_radiusAberrationMax;
    const float fraction =
        FMath::Clamp((distance - m_distToTargetForAberrationMin) / (m_distToTargetForAberrationMax - m_distToTargetForAberrationMin), 0.0f, 1.0f);
    return m_radiusAberrationMin + (m_radiusAberrationMax - m_radiusAberrationMin) * fraction;
}

bool QAIGotoTargetsLastKnownPositionNode::UpdateGoal(FVector& goal)
{
    FQAITarget* target = GetCurrentTarget();
    if (!target) return false;
    // A zero goal means that none is chosen yet, which makes evaluation build one even for a
    // location that is not new. A goal already set is kept, as a rebuild would roll the random
    // scatter again and make the agent waver.
    if (!target->HasNewSensedLocation() && !goal.IsZero()) return true;
    // A target was found, so there is a controller: GetCurrentTarget returns null without one.
    const AQAIController* controller = GetController();
    const AQPawnAI* pawn = controller->GetPawnAI();
    const UQAIPathFinderComponent* pathFinder = controller->GetPathFinderComponent();
    const AQRecastNavMesh* navMesh = pathFinder ? pathFinder->GetNavMesh() : nullptr;
    if (!pawn || !navMesh) return false;

    // Taken before projection and scatter, so it holds the raw sensed location and not the point
    // the agent walks to.
    m_lastTargetLocation = target->m_lastSensedLocation;
    FVector location = m_lastTargetLocation;
    ensureMsgf(!location.IsZero(), "!startLocation.IsZero()");
    if (target->m_kind == EQAITargetKind::Location)
    {
        // a noise may come from somewhere off the mesh (a roof, a wall): search where it can be reached
        FNavLocation projected;
        // A failed projection leaves the goal untouched and m_needsInvestigation as it was.
        if (!navMesh->ProjectPoint(location, projected, NoiseProjectionExtent, m_gotoProcedure.GetQueryFilter(true), pawn)) return false;
        location = projected.Location;
    }
    const float radius = GetScatterRadius(FVector::Dist(pawn->GetActorLocation(), location));
    FVector scattered;
    // Without a random point in the ring the unscattered location serves as the goal, so a goal is
    // set in either case.
    goal = navMesh->GetRandomPointInRing(location, 0.0f, radius, scattered, pawn, m_gotoProcedure.GetQueryFilter(false)) ? scattered : location;
    target->m_needsInvestigation = false;
    return true;
}

bool QAIGotoTargetsLastKnownPositionNode::IsSameAction(const QAIActionNode* activeAction) const
{
    if (activeAction != this || !GetController()) return false;
    const FQAITarget* target = GetCurrentTarget();
    return target && target->m_lastSensedLocation.X == m_lastTargetLocation.X && target->m_lastSensedLocation.Y == m_lastTargetLocation.Y &&
           target->m_lastSensedLocation.Z == m_lastTargetLocation.Z;
}

QAINodeResultStatus QAIGotoTargetsLastKnownPositionNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.CancelQuery();
        return QAINRS_Aborted;
    }
    if (updateType == QAIUT_FirstUpdate)
    {
        m_evaluationGoal = FVector::ZeroVector;
        if (!UpdateGoal(m_evaluationGoal)) return QAINRS_Failed;
        return m_gotoProcedure.FindPath(m_evaluationGoal) ? QAINRS_Pending : QAINRS_Failed;
    }
    bool found = false;
    if (!m_gotoProcedure.PollPathQuery(found)) return QAINRS_Pending;
    if (!found || !m_gotoProcedure.StartFollowing(false)) return QAINRS_Failed;
    // Handed over only on success, so a failed or aborted evaluation leaves m_goalLocation as it
    // was.
    m_goalLocation = m_evaluationGoal;
    return QAINRS_Succeeded;
}

void QAIGotoTargetsLastKnownPositionNode::StartExecution(UQAIBehaviorComponent* component)
{
    m_target = component ? component->GetBlackboardActor(m_targetEntry) : nullptr;
    QAIProceduralActionNode::StartExecution(component);
    m_lastTargetLocation = FVector::ZeroVector;
}

QAINodeResultStatus QAIGotoTargetsLastKnownPositionNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.Stop(false);
        return QAINRS_Aborted;
    }
    AQAIController* controller = GetController();
    const FQAITarget* target = GetCurrentTarget();
    if (!target) return QAINRS_Failed;
    if (m_interactionProcedure.ShouldFindNewInteraction()) m_interactionProcedure.CheckForInteractions();
    // A false result does not end the walk: it skips the early finish, and the agent goes on to
    // the goal it had.
    if (UpdateGoal(m_goalLocation) && m_finishWhenTargetSensed)
    {
        const UWorld* world = controller->GetWorld();
        if (world && target->m_lastSensedTime >= world->GetTimeSeconds())
        {
            m_gotoProcedure.Stop(false);
            return QAINRS_Succeeded;
        }
    }
    bool reached = false;
    // The goal goes in by address, so one moved by UpdateGoal above is used in this same update.
    const bool following =
        m_gotoProcedure.FollowPath(deltaTime, static_cast<QE_AIMovementMode>(m_movementMode), &m_goalLocation, reached, nullptr, false, false, false);
    if (following && !reached) return QAINRS_Pending;
    // the search ends here: the agent roams around this place for a while
    if (const AQPawnAI* pawn = controller->GetPawnAI()) controller->SetRoamingOverride(pawn->GetActorLocation());
    if (following) return QAINRS_Succeeded;
    m_gotoProcedure.Stop(false);
    return QAINRS_Failed;
}

// The indices have to match GetProcedureCount, 0 to 2 here; another index is reported and gives
// null.
QAIProcedure* QAIGotoTargetsLastKnownPositionNode::GetProcedure(int32 index) const
{
    switch (index)
    {
    case 0: return const_cast<QAIGotoProcedure*>(&m_gotoProcedure);
    case 1: return const_cast<QAIInteractionProcedure*>(&m_interactionProcedure);
    case 2: return const_cast<QAIMeleeProcedure*>(&m_meleeProcedure);
    default: ensureMsgf(false, "false"); return nullptr;
    }
}

FString QAIGotoTargetsLastKnownPositionNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Goto Targets Last Known Position", m_id);
}
