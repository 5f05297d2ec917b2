/*
 * Answers which nodes hang on a named pin of a quest graph node, and runs them. The linked-node
 * getters share one template that filters the connections by pin name and target type, and the two
 * execute functions run what those getters return. Running an action may re-enter ExecuteOutput,
 * so depth, step count and a stop flag live in static state shared by the nested calls; the
 * outermost call resets them. Feedback chains follow the same scheme with a state of their own.
 * The stop flag of an action walk stays readable after the walk has ended.
 */
#include "QuestSystem/Nodes/QQuestNode.h"

#include "QuestSystem/Nodes/QQuestNodeAction.h"
#include "QuestSystem/Nodes/QQuestNodeActionConditionable.h"
#include "QuestSystem/Nodes/QQuestNodeConditionable.h"
#include "QuestSystem/Nodes/QQuestNodeFeedback.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestDefinition.h"
#include "QuestSystem/QQuestItem.h"

IMPLEMENT_STRUCT(FQQuestNodeConnectionsEntry, "/Script/RKGame")
IMPLEMENT_STRUCT(FQQuestNodeOutput, "/Script/RKGame")
IMPLEMENT_STRUCT(FQQuestNodeInput, "/Script/RKGame")
IMPLEMENT_CLASS(UQQuestNode, "/Script/RKGame", CLASS_Abstract)

void FQQuestNodeConnectionsEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("PinName", &FQQuestNodeConnectionsEntry::PinName);
    c.Property("TargetPinName", &FQQuestNodeConnectionsEntry::TargetPinName);
    c.Property("Target", &FQQuestNodeConnectionsEntry::Target);
}

void FQQuestNodeOutput::DeclareReflection(FClassBuilder& c)
{
    c.Property("Name", &FQQuestNodeOutput::Name);
    c.Property("Category", &FQQuestNodeOutput::Category);
}

void FQQuestNodeInput::DeclareReflection(FClassBuilder& c)
{
    c.Property("Name", &FQQuestNodeInput::Name);
    c.Property("Category", &FQQuestNodeInput::Category);
}

void UQQuestNode::DeclareReflection(FClassBuilder& c)
{
    c.Property("Connections", &UQQuestNode::Connections, CPF_Edit);
    c.Property("Outputs", &UQQuestNode::Outputs, CPF_Edit);
    c.Property("Inputs", &UQQuestNode::Inputs, CPF_Edit);
}

namespace QQuestNodeWalk
{
// One walk at a time runs on the game thread; a walk started inside another (a pin that changes a
// quest, whose change runs pins) counts on as part of it.
struct FWalkState
{
    // Number of execute calls now on the stack; 0 means that the next call starts a new walk.
    int32 m_depth = 0;
    int32 m_steps = 0;
    // Once set, it makes the enclosing calls leave their loops as the stack unwinds. It is cleared
    // only when a new outermost call begins.
    bool m_stopped = false;
};
FWalkState& State()
{
    static FWalkState state;
    return state;
}

// Appends without emptying r_nodes, so a caller can gather several pins in one array. A target
// connected twice to the same pin is listed twice, and would be executed twice.
template <typename TNode>
void CollectLinked(const UQQuestNode& node, const FString& pinName, TArray<TNode*>& r_nodes)
{
    for (const FQQuestNodeConnectionsEntry& entry : node.Connections)
    {
        if (!entry.Target || !entry.PinName.Equals(pinName, ESearchCase::IgnoreCase)) continue;
        if (TNode* target = Cast<TNode>(entry.Target)) r_nodes.Add(target);
    }
}

FString QuestOfWalk(const UQQuestNodeItem* instigator)
{
    return instigator ? instigator->Id.ToString() : FString("None");
}
}  // namespace QQuestNodeWalk

void UQQuestNode::GetConnections(const FString& pinName, TArray<FQQuestNodeConnectionsEntry>& r_entries) const
{
    // Unlike the linked-node getters, this replaces the array's content and keeps entries whose
    // Target is null.
    r_entries.Reset();
    for (const FQQuestNodeConnectionsEntry& entry : Connections)
    {
        if (entry.PinName.Equals(pinName, ESearchCase::IgnoreCase)) r_entries.Add(entry);
    }
}

UQQuestDefinition* UQQuestNode::GetQuestDefinition() const
{
    return Cast<UQQuestDefinition>(GetOuter());
}

void UQQuestNode::GetLinkedQuestItems(const FString& pinName, TArray<UQQuestNodeItem*>& r_nodes) const
{
    QQuestNodeWalk::CollectLinked(*this, pinName, r_nodes);
}

void UQQuestNode::GetLinkedActions(const FString& pinName, TArray<UQQuestNodeAction*>& r_nodes) const
{
    QQuestNodeWalk::CollectLinked(*this, pinName, r_nodes);
}

void UQQuestNode::GetLinkedActionConditionables(const FString& pinName, TArray<UQQuestNodeActionConditionable*>& r_nodes) const
{
    QQuestNodeWalk::CollectLinked(*this, pinName, r_nodes);
}

void UQQuestNode::GetLinkedConditionables(const FString& pinName, TArray<UQQuestNodeConditionable*>& r_nodes) const
{
    QQuestNodeWalk::CollectLinked(*this, pinName, r_nodes);
}

void UQQuestNode::GetLinkedFeedbackNodes(const FString& pinName, TArray<UQQuestNodeFeedback*>& r_nodes) const
{
    QQuestNodeWalk::CollectLinked(*this, pinName, r_nodes);
}

bool UQQuestNode::HasLinkedNodes(const FString& pinName) const
{
    // Looks at no node type: it can be true while GetLinkedActions finds nothing, for example when
    // the pin leads only to feedback nodes.
    return Connections.ContainsByPredicate(
        [&pinName](const FQQuestNodeConnectionsEntry& entry) { return entry.Target && entry.PinName.Equals(pinName, ESearchCase::IgnoreCase); });
}

void UQQuestNode::ExecuteOutput(UQQuestNode* node, const FString& pinName, AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    if (!node) return;
    QQuestNodeWalk::FWalkState& walk = QQuestNodeWalk::State();
    // Only the outermost call resets the counters. A reset in a nested call would let a loop run
    // on without ever reaching the limits.
    if (walk.m_depth == 0)
    {
        walk.m_steps = 0;
        walk.m_stopped = false;
    }
    if (walk.m_stopped) return;
    TArray<UQQuestNodeAction*> actions;
    node->GetLinkedActions(pinName, actions);
    // Raised once per call, not per action, so actions linked to the same pin run at the same
    // depth.
    ++walk.m_depth;
    for (UQQuestNodeAction* action : actions)
    {
        // The action executed just before may have stopped the walk further down, so the flag is
        // tested again on each turn.
        if (walk.m_stopped) break;
        // The outermost call runs at depth 1, so actions at depth 64 still execute and a pin with
        // linked actions at depth 65 stops the walk. For steps, the 4096th action executes and the
        // attempt at another one stops it.
        if (walk.m_depth > MaxWalkDepth || walk.m_steps >= MaxWalkSteps)
        {
            walk.m_stopped = true;
            UE_LOG(LogQQuest, Error,
                   "UQQuestNode::ExecuteOutput. Quest graph walk stopped after %d actions at depth %d (pin '%s' of %s): the graph has a loop "
                   "that no branching node ends. Quest=%s",
                   walk.m_steps, walk.m_depth, *pinName, *node->GetName(), *QQuestNodeWalk::QuestOfWalk(instigator));
            break;
        }
        // Counted before Execute, so that nested calls already see this action in the total.
        ++walk.m_steps;
        action->Execute(questOwner, instigator);
    }
    // Also reached after a break. Each increment needs this decrement, or the depth would never
    // return to 0 and the stop flag would never be cleared.
    --walk.m_depth;
}

void UQQuestNode::ExecuteFinished(UQQuestNode* node, AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    ExecuteOutput(node, "OnFinished", questOwner, instigator);
}

// Feedback started from within an action walk uses none of that walk's depth or steps, and
// stopping a feedback chain does not stop the walk or show in WasLastWalkStopped.
void UQQuestNode::ExecuteFeedbackPin(UQQuestNode* node, const FQQuestNodeFeedbackContext& context, const FString& pinName)
{
    if (!node) return;
    // feedback nodes chain through their own pins: content that closes a loop is cut off, like a walk
    static QQuestNodeWalk::FWalkState s_feedback;
    if (s_feedback.m_depth == 0)
    {
        s_feedback.m_steps = 0;
        s_feedback.m_stopped = false;
    }
    if (s_feedback.m_stopped) return;
    TArray<UQQuestNodeFeedback*> feedback;
    node->GetLinkedFeedbackNodes(pinName, feedback);
    ++s_feedback.m_depth;
    for (UQQuestNodeFeedback* target : feedback)
    {
        if (s_feedback.m_stopped) break;
        // Same limits as for actions, but counted in feedback nodes: depth grows when a node's
        // Execute runs another feedback pin.
        if (s_feedback.m_depth > MaxWalkDepth || s_feedback.m_steps >= MaxWalkSteps)
        {
            s_feedback.m_stopped = true;
            UE_LOG(LogQQuest, Error,
                   "UQQuestNode::ExecuteFeedbackPin. Feedback chain stopped after %d nodes at depth %d (pin '%s' of %s): the graph has a loop. "
                   "Quest=%s",
                   s_feedback.m_steps, s_feedback.m_depth, *pinName, *node->GetName(),
                   *QQuestNodeWalk::QuestOfWalk(context.m_item ? context.m_item->GetAssetNode() : nullptr));
            break;
        }
        ++s_feedback.m_steps;
        target->Execute(context);
    }
    --s_feedback.m_depth;
}

bool UQQuestNode::WasLastWalkStopped()
{
    // The answer holds until the next outermost ExecuteOutput with a non-null node, which clears
    // it even if its pin has no linked actions. Read it before starting another walk.
    return QQuestNodeWalk::State().m_stopped;
}
