/*
 * Ties an action leaf to the AI controller its tree runs for and traps the calls that a leaf must
 * not get. The binding happens in InitializeTree, so GetController has nothing to give before the
 * finished tree is initialised.
 */
#include "AI/Behavior/System/QAIActionNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Controllers/QAIController.h"
#include "Core/Misc/AssertionMacros.h"

const QAINodeType QAIActionNode::s_type = {"QAIActionNode", &QAINode::s_type};

void QAIActionNode::InitializeTree()
{
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
    // Without a root or component, or with an owner of another class, this binds null. The weak
    // pointer also reads null once the controller is destroyed, so callers of GetController must
    // test the result.
    BindToController(component ? Cast<AQAIController>(component->GetOwner()) : nullptr);
    QAINode::InitializeTree();
}

QAINodeResultStatus QAIActionNode::UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime,
                                                    QAIUpdateType updateType, QAINodeResultStatus childResult,
                                                    QAINode*& outNextChild)
{
    checkf(false, "%s is evaluated through EvaluateForExecution", *GetDebugName());
    return QAINRS_Failed;
}

void QAIActionNode::ApplyForExecution(QAIActionNode* action)
{
    checkf(false, "an action is never the ancestor of an action");
}

void QAIActionNode::RemoveForExecution(QAIActionNode* action, bool isClearing)
{
    checkf(false, "an action is never the ancestor of an action");
}

void QAIActionNode::BindToController(AQAIController* controller)
{
    m_controller = controller;
}

AQAIController* QAIActionNode::GetController() const
{
    return m_controller.Get();
}
