/*
 * Applies the calm state once, when an action below the decorator starts, and restores nothing
 * when that action ends. The pawn is reached through the root's behaviour component and its owning
 * controller. Without a pawn nothing changes, not even the attack target, which is kept on the
 * component.
 */
#include "AI/Behavior/Nodes/QAIRelaxNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"

const QAINodeType QAIRelaxNode::s_type = {"QAIRelaxNode", &QAIDecoratorNode::s_type};

QAIRelaxNode* QAIBuildRelax(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIRelaxNode>(anchor, nodeName);
}

void QAIRelaxNode::OnApplyForExecution(QAIActionNode* action)
{
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
    if (!ensureMsgf(component != nullptr, "component !=NULL")) return;
    const AQAIController* controller = Cast<AQAIController>(component->GetOwner());
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    if (!pawn) return;
    pawn->SetStanceInternal(QAIS_Roaming);
    pawn->SetIsCharging(false);
    component->SetCurrentAttackTarget(nullptr, false);
}
