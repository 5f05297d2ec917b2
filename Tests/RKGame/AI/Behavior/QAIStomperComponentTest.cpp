// The stomper component on an agent of the movement test world: which targets a stomp charge may go
// for (distance band with both ends, the cone in front, a straight way on the mesh, the cooldown), its
// periodic check raising the charge event in combat only, and the character row reaching the stomper
// on the pawn and the flee-or-melee phases on the controller.
#include "RKGame/AI/Behavior/QAIMovementNodeTestWorld.h"

#include "AI/Behavior/Nodes/QAIReactToEventNode.h"
#include "AI/Components/QAIFleeOrMeleeComponent.h"
#include "AI/Components/QAIStomperComponent.h"
#include "Core/Logging/LogCapture.h"
#include "DataTable/QDataTable.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

namespace
{
// Gives the tests a registered stomper on the fixture's pawn, held at a known place and heading,
// so a target's offset alone decides distance and angle. Most tests call CheckStompConditions
// directly; one lets ticks drive the check through the controller's current target and the
// behavior tree, and one pushes a data table row through pawn and controller. The mesh, world
// clock and tree come from the base fixture, so its SetUp has to run first.
class QAIStomperComponentTest : public FQAIMovementNodeTest
{
protected:
    void SetUp() override
    {
        FQAIMovementNodeTest::SetUp();
        m_stomper = NewObject<UQAIStomperComponent>(m_pawn, UQAIStomperComponent::StaticClass(), FName("Stomper"));
        m_stomper->RegisterComponent();
        // Registration has to have bound the pawn by now. A fatal failure here makes gtest skip
        // the test body, so no test runs with an unbound stomper.
        ASSERT_EQ(m_stomper->m_ownerPawn.Get(), m_pawn);
        // the agent stands still at the west, facing east
        m_pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        m_pawn->SetActorLocationAndRotation(Agent, FRotator::ZeroRotator);
    }
    // The offset is measured from Agent, not from the pawn's current position, so it equals the
    // real distance only while the pawn stands at Agent.
    AActor* TargetAt(const FVector& offset) { return SpawnMarker(Agent + offset); }

    static inline const FVector Agent{-1000.0f, 0.0f, 90.0f};
    UQAIStomperComponent* m_stomper = nullptr;
};

// Yaw degrees off +X at distance, at the agent's height.
FVector Offset(float distance, float yawDegrees)
{
    // Yaw 35 at 500 gives about (410, 287, 0); a negative yaw mirrors this to the other side.
    return FRotator(0.0f, yawDegrees, 0.0f).Vector() * distance;
}
}

TEST_F(QAIStomperComponentTest, AChargeGoesForATargetInTheDistanceBandInFrontWithAStraightWayOnTheMesh)
{
    struct FCase
    {
        const char* m_what;
        FVector m_offset;
        bool m_passes;
    };
    // These cases run on the component's default tuning, a band of 300 to 800 with both ends
    // included. The cone limit lies between cos 35 = 0.819, which passes, and cos 40 = 0.766,
    // which fails. The raised target has a cosine of 400 / 500 = 0.8 in three dimensions but 1
    // when flattened, and its distance is in the band either way.
    const FCase cases[] = {
        {"exactly the least distance", FVector(300.0f, 0.0f, 0.0f), true},
        {"exactly the largest distance", FVector(800.0f, 0.0f, 0.0f), true},
        {"closer than the band", FVector(299.0f, 0.0f, 0.0f), false},
        {"beyond the band", FVector(801.0f, 0.0f, 0.0f), false},
        {"35 degrees aside: inside the cone of cosine 0.8", Offset(500.0f, 35.0f), true},
        {"40 degrees aside", Offset(500.0f, -40.0f), false},
        {"behind", FVector(-500.0f, 0.0f, 0.0f), false},
        {"higher up, in front: the facing test is horizontal", FVector(400.0f, 0.0f, 300.0f), true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        EXPECT_EQ(m_stomper->CheckStompConditions(TargetAt(c.m_offset)), c.m_passes);
    }
    EXPECT_FALSE(m_stomper->CheckStompConditions(nullptr)) << "no target";
}

TEST_F(QAIStomperComponentTest, AWallOnTheMeshBetweenThemStopsTheCharge)
{
    AActor* target = TargetAt(FVector(600.0f, 0.0f, 0.0f));
    // The same target passes on the open floor first, so the later refusal can only come from the
    // rebuilt mesh.
    ASSERT_TRUE(m_stomper->CheckStompConditions(target));
    FNavMeshBuildInput walled = QAINavTest::MakeFloorInput();
    // The agent is at x -1000 and the target at x -400, both at y 0, so this box crosses the line
    // between them.
    walled.AddBox(FBox(FVector(-750.0f, -300.0f, 0.0f), FVector(-650.0f, 300.0f, 300.0f)));
    ASSERT_TRUE(m_nav.Build(walled));
    EXPECT_FALSE(m_stomper->CheckStompConditions(target)) << "the way round the wall is no straight charge";
}

TEST_F(QAIStomperComponentTest, NoChargeForTheCooldownAfterOneStarted)
{
    AActor* target = TargetAt(FVector(500.0f, 0.0f, 0.0f));
    World()->TimeSeconds = 100.0f;
    ASSERT_TRUE(m_stomper->CheckStompConditions(target));
    // The cooldown counts from this call, which stores the current world time.
    m_stomper->NotifyStompStarted();
    EXPECT_FLOAT_EQ(m_stomper->m_lastStompTime, 100.0f);
    for (float later : {0.0f, 7.5f, 14.9f})
    {
        World()->TimeSeconds = 100.0f + later;
        EXPECT_FALSE(m_stomper->CheckStompConditions(target)) << later << " s later";
    }
    // 115 - 100 is exactly 15, so the end of the cooldown already allows a charge.
    World()->TimeSeconds = 115.0f;
    EXPECT_TRUE(m_stomper->CheckStompConditions(target)) << "the 15 s are over";
}

TEST_F(QAIStomperComponentTest, InCombatThePeriodicCheckRaisesTheChargeEventForTheCurrentTarget)
{
    // the running action waits below a decorator that reacts to the charge event
    QAITestActionNode* waiting = nullptr;
    BuildTree<QAINode>(
        [&](QAINode* root) -> QAINode* {
            QAIReactToEventNode* react = QAIBuildReactToEvent(root, "OnCharge");
            react->AddEvent(QAIBHE_StomperCharge);
            waiting = QAIBuildNode<QAITestActionNode>(react, "Wait", &m_log, std::string("s"), std::string("p"));
            return react;
        },
        false);
    ASSERT_NE(waiting, nullptr);
    AActor* target = TargetAt(FVector(500.0f, 0.0f, 0.0f));
    m_component->SetCurrentAttackTarget(target, false);
    ASSERT_EQ(m_controller->GetCurrentTargetActor(), target);
    // The pawn is put back in place so that the target is again 500 straight ahead when the ticks
    // begin.
    m_pawn->SetActorLocationAndRotation(Agent, FRotator::ZeroRotator);

    // The target already meets the charge conditions, so the stance is all that holds the check
    // back.
    m_pawn->SetStanceInternal(QAIS_Roaming);
    m_log.Take();
    Tick(30);
    FString seen = m_log.Take();
    EXPECT_TRUE(seen.Contains("Wait.")) << "the action runs: " << *seen;
    EXPECT_FALSE(seen.Contains("Wait~x")) << "out of combat nothing is checked: " << *seen;
    // The lowest finite float marks a check that has never run. It is compared exactly because
    // nothing may have written to it, and it lies so far in the past that the first check in
    // combat is due at once.
    EXPECT_EQ(m_stomper->m_lastStompCheckTime, -3.4028235e38f);

    m_pawn->SetStanceInternal(QAIS_InCombat);
    // Taken before ticking, so the stored check time can be bracketed between this moment and the
    // time after the ticks.
    const float before = Now();
    Tick(2);
    seen = m_log.Take();
    EXPECT_TRUE(seen.Contains("Wait~x")) << "the charge event woke the tree: " << *seen;
    const float checked = m_stomper->m_lastStompCheckTime;
    EXPECT_GT(checked, before);
    EXPECT_LE(checked, Now());
    Tick(5);
    EXPECT_FLOAT_EQ(m_stomper->m_lastStompCheckTime, checked) << "the next check comes half a second later";
    // Together with the five before, these ticks carry the clock past the check interval, so the
    // stored time has to move on.
    Tick(15);
    EXPECT_GT(m_stomper->m_lastStompCheckTime, checked);
}

TEST_F(QAIStomperComponentTest, TheCharacterRowTunesTheStomperOnThePawnAndThePhasesOnTheController)
{
    UQAIFleeOrMeleeComponent* phases = NewObject<UQAIFleeOrMeleeComponent>(m_controller, UQAIFleeOrMeleeComponent::StaticClass(), FName("FleeOrMelee"));
    phases->RegisterComponent();
    FScopedGameEngine engine;
    UQDataTable* table = NewObject<UQDataTable>();
    // Rooting keeps the garbage collector from taking the table while the test uses it; the
    // RemoveFromRoot at the end pairs with this.
    table->AddToRoot();
    ASSERT_TRUE(table->ReadFromText("RowStruct=QS_CharacterDataTableRow\n[Stomper]\nm_stompChargeCheckInterval=0.25\nm_stompChargeInterval=5\n"
                                    "m_stompChargeAngle=60\nm_stompChargeDistMin=100\nm_stompChargeDistMax=900\n"
                                    "m_durationFleeBehavior=4\nm_durationMeleeBehavior=6\n",
                                    "characters.tablesrc"));
    engine.Singleton()->SetCharacterDataTable(table);

    // The name selects the [Stomper] row of the table, so the table has to be set on the singleton
    // before this call.
    m_pawn->SetCharacterData(FName("Stomper"));
    EXPECT_FLOAT_EQ(m_stomper->m_stompCheckInterval, 0.25f);
    EXPECT_FLOAT_EQ(m_stomper->m_stompChargeInterval, 5.0f);
    // The row gives the angle in degrees but the component keeps its cosine: 60 becomes 0.5. The
    // tolerance allows for rounding in the conversion.
    EXPECT_NEAR(m_stomper->m_stompChargeCosAngle, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(m_stomper->m_stompChargeDistMin, 100.0f);
    EXPECT_FLOAT_EQ(m_stomper->m_stompChargeDistMax, 900.0f);
    // 10 is the value from before any row was applied; the row's 4 arrives only with
    // UpdateCharacterData on the controller.
    EXPECT_FLOAT_EQ(phases->m_circleDuration, 10.0f) << "the controller's components wait for the controller";

    m_controller->UpdateCharacterData();
    EXPECT_FLOAT_EQ(phases->m_circleDuration, 4.0f);
    EXPECT_FLOAT_EQ(phases->m_meleeDuration, 6.0f);

    // The capture has to exist before the call below, or the error would be logged unseen.
    FLogCapture logs;
    phases->UpdateFromCharacterData(nullptr);
    EXPECT_TRUE(logs.Contains("No Character Data in FleeOrMeleeComponent.", "LogQAI", ELogVerbosity::Error));
    EXPECT_FLOAT_EQ(phases->m_circleDuration, 4.0f) << "nothing changes without a row";
    table->RemoveFromRoot();
}
