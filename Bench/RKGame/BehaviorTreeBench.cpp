// The behaviour trees' frame: 250 AI agents on a server, each controller's behaviour component running
// a 40-node tree (a selector over an event gate, six guarded branches and a fallback). A branch's condition passes on
// every few walks, its work takes ten frames, and every frame one agent is woken by an event, so walks,
// starts, retirements and aborts all happen. One iteration is one frame of all 250 updates.
#include "AI/Behavior/Nodes/QAIEventGateNode.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 NumBenchAgents = 250;
constexpr int32 NumBenchBranches = 6;

// Passes on every m_period-th evaluation.
class QAIBenchConditionNode : public QAIActionNode
{
public:
    static inline const QAINodeType s_type = {"QAIBenchConditionNode", &QAIActionNode::s_type};
    explicit QAIBenchConditionNode(int32 period) : m_period(period) {}
    const QAINodeType* GetType() const override { return &s_type; }
    QAINodeResultStatus EvaluateForExecution(float, QAIUpdateType updateType) override
    {
        if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
        return ++m_evaluations % m_period == 0 ? QAINRS_Succeeded : QAINRS_Failed;
    }
    QAINodeResultStatus Execute(float, QAIUpdateType updateType, int32) override
    {
        return updateType == QAIUT_Aborted ? QAINRS_Aborted : QAINRS_Succeeded;
    }
    int32 m_period;
    int32 m_evaluations = 0;
};

// Works for m_frames executions, then succeeds.
class QAIBenchWorkNode : public QAIActionNode
{
public:
    static inline const QAINodeType s_type = {"QAIBenchWorkNode", &QAIActionNode::s_type};
    explicit QAIBenchWorkNode(int32 frames) : m_frames(frames) {}
    const QAINodeType* GetType() const override { return &s_type; }
    QAINodeResultStatus EvaluateForExecution(float, QAIUpdateType updateType) override
    {
        return updateType == QAIUT_Aborted ? QAINRS_Aborted : QAINRS_Succeeded;
    }
    void StartExecution(UQAIBehaviorComponent* component) override
    {
        QAIActionNode::StartExecution(component);
        m_done = 0;
    }
    QAINodeResultStatus Execute(float, QAIUpdateType updateType, int32) override
    {
        if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
        return ++m_done >= m_frames ? QAINRS_Succeeded : QAINRS_Pending;
    }
    int32 m_frames;
    int32 m_done = 0;
};

// root selector
//   gate on reset (the walk a reset started ends the tree, which then starts over)
//   6 x [Branch] sequence > react to (reset, branch event) > sequence > condition, work, finish
//   fallback: react to reset > work
QAIBehaviorNode* BuildBenchTree(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* root = QAIBuildBehavior(component, parent, QAICT_Selector, "Bench", "");
    QAIEventGateNode* gate = QAIBuildEventGate(root, "");
    if (!gate) return nullptr;
    gate->m_event = QAIBHE_Reset;
    QAINode* anchor = gate;
    for (int32 branch = 0; branch < NumBenchBranches; ++branch)
    {
        QAIBehaviorNode* behavior = QAIBuildBehavior(component, anchor, QAICT_Sequence, "Branch", "");
        QAIReactToEventNode* react = QAIBuildReactToEvent(behavior, "");
        if (!react) return nullptr;
        react->AddEvent(QAIBHE_Reset)->AddEvent(static_cast<QAIBehaviorEvent>(QAIBHE_BetterAttackTarget + branch));
        QAICompositeNode* steps = QAIBuildComposite(react, QAICT_Sequence, "");
        QAINode* condition = QAIBuildNode<QAIBenchConditionNode>(steps, "", 3 + branch);
        QAINode* work = QAIBuildNode<QAIBenchWorkNode>(condition, "", 10);
        QAIBuildNode<QAIBenchWorkNode>(work, "", 1);
        behavior->m_isClosed = true;
        anchor = behavior;
    }
    QAIReactToEventNode* fallback = QAIBuildReactToEvent(anchor, "");
    if (fallback) fallback->AddEvent(QAIBHE_Reset);
    return QAIFinishBehavior(QAIBuildNode<QAIBenchWorkNode>(fallback, "", 5));
}

int32 CountNodes(const QAINode* node)
{
    int32 count = 1;
    for (const QAINode* child = node->GetFirstChild(); child; child = child->m_sibling) count += CountNodes(child);
    return count;
}
}  // namespace

static void BM_Behavior_250AgentsTicking40NodeTrees(benchmark::State& state)
{
    FQAIBehaviorTestWorld world("/Game/Bench/BehaviorMap");
    TArray<UQAIBehaviorComponent*> components;
    for (int32 i = 0; i < NumBenchAgents; ++i)
    {
        UQAIBehaviorComponent* component = world.SpawnAgent(FVector(i * 200.0f, 0.0f, 0.0f))->GetBehaviorComponent();
        component->RunBehavior(&BuildBenchTree, FQS_AIBehaviorCreationData());
        if (!component->GetMainBehavior() || component->GetMainBehavior()->m_isIncomplete)
        {
            state.SkipWithError("the tree did not fit");
            return;
        }
        components.Add(component);
    }
    int32 frame = 0;
    for (auto _ : state)
    {
        components[frame % NumBenchAgents]->TriggerBehaviorEvent(QAIBHE_Reset);
        for (UQAIBehaviorComponent* component : components) component->UpdateBehavior(1.0f / 30.0f);
        ++frame;
    }
    state.counters["nodes"] = CountNodes(components[0]->GetMainBehavior());
    state.counters["tree_bytes"] = components[0]->GetMainBufferPosition();
    state.SetItemsProcessed(state.iterations() * NumBenchAgents);
}
BENCHMARK(BM_Behavior_250AgentsTicking40NodeTrees)->Unit(benchmark::kMicrosecond);
