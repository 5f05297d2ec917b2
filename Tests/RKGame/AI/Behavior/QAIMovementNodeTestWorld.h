// A nav-mesh test world for the movement nodes: one agent on a 4000 x 4000 floor (FQAINavTestWorld),
// its behaviour component, and trees of real nodes built into the component's buffer. A node is either
// driven by hand (the component's own tick is off: evaluation and execution are called directly while
// the world moves the pawn) or run in a tree by the ticking component.
#pragma once

#include "RKGame/AI/Navigation/QAINavTestWorld.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActionNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Targets/QAITarget.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "TestUtilities/NetTestFixture.h"

#include <functional>
#include <gtest/gtest.h>

class FQAIMovementNodeTest : public ::testing::Test
{
protected:
    static constexpr float Frame = 1.0f / 30.0f;

    void SetUp() override
    {
        ASSERT_TRUE(m_nav.Build(QAINavTest::MakeFloorInput()));
        m_controller = m_nav.SpawnAgent(FVector(-1000.0f, 0.0f, 0.0f));
        m_pawn = m_controller->GetPawnAI();
        m_component = m_controller->GetBehaviorComponent();
        m_follower = FQAINavTestWorld::Follower(m_controller);
        ASSERT_NE(m_component, nullptr);
        ASSERT_NE(m_follower, nullptr);
        ASSERT_NE(m_component->GetTargetList(), nullptr);
        FQS_CharacterDataTableRow row;
        row.m_recentlyHeardTime = 10.0f;
        row.m_roamingMovementSpeed = row.m_searchingMovementSpeed = row.m_combatMovementSpeed = 300.0f;
        row.m_roamingDistanceAfterAlerted = 300.0f;
        row.m_roamingDurationAfterAlertedMin = 20.0f;
        row.m_roamingDurationAfterAlertedMax = 20.0f;
        m_controller->SetCharacterData(row);
        Tick(3);  // world time leaves 0
    }
    void TearDown() override { s_build = nullptr; }

    UWorld* World() const { return m_nav.GetWorld(); }
    float Now() const { return World()->GetTimeSeconds(); }
    void Tick(int32 frames = 1)
    {
        for (int32 i = 0; i < frames; ++i) World()->Tick(LEVELTICK_All, Frame);
    }

    // A tree root > build(root) > a recording action "Done" that runs once build's nodes succeeded.
    // Returns the node build made; the tree runs by the component's tick unless byHand.
    template <typename T>
    T* BuildTree(std::function<QAINode*(QAINode*)> build, bool byHand)
    {
        m_component->SetComponentTickEnabled(!byHand);
        QAINode* built = nullptr;
        s_build = [&](QAINode* root) {
            built = build(root);
            QAINode* anchor = built ? built : root;
            m_done = QAIBuildNode<QAITestActionNode>(anchor, "Done", &m_log, std::string("s"), std::string("p"));
            return m_done;
        };
        m_component->RunBehavior(&Factory, FQS_AIBehaviorCreationData());
        return static_cast<T*>(built);
    }
    static QAIBehaviorNode* Factory(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
    {
        QAIBehaviorNode* root = QAIBuildBehavior(component, parent, QAICT_Sequence, "Test", "");
        if (!root) return nullptr;
        return QAIFinishBehavior(s_build(root));
    }

    // The evaluation steps until the node answers; QAINRS_Pending when it never does.
    QAINodeResultStatus Evaluate(QAIActionNode* node)
    {
        QAINodeResultStatus result = node->EvaluateForExecution(Frame, QAIUT_FirstUpdate);
        for (int32 step = 0; step < 10 && result == QAINRS_Pending; ++step) result = node->EvaluateForExecution(Frame, QAIUT_ContinuousUpdate);
        return result;
    }
    // Starts the node and executes it once per frame while the world moves the pawn, until it answers
    // or maxFrames have passed (then QAINRS_Pending). onFrame [opt] runs before each update.
    QAINodeResultStatus Execute(QAIActionNode* node, int32 maxFrames, const std::function<void(int32)>& onFrame = nullptr)
    {
        node->StartExecution(m_component);
        QAIUpdateType phase = QAIUT_FirstUpdate;
        for (int32 frame = 0; frame < maxFrames; ++frame)
        {
            if (onFrame) onFrame(frame);
            const QAINodeResultStatus result = node->Execute(Frame, phase, 0);
            if (result != QAINRS_Pending) return result;
            phase = QAIUT_ContinuousUpdate;
            Tick();
        }
        return QAINRS_Pending;
    }
    // Executes with the pawn held still, slow and roaming, until the follower calls it stuck.
    QAINodeResultStatus ExecuteUntilStuck(QAIActionNode* node)
    {
        m_follower->SetStuckReaction(UQAIPathFollowerComponent::StuckEvent);
        m_pawn->SetStanceInternal(QAIS_Roaming);
        node->StartExecution(m_component);
        QAINodeResultStatus result = QAINRS_Pending;
        for (int32 update = 0; update < 10 && result == QAINRS_Pending; ++update)
        {
            m_pawn->GetCharacterMovement()->StopMovementImmediately();
            result = node->Execute(1.0f, update == 0 ? QAIUT_FirstUpdate : QAIUT_ContinuousUpdate, 0);
        }
        return result;
    }

    // An actor whose root stands at location.
    AActor* SpawnMarker(const FVector& location) { return m_nav.SpawnMarker(location); }
    // Slot 0 of the target list: actor [opt] (none: a noise) sensed at location now, with a new
    // sensed location; the blackboard's target names it.
    FQAITarget& SenseTarget(AActor* actor, const FVector& location)
    {
        FQAITarget& target = m_component->GetTargetList()->m_targets[0];
        target.m_owner = m_component->GetTargetList();
        target.m_world = World();
        target.m_actor = actor;
        target.m_kind = actor ? EQAITargetKind::Actor : EQAITargetKind::Location;
        target.m_isValidTarget = true;
        target.m_lastSensedLocation = location;
        target.m_lastSensedTime = Now();
        target.m_needsInvestigation = true;
        QAIBlackboardEntryData& entry = m_component->GetBlackboard().GetEntry(QAIBBE_Target);
        entry.m_actor = actor;
        entry.m_isNoiseTarget = actor == nullptr;
        return target;
    }
    float DistanceTo(const FVector& location) const { return FVector::Dist2D(m_pawn->GetActorLocation(), location); }

    static inline std::function<QAINode*(QAINode*)> s_build;
    // before the world: clearing the trees as the world goes still writes to the log
    FQAITestLog m_log;
    FQAINavTestWorld m_nav;
    AQAIController* m_controller = nullptr;
    AQPawnAI* m_pawn = nullptr;
    UQAIBehaviorComponent* m_component = nullptr;
    UQAIPathFollowerComponent* m_follower = nullptr;
    QAITestActionNode* m_done = nullptr;
};
