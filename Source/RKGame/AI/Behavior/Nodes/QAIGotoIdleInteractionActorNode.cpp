/*
 * Adds a clean-up to the actor walk: the base class does the walking, and its result decides
 * whether the reserved spot is kept.
 */
#include "AI/Behavior/Nodes/QAIGotoIdleInteractionActorNode.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/SmartObjects/QAIIdleInteractionActor.h"

const QAINodeType QAIGotoIdleInteractionActorNode::s_type = {"QAIGotoIdleInteractionActorNode", &QAIGotoActorNode::s_type};

QAINodeResultStatus QAIGotoIdleInteractionActorNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    const QAINodeResultStatus result = QAIGotoActorNode::Execute(deltaTime, updateType, reserved);
    // What remains is a failed or aborted walk. The base has already stopped the movement by then,
    // so the spot is given up only after the walk has ended.
    if (result == QAINRS_Pending || result == QAINRS_Succeeded) return result;
    if (AQAIIdleInteractionActor* idleActor = m_idleInteractionActor.Get())
    {
        const AQAIController* controller = GetController();
        AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
        idleActor->FreeLocatorOfAI(pawn);
        if (pawn) pawn->SetSpecialAction(QAISA_NoAction);
    }
    return result;
}

FString QAIGotoIdleInteractionActorNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Goto idle interaction Actor Node", m_id);
}
