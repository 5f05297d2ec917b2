/*
 * Keeps a fixed array of event slots and passes the filled ones to the root behaviour, which does
 * the counting. Registering and unregistering walk the same array, so its content must not change
 * between the two calls or the root's counts no longer balance.
 */
#include "AI/Behavior/Nodes/QAIReactToEventNode.h"

#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "Core/Misc/AssertionMacros.h"

const QAINodeType QAIReactToEventNode::s_type = {"QAIReactToEventNode", &QAIDecoratorNode::s_type};

QAIReactToEventNode::QAIReactToEventNode()
{
    for (QAIBehaviorEvent& event : m_events) event = QAIBHE_COUNT;
}

FString QAIReactToEventNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Should React To Event", m_id);
}

QAIReactToEventNode* QAIReactToEventNode::AddEvent(QAIBehaviorEvent event)
{
    // QAIBHE_COUNT marks an empty slot and so cannot be stored as an event.
    checkf(event < QAIBHE_COUNT, "event <QAIBHE_COUNT");
    for (QAIBehaviorEvent& slot : m_events)
    {
        if (slot == QAIBHE_COUNT)
        {
            slot = event;
            break;
        }
    }
    return this;
}

void QAIReactToEventNode::RegisterEvents(bool forExecution, bool doRegister)
{
    QAIActiveBehaviorNode* root = GetRootBehavior();
    checkf(root != nullptr, "behavior !=NULL");
    for (const QAIBehaviorEvent event : m_events)
    {
        if (event == QAIBHE_COUNT) continue;
        if (doRegister) root->RegisterEvent(event, forExecution);
        else root->UnregisterEvent(event, forExecution);
    }
}
