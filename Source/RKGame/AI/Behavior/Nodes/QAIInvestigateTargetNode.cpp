/*
 * Lets an evaluation into its branch while the target is worth a search, and switches the agent to
 * searching when an action of the branch is applied. The two methods are separate steps, and both
 * reach the behaviour component through the root behaviour.
 */
#include "AI/Behavior/Nodes/QAIInvestigateTargetNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITarget.h"
#include "Core/Misc/AssertionMacros.h"

const QAINodeType QAIInvestigateTargetNode::s_type = {"QAIInvestigateTargetNode", &QAIDecoratorNode::s_type};

QAINodeResultStatus QAIInvestigateTargetNode::UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime, QAIUpdateType updateType,
                                                               QAINodeResultStatus childResult, QAINode*& outNextChild)
{
    // The default entry equals QAIBBE_COUNT, so a node without a configured target fails here
    // before the blackboard is asked.
    if (m_targetEntry >= QAIBBE_COUNT) return QAINRS_Failed;
    // The conditions below are tested at the first update alone. A target spotted while the child
    // is still evaluating, for instance during a path query, does not cut that evaluation short
    // here.
    if (updateType != QAIUT_FirstUpdate) return QAIDecoratorNode::UpdateEvaluation(component, deltaTime, updateType, childResult, outNextChild);
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    const UQAIBehaviorComponent* rootComponent = root ? root->m_aiBehaviorComponent : nullptr;
    if (!ensureMsgf(rootComponent != nullptr, "component !=NULL")) return QAINRS_Failed;
    const FQAITarget* target = rootComponent->GetBlackboardTarget(m_targetEntry);
    // seen through already (visible), or nothing new to look at
    if (!target || target->m_isSpotted || !target->HasNewSensedLocation()) return QAINRS_Failed;
    return QAIDecoratorNode::UpdateEvaluation(component, deltaTime, updateType, childResult, outNextChild);
}

void QAIInvestigateTargetNode::OnApplyForExecution(QAIActionNode* action)
{
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
    if (!ensureMsgf(component != nullptr, "component !=NULL")) return;
    const AQAIController* controller = component->m_controller;
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    // Without a pawn the whole switch is skipped, the attack target included, so stance and target
    // do not get out of step.
    if (!pawn) return;
    pawn->SetStanceInternal(QAIS_Searching);
    pawn->SetIsCharging(false);
    component->SetCurrentAttackTarget(component->GetBlackboardActor(m_targetEntry), true);
    pawn->CallVoiceOverEventOnPawnNoAdditionalContext(FName("OnEnterAlarm"));
}

FString QAIInvestigateTargetNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Investigate Target", m_id);
}
