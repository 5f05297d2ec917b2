// The shoot-and-strafe node on an armed human agent under its real controller and behaviour
// component, on a floor with a navigation mesh: the player is its blackboard target and a seen record
// of its target list. Its gun has a rifle's instant shots and a thrust for melee. It strafes between
// positions around the player (and none inside a hazard), steps along the direction tables when it
// cannot reach him, fires bursts, ducks, backs off when he comes too close, melees when it can,
// reloads when its budget is used and gives its tick to a dodge.
#include "RKGame/AI/Behavior/QAIMeleeTestWorld.h"
#include "RKGame/Weapons/InstantShotTestSupport.h"

#include "AI/Behavior/Nodes/QAIShootAndStrafeNode.h"
#include "AI/Components/QAIDodgeComponent.h"
#include "AI/Components/QAIThreatManager.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Trait/QTrait_AIDodge.h"
#include "Trait/QTrait_InCover.h"

#include <gtest/gtest.h>

#include <cmath>

// The thrust weapon with a rifle's instant shots.
class AQTestStrafeGun : public AQTestAIThrustWeapon
{
    DECLARE_CLASS(AQTestStrafeGun, AQTestAIThrustWeapon)
public:
    // The base constructor has to run first: the body passes on m_damageSettings, which this class
    // does not declare, so the shots use the damage settings the thrust weapon already holds.
    explicit AQTestStrafeGun(const FObjectInitializer& init) : Super(init)
    {
        m_shooting = CreateDefaultSubobject<UQTestInstantShooting>("Shooting");
        // A range of 5000 reaches well past the farthest place a fixture here puts the player,
        // 1000 in front of the agent.
        m_shooting->m_range = 5000;
        m_shooting->SetDamageComponent(m_damageSettings);
        m_weaponType = QWT_AssaultRifle;
    }
    UQTestInstantShooting* m_shooting = nullptr;
};
IMPLEMENT_CLASS(AQTestStrafeGun, "/Script/RKGameTests", CLASS_None)

// The in-cover trait as a human's content gives it: it accepts every start; it counts them.
class UQTestStrafeInCoverTrait : public UQTrait_InCover
{
    DECLARE_CLASS(UQTestStrafeInCoverTrait, UQTrait_InCover)
public:
    // SetUp creates the trait with NewObject on the pawn, so replication is turned off here in the
    // constructor, before the component is registered.
    explicit UQTestStrafeInCoverTrait(const FObjectInitializer& init) : Super(init) { m_shouldReplicate = false; }
    // The base version is not called and the data is not read, so no condition can refuse the
    // start. Calling ActivatedTrait is what makes IsTraitRunning true for the ducking test.
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        ++m_starts;
        ActivatedTrait();
    }
    // The trait lives as long as the pawn, across several runs of the node, so the ducking test
    // sets this back to 0 for each case.
    int32 m_starts = 0;
};
IMPLEMENT_CLASS(UQTestStrafeInCoverTrait, "/Script/RKGameTests", CLASS_None)

namespace
{
// Length in seconds of one world step in RunFor, and the delta time handed to the node when a test
// calls EvaluateForExecution or Execute itself.
constexpr float Step = 0.1f;

class QAIShootAndStrafeNodeTest : public ::testing::Test
{
protected:
    // The player's place is a parameter because the world is built in the initializer list, before
    // SetUp. The derived fixtures pass 150 or 300 to start within melee reach or too close. The
    // default of 1000 lies outside the 400 to 600 strafe band, so the agent has to approach.
    explicit QAIShootAndStrafeNodeTest(const FVector& playerFeet = FVector(1000.0f, 0.0f, 0.0f)) : m_world(FVector::ZeroVector, playerFeet) {}

    // Arms the agent, adds the trait and the threat manager, and fills m_row. The row reaches the
    // controller and the node only in Run(), so a test may still change it after SetUp and before
    // Run().
    void SetUp() override
    {
        m_pawn = m_world.m_pawn;
        m_controller = m_world.m_controller;
        // the gun replaces the thrust weapon the world gave
        FActorSpawnParameters params;
        params.Owner = m_pawn;
        params.Instigator = m_pawn;
        params.bNoFail = true;
        // The old weapon is kept until the gun is in the main hand and activated, and is destroyed
        // after that, so the hand passes straight from one weapon to the other.
        AActor* thrust = m_world.m_weapon;
        m_gun = World()->SpawnActor<AQTestStrafeGun>(AQTestStrafeGun::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        UQWeaponComponentAIAttackSelection* selection =
            NewObject<UQWeaponComponentAIAttackSelection>(m_gun, UQWeaponComponentAIAttackSelection::StaticClass(), FName("AIAttacks"));
        // Ties the attack named Thrust to a fallback arc of the same name. The entry is added
        // before the component is registered, so it is complete by then.
        FQAIMeleeAttackArcNameLookUp arcs;
        arcs.m_meleeAttackName = FName("Thrust");
        arcs.m_meleeArcNames_Fallback = {FName("Thrust")};
        selection->m_attackArcs.Add(arcs);
        selection->RegisterComponent();
        // armed by hand, the node unit test's stand-in for the spawn steps (SampleHordeFightNetTest draws
        // the pooled weapon through a spawn request)
        m_pawn->GetInventory()->SetActiveItemActor(QIST_MainHand, m_gun);
        ASSERT_TRUE(m_gun->ActivateItem(m_pawn, QIST_MainHand, true));
        m_gun->ActivateComponentMelee(m_gun->m_melee);
        m_gun->ActivateComponentShooting(m_gun->m_shooting);
        m_gun->m_shooting->Activate(true);
        thrust->Destroy();
        // The world object must not keep a pointer to the weapon that was just destroyed.
        m_world.m_weapon = nullptr;

        m_inCover = NewObject<UQTestStrafeInCoverTrait>(m_pawn, UQTestStrafeInCoverTrait::StaticClass(), FName("InCover"));
        // The trait is entered in the pawn's list by hand. The assertion below proves that the
        // shoot procedure's lookup finds this instance; otherwise the ducking test would count
        // starts on the wrong object.
        m_pawn->m_traits.Add(m_inCover);
        m_inCover->RegisterComponent();
        ASSERT_EQ(QAIShootProcedure::GetInCoverTrait(m_pawn), m_inCover);

        m_threats = NewObject<UQAIThreatManager>(m_world.m_nav.m_aiWorld, UQAIThreatManager::StaticClass(), FName("Threats"));
        m_threats->RegisterComponent();
        // The AI world gets its threat manager by direct assignment. The hazard test adds its
        // hazard to this same object, which is how the node's strafe choice comes to see it.
        m_world.m_nav.m_aiWorld->m_threatManager = m_threats;

        // 100 seconds outlast the longest run here, 12 seconds, so the node does not give the
        // player up as lost while a test looks at something else.
        m_row.m_notVisTargetCombatTime = 100.0f;
        // The node keeps this angle as a cosine: 30 degrees become about 0.866, so the agent must
        // face the player fairly closely before it may swing.
        m_row.m_meleeAttackAngle = 30.0f;
        m_row.m_minStrafeTime = m_row.m_maxStrafeTime = 100.0f;  // no strafe unless a case wants one
        // Equal limits leave no spread to draw from, so a step along the direction tables is 300
        // long.
        m_row.m_minStrafeDistance = m_row.m_maxStrafeDistance = 300.0f;
        // Positions around the player lie 400 to 600 from him, in a cone of 60 degrees, which is
        // 30 to either side of the line from him to the agent.
        m_row.m_minCombatStrafeDistance = 400.0f;
        m_row.m_maxCombatStrafeDistance = 600.0f;
        m_row.m_angleCombatStrafe = 60.0f;
        // Beyond 1500 the node takes its close-in steps. The node compares squares, so this
        // becomes 2250000; the player at 1000 (1000000) is nearer than that.
        m_row.m_combatDistanceStrafeMax = 1500.0f;
        m_row.m_combatMovementSpeed = 400.0f;
        m_row.m_recentlyAttackedTime = 100.0f;
        m_pawn->m_currentAttackTarget = m_world.m_player;  // as the combat behaviour sets it
        m_world.Tick(3);  // the gun is ready to fire
    }

    UWorld* World() const { return m_world.World(); }
    float Now() const { return World()->GetTimeSeconds(); }
    // The player seen now.
    FQAITarget* SeePlayer()
    {
        FQAITarget* record = m_world.PlayerRecord();
        EXPECT_NE(record, nullptr);
        if (!record) return nullptr;
        record->m_isInSight = true;
        record->m_isSpotted = true;
        // The stamp has to be renewed as time passes, because the node measures from it how long
        // the target has gone unsensed. RunFor therefore calls this before each step.
        record->m_lastSensedTime = Now();
        record->m_lastSensedLocation = m_world.m_player->GetActorLocation();
        return record;
    }
    // The node in a one-node tree, configured from the row as "Simple Shoot" does, running.
    QAIShootAndStrafeNode* Run()
    {
        m_controller->SetCharacterData(m_row);
        QAIShootAndStrafeNode* node = nullptr;
        // The lambda captures this copy by value, so the node is configured from the row as it
        // stood when Run() was called.
        const FQS_CharacterDataTableRow row = m_row;
        m_world.RunTree([&node, row](QAINode* root) {
            node = QAIBuildShootAndStrafe(root, "strafe");
            if (node)
            {
                node->m_targetEntry = QAIBBE_Target;
                node->ApplyCharacterData(row, false);
            }
            return node;
        });
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_NE(node, nullptr);
        // The evaluation fails without a blackboard target that the list knows, so the player is
        // marked as seen before the ticks that wait for the node to start.
        SeePlayer();
        EXPECT_TRUE(m_world.TickUntilRunning(node));
        return node;
    }
    // Steps of the world while the player stays seen; onStep [opt] runs after each.
    void RunFor(float seconds, const std::function<void()>& onStep = nullptr)
    {
        for (float t = 0.0f; t < seconds; t += Step)
        {
            SeePlayer();
            m_world.Tick(1, Step);
            // The default nullptr makes an empty std::function, and calling an empty one would
            // throw.
            if (onStep) onStep();
        }
    }
    static float AngleBetween(const FVector& a, const FVector& b)
    {
        // Height is dropped before the vectors are normalised. Rounding can push the dot product
        // of two equal directions slightly above 1, where acos gives NaN, so it is clamped. A
        // vector without horizontal length counts as 90 degrees.
        return FMath::RadiansToDegrees(std::acos(FMath::Clamp(FVector::DotProduct(a.GetSafeNormal2D(), b.GetSafeNormal2D()), -1.0f, 1.0f)));
    }

    // Held by value and built before SetUp runs. The pointers below borrow objects of this world,
    // so they are good only as long as it lives.
    FQAIMeleeTestWorld m_world;
    AQTestScriptedAIPawn* m_pawn = nullptr;
    AQAIController* m_controller = nullptr;
    AQTestStrafeGun* m_gun = nullptr;
    UQTestStrafeInCoverTrait* m_inCover = nullptr;
    UQAIThreatManager* m_threats = nullptr;
    FQS_CharacterDataTableRow m_row;
};

// Works on a bare node outside a tree: ApplyCharacterData needs neither a pawn nor a controller to
// copy and convert the row's values.
TEST_F(QAIShootAndStrafeNodeTest, TheSimpleShootSettingsComeFromTheCharacterRow)
{
    FQS_CharacterDataTableRow row;
    row.m_numShotsPerReload = 7.9f;
    row.m_reloadDistanceMin = 200.0f;
    row.m_combatDistanceFallback = 300.0f;
    row.m_combatDistanceStrafeMax = 1200.0f;
    row.m_minStrafeDistance = 100.0f;
    row.m_maxStrafeDistance = 250.0f;
    row.m_minStrafeTime = 1.0f;
    row.m_maxStrafeTime = 3.0f;
    row.m_notVisTargetCombatTime = 4.0f;
    row.m_meleeAttackAngle = 60.0f;
    row.m_shooterMeleeAttackTime = 2.5f;
    row.m_minCombatStrafeDistance = 450.0f;
    row.m_maxCombatStrafeDistance = 900.0f;
    row.m_angleCombatStrafe = 45.0f;
    QAIShootAndStrafeNode node;
    node.ApplyCharacterData(row, true);
    // The row holds the budget as a float and the node as a whole number: 7.9 is cut to 7, not
    // rounded to 8.
    EXPECT_EQ(node.m_reloadProcedure.m_shotsPerReload, 7);
    // Distances are kept squared so that no square root is needed to compare them: 200 becomes
    // 40000, and below 300 becomes 90000 and 1200 becomes 1440000.
    EXPECT_FLOAT_EQ(node.m_reloadProcedure.m_minReloadDistanceSquared, 40000.0f);
    EXPECT_TRUE(node.m_shootProcedure.m_ignoreVisibility);
    // This radius does not follow from a value set in the row above; the node supplies it.
    EXPECT_FLOAT_EQ(node.m_gotoProcedure.m_acceptanceRadius, 50.0f);
    EXPECT_FLOAT_EQ(node.m_tooCloseDistanceSquared, 90000.0f);
    EXPECT_FLOAT_EQ(node.m_farDistanceSquared, 1440000.0f);
    EXPECT_FLOAT_EQ(node.m_minStrafeDistance, 100.0f);
    EXPECT_FLOAT_EQ(node.m_maxStrafeDistance, 250.0f);
    EXPECT_FLOAT_EQ(node.m_minStrafeTime, 1.0f);
    EXPECT_FLOAT_EQ(node.m_maxStrafeTime, 3.0f);
    EXPECT_FLOAT_EQ(node.m_notVisTargetCombatTime, 4.0f);
    // The row's 60 degrees are stored as a cosine, 0.5. A tolerance is used because the conversion
    // to radians and the cosine both round.
    EXPECT_NEAR(node.m_minFacingCos, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(node.m_meleeInterval, 2.5f);
    EXPECT_FLOAT_EQ(node.m_minCombatStrafeDistance, 450.0f);
    EXPECT_FLOAT_EQ(node.m_maxCombatStrafeDistance, 900.0f);
    EXPECT_FLOAT_EQ(node.m_combatStrafeAngle, 45.0f);
    // The base node has three procedures, shoot, reload and goto at 0 to 2. This node puts its
    // melee procedure behind them at 3, so the base's indices keep their meaning.
    EXPECT_EQ(node.GetProcedureCount(), 4);
    EXPECT_EQ(node.GetProcedure(3), &node.m_meleeProcedure);
    EXPECT_EQ(node.GetProcedure(2), &node.m_gotoProcedure);
}

// Each case takes away one condition, evaluates the running node and puts the condition back, so a
// failure can be traced to that one condition.
TEST_F(QAIShootAndStrafeNodeTest, TheEvaluationNeedsATargetOfTheListAndAnAimableGun)
{
    QAIShootAndStrafeNode* node = Run();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetDebugName(), FString::Printf("Strafe and Shoot (%i)", node->m_id));
    struct FCase
    {
        const char* Name;
        std::function<void()> Break;
        std::function<void()> Mend;
        QAINodeResultStatus Result;
    };
    // The first case breaks nothing and shows that the set-up itself passes. The unknown actor is
    // the gun: a live actor, but one without a record in the target list.
    const FCase cases[] = {
        {"all there", [] {}, [] {}, QAINRS_Succeeded},
        {"no blackboard entry", [node] { node->m_targetEntry = QAIBBE_COUNT; }, [node] { node->m_targetEntry = QAIBBE_Target; }, QAINRS_Failed},
        {"nothing on the blackboard", [this] { m_world.SetBlackboard(QAIBBE_Target, nullptr); },
         [this] { m_world.SetBlackboard(QAIBBE_Target, m_world.m_player); }, QAINRS_Failed},
        {"a blackboard actor the target list does not know", [this] { m_world.SetBlackboard(QAIBBE_Target, m_gun); },
         [this] { m_world.SetBlackboard(QAIBBE_Target, m_world.m_player); }, QAINRS_Failed},
        {"no gun in the main hand", [this] { m_pawn->GetInventory()->SetActiveItemActor(QIST_MainHand, nullptr); },
         [this] { m_pawn->GetInventory()->SetActiveItemActor(QIST_MainHand, m_gun); }, QAINRS_Failed},
        {"a gun that may not aim", [this] { m_gun->m_supportsSecondaryFire = true; }, [this] { m_gun->m_supportsSecondaryFire = false; },
         QAINRS_Failed},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        c.Break();
        EXPECT_EQ(node->EvaluateForExecution(Step, QAIUT_ContinuousUpdate), c.Result);
        // EXPECT does not leave the loop, so the condition is put back even after a failed check
        // and the next case starts from a whole set-up.
        c.Mend();
    }
    // By now everything has been mended, so the result comes from the update type alone: an
    // aborted update is answered as aborted even where evaluation would succeed.
    EXPECT_EQ(node->EvaluateForExecution(Step, QAIUT_Aborted), QAINRS_Aborted);
}

// Calls the picker directly with a distance set by hand, so the table is chosen by that number and
// not by where the player really stands.
TEST_F(QAIShootAndStrafeNodeTest, ADirectionTablePicksTheLongestClearStepAndTheEarlierOfEqualOnes)
{
    QAIShootAndStrafeNode* node = Run();
    ASSERT_NE(node, nullptr);
    const FVector toPlayer(1.0f, 0.0f, 0.0f);
    // The limits are squares, 250000 and 2250000. A float holds whole numbers of this size
    // exactly, so the cases can lie just 1 to either side of a limit.
    const float tooClose = 500.0f * 500.0f;
    const float far = 1500.0f * 1500.0f;
    node->m_tooCloseDistanceSquared = tooClose;
    node->m_farDistanceSquared = far;
    node->m_strafeDistance = 300.0f;
    struct FCase
    {
        const char* Name;
        FVector Feet;
        float DistanceSquared;
        FVector Expected;  // offset from the pawn
    };
    // The table's direction is normalised and stretched to the step: (0.2, -0.8) has a length of
    // about 0.825, which gives an offset of about (72.8, -291). The close-in step below comes to
    // about (212, 212).
    const FVector side = FVector(0.2f, -0.8f, 0.0f).GetSafeNormal() * 300.0f;
    const FVector closeIn = FVector(0.5f, 0.5f, 0.0f).GetSafeNormal() * 300.0f;
    const FCase cases[] = {
        {"too close on open floor: straight back", FVector::ZeroVector, tooClose - 1.0f, FVector(-300.0f, 0.0f, 0.0f)},
        {"middle distance: the first side step", FVector::ZeroVector, tooClose + 1.0f, side},
        {"at the far distance still sideways", FVector::ZeroVector, far, side},
        {"far: the first close-in step", FVector::ZeroVector, far + 1.0f, closeIn},
        // the mesh ends 100 behind: the steps backwards are cut short, the full step to the side wins
        {"too close with the mesh's edge behind: the first full side step", FVector(-1900.0f, 0.0f, 0.0f), tooClose - 1.0f,
         FVector(0.0f, 300.0f, 0.0f)},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The pawn's location is 90 above its feet, so the height is added to put it on the floor.
        m_pawn->SetActorLocation(c.Feet + FVector(0.0f, 0.0f, 90.0f));
        // Cleared for each case, because the picker leaves the old location when it finds nothing,
        // and the previous case's result could then pass for this one's.
        node->m_strafeLocation = FVector::ZeroVector;
        node->m_targetDistanceSquared = c.DistanceSquared;
        node->PickStrafeLocationFromDirections(toPlayer);
        const FVector offset = node->m_strafeLocation - m_pawn->GetActorLocation();
        // Height is not compared, and 1 unit is allowed for the place the navigation mesh gives
        // back.
        EXPECT_NEAR(offset.X, c.Expected.X, 1.0f);
        EXPECT_NEAR(offset.Y, c.Expected.Y, 1.0f);
    }

    SCOPED_TRACE("a step of no length scores nothing: the previous location stays");
    m_pawn->SetActorLocation(FVector(0.0f, 0.0f, 90.0f));
    node->m_strafeDistance = 0.0f;
    // A recognisable location. Exact equality below shows that the picker did not write to it,
    // rather than writing something close to it.
    node->m_strafeLocation = FVector(123.0f, 45.0f, 90.0f);
    node->PickStrafeLocationFromDirections(toPlayer);
    EXPECT_EQ(node->m_strafeLocation, FVector(123.0f, 45.0f, 90.0f));
}

// First checks the pure geometry on a table, then the same rule through the picker with a second
// agent standing behind the first.
TEST_F(QAIShootAndStrafeNodeTest, AnotherPawnOnTheWayBlocksAStep)
{
    struct FCase
    {
        const char* Name;
        FVector Start, Direction;
        float Length;
        FVector Candidate;
        float Radius;
        bool Blocks;
    };
    const FVector x(1.0f, 0.0f, 0.0f);
    // The path is tested against a sphere around the other pawn. At 340 with radius 50 the sphere
    // begins at 290, before the end at 300, so it blocks. At 60 to the side it stays clear. A
    // start inside the sphere does not block, or two touching pawns could not step apart.
    const FCase cases[] = {
        {"on the way", FVector::ZeroVector, x, 300.0f, FVector(150.0f, 0.0f, 0.0f), 50.0f, true},
        {"beside the way within the radius", FVector::ZeroVector, x, 300.0f, FVector(150.0f, 40.0f, 0.0f), 50.0f, true},
        {"beside the way beyond the radius", FVector::ZeroVector, x, 300.0f, FVector(150.0f, 60.0f, 0.0f), 50.0f, false},
        {"behind the start", FVector::ZeroVector, x, 300.0f, FVector(-100.0f, 0.0f, 0.0f), 50.0f, false},
        {"beyond the end", FVector::ZeroVector, x, 300.0f, FVector(400.0f, 0.0f, 0.0f), 50.0f, false},
        {"its sphere reaching the end", FVector::ZeroVector, x, 300.0f, FVector(340.0f, 0.0f, 0.0f), 50.0f, true},
        {"a step of no length", FVector::ZeroVector, FVector::ZeroVector, 0.0f, FVector(10.0f, 0.0f, 0.0f), 50.0f, false},
        {"the start inside its sphere", FVector::ZeroVector, x, 300.0f, FVector(30.0f, 0.0f, 0.0f), 50.0f, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(QAIShootAndStrafeNode::IsWayBlocked(c.Start, c.Direction, c.Length, c.Candidate, c.Radius), c.Blocks);
    }

    // a pawn of the game state's tree behind the agent: the straight step back (and the next one,
    // close beside it) would pass it; a pawn so close that the agent stands inside its sphere would not
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQGameReplicationInfo* gameState = World()->SpawnActor<AQGameReplicationInfo>(AQGameReplicationInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // The world must know this game state, since the pawns registered with it below are the ones
    // the collision search is expected to find.
    World()->GameState = gameState;
    AQAIController* other = m_world.m_nav.SpawnAgent(FVector(-250.0f, 0.0f, 0.0f));
    // A pawn may already have registered itself, so it is added only if missing and is not listed
    // twice. The casts give the braced list one element type.
    for (AQPawn* pawn : {static_cast<AQPawn*>(m_pawn), static_cast<AQPawn*>(other->GetPawnAI())})
        if (!gameState->GetRegisteredPawns().Contains(pawn)) gameState->RegisterPawn(pawn);
    QAIShootAndStrafeNode* node = Run();
    ASSERT_NE(node, nullptr);
    // With the limit at 250000 and the distance at 0, the picker uses its table for a target that
    // is too close, whose first choice is straight back.
    node->m_tooCloseDistanceSquared = 500.0f * 500.0f;
    node->m_targetDistanceSquared = 0.0f;
    node->m_strafeDistance = 300.0f;
    node->m_strafeLocation = FVector::ZeroVector;
    // Run() ticked the world and may have moved the agents, so both are put back. The tree is
    // rebuilt only after that, so that it holds these positions.
    m_pawn->SetActorLocation(FVector(0.0f, 0.0f, 90.0f));
    other->GetPawnAI()->SetActorLocation(FVector(-250.0f, 0.0f, 90.0f));
    gameState->RebuildPawnKDTree();
    TArray<AActor*> candidates;
    m_pawn->GetCollisionCandidates(candidates);
    // Without the other agent among the candidates, the check on the chosen step would say nothing
    // about blocking.
    ASSERT_TRUE(candidates.Contains(other->GetPawnAI()));
    node->PickStrafeLocationFromDirections(FVector(1.0f, 0.0f, 0.0f));
    // A zero location means that nothing was picked, and the offset computed from it below would
    // have no meaning.
    ASSERT_FALSE(node->m_strafeLocation.IsZero());
    const FVector step = node->m_strafeLocation - m_pawn->GetActorLocation();
    EXPECT_GT(std::fabs(step.Y), 1.0f) << "not straight back through the other pawn";
    EXPECT_LT(step.X, -1.0f) << "still a step back";
}

// Watches m_strafeLocation after each step: a new value that is not zero is a choice, and a return
// to zero is counted as an arrival.
TEST_F(QAIShootAndStrafeNodeTest, ItStrafesBetweenPositionsAroundThePlayerWithinTheConeAndTheDistances)
{
    m_row.m_minStrafeTime = m_row.m_maxStrafeTime = 0.5f;
    QAIShootAndStrafeNode* node = Run();
    ASSERT_NE(node, nullptr);
    const FVector player = m_world.m_player->GetActorLocation();
    struct FChoice
    {
        FVector m_location;
        // The cone is measured from here and not from where the agent stands after the step, since
        // it has already begun to move by then.
        FVector m_pawn;  // where the agent stood when it chose
    };
    TArray<FChoice> chosen;
    int32 arrivals = 0;
    // The node may have chosen a location while Run() was ticking. Starting from its present value
    // keeps that one out of the list, because the place it was chosen from is not known.
    FVector last = node->m_strafeLocation;
    FVector pawnBefore = m_pawn->GetActorLocation();
    RunFor(12.0f, [&] {
        if (node->m_strafeLocation != last)
        {
            if (!node->m_strafeLocation.IsZero())
                chosen.Add({node->m_strafeLocation, pawnBefore});
            else
                ++arrivals;
            last = node->m_strafeLocation;
        }
        // Updated last, so that during the next step it still holds the place from before that
        // step.
        pawnBefore = m_pawn->GetActorLocation();
    });
    ASSERT_GE(chosen.Num(), 2) << "it keeps moving";
    EXPECT_GE(arrivals, 1);
    for (const FChoice& choice : chosen)
    {
        const float distance = FVector::Dist2D(choice.m_location, player);
        // The band is 400 to 600, with 1 unit of tolerance at both ends.
        EXPECT_GE(distance, 399.0f);
        EXPECT_LE(distance, 601.0f);
        // within half the cone on either side of the player-to-agent direction; the agent moves a
        // little within the step in which it chooses
        EXPECT_LE(AngleBetween(choice.m_location - player, choice.m_pawn - player), 36.0f);
    }
    EXPECT_LT(FVector::Dist2D(m_pawn->GetActorLocation(), player), 800.0f) << "it came closer";
}

TEST_F(QAIShootAndStrafeNodeTest, PositionsInsideAHazardAreNotTakenAndNoneLeftEndsTheNode)
{
    // Without a wait between strafes, UpdateStrafe has to look for a location as soon as it has
    // none.
    m_row.m_minStrafeTime = m_row.m_maxStrafeTime = 0.0f;
    QAIShootAndStrafeNode* node = Run();
    ASSERT_NE(node, nullptr);
    const FVector player = m_world.m_player->GetActorLocation();
    // the whole cone, 400..600 from the player on the agent's side, lies in one hazard
    m_threats->AddHazard([&] {
        FQHazard hazard;
        hazard.m_location = player + FVector(-500.0f, 0.0f, 0.0f);
        // The farthest corner of the cone, 600 out at 30 degrees, is about 300 from the hazard's
        // centre, so a radius of 800 covers the whole cone with room to spare.
        hazard.m_radius = 800.0f;
        hazard.m_timeWhenExplode = 100.0f;
        return hazard;
    }());
    // Puts the node back to having no location and a wait long over, so that the direct call below
    // must choose. UpdateDistance comes first so that the choice works on the present distance.
    node->m_strafeLocation = FVector::ZeroVector;
    node->m_strafeStartTime = 0.0f;
    node->UpdateDistance();
    EXPECT_FALSE(node->UpdateStrafe());
    EXPECT_TRUE(node->m_strafeLocation.IsZero());

    // Nothing but the hazard changes between the two calls, so the second one succeeding shows
    // that the hazard caused the first to fail.
    m_threats->m_hazards.Reset();
    EXPECT_TRUE(node->UpdateStrafe());
    EXPECT_FALSE(node->m_strafeLocation.IsZero());
}

// Compares the pawn's reload flag and shot count from one step to the next. A reload counts when
// the flag goes from off to on, so a long reload is counted once.
TEST_F(QAIShootAndStrafeNodeTest, ItFiresBurstsAndReloadsStandingStillWhenItsBudgetIsUsed)
{
    m_row.m_numShotsPerReload = 3.0f;
    QAIShootAndStrafeNode* node = Run();
    ASSERT_NE(node, nullptr);
    int32 mostShots = 0;
    int32 reloads = 0;
    // Taken from the pawn instead of assuming false, so that a reload already under way is not
    // counted as a new one.
    bool wasReloading = m_pawn->m_isAIReloading;
    int32 shotsBefore = m_pawn->GetShotsFiredWithoutReload();
    bool firedWhileReloading = false;
    bool reloadedWhileMoving = false;
    RunFor(8.0f, [&] {
        const int32 shots = m_pawn->GetShotsFiredWithoutReload();
        mostShots = FMath::Max(mostShots, shots);
        if (m_pawn->m_isAIReloading && !wasReloading)
        {
            ++reloads;
            EXPECT_EQ(shots, 0) << "the budget starts again";
            reloadedWhileMoving = reloadedWhileMoving || !m_pawn->GetVelocity().IsZero();
        }
        // The count must rise between two steps that both lie within the reload. Shots fired in
        // the step before the reload began are not held against it.
        if (wasReloading && m_pawn->m_isAIReloading && shots > shotsBefore) firedWhileReloading = true;
        wasReloading = m_pawn->m_isAIReloading;
        shotsBefore = shots;
    });
    // Exactly 3 tells two things: the budget was used up, and no burst went beyond it.
    EXPECT_EQ(mostShots, 3) << "bursts of one shot until the budget is used";
    EXPECT_GE(reloads, 1);
    EXPECT_FALSE(firedWhileReloading);
    EXPECT_FALSE(reloadedWhileMoving);
}

// A strafe time of 100 leaves the agent standing without a location, which is when it may duck; a
// time of 0 gives it a new location at once.
TEST_F(QAIShootAndStrafeNodeTest, ItDucksInsteadOfABurstOnlyWhileItHasNoStrafeLocation)
{
    struct FCase
    {
        const char* Name;
        float Chance;
        float StrafeTime;
        // A false value here demands nothing by itself. Only the case with a chance of 0 requires
        // that the trait never started.
        bool Ducks;
        bool Fires;
    };
    // moving on at once after each arrival, it may still duck in the update it arrives in
    const FCase cases[] = {
        {"sure to duck, standing between strafes", 1.0f, 100.0f, true, false},
        {"sure to duck, but moving on at once after each arrival", 1.0f, 0.0f, false, true},
        {"never ducks", 0.0f, 100.0f, false, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_row.m_humanChanceOfDuckingWhileStrafing = c.Chance;
        m_row.m_humanTimeToDuckWhileStrafing = 0.5f;
        m_row.m_minStrafeTime = m_row.m_maxStrafeTime = c.StrafeTime;
        m_inCover->m_starts = 0;
        QAIShootAndStrafeNode* node = Run();
        ASSERT_NE(node, nullptr);
        m_pawn->StartAIReload();  // the count starts at 0
        m_pawn->StopAIReload();
        int32 stoodUp = 0;
        bool wasDucking = false;
        bool strafedWhileDucking = false;
        bool firedAsItDucked = false;
        // Read after Run(), since the node may already have ducked while it was being started.
        int32 starts = m_inCover->m_starts;
        int32 shots = m_pawn->GetShotsFiredWithoutReload();
        RunFor(4.0f, [&] {
            const bool ducking = m_inCover->IsTraitRunning();
            if (wasDucking && !ducking) ++stoodUp;
            if (ducking && !node->m_strafeLocation.IsZero()) strafedWhileDucking = true;
            // the duck takes the place of the burst whose pause ran out
            if (m_inCover->m_starts > starts && m_pawn->GetShotsFiredWithoutReload() > shots) firedAsItDucked = true;
            wasDucking = ducking;
            starts = m_inCover->m_starts;
            shots = m_pawn->GetShotsFiredWithoutReload();
        });
        if (c.Ducks)
        {
            EXPECT_GE(stoodUp, 1) << "ducks, and the duck ends after its time";
        }
        if (c.Fires)
        {
            EXPECT_GT(m_pawn->GetShotsFiredWithoutReload(), 0);
        }
        if (c.Chance == 0.0f)
        {
            EXPECT_EQ(m_inCover->m_starts, 0);
        }
        EXPECT_FALSE(strafedWhileDucking) << "no duck starts while it has a strafe location";
        EXPECT_FALSE(firedAsItDucked);
        // The next case builds a new node on the same pawn, so the old behaviour is removed and a
        // duck still running is ended; otherwise the next case would begin while ducking.
        m_world.m_component->ClearBehaviors();
        m_inCover->FinishTraitIfRunning();
    }
}

// The player stands within the thrust's reach, in front of the agent.
class QAIShootAndStrafeNodeMeleeTest : public QAIShootAndStrafeNodeTest
{
protected:
    // At 150 the player is within reach of the thrust from the first update on, so the node can
    // swing without moving first.
    QAIShootAndStrafeNodeMeleeTest() : QAIShootAndStrafeNodeTest(FVector(150.0f, 0.0f, 0.0f)) {}
};

// Records each change of m_lastMeleeTime as one attack and compares the gaps with the row's
// interval.
TEST_F(QAIShootAndStrafeNodeMeleeTest, AMeleeAttackStartsAtOnceAndThenAtMostOncePerInterval)
{
    struct FCase
    {
        const char* Name;
        float Interval;
    };
    const FCase cases[] = {{"an interval of two seconds", 2.0f}, {"an interval of one second", 1.0f}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_row.m_shooterMeleeAttackTime = c.Interval;
        QAIShootAndStrafeNode* node = Run();
        ASSERT_NE(node, nullptr);
        // the first swing came as the node started
        ASSERT_GT(node->m_lastMeleeTime, 0.0f);
        // Taken after Run(), so the difference from the first attack is how long ago it began when
        // the watching started.
        const float start = Now();
        TArray<float> attacks = {node->m_lastMeleeTime};
        float last = node->m_lastMeleeTime;
        RunFor(5.0f, [&] {
            if (node->m_lastMeleeTime != last)
            {
                attacks.Add(node->m_lastMeleeTime);
                last = node->m_lastMeleeTime;
            }
            if (m_gun->IsMeleeAttacking())
            {
                EXPECT_FALSE(m_gun->IsShooting()) << "no fire during a swing";
            }
        });
        ASSERT_GE(attacks.Num(), 2);
        EXPECT_LE(start - attacks[0], 0.5f) << "the first one at once";
        // The small allowance covers the rounding in world times added up from float steps.
        for (int32 i = 1; i < attacks.Num(); ++i) EXPECT_GE(attacks[i] - attacks[i - 1], c.Interval - 1e-3f);
        // With an interval of 2 seconds, 5 / 2 is cut to 2 and the first swing adds one, so at
        // most 3 attacks; with 1 second at most 6.
        EXPECT_LE(attacks.Num(), static_cast<int32>(5.0f / c.Interval) + 1);
        m_world.m_component->ClearBehaviors();
        // Ten ticks give a swing still under way time to finish before the next case starts on the
        // same gun.
        m_world.Tick(10);
    }
}

// Without the selection component the node has no attack to choose, so it has to go on to its
// shooting and not wait for a swing that cannot come.
TEST_F(QAIShootAndStrafeNodeMeleeTest, AGunWithoutAIAttacksNeverSwingsAndKeepsShooting)
{
    m_gun->m_attackAISelectionComponent = nullptr;
    // At this interval several swings would fall due within the 3 seconds watched, so seeing none
    // is not a matter of timing.
    m_row.m_shooterMeleeAttackTime = 0.5f;
    QAIShootAndStrafeNode* node = Run();
    ASSERT_NE(node, nullptr);
    const int32 shots = m_pawn->GetShotsFiredWithoutReload();
    bool swung = false;
    RunFor(3.0f, [&] { swung = swung || m_gun->IsMeleeAttacking(); });
    EXPECT_FALSE(swung);
    EXPECT_LT(node->m_lastMeleeTime, 0.0f) << "no attack was ever started";
    EXPECT_GT(m_pawn->GetShotsFiredWithoutReload(), shots) << "it fires instead";
}

// The player stands closer than the fallback distance.
class QAIShootAndStrafeNodeTooCloseTest : public QAIShootAndStrafeNodeTest
{
protected:
    QAIShootAndStrafeNodeTooCloseTest() : QAIShootAndStrafeNodeTest(FVector(300.0f, 0.0f, 0.0f)) {}
};

// Counts the choices by the changes of m_lastBackOffTime, and checks both the gap between them and
// the ground gained.
TEST_F(QAIShootAndStrafeNodeTooCloseTest, ATargetTooCloseMakesItBackOffChoosingAtMostTwiceASecond)
{
    m_row.m_combatDistanceFallback = 500.0f;
    m_row.m_meleeAttackAngle = 0.0f;  // facing exactly only: no swing in this case
    m_row.m_shooterMeleeAttackTime = 1000.0f;
    // The first step of 150 leads from 300 to about 450, still below the limit of 500, so a second
    // choice is needed to get clear.
    m_row.m_minStrafeDistance = m_row.m_maxStrafeDistance = 150.0f;  // two steps to get clear
    QAIShootAndStrafeNode* node = Run();
    ASSERT_NE(node, nullptr);
    // The interval of 1000 seconds starts from here, which keeps melee out of the run even if the
    // agent should happen to face the player exactly.
    node->m_lastMeleeTime = Now();
    const FVector player = m_world.m_player->GetActorLocation();
    const float before = FVector::Dist2D(m_pawn->GetActorLocation(), player);
    TArray<float> choices;
    float last = node->m_lastBackOffTime;
    RunFor(3.0f, [&] {
        if (node->m_lastBackOffTime != last)
        {
            choices.Add(node->m_lastBackOffTime);
            last = node->m_lastBackOffTime;
        }
    });
    ASSERT_GE(choices.Num(), 2);
    for (int32 i = 1; i < choices.Num(); ++i) EXPECT_GT(choices[i] - choices[i - 1], 0.5f - 1e-3f);
    EXPECT_GT(FVector::Dist2D(m_pawn->GetActorLocation(), player), before + 100.0f) << "it backed off";
}

// The controller must look the component up as needed. One found or missed when the node started
// would be wrong here, since it is added and destroyed while the node runs.
TEST_F(QAIShootAndStrafeNodeTest, ADodgeComponentAddedWhileTheNodeRunsIsUsed)
{
    QAIShootAndStrafeNode* node = Run();
    ASSERT_NE(node, nullptr);
    RunFor(0.5f);
    EXPECT_EQ(m_controller->GetDodgeComponent(), nullptr);
    UQAIDodgeComponent* dodge = NewObject<UQAIDodgeComponent>(m_controller, UQAIDodgeComponent::StaticClass(), FName("Dodge"));
    dodge->RegisterComponent();
    // The component belongs to the controller but the trait to the pawn: the one decides on the
    // dodge and the other carries it out.
    UQTrait_AIDodge* trait = NewObject<UQTrait_AIDodge>(m_pawn, UQTrait_AIDodge::StaticClass(), FName("DodgeTrait"));
    m_pawn->m_traits.Add(trait);
    trait->RegisterComponent();
    EXPECT_EQ(m_controller->GetDodgeComponent(), dodge);
    dodge->NotifyDamageTaken();
    SeePlayer();
    // Execute is called directly, so the dodge must come from this one update, and its result can
    // be checked.
    EXPECT_EQ(node->Execute(Step, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_TRUE(trait->IsTraitRunning()) << "it dodged";
    // gone again: none is found
    dodge->DestroyComponent();
    // The lookup must give null after the component's destruction and not a pointer to what was
    // destroyed.
    EXPECT_EQ(m_controller->GetDodgeComponent(), nullptr);
}

TEST_F(QAIShootAndStrafeNodeTest, ADodgeTakesTheWholeTick)
{
    UQAIDodgeComponent* dodge = NewObject<UQAIDodgeComponent>(m_controller, UQAIDodgeComponent::StaticClass(), FName("Dodge"));
    dodge->RegisterComponent();
    UQTrait_AIDodge* trait = NewObject<UQTrait_AIDodge>(m_pawn, UQTrait_AIDodge::StaticClass(), FName("DodgeTrait"));
    m_pawn->m_traits.Add(trait);
    trait->RegisterComponent();
    ASSERT_EQ(m_controller->GetDodgeComponent(), dodge);
    QAIShootAndStrafeNode* node = Run();
    ASSERT_NE(node, nullptr);
    // With the pause over, a burst is due in this very update. The unchanged shot count below
    // therefore comes from the dodge and not from the burst's pause.
    node->m_shootProcedure.m_shotDelay = 0.0f;
    const int32 shots = m_pawn->GetShotsFiredWithoutReload();
    dodge->NotifyDamageTaken();
    SeePlayer();
    EXPECT_EQ(node->Execute(Step, QAIUT_ContinuousUpdate, 0), QAINRS_Pending);
    EXPECT_TRUE(trait->IsTraitRunning()) << "it dodged";
    EXPECT_EQ(m_pawn->GetShotsFiredWithoutReload(), shots) << "and fired nothing in that tick";
}
}  // namespace
