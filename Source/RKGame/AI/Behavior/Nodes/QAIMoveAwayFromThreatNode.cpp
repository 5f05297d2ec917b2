/*
 * Runs the escape in two phases: evaluation looks for a hazard around the pawn and searches for a
 * path away from it, and execution follows that path. The first evaluation update starts the
 * search and later ones poll it. Following begins in the update that finds the path, so Execute
 * expects a path from its first update on. Both phases share m_gotoProcedure, and an abort ends
 * what it is doing in that phase, the query or the following.
 */
#include "AI/Behavior/Nodes/QAIMoveAwayFromThreatNode.h"

#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Components/QAIThreatManager.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Components/CapsuleComponent.h"
#include "RKGameModule.h"

const QAINodeType QAIMoveAwayFromThreatNode::s_type = {"QAIMoveAwayFromThreatNode", &QAIProceduralActionNode::s_type};

QAIMoveAwayFromThreatNode* QAIBuildMoveAwayFromThreat(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIMoveAwayFromThreatNode>(anchor, nodeName);
}

void QAIMoveAwayFromThreatNode::BindToController(AQAIController* controller)
{
    QAIProceduralActionNode::BindToController(controller);
    m_gotoProcedure.Bind(controller);
    m_interactionProcedure.Bind(controller);
}

FString QAIMoveAwayFromThreatNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Move Away", m_id);
}

QAIProcedure* QAIMoveAwayFromThreatNode::GetProcedure(int32 index) const
{
    switch (index)
    {
    case 0: return const_cast<QAIGotoProcedure*>(&m_gotoProcedure);
    case 1: return const_cast<QAIInteractionProcedure*>(&m_interactionProcedure);
    default: ensureMsgf(false, "false"); return nullptr;
    }
}

// Adds a warning to GetNearbyHazardLocation, which itself returns false silently without a pawn.
// The location it finds is dropped here; FindEscapePath asks for it again.
bool QAIMoveAwayFromThreatNode::HasNearbyThreats() const
{
    const AQAIController* controller = GetController();
    const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    if (!pawn || !AQAIWorld::GetInstance(pawn))
    {
        UE_LOG(LogQAI, Warning, "QAIMoveAwayFromThreatNode::HasNearbyThreats Invalid world or pawn when wanting to search for nearby threats. Aborting.");
        return false;
    }
    FVector hazard;
    return GetNearbyHazardLocation(hazard);
}

// outLocation is written only on success, so a caller must not read it after false.
bool QAIMoveAwayFromThreatNode::GetNearbyHazardLocation(FVector& outLocation) const
{
    const AQAIController* controller = GetController();
    const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    const UQAIThreatManager* threats = pawn ? UQAIThreatManager::GetInstance(pawn) : nullptr;
    const FQHazard* hazard = threats ? threats->FindCoveringHazard(pawn->GetCapsuleBoundingBox()) : nullptr;
    if (!hazard) return false;
    outLocation = hazard->m_location;
    return true;
}

bool QAIMoveAwayFromThreatNode::FindEscapePath()
{
    const AActor* threat = m_threat.Get();
    AQAIController* controller = GetController();
    const UQAIPathFinderComponent* pathFinder = controller ? controller->GetPathFinderComponent() : nullptr;
    const AQRecastNavMesh* navMesh = pathFinder ? pathFinder->GetNavMesh() : nullptr;
    const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    FVector threatLocation;
    // The actor wins over the hazard. A weak pointer that no longer resolves counts as no actor,
    // so the hazard's centre takes over; with neither there is no direction to flee in.
    if (threat)
        threatLocation = threat->GetActorLocation();
    else if (!GetNearbyHazardLocation(threatLocation))
        return false;
    if (!navMesh || !pawn) return false;
    const FVector origin = pawn->GetActorLocation();
    const FVector dir = (origin - threatLocation).GetSafeNormal();
    const UCapsuleComponent* capsule = pawn->GetCapsuleComponent();
    const FQS_CharacterDataTableRow* row = pawn->GetCharacterData();
    // With a capsule radius of 40 and a flee distance of 500 the spot is sought 40 + 500 + 256 =
    // 796 away. A pawn without a capsule or a data row still gets the 256.
    const float distance = (capsule ? capsule->GetScaledCapsuleRadius() : 0.0f) + (row ? row->m_dangerousItemFleeDistance : 0.0f) + 256.0f;
    FVector point;
    if (!navMesh->FindOpenLocation(origin, dir, point, distance, m_gotoProcedure.GetQueryFilter(false), pawn)) return false;
    // True means only that the search has started; PollPathQuery delivers its outcome in a later
    // update.
    return m_gotoProcedure.FindPath(point);
}

QAINodeResultStatus QAIMoveAwayFromThreatNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.CancelQuery();
        return QAINRS_Aborted;
    }
    // Tested on every update that is not an abort, so the evaluation also fails when the hazard is
    // gone before the path is found.
    if (!HasNearbyThreats()) return QAINRS_Failed;
    if (updateType == QAIUT_FirstUpdate) return FindEscapePath() ? QAINRS_Pending : QAINRS_Failed;
    bool found = false;
    if (!m_gotoProcedure.PollPathQuery(found)) return QAINRS_Pending;
    // StartFollowing runs only for a found path, and the node passes only if both succeed.
    return found && m_gotoProcedure.StartFollowing(true) ? QAINRS_Succeeded : QAINRS_Failed;
}

QAINodeResultStatus QAIMoveAwayFromThreatNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.Stop(false);
        return QAINRS_Aborted;
    }
    AQAIController* controller = GetController();
    if (updateType == QAIUT_FirstUpdate)
        if (AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr) pawn->CallVoiceOverEventOnPawnNoAdditionalContext(FName("OnAISeeFire"));
    if (m_interactionProcedure.ShouldFindNewInteraction()) m_interactionProcedure.CheckForInteractions();
    bool reached = false;
    // A false return means the path can no longer be followed; reached counts only after true.
    if (!m_gotoProcedure.FollowPath(deltaTime, static_cast<QE_AIMovementMode>(m_movementMode), nullptr, reached, nullptr, false, false, false))
        return QAINRS_Failed;
    return reached ? QAINRS_Succeeded : QAINRS_Pending;
}
