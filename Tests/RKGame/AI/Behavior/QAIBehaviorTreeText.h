// A built tree as one line of text, so a test states a whole tree's shape at once: behaviours as
// seq"Name" / sel"Name", plain composites as seq / sel, other nodes by class name without the QAI
// prefix and the Node suffix; the events of event decorators and gates in brackets, "+" after a node
// that always reports success, children in parentheses.
#pragma once

#include "AI/Behavior/Nodes/QAIEventGateNode.h"
#include "AI/Behavior/Nodes/QAIReactToEventNode.h"
#include "AI/Behavior/System/QAIBehaviorNode.h"
#include "AI/Behavior/System/QAICompositeNode.h"
#include "Core/Strings/UnrealString.h"

inline FString QAITreeText(const QAINode* node)
{
    if (!node) return FString("null");
    FString text;
    if (node->IsA<QAIBehaviorNode>() || node->IsA<QAICompositeNode>())
    {
        const QAICompositeNode* composite = static_cast<const QAICompositeNode*>(node);
        text = composite->GetKind() == QAICT_Selector ? FString("sel") : composite->GetKind() == QAICT_Sequence ? FString("seq") : FString("rnd");
        if (node->IsA<QAIBehaviorNode>()) text += FString::Printf("\"%s\"", static_cast<const QAIBehaviorNode*>(node)->m_behaviorName);
    }
    else
    {
        FString name(node->GetType()->m_name);
        if (name.StartsWith("QAI")) name = name.RightChop(3);
        if (name.EndsWith("Node")) name = name.LeftChop(4);
        text = name;
    }
    if (node->IsA<QAIReactToEventNode>())
    {
        const QAIReactToEventNode* react = static_cast<const QAIReactToEventNode*>(node);
        FString events;
        for (int32 slot = 0; slot < QAIReactToEventNode::MaxEvents && react->GetEvent(slot) != QAIBHE_COUNT; ++slot)
        {
            events += FString::Printf(events.IsEmpty() ? "%d" : ",%d", int32(react->GetEvent(slot)));
        }
        text += FString::Printf("[%s]", *events);
    }
    else if (node->IsA<QAIEventGateNode>())
    {
        text += FString::Printf("[%d]", static_cast<const QAIEventGateNode*>(node)->m_event);
    }
    if (node->m_resultModifier == QAIRM_AlwaysSucceeded) text += "+";
    if (const QAINode* child = node->GetFirstChild())
    {
        text += "(";
        for (; child; child = child->m_sibling)
        {
            text += QAITreeText(child);
            if (child->m_sibling) text += " ";
        }
        text += ")";
    }
    return text;
}
