#include "AI/Behavior/QAIGenericBehavior.h"

#include "AI/Behavior/Nodes/QAICopyTargetWithHighestAggroNode.h"
#include "AI/Behavior/Nodes/QAIEngageTargetNode.h"
#include "AI/Behavior/Nodes/QAIFleeNode.h"
#include "AI/Behavior/Nodes/QAIInvestigateTargetNode.h"
#include "AI/Behavior/Nodes/QAIReactToEventNode.h"
#include "AI/Behavior/Nodes/QAIRelaxNode.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Behavior/System/QAICompositeNode.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "RKGameModule.h"

#include <initializer_list>

IMPLEMENT_CLASS(UQAIGenericBehavior, "/Script/RKGame", CLASS_None)

namespace
{
// Builds one generic branch: the member's factory under a holder node (or the root). The tree is not
// finished here; the root is initialised once all branches are in.
class FGenericTreeBuilder
{
public:
    FGenericTreeBuilder(QAIBehaviorNode* root, const FQS_CharacterDataTableRow& row) : m_root(root), m_row(row) {}

    // The member's sub-behaviour under parent; marked to always succeed when asked. Null without
    // factory or when nothing could be built.
    QAIBehaviorNode* Sub(QAINode* parent, const FQS_AIKismetBehavior& member, bool succeeds = false) const
    {
        const QAIBehaviorFactory factory = UQAIBehaviorComponent::GetBehaviorFactory(member);
        if (!factory || !parent) return nullptr;
        QAIBehaviorNode* sub = QAIBuildSubBehavior(parent, factory, member.m_creationData);
        if (sub && succeeds) sub->m_resultModifier = QAIRM_AlwaysSucceeded;
        return sub;
    }

    // A react-to-event decorator under the root with the events in order.
    QAIReactToEventNode* React(std::initializer_list<QAIBehaviorEvent> events) const
    {
        QAIReactToEventNode* react = QAIBuildReactToEvent(m_root, "ReactToEvent");
        if (react)
        {
            for (const QAIBehaviorEvent event : events) react->AddEvent(event);
        }
        return react;
    }

    // The gate: react-to-event holding a sequence that starts by copying the most aggravating target
    // into the blackboard. Returns that copy node, which the branch's next node follows; the sequence
    // is closed once the branch is built (CloseGate).
    QAICopyTargetWithHighestAggroNode* Gate(std::initializer_list<QAIBehaviorEvent> events, QAICompositeNode*& outSequence) const
    {
        outSequence = nullptr;
        QAIReactToEventNode* react = React(events);
        if (!react) return nullptr;
        outSequence = QAIBuildComposite(react, QAICT_Sequence, "Sequence");
        if (!outSequence) return nullptr;
        QAICopyTargetWithHighestAggroNode* copy = QAIBuildCopyTargetWithHighestAggro(outSequence, "CopyTargetWithHighestAggro");
        if (copy) copy->m_targetEntry = QAIBBE_Target;
        return copy;
    }
    static void CloseGate(QAICompositeNode* sequence)
    {
        if (sequence) sequence->m_isClosed = true;
    }

    // Engage the blackboard target after anchor; withTime gives it the row's unseen-target time.
    QAIEngageTargetNode* Engage(QAINode* anchor, bool withTime) const
    {
        QAIEngageTargetNode* engage = anchor ? QAIBuildEngageTarget(anchor, "EngageTarget") : nullptr;
        if (engage)
        {
            engage->m_targetEntry = QAIBBE_Target;
            if (withTime) engage->m_unseenTargetTime = m_row.m_notVisTargetCombatTime;
        }
        return engage;
    }

    // Gate with the events, then Engage holding the member.
    void GatedEngage(const FQS_AIKismetBehavior& member, std::initializer_list<QAIBehaviorEvent> events, bool withTime, bool succeeds) const
    {
        QAICompositeNode* sequence = nullptr;
        QAICopyTargetWithHighestAggroNode* copy = Gate(events, sequence);
        Sub(Engage(copy, withTime), member, succeeds);
        CloseGate(sequence);
    }

    // Gate with the events, then the investigate decorator holding the member; it always succeeds.
    void GatedInvestigate(const FQS_AIKismetBehavior& member, std::initializer_list<QAIBehaviorEvent> events) const
    {
        QAICompositeNode* sequence = nullptr;
        QAICopyTargetWithHighestAggroNode* copy = Gate(events, sequence);
        QAIInvestigateTargetNode* investigate = copy ? QAIBuildInvestigateTarget(copy, "InvestigateTarget") : nullptr;
        if (investigate) investigate->m_targetEntry = QAIBBE_Target;
        Sub(investigate, member, true);
        CloseGate(sequence);
    }

    // React-to-event holding relax holding the member.
    void Idle(const FQS_AIKismetBehavior& member, std::initializer_list<QAIBehaviorEvent> events) const
    {
        QAIReactToEventNode* react = React(events);
        Sub(react ? QAIBuildRelax(react, "Relax") : nullptr, member);
    }

    QAIBehaviorNode* m_root;
    const FQS_CharacterDataTableRow& m_row;
};

bool HasFactory(const FQS_AIKismetBehavior& member)
{
    return UQAIBehaviorComponent::GetBehaviorFactory(member) != nullptr;
}

// The root selector "Generic Behavior"; null when none could be built. outRow: the controller's
// character row, null (warned) without one, in which case the root stays without branches.
QAIBehaviorNode* BuildGenericRoot(UQAIBehaviorComponent* component, const char* noRowWarning, const FQS_CharacterDataTableRow*& outRow)
{
    outRow = nullptr;
    QAIBehaviorNode* root = QAIBuildBehavior(component, nullptr, QAICT_Selector, "Generic Behavior", "Generic Behavior");
    if (!root) return nullptr;
    const AQAIController* controller = component->m_controller;
    outRow = controller ? controller->GetCharacterData() : nullptr;
    if (!outRow) UE_LOG(LogQAI, Warning, "%s", noRowWarning);
    return root;
}
}  // namespace

QAIBehaviorNode* QAIBuildGenericHumanBehavior(UQAIBehaviorComponent* component, const UQAIGenericBehavior& g)
{
    const FQS_CharacterDataTableRow* row = nullptr;
    QAIBehaviorNode* root = BuildGenericRoot(component, "No Character Data can be retrieved during generic human behavior creation.", row);
    if (!root) return nullptr;
    if (row)
    {
        const FGenericTreeBuilder b(root, *row);
        b.Sub(root, g.m_reset);
        if (HasFactory(g.m_evadeGrenade)) b.Sub(QAIBuildFlee(root, "Flee"), g.m_evadeGrenade);
        if (HasFactory(g.m_inCombatSecondary))
            b.GatedEngage(g.m_inCombatSecondary, {QAIBHE_BetterAttackTarget, QAIBHE_NewThreat, QAIBHE_BetterCoverFound, QAIBHE_Reset}, false, false);
        if (HasFactory(g.m_defensive))
            b.GatedEngage(g.m_defensive, {QAIBHE_BetterAttackTarget, QAIBHE_NewThreat, QAIBHE_BetterCoverFound, QAIBHE_Reset}, true, false);
        if (HasFactory(g.m_inCombat))
            b.GatedEngage(g.m_inCombat, {QAIBHE_BetterAttackTarget, QAIBHE_NewThreat, QAIBHE_BetterCoverFound, QAIBHE_Reset}, true, true);
        if (HasFactory(g.m_suspicious))
            b.GatedInvestigate(g.m_suspicious, {QAIBHE_AttackTargetWasSeen, QAIBHE_BetterAttackTarget, QAIBHE_TargetNeedsToBeInvestigated,
                                                QAIBHE_NewThreat, QAIBHE_Reset});
        if (HasFactory(g.m_idle))
            b.Idle(g.m_idle, {QAIBHE_TargetNeedsToBeInvestigated, QAIBHE_NewThreat, QAIBHE_Reset, QAIBHE_BetterAttackTarget});
    }
    return QAIFinishBehavior(root);
}

QAIBehaviorNode* QAIBuildGenericZombieBehavior(UQAIBehaviorComponent* component, const UQAIGenericBehavior& g)
{
    const FQS_CharacterDataTableRow* row = nullptr;
    QAIBehaviorNode* root = BuildGenericRoot(component, "No Character Data can be retrieved during generic zombie behavior creation.", row);
    if (!root) return nullptr;
    if (row)
    {
        const FGenericTreeBuilder b(root, *row);
        b.Sub(root, g.m_reset);
        if (HasFactory(g.m_defensive)) b.Sub(b.Engage(root, false), g.m_defensive);
        if (HasFactory(g.m_stuck))
        {
            QAICompositeNode* sequence = nullptr;
            QAICopyTargetWithHighestAggroNode* copy = b.Gate({QAIBHE_BetterAttackTarget, QAIBHE_Stuck}, sequence);
            b.Sub(copy, g.m_stuck);
            FGenericTreeBuilder::CloseGate(sequence);
        }
        if (HasFactory(g.m_inCombatSecondary)) b.GatedEngage(g.m_inCombatSecondary, {}, false, false);
        if (HasFactory(g.m_inCombat))
            b.GatedEngage(g.m_inCombat, {QAIBHE_BetterAttackTarget, QAIBHE_Stuck, QAIBHE_StomperCharge, QAIBHE_Reset}, false, true);
        if (HasFactory(g.m_suspicious))
            b.GatedInvestigate(g.m_suspicious, {QAIBHE_AttackTargetWasSeen, QAIBHE_BetterAttackTarget, QAIBHE_TargetNeedsToBeInvestigated,
                                                QAIBHE_WasAttacked, QAIBHE_Reset});
        if (HasFactory(g.m_idle))
            b.Idle(g.m_idle, {QAIBHE_TargetNeedsToBeInvestigated, QAIBHE_Stumble, QAIBHE_Reserved9, QAIBHE_BetterAttackTarget, QAIBHE_Reset});
    }
    return QAIFinishBehavior(root);
}
