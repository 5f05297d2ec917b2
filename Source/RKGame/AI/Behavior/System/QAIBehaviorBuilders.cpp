/*
 * Builds behaviour trees by constructing nodes in place in a component's buffer. QAIBuildBehavior
 * makes the root first, because later builders reach the component through the root of their
 * anchor. Each of them goes through QAIBuildNode, which gets memory from QAIAllocateNodeMemory,
 * constructs the node and passes it to QAILinkNode. QAIFinishBehavior comes last, as initialising
 * needs the linked tree.
 */
#include "AI/Behavior/System/QAIBehaviorBuilders.h"

#include "AI/Behavior/Nodes/QAIEventGateNode.h"
#include "AI/Behavior/Nodes/QAIGotoIdleInteractionActorNode.h"
#include "AI/Behavior/Nodes/QAIGotoRandomPositionNode.h"
#include "AI/Behavior/Nodes/QAIGotoTargetsLastKnownPositionNode.h"
#include "AI/Behavior/Nodes/QAIHumanInvestigateTargetNode.h"
#include "AI/Behavior/Nodes/QAIInvestigateTargetNode.h"
#include "AI/Behavior/Nodes/QAIReactToEventNode.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIDecoratorNode.h"
#include "RKGameModule.h"

namespace
{
// The behaviour a node anchored at anchor would end up in: anchor itself takes it when it is an open
// composite or a decorator without child; otherwise it goes beside anchor (climbing over decorators).
QAIBehaviorNode* FindBehaviorBuiltInto(QAINode* anchor)
{
    const bool takesChild = (anchor->IsA<QAICompositeNode>() && !static_cast<QAICompositeNode*>(anchor)->m_isClosed) ||
                            (anchor->IsA<QAIDecoratorNode>() && !anchor->GetFirstChild());
    // For a closed composite the search starts at its parent, so the behaviour around it is found
    // and not the composite itself. A closed root has no parent, and the root returned below
    // covers that case.
    QAIBehaviorNode* behavior = QAIBehaviorNode::FindOwningBehavior(takesChild ? anchor : anchor->m_parent);
    return behavior ? behavior : anchor->GetRootBehavior();
}

void LogNoNodeMemory(const UQAIBehaviorComponent* component, int32 size, const char* className)
{
    UE_LOG(LogQAI, Error, "QAIBuild: no node memory left for %s (%d bytes) in the %s buffer of %s; the behaviour fails",
           className, size, component->GetBehaviorState() == QAIBS_Interaction ? "interaction" : "main", *component->GetName());
}
}  // namespace

void* QAIAllocateNodeMemory(QAINode* anchor, int32 size, const char* className)
{
    // A null anchor, as left by a failed build, ends here with a log entry and null, so the
    // failure passes down a chain of builders.
    QAIActiveBehaviorNode* root = anchor ? anchor->GetRootBehavior() : nullptr;
    if (!root || !root->m_aiBehaviorComponent)
    {
        UE_LOG(LogQAI, Error, "QAIBuild: %s has no tree to be built in", className);
        return nullptr;
    }
    void* memory = root->AllocateNodeMemory(size);
    if (!memory)
    {
        LogNoNodeMemory(root->m_aiBehaviorComponent, size, className);
        // The nodes built so far stay linked; the flag is what later makes this behaviour fail.
        if (QAIBehaviorNode* behavior = FindBehaviorBuiltInto(anchor)) behavior->m_isIncomplete = true;
    }
    return memory;
}

void QAILinkNode(QAINode* anchor, QAINode* node, const char* nodeName)
{
    node->m_name = nodeName ? nodeName : "";
    anchor->AddNode(node);
    const QAINode* top = node->GetTopNode();
    // The id is the distance in bytes from the top node: a node 640 bytes after it gets 640. It
    // must be computed after AddNode, which gives the node its top, and both must lie in the same
    // buffer.
    node->m_id = int32(reinterpret_cast<const uint8*>(node) - reinterpret_cast<const uint8*>(top));
}

QAIBehaviorNode* QAIBuildBehavior(UQAIBehaviorComponent* component, QAINode* parent, QAICompositeType kind,
                                  const char* behaviorName, const char* nodeName, bool forceRoot)
{
    if (!ensureMsgf(component && component->GetWorld() != nullptr, "world != nullptr")) return nullptr;
    if (forceRoot || !parent)
    {
        // There is no root to ask yet, so the memory comes straight from the component. For the
        // same reason a failure can mark no behaviour, and only the null result and the log show
        // it.
        void* memory = component->AllocateNodeMemory(int32(sizeof(QAIActiveBehaviorNode)));
        if (!memory)
        {
            LogNoNodeMemory(component, int32(sizeof(QAIActiveBehaviorNode)), QAIActiveBehaviorNode::s_type.m_name);
            return nullptr;
        }
        // With forceRoot a given parent is ignored, and the new tree is not linked to it.
        QAIActiveBehaviorNode* root = new (memory) QAIActiveBehaviorNode(kind, behaviorName, component);
        if (!forceRoot && nodeName) root->m_name = nodeName;
        return root;
    }
    // Here the memory comes from the component of parent's tree; the component argument has served
    // only for the world check.
    return QAIBuildNode<QAIBehaviorNode>(parent, nodeName, kind, behaviorName);
}

QAICompositeNode* QAIBuildComposite(QAINode* anchor, QAICompositeType kind, const char* nodeName)
{
    // The name goes to QAILinkNode, while kind is forwarded to the constructor.
    return QAIBuildNode<QAICompositeNode>(anchor, nodeName, kind);
}

QAIEventGateNode* QAIBuildEventGate(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIEventGateNode>(anchor, nodeName);
}

QAIReactToEventNode* QAIBuildReactToEvent(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIReactToEventNode>(anchor, nodeName);
}

QAIGotoActorNode* QAIBuildGotoActor(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIGotoActorNode>(anchor, nodeName);
}

QAIGotoIdleInteractionActorNode* QAIBuildGotoIdleInteractionActor(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIGotoIdleInteractionActorNode>(anchor, nodeName);
}

QAIGotoRandomPositionNode* QAIBuildGotoRandomPosition(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIGotoRandomPositionNode>(anchor, nodeName);
}

QAIGotoTargetsLastKnownPositionNode* QAIBuildGotoTargetsLastKnownPosition(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIGotoTargetsLastKnownPositionNode>(anchor, nodeName);
}

QAIInvestigateTargetNode* QAIBuildInvestigateTarget(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIInvestigateTargetNode>(anchor, nodeName);
}

QAIHumanInvestigateTargetNode* QAIBuildHumanInvestigateTarget(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIHumanInvestigateTargetNode>(anchor, nodeName);
}

QAIBehaviorNode* QAIBuildSubBehavior(QAINode* parent, QAIBehaviorFactory factory, const FQS_AIBehaviorCreationData& creationData)
{
    const QAIActiveBehaviorNode* root = parent ? parent->GetRootBehavior() : nullptr;
    // Unlike a failed allocation, a missing tree or factory returns null without a log entry.
    if (!root || !root->m_aiBehaviorComponent || !factory) return nullptr;
    return factory(root->m_aiBehaviorComponent, parent, creationData);
}

QAIBehaviorNode* QAIFinishBehavior(QAINode* lastNode)
{
    QAIBehaviorNode* behavior = QAIBehaviorNode::FindOwningBehavior(lastNode);
    // A factory used for a sub-behaviour finishes on a node with a parent, so nothing is
    // initialised yet. The outer factory's call reaches the root and initialises the whole tree.
    if (behavior && !behavior->m_parent) behavior->InitializeTree();
    return behavior;
}
