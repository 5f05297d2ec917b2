/*
 * Changes the pawn's movement when an action below the decorator is applied; evaluation is left to
 * the base class.
 */
#include "AI/Behavior/Nodes/QAIFleeNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"

const QAINodeType QAIFleeNode::s_type = {"QAIFleeNode", &QAIDecoratorNode::s_type};

QAIFleeNode* QAIBuildFlee(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIFleeNode>(anchor, nodeName);
}

FString QAIFleeNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Flee", m_id);
}

// The pawn is reached through the component's owner, which must be an AQAIController. With another
// owner, or a controller without an AI pawn, the action starts with the pawn unchanged.
void QAIFleeNode::OnApplyForExecution(QAIActionNode* action)
{
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
    if (!ensureMsgf(component != nullptr, "component !=NULL")) return;
    const AQAIController* controller = Cast<AQAIController>(component->GetOwner());
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    if (!pawn) return;
    pawn->SetIsCharging(false);
    pawn->SetStance(QAIMVM_InCombat);
}
