// The dodge component on an armed agent: a dodge follows a hit only for a moment and only once, keeps
// its distance from the last dodge, and answers a melee swing of one of its targets that is about to
// land close by and face to face; it starts the pawn's dodge trait. The melee-target node lets a dodge
// take its whole tick.
#include "RKGame/AI/Behavior/QAIMeleeTestWorld.h"

#include "AI/Behavior/Nodes/QAIMeleeTargetNode.h"
#include "AI/Components/QAIDodgeComponent.h"
#include "Trait/QTrait_AIDodge.h"

#include <gtest/gtest.h>

namespace
{
// The agent at the origin faces +X; the player stands aside, out of every case's way.
class QAIDodgeComponentTest : public ::testing::Test
{
protected:
    QAIDodgeComponentTest() : m_world(FVector::ZeroVector, FVector(0.0f, 1200.0f, 0.0f)) {}

    void SetUp() override
    {
        m_dodge = NewObject<UQAIDodgeComponent>(m_world.m_controller, UQAIDodgeComponent::StaticClass(), FName("Dodge"));
        m_dodge->RegisterComponent();
        m_trait = NewObject<UQTrait_AIDodge>(m_world.m_pawn, UQTrait_AIDodge::StaticClass(), FName("DodgeTrait"));
        m_world.m_pawn->m_traits.Add(m_trait);
        m_trait->RegisterComponent();
        ASSERT_EQ(m_world.m_controller->GetDodgeComponent(), m_dodge);
        ASSERT_EQ(m_world.m_pawn->GetTraitByName(FName("QTrait_AIDodge")), m_trait);
        At(100.0f);
    }
    void TearDown() override
    {
        if (m_attackerTable) m_attackerTable->RemoveFromRoot();
    }

    void At(float seconds) { m_world.World()->TimeSeconds = seconds; }
    float Now() const { return m_world.World()->GetTimeSeconds(); }
    // Ends a running dodge, as its animation would.
    void EndDodge()
    {
        if (m_trait->IsTraitRunning()) m_trait->FinishTrait();
        ASSERT_FALSE(m_trait->IsTraitRunning());
    }

    // A second armed agent at feet, turned by yaw, that the dodging agent knows as a valid target. Its
    // thrust moves its blade windUp seconds after it starts.
    AQPawnAI* SpawnAttacker(const FVector& feet, float yaw, float windUp)
    {
        AQAIController* controller = m_world.m_nav.SpawnAgent(feet);
        AQPawnAI* attacker = controller->GetPawnAI();
        attacker->SetActorRotation(FRotator(0.0f, yaw, 0.0f));
        controller->SetControlRotation(FRotator(0.0f, yaw, 0.0f));
        AQTestAIThrustWeapon* weapon = QAITestArmForThrust(attacker, m_attackerTable);
        m_world.Tick(2);
        UQMeleeAttack* thrust = Cast<UQMeleeAttack>(weapon->m_melee->GetMeleeAttackByName(FName("Thrust")));
        EXPECT_NE(thrust, nullptr);
        if (thrust)
        {
            UCurveFloat* curve = NewObject<UCurveFloat>(thrust);
            curve->FloatCurve.AddKey(windUp, 0.0f);
            curve->FloatCurve.AddKey(windUp + 0.4f, 1.0f);
            thrust->m_velocityCurve = curve;
        }
        FQAITarget* record = m_world.m_controller->GetTargetListComponent()->GetAndCreateTarget(attacker, true);
        record->m_isValidTarget = true;
        return attacker;
    }

    FQAIMeleeTestWorld m_world;
    UQAIDodgeComponent* m_dodge = nullptr;
    UQTrait_AIDodge* m_trait = nullptr;
    UDataTable* m_attackerTable = nullptr;
};
}

TEST_F(QAIDodgeComponentTest, AHitIsDodgedOnlyWithinTheReactionTimeAndOnlyOnce)
{
    m_dodge->NotifyDamageTaken();
    At(100.1f);
    ASSERT_TRUE(m_dodge->EvaluateDodge());
    EXPECT_TRUE(m_trait->IsTraitRunning());
    EXPECT_NE(m_trait->m_dodgeType, QEAIDT_Invalid);
    EXPECT_FLOAT_EQ(m_dodge->m_lastDodgeTime, 100.1f);
    EXPECT_EQ(m_dodge->m_lastDamageTime, -3.4028235e38f) << "the hit is used up";
    EndDodge();
    At(100.12f);
    EXPECT_FALSE(m_dodge->EvaluateDodge()) << "no new reason, although no time between dodges is asked for";
    m_dodge->NotifyDamageTaken();
    At(100.2f);
    EXPECT_TRUE(m_dodge->EvaluateDodge()) << "a new hit";
    EndDodge();

    m_dodge->NotifyDamageTaken();
    At(100.35f);
    EXPECT_FALSE(m_dodge->EvaluateDodge()) << "0.15 s after the hit is too late";
    EXPECT_FALSE(m_trait->IsTraitRunning());

    m_dodge->m_dodgeIfTakingDamage = false;
    m_dodge->NotifyDamageTaken();
    At(100.4f);
    EXPECT_FALSE(m_dodge->EvaluateDodge()) << "hits do not count";
}

TEST_F(QAIDodgeComponentTest, NoDodgeStartsSoonerThanTheLeastTimeBetweenDodges)
{
    m_dodge->m_minDurationBetweenDodges = 1.0f;
    m_dodge->m_maxTimeToReactToDamageTaken = 10.0f;
    m_dodge->NotifyDamageTaken();
    ASSERT_TRUE(m_dodge->EvaluateDodge());
    EndDodge();
    At(100.5f);
    m_dodge->NotifyDamageTaken();
    EXPECT_FALSE(m_dodge->EvaluateDodge());
    EXPECT_FLOAT_EQ(m_dodge->m_lastDamageTime, 100.5f) << "the hit waits";
    At(101.0f);
    EXPECT_FALSE(m_dodge->EvaluateDodge()) << "exactly the least time is not more than it";
    At(101.1f);
    EXPECT_TRUE(m_dodge->EvaluateDodge());
}

TEST_F(QAIDodgeComponentTest, APawnWithoutTheDodgeTraitDoesNotDodgeAndKeepsTheHit)
{
    m_world.m_pawn->m_traits.Remove(m_trait);
    ASSERT_EQ(m_world.m_pawn->GetTraitByName(FName("QTrait_AIDodge")), nullptr);
    m_dodge->NotifyDamageTaken();
    EXPECT_FALSE(m_dodge->EvaluateDodge());
    EXPECT_FLOAT_EQ(m_dodge->m_lastDamageTime, 100.0f);
    EXPECT_EQ(m_dodge->m_lastDodgeTime, -3.4028235e38f);
}

TEST_F(QAIDodgeComponentTest, ASwingAboutToLandCloseByAndFaceToFaceIsDodged)
{
    struct FCase
    {
        const char* m_what;
        float m_distance;       // the attacker stands this far along +X
        float m_attackerYaw;    // 180: it faces the agent
        float m_agentYaw;       // 0: the agent faces it
        float m_windUp;         // seconds from the swing's start to its first damage check
        float m_secondsLater;   // after the start, when the agent evaluates
        bool m_checkSwings;     // m_dodgeIfNearbyMeleeAttack
        bool m_validRecord;
        bool m_dodges;
    };
    const FCase cases[] = {
        {"a swing landing in 0.2 s", 200.0f, 180.0f, 0.0f, 0.2f, 0.0f, true, true, true},
        {"its damage check already past", 200.0f, 180.0f, 0.0f, 0.2f, 0.25f, true, true, false},
        {"landing later than the 0.3 s looked ahead", 200.0f, 180.0f, 0.0f, 0.5f, 0.0f, true, true, false},
        {"farther than 350", 400.0f, 180.0f, 0.0f, 0.2f, 0.0f, true, true, false},
        {"the agent looks away", 200.0f, 180.0f, 180.0f, 0.2f, 0.0f, true, true, false},
        {"the attacker swings away from the agent", 200.0f, 0.0f, 0.0f, 0.2f, 0.0f, true, true, false},
        {"swings are not watched", 200.0f, 180.0f, 0.0f, 0.2f, 0.0f, false, true, false},
        {"the attacker is no valid target", 200.0f, 180.0f, 0.0f, 0.2f, 0.0f, true, false, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        QAIDodgeComponentTest::TearDown();
        m_attackerTable = nullptr;
        AQPawnAI* attacker = SpawnAttacker(FVector(c.m_distance, 0.0f, 0.0f), c.m_attackerYaw, c.m_windUp);
        m_world.m_pawn->SetActorRotation(FRotator(0.0f, c.m_agentYaw, 0.0f));
        m_dodge->m_dodgeIfNearbyMeleeAttack = c.m_checkSwings;
        m_world.m_controller->GetTargetListComponent()->GetTargetByActorSearch(attacker)->m_isValidTarget = c.m_validRecord;
        const float start = Now();
        ASSERT_TRUE(attacker->StartMeleeAttack(FName("Thrust"), m_world.m_pawn, QIST_MainHand, true));
        At(start + c.m_secondsLater);
        EXPECT_EQ(m_dodge->EvaluateDodge(), c.m_dodges);
        EXPECT_EQ(m_trait->IsTraitRunning(), c.m_dodges);
        // the next case: the attacker out of the way and forgotten, the agent free again
        attacker->AbortMeleeAttack();
        m_world.m_controller->GetTargetListComponent()->GetTargetByActorSearch(attacker)->Reset();
        attacker->SetActorLocation(FVector(-1800.0f, -1800.0f, 90.0f));
        EndDodge();
        At(Now() + 1.0f);
    }
}

TEST_F(QAIDodgeComponentTest, TheMeleeTargetNodeStartsNoAttackInATickInWhichTheAgentDodges)
{
    m_world.m_player->SetActorLocation(FVector(150.0f, 0.0f, 90.0f));
    FQAITarget* record = m_world.PlayerRecord();
    ASSERT_NE(record, nullptr);
    record->m_lastSensedLocation = m_world.m_player->GetActorLocation();
    QAIMeleeTargetNode* node = nullptr;
    m_world.RunTree([&](QAINode* root) {
        node = QAIBuildMeleeTarget(root, "melee");
        node->m_targetEntry = QAIBBE_Target;
        node->m_startWithoutPath = true;
        return node;
    });
    ASSERT_NE(node, nullptr);
    m_world.m_component->SetComponentTickEnabled(false);
    QAINodeResultStatus result = node->EvaluateForExecution(0.1f, QAIUT_FirstUpdate);
    for (int32 i = 0; i < 10 && result == QAINRS_Pending; ++i) result = node->EvaluateForExecution(0.1f, QAIUT_ContinuousUpdate);
    ASSERT_EQ(result, QAINRS_Succeeded);
    node->StartExecution(m_world.m_component);
    ASSERT_EQ(node->Execute(0.1f, QAIUT_FirstUpdate, 0), QAINRS_Pending);

    At(110.0f);
    m_dodge->NotifyDamageTaken();
    EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_TRUE(m_trait->IsTraitRunning()) << "the hit is dodged";
    EXPECT_FALSE(m_world.m_pawn->IsMeleeAttacking()) << "and nothing else happens in that tick";
    EndDodge();
    At(111.0f);
    EXPECT_EQ(node->Execute(0.1f, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_TRUE(m_world.m_pawn->IsMeleeAttacking()) << "without a reason to dodge the agent attacks";
}

// An agent without a dodge component asks for one every tick; the answer follows the components as
// they come and go, not the last search.
TEST(QAIControllerDodgeLookupTest, FollowsADodgeComponentAddedAndDestroyedAfterASearchFoundNone)
{
    FQAIMeleeTestWorld world(FVector::ZeroVector, FVector(0.0f, 1200.0f, 0.0f));
    AQAIController* controller = world.m_controller;
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->FindComponentByClass<UQAIDodgeComponent>(), nullptr);
    EXPECT_EQ(controller->GetDodgeComponent(), nullptr);
    EXPECT_EQ(controller->GetDodgeComponent(), nullptr);

    UQAIDodgeComponent* dodge = NewObject<UQAIDodgeComponent>(controller, UQAIDodgeComponent::StaticClass(), FName("LateDodge"));
    dodge->RegisterComponent();
    EXPECT_EQ(controller->GetDodgeComponent(), dodge);

    dodge->DestroyComponent();
    EXPECT_EQ(controller->GetDodgeComponent(), nullptr);
    UQAIDodgeComponent* again = NewObject<UQAIDodgeComponent>(controller, UQAIDodgeComponent::StaticClass(), FName("AnotherDodge"));
    again->RegisterComponent();
    EXPECT_EQ(controller->GetDodgeComponent(), again);
}
