/*
 * Guards a sub-tree by the state of the blackboard's target, and switches the pawn to combat when
 * an action below is applied. UpdateEvaluation decides whether the walk may enter, while
 * OnApplyForExecution changes the pawn and the attack target, so an evaluation that leads to no
 * action has no effect on them. Both reach the component through GetRootComponent.
 */
#include "AI/Behavior/Nodes/QAIEngageTargetNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"

const QAINodeType QAIEngageTargetNode::s_type = {"QAIEngageTargetNode", &QAIDecoratorNode::s_type};

QAIEngageTargetNode* QAIBuildEngageTarget(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIEngageTargetNode>(anchor, nodeName);
}

UQAIBehaviorComponent* QAIEngageTargetNode::GetRootComponent() const
{
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
    ensureMsgf(component != nullptr, "component !=NULL");
    return component;
}

QAINodeResultStatus QAIEngageTargetNode::UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime, QAIUpdateType updateType,
                                                          QAINodeResultStatus childResult, QAINode*& outNextChild)
{
    // The target is checked only on entry. If it is lost while a child is still being evaluated,
    // this node does not fail for it.
    if (updateType != QAIUT_FirstUpdate) return QAIDecoratorNode::UpdateEvaluation(component, deltaTime, updateType, childResult, outNextChild);
    UQAIBehaviorComponent* owner = GetRootComponent();
    const AQAIController* controller = owner ? owner->m_controller : nullptr;
    if (!controller || !controller->GetPawnAI()) return QAINRS_Failed;
    AActor* actor = owner->GetBlackboardActor(m_targetEntry);
    const FQAITarget* record = actor ? owner->GetTargetByActor(actor) : nullptr;
    if (!record || !record->IsVisibleOrRemembered()) return QAINRS_Failed;
    return QAIDecoratorNode::UpdateEvaluation(component, deltaTime, updateType, childResult, outNextChild);
}

void QAIEngageTargetNode::OnApplyForExecution(QAIActionNode* action)
{
    UQAIBehaviorComponent* owner = GetRootComponent();
    const AQAIController* controller = owner ? owner->m_controller : nullptr;
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    if (!pawn) return;
    // Must be read before the stance is set below, or each start would look like a repeat and the
    // voice line would never play.
    const QE_AIStance previousStance = pawn->GetStance();
    pawn->SetStanceInternal(QAIS_InCombat);
    AActor* target = owner->GetBlackboardActor(m_targetEntry);
    owner->SetCurrentAttackTarget(target, false);
    // Stance and attack target are renewed on each start, but the voice line belongs to the change
    // into combat only.
    if (previousStance == QAIS_InCombat) return;
    // The pawn's own kind decides first. For others, a target that is an AI pawn selects the
    // second event; a player or a null target, for which the cast gives null, selects the third.
    const char* voiceEvent = pawn->IsZombie() ? "OnEnterCombat" : Cast<AQPawnAI>(target) ? "OnAITargetedByZombies" : "OnAIEnteredCombat";
    pawn->CallVoiceOverEventOnPawnNoAdditionalContext(FName(voiceEvent));
}

FString QAIEngageTargetNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Engage Target", m_id);
}
