// The drone map's remote-controlled drone on a dedicated server with two headless clients. The
// server gives player A the drone (StartRemoteControl called here stands in for the content script
// that would), A's machine binds its inputs and takes the restrictions, A's keys (fed to A's player
// input in place of a recorded input file) set the drone's control values, and with A as the drone's
// movement host B's drone follows A's. A's exit key frees the drone on the server too; an exit named
// for a drone someone else controls is refused. The start and the end reach B too, through the
// controlling player's state.
#include "Components/QBeaconMovementReplComponent.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerInput.h"
#include "GameFramework/PlayerState.h"
#include "Input/QPlayerInput.h"
#include "TestUtilities/ProjectInputMappings.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "Vehicle/QVehicleRCDrone.h"

#include <gtest/gtest.h>

// A drone that counts its control script events on each machine; the server spawns it in place of the
// content script class the map does not have yet.
class AQNetCountingDrone : public AQVehicleRCDrone
{
    DECLARE_CLASS(AQNetCountingDrone, AQVehicleRCDrone)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c)
    {
        c.ImplementsScriptEvent("OnRemoteControlStarted");
        c.ImplementsScriptEvent("OnRemoteControlStopped");
    }
    void OnRemoteControlStarted(AQPlayerController* controller) override
    {
        ++m_starts;
        m_startedBy = controller;
        m_startedFor = GetControllerPlayerState();
    }
    void OnRemoteControlStopped() override { ++m_stops; }
    int32 m_starts = 0;
    int32 m_stops = 0;
    AQPlayerController* m_startedBy = nullptr;
    APlayerState* m_startedFor = nullptr;
};
IMPLEMENT_CLASS(AQNetCountingDrone, "/Script/RKGameContentTests", CLASS_None)

namespace
{
constexpr const char* DroneMap = "/Game/Maps/Sample_Drone";
constexpr int32 DronePlayerA = 0;
constexpr int32 DronePlayerB = 1;

class SampleDroneNetTest : public FSampleMapNetTest
{
protected:
    void SetUp() override
    {
        FSampleMapNetTest::SetUp();
        m_mapFile = DroneMap;
    }
    AQVehicleRCDrone* ServerDrone() const
    {
        TArray<AQVehicleRCDrone*> drones;
        ServerWorld()->GetActorsOfClass(drones);
        return drones.Num() == 1 ? drones[0] : nullptr;
    }
    // A's machine gets a local player with the game's key mappings (Config/DefaultInput.ini).
    UPlayerInput* MakePlayerAInput()
    {
        AQPlayerController* own = OwnPlayer(DronePlayerA);
        if (!own) return nullptr;
        own->SetPlayer(NewObject<ULocalPlayer>());
        UPlayerInput* input = own->PlayerInput;
        return input && AddProjectInputMappings(*input) ? input : nullptr;
    }
    static bool HasDroneRestrictions(const AQPlayerController& player)
    {
        return player.IsControlRestricted(QCR_Fire) && player.IsControlRestricted(QCR_Movement) && player.IsControlRestricted(QCR_Look) &&
               !player.IsControlRestricted(QCR_Interactions);
    }
};

TEST_F(SampleDroneNetTest, PlayerAFliesTheDroneBFollowsItsMovementAndAsExitFreesItOnTheServer)
{
    StartPlayers(2);
    // player states update once a second: each machine knows the other's before the drone names it
    AdvanceSeconds(2.0f);
    AQVehicleRCDrone* drone = ServerDrone();
    ASSERT_NE(drone, nullptr);
    UPlayerInput* input = MakePlayerAInput();
    ASSERT_NE(input, nullptr);
    AQVehicleRCDrone* onA = SeenBy(DronePlayerA, drone);
    AQVehicleRCDrone* onB = SeenBy(DronePlayerB, drone);
    ASSERT_TRUE(onA && onB);

    drone->StartRemoteControl(ServerPlayer(DronePlayerA));
    TickFrames(5);
    EXPECT_EQ(drone->GetController(), ServerPlayer(DronePlayerA));
    EXPECT_EQ(ServerPlayer(DronePlayerA)->m_remoteControlledVehicle.Get(), drone);
    EXPECT_TRUE(HasDroneRestrictions(*ServerPlayer(DronePlayerA)));
    // A's machine took it through the replicated controller: restrictions and the bound inputs
    EXPECT_EQ(onA->GetController(), OwnPlayer(DronePlayerA));
    EXPECT_EQ(OwnPlayer(DronePlayerA)->m_remoteControlledVehicle.Get(), onA);
    EXPECT_TRUE(HasDroneRestrictions(*OwnPlayer(DronePlayerA)));
    ASSERT_NE(onA->GetRemoteControlInput(), nullptr);
    EXPECT_TRUE(OwnPlayer(DronePlayerA)->GetInputStack().Contains(onA->GetRemoteControlInput()));
    // the server binds nothing, and B can not see A's controller (it reaches only A's connection) but
    // knows from A's player state that the drone is controlled
    EXPECT_EQ(drone->GetRemoteControlInput(), nullptr);
    EXPECT_EQ(onB->GetRemoteControlInput(), nullptr);
    EXPECT_FALSE(HasDroneRestrictions(*OwnPlayer(DronePlayerB)));
    EXPECT_EQ(onB->GetController(), nullptr);
    EXPECT_TRUE(onB->IsRemoteControlled());
    EXPECT_EQ(onB->GetControllerPlayerState(), SeenBy(DronePlayerB, ServerPlayer(DronePlayerA)->PlayerState));

    // the drone's keys share W, D and LeftShift with walking and sprinting: the drone's bindings sit
    // above the player's and take them
    for (const FKey& key : {EKeys::W, EKeys::D, EKeys::R, EKeys::LeftShift}) input->InputKey(key, IE_Pressed, 1.0f, false);
    TickFrames(2);
    EXPECT_EQ(onA->m_currentHoverPower, 1.0f);
    EXPECT_EQ(onA->m_currentSteering, 1.0f);
    EXPECT_EQ(onA->m_currentStrafe, 1.0f);
    EXPECT_EQ(onA->m_currentSpeed, 1.0f);
    // restricted: A's own pawn does not walk while the keys fly the drone
    EXPECT_EQ(onB->m_currentSpeed, 0.0f);

    // A hosts the drone's movement (as "ke * PromoteToHost" does); its flight reaches B
    ASSERT_TRUE(onA->m_beaconMovementRepl->PromoteToHost(OwnPlayer(DronePlayerA)));
    TickFrames(10);
    onA->SetActorLocationAndRotation(FVector(1200.0f, 150.0f, 420.0f), FRotator(0.0f, 30.0f, 0.0f));
    onA->m_rotorSpeed = 40.0f;
    AdvanceSeconds(1.0f);
    EXPECT_TRUE(onB->GetActorLocation().Equals(FVector(1200.0f, 150.0f, 420.0f), 1.0f)) << *onB->GetActorLocation().ToString();
    EXPECT_NEAR(onB->GetActorRotation().Yaw, 30.0f, 0.1f);
    EXPECT_FLOAT_EQ(onB->m_rotorSpeed, 40.0f);

    // B may not release A's drone
    OwnPlayer(DronePlayerB)->ServerEndRemoteControl(onB);
    TickFrames(3);
    EXPECT_EQ(drone->GetController(), ServerPlayer(DronePlayerA));
    EXPECT_EQ(CountRefusals("LogQVehicle", "ServerEndRemoteControl", "which " + ServerPlayer(DronePlayerA)->GetName() + " controls"), 1);

    // A's exit key: released on A at once, and the server frees the drone with A's restrictions
    input->InputKey(EKeys::E, IE_Pressed, 1.0f, false);
    TickFrames(5);
    EXPECT_FALSE(onA->IsRemoteControlled());
    EXPECT_EQ(onA->m_currentHoverPower, 0.0f);
    EXPECT_EQ(onA->m_currentSpeed, 0.0f);
    EXPECT_FALSE(OwnPlayer(DronePlayerA)->GetInputStack().Contains(onA->GetRemoteControlInput()));
    EXPECT_FALSE(drone->IsRemoteControlled());
    EXPECT_EQ(ServerPlayer(DronePlayerA)->m_remoteControlledVehicle.Get(), nullptr);
    for (AQPlayerController* player : {ServerPlayer(DronePlayerA), OwnPlayer(DronePlayerA)})
    {
        EXPECT_TRUE(player->GetControlRestrictionHolders(QCR_Look).IsEmpty()) << *player->GetName();
        EXPECT_TRUE(player->GetControlRestrictionHolders(QCR_Fire).IsEmpty()) << *player->GetName();
    }
    // free again: B can take it now
    drone->StartRemoteControl(ServerPlayer(DronePlayerB));
    TickFrames(5);
    EXPECT_EQ(drone->GetController(), ServerPlayer(DronePlayerB));
    EXPECT_EQ(onB->GetController(), OwnPlayer(DronePlayerB));
    // A sees B's control through B's player state, without restrictions or input of his own
    EXPECT_TRUE(onA->IsRemoteControlled());
    EXPECT_EQ(onA->GetController(), nullptr);
    EXPECT_FALSE(HasDroneRestrictions(*OwnPlayer(DronePlayerA)));
    EXPECT_FALSE(OwnPlayer(DronePlayerA)->GetInputStack().Contains(onA->GetRemoteControlInput()));
    // A's late exit for a drone it no longer holds is refused, uncounted
    OwnPlayer(DronePlayerA)->ServerEndRemoteControl(onA);
    TickFrames(3);
    EXPECT_EQ(drone->GetController(), ServerPlayer(DronePlayerB));
}
TEST_F(SampleDroneNetTest, TheStartAndTheEndRaiseTheScriptEventsOnceOnEveryMachine)
{
    StartPlayers(2);
    UPlayerInput* input = MakePlayerAInput();
    ASSERT_NE(input, nullptr);
    const FTransform at(FVector(1000.0f, 400.0f, 300.0f));
    FActorSpawnParameters params;
    params.bNoFail = true;
    auto* drone = Cast<AQNetCountingDrone>(ServerWorld()->SpawnActor(AQNetCountingDrone::StaticClass(), &at, params));
    ASSERT_NE(drone, nullptr);
    TickFrames(5);
    AQNetCountingDrone* onA = SeenBy(DronePlayerA, drone);
    AQNetCountingDrone* onB = SeenBy(DronePlayerB, drone);
    ASSERT_TRUE(onA && onB);
    ASSERT_NE(ServerPlayer(DronePlayerA)->PlayerState, nullptr);
    // player states update once a second: B knows A's before the drone names it
    AdvanceSeconds(2.0f);
    APlayerState* aOnB = SeenBy(DronePlayerB, ServerPlayer(DronePlayerA)->PlayerState);
    ASSERT_NE(aOnB, nullptr);
    const auto expectCounts = [&](int32 starts, int32 stops, const char* when) {
        for (const AQNetCountingDrone* copy : {drone, onA, onB})
        {
            EXPECT_EQ(copy->m_starts, starts) << when << " " << *copy->GetWorld()->GetName();
            EXPECT_EQ(copy->m_stops, stops) << when << " " << *copy->GetWorld()->GetName();
        }
    };

    drone->StartRemoteControl(ServerPlayer(DronePlayerA));
    TickFrames(10);
    expectCounts(1, 0, "A took it");
    EXPECT_EQ(drone->m_startedBy, ServerPlayer(DronePlayerA));
    EXPECT_EQ(onA->m_startedBy, OwnPlayer(DronePlayerA));
    // B has no controller of A's, only his player state, and takes no restrictions or input
    EXPECT_EQ(onB->m_startedBy, nullptr);
    EXPECT_EQ(onB->m_startedFor, aOnB);
    EXPECT_TRUE(onB->IsRemoteControlled());
    EXPECT_FALSE(HasDroneRestrictions(*OwnPlayer(DronePlayerB)));
    EXPECT_EQ(onB->GetRemoteControlInput(), nullptr);
    EXPECT_EQ(OwnPlayer(DronePlayerB)->m_remoteControlledVehicle.Get(), nullptr);
    // the two replicated values notify apart: still one binding set on A
    ASSERT_NE(onA->GetRemoteControlInput(), nullptr);
    EXPECT_EQ(onA->GetRemoteControlInput()->GetNumActionBindings(), 20);

    // A's exit ends it everywhere, once
    input->InputKey(EKeys::E, IE_Pressed, 1.0f, false);
    TickFrames(10);
    expectCounts(1, 1, "A's exit");
    for (const AQNetCountingDrone* copy : {drone, onA, onB}) EXPECT_FALSE(copy->IsRemoteControlled()) << *copy->GetWorld()->GetName();

    // the server ends B's control: B's machine, whose m_controlledBy arrives as none, still releases
    drone->StartRemoteControl(ServerPlayer(DronePlayerB));
    TickFrames(10);
    expectCounts(2, 1, "B took it");
    EXPECT_EQ(onA->m_startedBy, nullptr);
    EXPECT_TRUE(HasDroneRestrictions(*OwnPlayer(DronePlayerB)));
    EXPECT_TRUE(OwnPlayer(DronePlayerB)->GetInputStack().Contains(onB->GetRemoteControlInput()));
    drone->EndRemoteControl();
    TickFrames(10);
    expectCounts(2, 2, "the server's end");
    EXPECT_FALSE(HasDroneRestrictions(*OwnPlayer(DronePlayerB)));
    EXPECT_TRUE(OwnPlayer(DronePlayerB)->GetControlRestrictionHolders(QCR_Look).IsEmpty());
    EXPECT_FALSE(OwnPlayer(DronePlayerB)->GetInputStack().Contains(onB->GetRemoteControlInput()));
    EXPECT_EQ(OwnPlayer(DronePlayerB)->m_remoteControlledVehicle.Get(), nullptr);
    for (const AQNetCountingDrone* copy : {drone, onA, onB}) EXPECT_FALSE(copy->IsRemoteControlled()) << *copy->GetWorld()->GetName();

    // the end and another player's start in one update: the old control ends before the new starts
    drone->StartRemoteControl(ServerPlayer(DronePlayerA));
    TickFrames(10);
    drone->EndRemoteControl();
    drone->StartRemoteControl(ServerPlayer(DronePlayerB));
    TickFrames(10);
    expectCounts(4, 3, "A to B in one frame");
    EXPECT_FALSE(HasDroneRestrictions(*OwnPlayer(DronePlayerA)));
    EXPECT_FALSE(OwnPlayer(DronePlayerA)->GetInputStack().Contains(onA->GetRemoteControlInput()));
    EXPECT_TRUE(HasDroneRestrictions(*OwnPlayer(DronePlayerB)));
    EXPECT_EQ(onA->m_startedFor, SeenBy(DronePlayerA, ServerPlayer(DronePlayerB)->PlayerState));
}
}  // namespace
