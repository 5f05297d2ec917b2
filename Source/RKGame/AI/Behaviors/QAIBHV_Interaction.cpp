// The behaviours of interactions and idle spots: attacking or traversing an interactable, a special
// action at a place, lying as a corpse, and playing an idle-interaction spot. The interaction
// behaviours always build a root of their own, since they run in the interaction buffer.
#include "AI/Behaviors/QAIBehaviors.h"

#include "AI/Behavior/Nodes/QAIGotoIdleInteractionActorNode.h"
#include "AI/Behavior/Nodes/QAIInteractionNode.h"
#include "AI/Behavior/Nodes/QAIReactToEventNode.h"
#include "AI/Behavior/Nodes/QAISpecialActionNode.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Behavior/System/QAICompositeNode.h"
#include "AI/SmartObjects/QAIIdleInteractionActor.h"

namespace
{
// Interaction types of the interactables' possible interactions.
constexpr uint8 InteractionBhvAttackInMelee = 11;
// Both constants are plain numbers that go unconverted into the node's m_interactionType, so they
// have to agree with the numbers the interactables use.
constexpr uint8 InteractionBhvTraverse = 12;

// The wake-up events of the idle behaviours, and the sequence under them that the next nodes enter.
QAICompositeNode* BuildIdleGateForInteraction(QAINode* anchor)
{
    QAIReactToEventNode* react = QAIBuildReactToEvent(anchor, "ReactToEvent");
    // A null from here or from the composite below tells both callers that there is no sequence to
    // build in; they then finish the bare behaviour.
    if (!react) return nullptr;
    // AddEvent hands back the node, which allows the chain. The list serves the corpse and the
    // idle spot alike, so an event added or removed here changes what interrupts both.
    react->AddEvent(QAIBHE_TargetNeedsToBeInvestigated)->AddEvent(QAIBHE_Stumble)->AddEvent(QAIBHE_BetterAttackTarget);
    return QAIBuildComposite(react, QAICT_Sequence, "Sequence");
}
}  // namespace

QAIBehaviorNode* QAIBHV_InteractionMelee(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data)
{
    // The last argument asks for the root of its own. The idle behaviours further down leave it
    // out, so they can also be built under the parent they are given.
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Interaction Melee", "Interaction Melee", true);
    if (!behavior) return nullptr;
    QAIInteractionNode* interaction = QAIBuildInteraction(behavior, "Interaction");
    if (!interaction) return QAIFinishBehavior(behavior);
    interaction->m_interactionType = InteractionBhvAttackInMelee;
    interaction->m_interactionActor = data.m_actor;
    interaction->m_maxWaitTime = 2.0f;
    return QAIFinishBehavior(interaction);
}

QAIBehaviorNode* QAIBHV_InteractionSpecialAction(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data)
{
    QAIBehaviorNode* behavior =
        QAIBuildBehavior(component, parent, QAICT_Sequence, "Interaction Special Action", "Interaction Special Action", true);
    if (!behavior) return nullptr;
    QAISpecialActionNode* action = QAIBuildSpecialAction(behavior, "SpecialAction");
    if (!action) return QAIFinishBehavior(behavior);
    // The creation data carries the action as a plain number and the cast checks no range, so
    // whoever fills the data must supply a value that QE_AISpecialAction has.
    action->SetSpecialAction(static_cast<QE_AISpecialAction>(data.m_specialAction));
    action->m_position = data.m_position;
    action->m_rotation = data.m_rotation;
    // The duration is a single value taken from m_timeMax; m_timeMin plays no part here, unlike in
    // QAIBHV_SimpleWait, which passes both.
    action->m_duration = data.m_timeMax;
    action->m_collisionFlags = 0;
    return QAIFinishBehavior(action);
}

QAIBehaviorNode* QAIBHV_InteractionTraverse(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Interaction Traverse", "Interaction Traverse", true);
    if (!behavior) return nullptr;
    QAIInteractionNode* interaction = QAIBuildInteraction(behavior, "Interaction");
    if (!interaction) return QAIFinishBehavior(behavior);
    interaction->m_interactionType = InteractionBhvTraverse;
    // Traversing is described by a goal location and sets no interaction actor, while
    // QAIBHV_InteractionMelee names the actor and sets no location.
    interaction->m_goalLocation = data.m_position;
    return QAIFinishBehavior(interaction);
}

QAIBehaviorNode* QAIBHV_SimpleCorpseSpawning(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Simple Situational Spawning", "Simple Situational Spawning");
    if (!behavior) return nullptr;
    // Follows the deepest node built so far: first the behaviour, then the sequence, then the
    // corpse action. Wherever building stops, QAIFinishBehavior below gets a node that exists.
    QAINode* last = behavior;
    if (QAICompositeNode* sequence = BuildIdleGateForInteraction(behavior))
    {
        last = sequence;
        if (QAISpecialActionIdleInteractionNode* corpse = QAIBuildSpecialActionIdleInteraction(sequence, "Corpse"))
        {
            corpse->SetSpecialAction(QAISA_Corpse);
            // A corpse lies where it is and belongs to no idle spot, so there is no actor to hand
            // over.
            corpse->m_idleInteractionActor = nullptr;
            corpse->m_collisionFlags = 0;
            last = corpse;
        }
        // Closed after its child has been built, and also when the child could not be built, so
        // the sequence never stays open.
        sequence->m_isClosed = true;
    }
    // The return value is dropped on purpose, because the answer of this factory is worked out
    // from the top of the tree below.
    QAIFinishBehavior(last);
    // the tree's top, not the own behaviour: a branch that marks the answer marks the whole tree
    QAINode* top = behavior->GetTopNode();
    // The IsA test has to come first, since static_cast checks nothing itself. Null is also the
    // answer when the top is of another type; the nodes built above exist all the same.
    return top && top->IsA<QAIActiveBehaviorNode>() ? static_cast<QAIActiveBehaviorNode*>(top) : nullptr;
}

QAIBehaviorNode* QAIBHV_SimpleIdleInteraction(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Simple Idle Interaction", "Simple Idle Interaction");
    if (!behavior) return nullptr;
    // Cast answers null for a missing actor as well as for one of another class. Both nodes below
    // then get a null spot, while the position from the data is still set on them.
    AQAIIdleInteractionActor* spot = Cast<AQAIIdleInteractionActor>(data.m_interactionActor.Get());
    QAINode* last = behavior;
    if (QAICompositeNode* sequence = BuildIdleGateForInteraction(behavior))
    {
        last = sequence;
        if (QAIGotoIdleInteractionActorNode* walk = QAIBuildGotoIdleInteractionActor(sequence, "GotoIdleInteractionActor"))
        {
            walk->m_idleInteractionActor = spot;
            walk->m_goalLocation = data.m_position;
            walk->m_gotoProcedure.m_acceptanceRadius = data.m_movementReachRadius;
            walk->m_gotoProcedure.m_acceptanceHeight = 0.0f;
            walk->m_movementMode = data.m_movementMode;
            last = walk;
            if (QAISpecialActionIdleInteractionNode* idle = QAIBuildSpecialActionIdleInteraction(walk, "IdleInteraction"))
            {
                idle->m_idleInteractionActor = spot;
                // Comes before the perception overrides, which replace the action's own vision and
                // hearing values only where the data holds a number.
                idle->SetSpecialAction(static_cast<QE_AISpecialAction>(data.m_specialAction));
                // 0 keeps the special action's own perception
                if (data.m_visionAngle != 0.0f) idle->m_visionAngle = data.m_visionAngle;
                // Each value is tested by itself: with an angle of 0, a range of 1500 and a
                // hearing multiplier of 0, only the range is replaced. Because 0 means "keep", the
                // data cannot ask for a range of exactly 0.
                if (data.m_visionRange != 0.0f) idle->m_visionRange = data.m_visionRange;
                if (data.m_hearingMultiplier != 0.0f) idle->m_hearingMultiplier = data.m_hearingMultiplier;
                idle->m_position = data.m_position;
                idle->m_rotation = data.m_rotation;
                // An idling character keeps its collision with players, where the corpse above has
                // all flags cleared.
                idle->m_collisionFlags = QAISpecialActionNode::CollideWithPlayers;
                last = idle;
            }
        }
        sequence->m_isClosed = true;
    }
    return QAIFinishBehavior(last);
}
