// The builder functions that create behaviour nodes in a component's node buffer and link them. A
// factory builds a tree by anchoring each new node at the node it built before (AddNode decides where
// it goes) and closes a composite when the next nodes must follow it instead of entering it.
//
// A buffer that is full gives no node: the builder logs an error, returns null and marks the behaviour
// the node belonged in as incomplete, which then fails when the walk enters it. A null anchor gives
// null, so a factory that goes on after a failed build stays safe.
#pragma once

#include "AI/Behavior/System/QAIBehaviorFactory.h"
#include "AI/Behavior/System/QAIBehaviorNode.h"

#include <new>
#include <utility>

class QAIActiveBehaviorNode;
class QAIEventGateNode;
class QAIGotoActorNode;
class QAIGotoIdleInteractionActorNode;
class QAIGotoRandomPositionNode;
class QAIGotoTargetsLastKnownPositionNode;
class QAIHumanInvestigateTargetNode;
class QAIInvestigateTargetNode;
class QAIReactToEventNode;

// A behaviour: a root QAIActiveBehaviorNode in the component's buffer when forceRoot is set or parent
// is null (with forceRoot the node name is empty), else a QAIBehaviorNode under parent. Null when the
// component has no world or the memory ran out.
QAIBehaviorNode* QAIBuildBehavior(UQAIBehaviorComponent* component, QAINode* parent, QAICompositeType kind,
                                  const char* behaviorName, const char* nodeName, bool forceRoot = false);
QAICompositeNode* QAIBuildComposite(QAINode* anchor, QAICompositeType kind, const char* nodeName);
QAIEventGateNode* QAIBuildEventGate(QAINode* anchor, const char* nodeName);
QAIReactToEventNode* QAIBuildReactToEvent(QAINode* anchor, const char* nodeName);
QAIGotoActorNode* QAIBuildGotoActor(QAINode* anchor, const char* nodeName);
QAIGotoIdleInteractionActorNode* QAIBuildGotoIdleInteractionActor(QAINode* anchor, const char* nodeName);
QAIGotoRandomPositionNode* QAIBuildGotoRandomPosition(QAINode* anchor, const char* nodeName);
QAIGotoTargetsLastKnownPositionNode* QAIBuildGotoTargetsLastKnownPosition(QAINode* anchor, const char* nodeName);
QAIInvestigateTargetNode* QAIBuildInvestigateTarget(QAINode* anchor, const char* nodeName);
QAIHumanInvestigateTargetNode* QAIBuildHumanInvestigateTarget(QAINode* anchor, const char* nodeName);

// A factory's behaviour built under parent, with the component of parent's tree; null without one.
QAIBehaviorNode* QAIBuildSubBehavior(QAINode* parent, QAIBehaviorFactory factory, const FQS_AIBehaviorCreationData& creationData);

// Walks up from the node a factory built last to the nearest behaviour node and, when that is the root,
// initialises the tree. Returns that behaviour node; null for a null node.
QAIBehaviorNode* QAIFinishBehavior(QAINode* lastNode);

// Node memory for a node of className below anchor [opt]; null (logged, behaviour marked) when none.
void* QAIAllocateNodeMemory(QAINode* anchor, int32 size, const char* className);
// Gives the new node its name, links it at anchor and computes its id.
void QAILinkNode(QAINode* anchor, QAINode* node, const char* nodeName);

// The builder of any node class T constructed from args.
template <typename T, typename... Args>
T* QAIBuildNode(QAINode* anchor, const char* nodeName, Args&&... args)
{
    static_assert(alignof(T) <= 8, "node buffers hand out 8-byte aligned blocks");
    void* memory = QAIAllocateNodeMemory(anchor, int32(sizeof(T)), T::s_type.m_name);
    if (!memory) return nullptr;
    T* node = new (memory) T(std::forward<Args>(args)...);
    QAILinkNode(anchor, node, nodeName);
    return node;
}
