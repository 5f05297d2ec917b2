/*
 * Carries out one interaction whose actor, type and goal have to be set on the node before it
 * executes. The first execution update stops other activity, resets the attack state and sets the
 * focus; later updates run the melee attack or the traversal. A melee goes through turning,
 * starting the attack and waiting for its end, with m_attackStarted separating the last step from
 * the others.
 */
#include "AI/Behavior/Nodes/QAIInteractionNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "Core/Misc/AssertionMacros.h"

const QAINodeType QAIInteractionNode::s_type = {"QAIInteractionNode", &QAIProceduralActionNode::s_type};

QAIInteractionNode* QAIBuildInteraction(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIInteractionNode>(anchor, nodeName);
}

void QAIInteractionNode::BindToController(AQAIController* controller)
{
    QAIProceduralActionNode::BindToController(controller);
    m_gotoProcedure.Bind(controller);
    m_meleeProcedure.Bind(controller);
}

QAIProcedure* QAIInteractionNode::GetProcedure(int32 index) const
{
    switch (index)
    {
    case 0: return const_cast<QAIGotoProcedure*>(&m_gotoProcedure);
    case 1: return const_cast<QAIMeleeProcedure*>(&m_meleeProcedure);
    default: ensureMsgf(false, "false"); return nullptr;
    }
}

QAINodeResultStatus QAIInteractionNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
    // There is nothing to search for, so evaluation just waits out its first update and succeeds
    // at the next.
    return updateType == QAIUT_FirstUpdate ? QAINRS_Pending : QAINRS_Succeeded;
}

bool QAIInteractionNode::IsFacingInteractionActor() const
{
    const AActor* actor = m_interactionActor.Get();
    const AQAIController* controller = GetController();
    const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    const FQS_CharacterDataTableRow* row = pawn ? pawn->GetCharacterData() : nullptr;
    if (!actor || !row) return false;
    // The row holds degrees while the facing test takes a cosine: an angle of 60 becomes 0.5, and
    // a wider angle gives a smaller value.
    return m_meleeProcedure.IsFacingTarget(actor, FMath::Cos(FMath::DegreesToRadians(row->m_meleeAttackAngle)));
}

// Passes the result through unchanged, so that each end of the melee can drop the focus and return
// in one statement.
QAINodeResultStatus QAIInteractionNode::ClearFocusAnd(QAINodeResultStatus result) const
{
    if (AQAIController* controller = GetController()) controller->ClearFocus(EAIFocusPriority::Gameplay);
    return result;
}

QAINodeResultStatus QAIInteractionNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    AQAIController* controller = GetController();
    if (updateType == QAIUT_Aborted)
    {
        if (m_interactionType == AttackInMelee && controller) controller->ClearFocus(EAIFocusPriority::Gameplay);
        return QAINRS_Aborted;
    }
    if (updateType == QAIUT_FirstUpdate)
    {
        if (UQAIBehaviorComponent* component = controller ? controller->GetBehaviorComponent() : nullptr) component->StopAIActivity();
        m_attackStarted = false;
        m_waitTime = 0.0f;
        // The focus is what turns the agent towards the actor; without it ExecuteMelee could wait
        // for a facing that does not come.
        if (controller) controller->SetFocus(m_interactionActor.Get(), EAIFocusPriority::Gameplay);
        return QAINRS_Pending;
    }
    switch (m_interactionType)
    {
    case AttackInMelee: return ExecuteMelee(deltaTime);
    case Traverse:
    {
        AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
        bool reached = false;
        // The pace is the pawn's current movement mode, as the node has no mode of its own.
        if (!pawn || !m_gotoProcedure.FollowPath(deltaTime, pawn->GetMovementMode(), &m_goalLocation, reached, nullptr, false, false, false))
            return QAINRS_Failed;
        return reached ? QAINRS_Succeeded : QAINRS_Pending;
    }
    default: return QAINRS_Failed;
    }
}

QAINodeResultStatus QAIInteractionNode::ExecuteMelee(float deltaTime)
{
    AActor* targetActor = m_interactionActor.Get();
    if (!targetActor) return ClearFocusAnd(QAINRS_Failed);
    // Once the attack has started, facing is no longer asked: the agent may turn away during it
    // without failing the interaction. Losing the actor still does, by the check above.
    if (m_attackStarted)
    {
        if (!m_meleeProcedure.UpdateAttackState()) return QAINRS_Pending;
        return ClearFocusAnd(QAINRS_Succeeded);
    }
    if (!IsFacingInteractionActor())
    {
        m_waitTime += deltaTime;
        // The limit itself still passes. With 2 seconds allowed and updates of 0.5, the fourth
        // reaches 2.0 and waits on, and the fifth fails at 2.5.
        return m_waitTime > m_maxWaitTime ? ClearFocusAnd(QAINRS_Failed) : QAINRS_Pending;
    }
    ensureMsgf((targetActor != nullptr), "(targetActor != nullptr)");
    FName attackName;
    if (m_meleeProcedure.GetAttackType(targetActor, attackName, QAIAC_Interaction) && m_meleeProcedure.StartAttack(targetActor, attackName, false))
    {
        m_attackStarted = true;
        return QAINRS_Pending;
    }
    // There is no second try: if no attack can be chosen or started, the interaction fails in the
    // same update.
    return ClearFocusAnd(QAINRS_Failed);
}
