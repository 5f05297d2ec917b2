/*
 * Starts a montage in the first execution update and then polls the pawn until it no longer plays
 * one. Stance and collision are changed just before the start, and RestoreStance undoes both when
 * the montage ends or the node is aborted. Evaluation has no conditions, so a missing montage or
 * pawn shows up only as a failed execution.
 */
#include "AI/Behavior/Nodes/QAIPlayCustomMontageNode.h"

#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/AnimMontage.h"
#include "Core/Misc/AssertionMacros.h"

const QAINodeType QAIPlayCustomMontageNode::s_type = {"QAIPlayCustomMontageNode", &QAIActionNode::s_type};

QAIPlayCustomMontageNode* QAIBuildPlayCustomMontage(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIPlayCustomMontageNode>(anchor, nodeName);
}

QAINodeResultStatus QAIPlayCustomMontageNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    return updateType == QAIUT_Aborted ? QAINRS_Aborted : QAINRS_Succeeded;
}

void QAIPlayCustomMontageNode::RestoreStance(AQPawnAI* pawn) const
{
    if (m_stance != QAIS_NoneSet && m_previousStance != QAIS_NoneSet) pawn->SetStanceInternal(static_cast<QE_AIStance>(m_previousStance));
    // Both collisions are switched on whatever they were before the montage, because only the
    // stance is remembered.
    pawn->SetPawnCollision(true, true);
}

QAINodeResultStatus QAIPlayCustomMontageNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    const AQAIController* controller = GetController();
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    if (updateType == QAIUT_Aborted)
    {
        if (!pawn) return QAINRS_Aborted;
        if (UAnimMontage* montage = m_animMontage.Get()) pawn->StopCustomMontage(montage, false, false);
        RestoreStance(pawn);
        return QAINRS_Aborted;
    }
    // a lost pawn is a broken agent, not a reason to take the server down: the node fails
    if (!ensureMsgf(pawn != nullptr, "pawn !=NULL")) return QAINRS_Failed;
    if (updateType == QAIUT_FirstUpdate)
    {
        // Checked before stance and collision change, so this failure leaves the pawn as it was
        // and needs no restore.
        UAnimMontage* montage = m_animMontage.Get();
        if (!montage) return QAINRS_Failed;
        if (m_stance != QAIS_NoneSet)
        {
            m_previousStance = controller->GetStance();
            pawn->SetStanceInternal(static_cast<QE_AIStance>(m_stance));
        }
        // A set bit keeps that collision on: flags of 2 keep players and drop other AIs, and the
        // default 0 drops both.
        pawn->SetPawnCollision((m_collisionFlags & CollideWithPlayers) != 0, (m_collisionFlags & CollideWithOtherAIs) != 0);
        pawn->MulticastPlayCustomMontage(montage, m_animRootMotionScale, m_position, m_rotation, m_interpSpeed, FRotator::ZeroRotator);
        return QAINRS_Pending;
    }
    if (pawn->IsPlayingCustomMontage()) return QAINRS_Pending;
    RestoreStance(pawn);
    return QAINRS_Succeeded;
}
