// Climb detection on the sample map's ledge (the platform's west edge) and ladder (building A's east
// wall), on the machine that steers the pawn (the map played standalone): a falling player pushing the
// move input within the view's and the input's cone starts the climb of the nearest target; the input
// threshold, the cones, the ledge's facing and usability, the climb restriction and the pawn's
// climbing traits hold it back. On the dedicated server a remote player's pawn is never examined. Over
// the network the player's machine finds the climb and the server takes it, at its own target, only
// for the caller's pawn and a usable ledge or a ladder within reach of where the server has the pawn.
#include "AI/Controllers/QAIController.h"
#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "CoreGame/QGameInfo_Coop.h"
#include "CoreGame/QWorldSettings.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Net/NetLogLimiter.h"
#include "Pawn/Component/QClimbDetectionComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/SampleMapWorld.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_ClimbLedge.h"
#include "Trait/QTrait_LadderClimb.h"
#include "World/BP_SampleClimbables.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// A player pawn reduced to the two traits the climbs need. It carries no climb detection of its
// own, so a test can add the component itself and decide when it ticks.
class AQTestClimbingPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestClimbingPawn, AQPawnPlayer)
public:
    // The list is assigned, not appended to, so whatever the base class put there is replaced and
    // both traits sit in the same order on each pawn of this class.
    explicit AQTestClimbingPawn(const FObjectInitializer& init) : Super(init)
    {
        // the ladder trait as content names it, the name climb detection and the sample ladder look for
        m_traitBlueprints = {UQTrait_ClimbLedge::StaticClass(),
                             LoadClass<UQTrait_LadderClimb>(nullptr, "/Game/Blueprints/Traits/BP_SampleLadderClimb.BP_SampleLadderClimb_C")};
    }
    UQTrait_ClimbLedge* Ledge() const { return GetClimbLedgeTrait(); }
    // The lookup goes by the trait's name, not its type, so a test that renames the trait makes
    // the pawn count as having no ladder trait.
    UQTrait_LadderClimb* Ladder() const { return Cast<UQTrait_LadderClimb>(GetTraitByName(ABP_SampleLadder::LadderTraitName)); }
};
// ... carrying climb detection, as the player pawn's asset adds it.
class AQTestNetClimbingPawn : public AQTestClimbingPawn
{
    DECLARE_CLASS(AQTestNetClimbingPawn, AQTestClimbingPawn)
public:
    explicit AQTestNetClimbingPawn(const FObjectInitializer& init) : Super(init)
    {
        // Created in the constructor, so that every pawn of this class has the component under the
        // same name, on the server as on the clients.
        m_climbDetection = CreateDefaultSubobject<UQClimbDetectionComponent>("ClimbDetection");
    }
    UQClimbDetectionComponent* m_climbDetection = nullptr;
};
// Makes the detecting pawn the one that joining players get. The network fixture hands this class
// to the server's world settings.
class AQClimbTestGameInfo : public AQGameInfo_Coop
{
    DECLARE_CLASS(AQClimbTestGameInfo, AQGameInfo_Coop)
public:
    explicit AQClimbTestGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQTestNetClimbingPawn::StaticClass(); }
};
IMPLEMENT_CLASS(AQTestClimbingPawn, "/Script/RKGameContentTests", CLASS_None)
IMPLEMENT_CLASS(AQTestNetClimbingPawn, "/Script/RKGameContentTests", CLASS_None)
IMPLEMENT_CLASS(AQClimbTestGameInfo, "/Script/RKGameContentTests", CLASS_None)

namespace
{
// One frame at 30 frames a second, the step of each detection tick done by hand.
constexpr float ClimbFrame = 1.0f / 30.0f;

// Each test gets a freshly loaded map. The order within a test is SpawnFalling, then Input, then
// TickDetection. The world itself is not ticked, so a pawn does not drop away from its spot
// between the spawn and the tick.
class SampleMapClimbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The net mode is read here once, so a derived fixture has to choose it in its
        // constructor; its own SetUp would be too late if it called this one first.
        m_map = std::make_unique<FSampleMapWorld>(false, m_netMode);
        m_world = m_map->GetWorld();
        // A fatal failure in SetUp makes gtest skip the test's body, so the tests use the world,
        // the ledge and the ladder without checking them again.
        ASSERT_NE(m_world, nullptr) << *m_map->GetError();
        m_ledge = m_map->FindActor<ABP_SampleLedge>("Ledge_PlatformWest");
        m_ladder = m_map->FindActor<ABP_SampleLadder>("Ladder_BuildingA");
        ASSERT_NE(m_ledge, nullptr);
        ASSERT_NE(m_ladder, nullptr);
    }
    void TearDown() override
    {
        // The world belongs to the map, so the plain pointer to it is dropped before the map goes.
        m_world = nullptr;
        m_map.reset();
    }
    // A player pawn in the air at the spot, looking along the yaw, with climb detection.
    void SpawnFalling(const FVector& at, float yaw)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_pawn = m_world->SpawnActor<AQTestClimbingPawn>(AQTestClimbingPawn::StaticClass(), at, FRotator(0.0f, yaw, 0.0f), params);
        m_controller = m_world->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), at, FRotator::ZeroRotator, params);
        // Possession comes before the control rotation is set, so that the view ends up at the
        // wanted yaw whatever possessing the pawn does to it.
        m_controller->Possess(m_pawn);
        m_controller->SetControlRotation(FRotator(0.0f, yaw, 0.0f));
        // Detection acts on falling pawns only, so the mode is set outright instead of waiting for
        // the movement to find that there is no floor.
        m_pawn->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
        // The pawn is the component's outer and so its owner, through which detection reaches the
        // traits, the movement and the controller.
        m_climb = NewObject<UQClimbDetectionComponent>(m_pawn, UQClimbDetectionComponent::StaticClass(), FName("ClimbDetection"));
        m_climb->RegisterComponent();
    }
    // Writes the values the controller would have kept from the last real input. They live on the
    // controller that SpawnFalling makes, so this has to be called after it, and they hold until
    // the next call.
    void Input(float right, float forward)
    {
        m_controller->m_lastMoveRightInput = right;
        m_controller->m_lastMoveForwardInput = forward;
    }
    void TickDetection() { m_climb->TickComponent(ClimbFrame, LEVELTICK_All, nullptr); }
    // False both when the trait is missing and when it is idle. Tests that expect no climb
    // therefore check the trait's presence separately where the difference matters.
    bool ClimbsLedge() const { return m_pawn->Ledge() && m_pawn->Ledge()->IsTraitRunning(); }
    bool ClimbsLadder() const { return m_pawn->Ladder() && m_pawn->Ladder()->IsTraitRunning(); }
    // Ends one case so the next can start in the same map. The ledge and the ladder keep any
    // changes made to them, and SpawnFalling has to run again before the next Input or
    // TickDetection.
    void Reset()
    {
        if (m_pawn) m_pawn->Destroy();
        if (m_controller) m_controller->Destroy();
        m_pawn = nullptr;
        m_controller = nullptr;
    }

    ENetMode m_netMode = NM_Standalone;
    std::unique_ptr<FSampleMapWorld> m_map;
    UWorld* m_world = nullptr;
    ABP_SampleLedge* m_ledge = nullptr;
    ABP_SampleLadder* m_ladder = nullptr;
    AQTestClimbingPawn* m_pawn = nullptr;
    AQPlayerController* m_controller = nullptr;
    UQClimbDetectionComponent* m_climb = nullptr;
};

// The sample map as the dedicated server runs it.
class SampleMapClimbServerTest : public SampleMapClimbTest
{
protected:
    // Set in the constructor because gtest builds the fixture before it calls SetUp, which loads
    // the map in this mode.
    SampleMapClimbServerTest() { m_netMode = NM_DedicatedServer; }
};

// West of the platform's ledge (x 3000, y 2500, top 205), eyes a little above it.
const FVector BeforeLedge(2900.0f, 2500.0f, 150.0f);
// East of building A's ladder (x -1390, foot at x -1340 on the floor).
const FVector BeforeLadder(-1290.0f, 0.0f, 150.0f);
}

// Each row starts a new pawn at the same spot, so only the view, the input or the movement mode
// can decide the result. The rows on either side of 0.1 pin the threshold as inclusive.
TEST_F(SampleMapClimbTest, AFallingPlayerPushingTowardTheLedgeWithinTheConesClimbsIt)
{
    // Input that cancels a view turned by 25 degrees: with right -sin25 (about -0.42) and forward
    // cos25 (about 0.91) the world direction comes out as (1, 0), straight at the ledge. The input
    // cone is then met, and the refusal can come only from the view's cone.
    const float cos25 = FMath::Cos(25.0f * 0.017453292f), sin25 = FMath::Sin(25.0f * 0.017453292f);
    struct FCase
    {
        const char* m_what;
        float m_yaw;
        // Move input relative to the view. Right 0.3 with forward 1.0, for example, points about
        // 17 degrees off the view and still has to climb.
        float m_right, m_forward;
        bool m_falling;
        bool m_expectedClimb;
    } cases[] = {
        {"forward at exactly the threshold", 0.0f, 0.0f, 0.1f, true, true},
        {"backward at full input points away", 0.0f, 0.0f, -1.0f, true, false},
        {"just below the threshold", 0.0f, 0.0f, 0.099f, true, false},
        {"no input", 0.0f, 0.0f, 0.0f, true, false},
        {"walking", 0.0f, 0.0f, 1.0f, false, false},
        {"sideways only", 0.0f, 1.0f, 0.0f, true, false},
        {"sideways the other way", 0.0f, -1.0f, 0.0f, true, false},
        {"within the input cone off the view", 0.0f, 0.3f, 1.0f, true, true},
        {"looking 25 degrees off, input straight at it", 25.0f, -sin25, cos25, true, false},
        {"looking 15 degrees off", 15.0f, 0.0f, 1.0f, true, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        SpawnFalling(BeforeLedge, c.m_yaw);
        // Without this a pawn lacking the trait would pass every row that expects no climb.
        ASSERT_NE(m_pawn->Ledge(), nullptr);
        // SpawnFalling leaves the pawn falling, so the walking row changes the mode afterwards and
        // before the tick.
        if (!c.m_falling) m_pawn->GetCharacterMovement()->SetMovementMode(MOVE_Walking);
        Input(c.m_right, c.m_forward);
        TickDetection();
        EXPECT_EQ(ClimbsLedge(), c.m_expectedClimb);
        if (c.m_expectedClimb)
        {
            EXPECT_EQ(m_pawn->Ledge()->GetOccupiedClimbedLedge(), m_ledge->m_ledge);
            // The target is the point of the ledge's line nearest the pawn. The row looking 15
            // degrees off demands the same point, although its view would meet the line about 27
            // further along (100 times the tangent of 15 degrees).
            EXPECT_TRUE(m_pawn->Ledge()->m_traitExecutionData.m_vecParam1.Equals(FVector(3000.0f, 2500.0f, 200.0f), 0.5f))
                << *m_pawn->Ledge()->m_traitExecutionData.m_vecParam1.ToString();
        }
        EXPECT_FALSE(ClimbsLadder());
        Reset();
    }
}

// The four rows from "ignored by players" to "without the ladder trait" each change one thing from
// the last row, "all clear", which has to climb. That row also shows that nothing set by the
// earlier ones lingers.
TEST_F(SampleMapClimbTest, TheLedgesFacingUsabilityTheRestrictionAndTheTraitsHoldTheClimbBack)
{
    UQLedgeTaggingComponent* ledge = m_ledge->m_ledge;
    struct FCase
    {
        const char* m_what;
        // The player looks along yaw 0. A one-sided ledge can be climbed when its own yaw agrees
        // with that; turned to 180 it has to be two-sided.
        float m_ledgeYaw;
        bool m_bidirectional;
        bool m_ignoredByPlayer;
        bool m_ignoreInteraction;
        bool m_restricted;
        // Losing the ladder trait stops the climb of the ledge too: detection wants both climbing
        // traits on the pawn before it starts either.
        bool m_withoutLadderTrait;
        bool m_expectedClimb;
    } cases[] = {
        {"one-sided, seen from its front", 180.0f, false, false, false, false, false, false},
        {"two-sided, seen from its front", 180.0f, true, false, false, false, false, true},
        {"ignored by players", 0.0f, false, true, false, false, false, false},
        {"ignoring interaction", 0.0f, false, false, true, false, false, false},
        {"climbing restricted", 0.0f, false, false, false, true, false, false},
        {"without the ladder trait", 0.0f, false, false, false, false, true, false},
        {"all clear", 0.0f, false, false, false, false, false, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // The ledge belongs to the map and outlives Reset, so the rotation and all three flags are
        // written in every row, not only where they differ from the usual.
        m_ledge->SetActorRotation(FRotator(0.0f, c.m_ledgeYaw, 0.0f));
        ledge->m_isBidirectional = c.m_bidirectional;
        ledge->m_isIgnoredByPlayer = c.m_ignoredByPlayer;
        ledge->m_ignoreInteraction = c.m_ignoreInteraction;
        SpawnFalling(BeforeLedge, 0.0f);
        if (c.m_restricted) m_controller->SetSingleControlRestriction(QCR_Climb, FName("Test"));
        // Renaming is enough to hide the trait, since it is looked up by name. The trait object
        // itself stays on the pawn.
        if (c.m_withoutLadderTrait) m_pawn->Ladder()->m_name = FName("SomethingElse");
        Input(0.0f, 1.0f);
        TickDetection();
        EXPECT_EQ(ClimbsLedge(), c.m_expectedClimb);
        if (c.m_restricted)
        {
            // Cleared under the name it was set with. The pawn, its place and its input are
            // unchanged, so the climb after the second tick shows that the restriction alone had
            // held it back.
            m_controller->ClearControlRestrictions(FName("Test"));
            TickDetection();
            EXPECT_TRUE(ClimbsLedge()) << "the restriction gone, the climb starts";
        }
        Reset();
    }
}

// The ladder climb carries its target as an actor, where the ledge climb carries a point, so the
// check here is on the actor parameter.
TEST_F(SampleMapClimbTest, AFallingPlayerPushingTowardTheLadderClimbsItThroughTheLadder)
{
    SpawnFalling(BeforeLadder, 180.0f);
    Input(0.0f, 1.0f);
    TickDetection();
    EXPECT_TRUE(ClimbsLadder());
    EXPECT_EQ(m_pawn->Ladder()->m_traitExecutionData.m_actorParam1, m_ladder);
    EXPECT_EQ(m_pawn->Ladder()->m_name, FName("QTrait_ClimbLadder"));
    EXPECT_FALSE(ClimbsLedge());
    // The first pawn has to go before the second is spawned, because SpawnFalling overwrites the
    // pointers and would leave it in the world.
    Reset();

    // far from both: nothing overlaps the search box
    SpawnFalling(FVector(-4000.0f, 1500.0f, 150.0f), 0.0f);
    Input(0.0f, 1.0f);
    TickDetection();
    EXPECT_FALSE(ClimbsLadder());
    EXPECT_FALSE(ClimbsLedge());
}

// Distances from the box's centre: a line at x 3010 passes about 47 away (46 along, 10 down),
// farther than the map's 37, so the map's ledge wins. At x 2990 it is about 28 (26 along, 10
// down), so the second ledge wins.
TEST_F(SampleMapClimbTest, OfTwoLedgesInReachTheOneNearerTheSearchBoxsCentreIsClimbed)
{
    // the search box's centre is 64 ahead of the eyes (2964, 2500, 210); a climb crosses a ledge on
    // its line straight ahead of the pawn: the map's ledge at (3000, 2500, 200), about 37 from it
    struct FCase
    {
        const char* m_what;
        FVector m_secondAt;
        bool m_expectSecond;
    } cases[] = {
        {"a second ledge a little aside and farther", FVector(3010.0f, 2485.0f, 200.0f), false},
        {"a second ledge nearer", FVector(2990.0f, 2485.0f, 200.0f), true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        FActorSpawnParameters params;
        params.bNoFail = true;
        // Spawned at yaw 0 like the map's own ledge, so both lines run the same way and both face
        // the player alike; distance is all that tells them apart.
        ABP_SampleLedge* second = m_world->SpawnActor<ABP_SampleLedge>(ABP_SampleLedge::StaticClass(), c.m_secondAt, FRotator::ZeroRotator, params);
        ASSERT_NE(second, nullptr);
        SpawnFalling(BeforeLedge, 0.0f);
        Input(0.0f, 1.0f);
        TickDetection();
        // Fatal, because the occupied ledge read next means something only while the climb runs.
        ASSERT_TRUE(ClimbsLedge());
        EXPECT_EQ(m_pawn->Ledge()->GetOccupiedClimbedLedge(), c.m_expectSecond ? second->m_ledge : m_ledge->m_ledge);
        Reset();
        // Removed at once, or the next row would choose among three ledges.
        second->Destroy();
    }
}

TEST_F(SampleMapClimbServerTest, TheDedicatedServerNeverExaminesARemotePlayersPawn)
{
    SpawnFalling(BeforeLedge, 0.0f);
    // The controller was spawned with no local player behind it, which on a dedicated server is
    // how a remote player's controller looks.
    ASSERT_FALSE(m_pawn->IsLocallyControlled());
    Input(0.0f, 1.0f);
    // The search is called directly, past the check of who controls the pawn. It finds the ledge,
    // so the missing climb after the ticks can not be blamed on the spot or the input.
    ASSERT_EQ(m_climb->FindClimbTarget(FVector2D(0.0f, 1.0f)), m_ledge->m_ledge) << "the ledge is in reach";
    for (int32 frame = 0; frame < 3; ++frame) TickDetection();
    EXPECT_FALSE(ClimbsLedge());
    EXPECT_FALSE(ClimbsLadder());
}

// The sample ledge and ladder placed where the sample map has them, on the server and two clients.
class SampleClimbablesNetTest : public FNetTestFixture
{
protected:
    void SetUp() override
    {
        FNetTestFixture::SetUp();
        // Has to be set before a test calls StartServer, so that the players get their pawns from
        // the game info.
        m_useGameMode = true;
    }
    // Runs for the server's world and for each client's. The actors get the same names and places
    // everywhere, which lets a client's call name the ledge and the server find its own.
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        PlaceActor<ABP_SampleLedge>(world, "Ledge_PlatformWest", FVector(3000.0f, 2500.0f, 200.0f));
        PlaceActor<ABP_SampleLadder>(world, "Ladder_BuildingA", FVector(-1390.0f, 0.0f, 300.0f));
        // The game info exists on the server alone, so a client's world is done once the
        // climbables are placed.
        if (!bServer) return;
        AQWorldSettings* settings = SpawnTestWorldSettings(*world, AQClimbTestGameInfo::StaticClass());
        ASSERT_NE(settings, nullptr);
    }
    // Needs the client to have joined: its server controller is used without a check. The result
    // is null when the pawn is of another class.
    AQTestNetClimbingPawn* ServerPawn(int32 client) const { return Cast<AQTestNetClimbingPawn>(ServerControllerOf(client)->GetPawn()); }
    AQTestNetClimbingPawn* ClientPawn(int32 client) const { return FindClientCopy(client, ServerPawn(client)); }
    // The pawn hanging in the air at the spot on the server and on its player's machine (the test
    // world has no floor), looking along the yaw.
    void HangAt(int32 client, const FVector& at, float yaw)
    {
        // Both sides are put at the spot, so that neither has to correct the other before the test
        // acts.
        for (AQTestNetClimbingPawn* pawn : {ServerPawn(client), ClientPawn(client)})
        {
            ASSERT_NE(pawn, nullptr);
            pawn->SetActorLocation(at);
            // Detection demands the falling mode, and without gravity the pawn can stay in it and
            // keep its height over many frames.
            pawn->GetCharacterMovement()->GravityScale = 0.0f;
            pawn->GetCharacterMovement()->Velocity = FVector::ZeroVector;
            pawn->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
        }
        // Only the client's view is turned, because it is the player's machine that looks for the
        // climb.
        ClientController(client)->SetControlRotation(FRotator(0.0f, yaw, 0.0f));
    }
    // Takes null, so a copy that never reached a client reads as not climbing instead of crashing
    // the test.
    static bool ClimbsLedge(const AQTestClimbingPawn* pawn) { return pawn && pawn->Ledge() && pawn->Ledge()->IsTraitRunning(); }
    static bool ClimbsLadder(const AQTestClimbingPawn* pawn) { return pawn && pawn->Ladder() && pawn->Ladder()->IsTraitRunning(); }
};

TEST_F(SampleClimbablesNetTest, ThePlayersMachineFindsTheClimbAndTheServerTakesItAtItsOwnTarget)
{
    StartServer(2);
    TickFrames(5);
    ABP_SampleLedge* ledge = FindActorNamed<ABP_SampleLedge>(ServerWorld(), "Ledge_PlatformWest");
    ASSERT_NE(ledge, nullptr);
    HangAt(0, FVector(2900.0f, 2500.0f, 150.0f), 0.0f);
    AQPlayerController* player = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(ClientPawn(0)->IsLocallyControlled());
    ASSERT_FALSE(ServerPawn(0)->IsLocallyControlled());
    // Written on the client's controller alone. The server never gets this input, so a climb there
    // can only have come from the client's call.
    player->m_lastMoveForwardInput = 1.0f;
    Tick();
    player->m_lastMoveForwardInput = 0.0f;  // one start: the climb runs, later ticks find nothing new
    TickFrames(5);
    EXPECT_TRUE(ClimbsLedge(ClientPawn(0)));
    EXPECT_TRUE(ClimbsLedge(ServerPawn(0)));
    EXPECT_TRUE(ClimbsLedge(FindClientCopy(1, ServerPawn(0)))) << "the other player sees the climb";
    EXPECT_EQ(ServerPawn(0)->Ledge()->GetOccupiedClimbedLedge(), ledge->m_ledge);
    EXPECT_TRUE(ServerPawn(0)->Ledge()->m_traitExecutionData.m_vecParam1.Equals(FVector(3000.0f, 2500.0f, 200.0f), 0.5f));
    // The server's refusals of a ledge climb would carry this text; none may appear for an honest
    // start.
    EXPECT_EQ(m_log.Count("ledge climb of"), 0);
}

TEST_F(SampleClimbablesNetTest, TheServerRefusesAClimbStartOfAnotherPawnOrOutOfReach)
{
    StartServer(2);
    TickFrames(5);
    const FVector ledgeSpot(2900.0f, 2500.0f, 150.0f), ladderSpot(-1290.0f, 0.0f, 150.0f);
    ABP_SampleLedge* ledge = FindActorNamed<ABP_SampleLedge>(ServerWorld(), "Ledge_PlatformWest");
    ABP_SampleLadder* ladder = FindActorNamed<ABP_SampleLadder>(ServerWorld(), "Ladder_BuildingA");
    ASSERT_TRUE(ledge && ladder);
    // an AI pawn with the climbing traits beside the ledge, which client 0's controller may relay for
    FActorSpawnParameters params;
    params.bNoFail = true;
    // Spawned after the clients joined, so the ticks further down are needed before client 0 has
    // the copy that the AI row names.
    AQTestNetClimbingPawn* ai = ServerWorld()->SpawnActor<AQTestNetClimbingPawn>(AQTestNetClimbingPawn::StaticClass(), ledgeSpot, FRotator::ZeroRotator, params);
    AQAIController* brain = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    brain->Possess(ai);
    ai->GetCharacterMovement()->GravityScale = 0.0f;
    HangAt(0, ledgeSpot, 0.0f);
    HangAt(1, ledgeSpot + FVector(0.0f, 300.0f, 0.0f), 0.0f);
    TickFrames(5);
    AQPlayerController* caller = Cast<AQPlayerController>(ClientController(0));
    AQTestNetClimbingPawn* own = ClientPawn(0);
    AQTestNetClimbingPawn* other = FindClientCopy(0, ServerPawn(1));
    AQTestNetClimbingPawn* aiCopy = FindClientCopy(0, ai);
    ASSERT_TRUE(caller && own && other && aiCopy);
    auto ledgeStart = [&](UQLedgeTaggingComponent* component) {
        FQS_TraitExecutionData data;
        // The call is made on the client, so the data names the client's copy of the actor; the
        // component goes by its name.
        data.m_actorParam1 = FindClientCopy(0, static_cast<AActor*>(component->GetOwner()));
        data.m_nameParam1 = component->GetFName();
        // Far outside the map on purpose: an accepted climb whose target is at the ledge proves
        // that the server worked out the point itself.
        data.m_vecParam1 = FVector(1.0e6f, 0.0f, 0.0f);  // whatever the client says
        data.m_createdOnClient = true;
        data.m_startResult = QTSR_StartForeground;  // resolved, as the owning client sends it
        return data;
    };
    FQS_TraitExecutionData ledgeData = ledgeStart(ledge->m_ledge);
    FQS_TraitExecutionData noLedge = ledgeData;
    noLedge.m_nameParam1 = FName("ClimbVolume");
    FQS_TraitExecutionData ladderData;
    ladderData.m_actorParam1 = FindClientCopy(0, static_cast<AActor*>(ladder));
    ladderData.m_createdOnClient = true;
    ladderData.m_startResult = QTSR_StartForeground;  // resolved, as the owning client sends it
    // Taken from player 0's server pawn and used for the other pawns as well. That holds because
    // all of them are of one class and have their traits in the same order.
    const int32 ledgeIndex = ServerPawn(0)->GetTraitIndex(ServerPawn(0)->Ledge());
    const int32 ladderIndex = ServerPawn(0)->GetTraitIndex(ServerPawn(0)->Ladder());

    struct FCase
    {
        const char* m_what;
        AQTestNetClimbingPawn* m_clientPawn;  // the pawn the call names, as client 0 has it
        AQTestNetClimbingPawn* m_serverPawn;
        // True sends the call through the player's controller with the pawn as an argument, the
        // way to name a pawn that is not his own; false sends it through the pawn itself.
        bool m_throughController;
        int32 m_traitIndex;
        const FQS_TraitExecutionData* m_data;
        FVector m_serverPawnAt;
        bool m_ignoredByPlayer;
        const char* m_refusal;  // null: accepted
    } cases[] = {
        {"a ledge component the actor lacks", own, ServerPawn(0), false, ledgeIndex, &noLedge, ledgeSpot, false, "names no ledge"},
        {"a ledge players may not use", own, ServerPawn(0), false, ledgeIndex, &ledgeData, ledgeSpot, true, "which players may not use"},
        {"a ledge out of reach", own, ServerPawn(0), false, ledgeIndex, &ledgeData, ledgeSpot - FVector(1000.0f, 0.0f, 0.0f), false, "out of the pawn's reach"},
        {"another player's pawn", other, ServerPawn(1), true, ledgeIndex, &ledgeData, ledgeSpot + FVector(0.0f, 300.0f, 0.0f), false, "belongs to another player"},
        {"an AI pawn", aiCopy, ai, true, ledgeIndex, &ledgeData, ledgeSpot, false, "no trait of either pawn involves the other"},
        {"a ladder out of reach", own, ServerPawn(0), false, ladderIndex, &ladderData, ledgeSpot, false, "out of the pawn's reach"},
        {"the ladder in reach", own, ServerPawn(0), false, ladderIndex, &ladderData, ladderSpot, false, nullptr},
        {"the ledge in reach", own, ServerPawn(0), false, ledgeIndex, &ledgeData, ledgeSpot, false, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AdvanceSeconds(FNetLogLimiter::DefaultIntervalSeconds + 0.5f);  // each refusal gets its log line
        // Emptied after the wait, so that the counts below belong to this row alone.
        m_log.Clear();
        // Only the server's pawn is moved. The client's copy may be elsewhere, and the refusals
        // for reach show that the server's position is the one that counts.
        c.m_serverPawn->SetActorLocation(c.m_serverPawnAt);
        // Set on the server's ledge only and rewritten in every row, so the flag does not carry
        // over into the next one.
        ledge->m_ledge->m_isIgnoredByPlayer = c.m_ignoredByPlayer;
        if (c.m_throughController)
            caller->ServerOnActivatedTrait(c.m_clientPawn, c.m_traitIndex, *c.m_data);
        else
            c.m_clientPawn->ServerOnActivatedTrait(c.m_traitIndex, *c.m_data);
        // Time for the call to reach the server and be judged there.
        TickFrames(3);
        UQTrait* trait = c.m_serverPawn->GetTraitAtIndex(c.m_traitIndex);
        EXPECT_EQ(trait->IsTraitRunning(), c.m_refusal == nullptr);
        if (c.m_refusal)
        {
            EXPECT_GE(m_log.Count(c.m_refusal), 1);
        }
        else if (c.m_traitIndex == ledgeIndex)
        {
            EXPECT_TRUE(trait->m_traitExecutionData.m_vecParam1.Equals(FVector(3000.0f, 2500.0f, 200.0f), 0.5f)) << "the server's own target";
        }
        // An accepted climb is ended here, or the next row would find the trait already running.
        if (trait->IsTraitRunning()) trait->ForceFinishTrait();
        EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal is logged, the player stays";
    }

    // the climbs in reach, asked for player 0's pawn by player 1's controller: the traits refuse them
    // themselves (whatever let the call through) and take them from the pawn's own controller
    FQS_TraitExecutionData serverLedge = ledgeData;
    // These calls go straight to the server's traits with no network between, so the data has to
    // name the server's actors, not the client's copies.
    serverLedge.m_actorParam1 = ledge;
    FQS_TraitExecutionData serverLadder = ladderData;
    serverLadder.m_actorParam1 = ladder;
    AdvanceSeconds(FNetLogLimiter::DefaultIntervalSeconds + 0.5f);
    m_log.Clear();
    // The pawn is put within reach for each trait, which leaves the wrong controller as the only
    // ground for refusal.
    ServerPawn(0)->SetActorLocation(ledgeSpot);
    EXPECT_FALSE(ServerPawn(0)->Ledge()->AcceptClientStart(ServerControllerOf(1), serverLedge));
    // A second wait, so that the ladder's refusal gets a log line of its own; the count of two
    // below depends on it.
    AdvanceSeconds(FNetLogLimiter::DefaultIntervalSeconds + 0.5f);
    ServerPawn(0)->SetActorLocation(ladderSpot);
    EXPECT_FALSE(ServerPawn(0)->Ladder()->AcceptClientStart(ServerControllerOf(1), serverLadder));
    EXPECT_EQ(m_log.Count("not the player who controls it"), 2);
    // Same pawn, place and data as the refused call before it; only the controller differs.
    EXPECT_TRUE(ServerPawn(0)->Ladder()->AcceptClientStart(ServerControllerOf(0), serverLadder));
}

TEST_F(SampleClimbablesNetTest, TheServerRefusesAClimbStartThroughAWallOrBeyondThePlayersRate)
{
    StartServer(1);
    TickFrames(5);
    const FVector ledgeSpot(2900.0f, 2500.0f, 150.0f), ladderSpot(-1290.0f, 0.0f, 150.0f);
    ABP_SampleLedge* ledge = FindActorNamed<ABP_SampleLedge>(ServerWorld(), "Ledge_PlatformWest");
    ABP_SampleLadder* ladder = FindActorNamed<ABP_SampleLadder>(ServerWorld(), "Ladder_BuildingA");
    ASSERT_TRUE(ledge && ladder);
    AQPlayerController* server = Cast<AQPlayerController>(ServerControllerOf(0));
    ASSERT_NE(server, nullptr);
    // Lowered on the server's controller, where the rate is enforced. It stays at one for the rest
    // of the test, so the wall rows have to wait between their starts as well.
    server->m_maxClimbStartsPerSecond = 1.0f;
    HangAt(0, ledgeSpot, 0.0f);
    TickFrames(5);
    AQTestNetClimbingPawn* own = ClientPawn(0);
    AQTestNetClimbingPawn* pawn = ServerPawn(0);
    ASSERT_TRUE(own && pawn);
    FQS_TraitExecutionData ledgeData;
    ledgeData.m_actorParam1 = FindClientCopy(0, static_cast<AActor*>(ledge));
    ledgeData.m_nameParam1 = ledge->m_ledge->GetFName();
    ledgeData.m_createdOnClient = true;
    ledgeData.m_startResult = QTSR_StartForeground;  // resolved, as the owning client sends it
    FQS_TraitExecutionData ladderData;
    ladderData.m_actorParam1 = FindClientCopy(0, static_cast<AActor*>(ladder));
    ladderData.m_createdOnClient = true;
    ladderData.m_startResult = QTSR_StartForeground;  // resolved, as the owning client sends it
    const int32 ledgeIndex = pawn->GetTraitIndex(pawn->Ledge());
    const int32 ladderIndex = pawn->GetTraitIndex(pawn->Ladder());
    // one start; true when the server's pawn climbs (the climb is ended again at once)
    auto start = [&](int32 traitIndex, const FQS_TraitExecutionData& data) {
        own->ServerOnActivatedTrait(traitIndex, data);
        TickFrames(3);
        UQTrait* trait = pawn->GetTraitAtIndex(traitIndex);
        // Read before the climb is ended, since ending it would make the answer false.
        const bool running = trait->IsTraitRunning();
        if (running) trait->ForceFinishTrait();
        return running;
    };

    // ledges and ladders share the budget of one, which refills at one a second
    const struct
    {
        int32 m_traitIndex;
        const FQS_TraitExecutionData* m_data;
        FVector m_at;
    } starts[] = {{ledgeIndex, &ledgeData, ledgeSpot}, {ladderIndex, &ladderData, ladderSpot}};
    for (const auto& first : starts)
    {
        SCOPED_TRACE(first.m_traitIndex == ledgeIndex ? "ledge first" : "ladder first");
        // The wait serves the budget as well as the log: it has to last long enough for the one
        // start spent earlier to be refilled.
        AdvanceSeconds(FNetLogLimiter::DefaultIntervalSeconds + 0.5f);
        m_log.Clear();
        int32 accepted = 0;
        for (int32 i = 0; i < 4; ++i)
        {
            // The offset of the first entry shifts the alternation. The first round goes ledge,
            // ladder, ledge, ladder; the second, with offset 1, goes ladder, ledge, ladder, ledge.
            const auto& each = starts[(i + (&first - starts)) % 2];
            // The pawn is moved to the target's own spot before each try, so a refusal here is
            // about the rate and not the reach.
            pawn->SetActorLocation(each.m_at);
            accepted += start(each.m_traitIndex, *each.m_data) ? 1 : 0;
        }
        // With separate budgets for ledges and ladders this would be two. The four tries take
        // twelve frames, which have to fit within the second that a refill needs.
        EXPECT_EQ(accepted, 1);
        EXPECT_GE(m_log.Count("beyond the climbs a player may start per second"), 1);
        EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal is logged, the player stays";
    }

    // a wall between the pawn and what it climbs
    const struct
    {
        const char* m_what;
        int32 m_traitIndex;
        const FQS_TraitExecutionData* m_data;
        FVector m_at;
        FVector m_wall;
        const char* m_refusal;
    } walls[] = {
        {"the ledge", ledgeIndex, &ledgeData, ledgeSpot, FVector(2955.0f, 2500.0f, 150.0f), "which the pawn can not see"},
        {"the ladder", ladderIndex, &ladderData, ladderSpot, FVector(-1345.0f, 0.0f, 150.0f), "which the pawn can not see"},
    };
    for (const auto& c : walls)
    {
        SCOPED_TRACE(c.m_what);
        AdvanceSeconds(FNetLogLimiter::DefaultIntervalSeconds + 0.5f);
        pawn->SetActorLocation(c.m_at);
        // The same start is first made without the wall. It has to succeed, so that the refusal
        // after it can be put down to the wall.
        EXPECT_TRUE(start(c.m_traitIndex, *c.m_data)) << "in sight";
        AdvanceSeconds(FNetLogLimiter::DefaultIntervalSeconds + 0.5f);
        m_log.Clear();
        // Added to the server's world only: the start is sent directly, without the client's own
        // search, so the client needs no wall.
        ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(c.m_wall, FVector(5.0f, 300.0f, 400.0f)));
        pawn->SetActorLocation(c.m_at);  // the climb walked it to the target
        EXPECT_FALSE(start(c.m_traitIndex, *c.m_data));
        EXPECT_GE(m_log.Count(c.m_refusal), 1);
        // Takes off the wall just added, so the next row begins with a clear view. The checks
        // before it are not fatal, so this line is reached even when they fail.
        ServerWorld()->PersistentLevel->StaticGeometry.Pop();
    }
}
