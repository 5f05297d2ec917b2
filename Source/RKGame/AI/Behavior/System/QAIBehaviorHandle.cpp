/*
 * Ties a weak component pointer to the serial the component had when the handle was made, and
 * looks the root up afresh on each call instead of storing a node pointer.
 */
#include "AI/Behavior/System/QAIBehaviorHandle.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "Core/Misc/AssertionMacros.h"

QAIBehaviorHandle::QAIBehaviorHandle(UQAIBehaviorComponent* component)
    : m_component(component), m_behaviorSerial(component ? component->GetBehaviorSerial() : 0)
{
}

QAIActiveBehaviorNode* QAIBehaviorHandle::GetBehavior() const
{
    const UQAIBehaviorComponent* component = m_component.Get();
    // The component can outlive its trees, so a live pointer is not enough: without the serial
    // test the lookup could return the root of a later tree.
    if (!component || component->GetBehaviorSerial() != m_behaviorSerial) return nullptr;
    QAIActiveBehaviorNode* behavior =
        component->GetBehaviorState() == QAIBS_Interaction ? component->GetInteractionBehavior() : component->GetMainBehavior();
    if (behavior) checkf(behavior->IsA<QAIActiveBehaviorNode>(), "behavior->IsA<QAIActiveBehaviorNode>()");
    return behavior;
}
