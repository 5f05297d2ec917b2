// The drone map's remote-controlled drone on a dedicated server with two headless clients. The
// server gives player A the drone (StartRemoteControl called here stands in for the content script
// that would), A's machine binds its inputs and takes the restrictions, A's keys (fed to A's player
// input in place of a recorded input file) set the drone's control values, and with A as the drone's
// movement host B's drone follows A's. A's exit key frees the drone on the server too; an exit named
// for a drone someone else controls is refused.
#include "Components/QBeaconMovementReplComponent.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerInput.h"
#include "Input/QPlayerInput.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "Vehicle/QVehicleRCDrone.h"

#include <gtest/gtest.h>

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
    // A's machine gets a local player whose keys are the drone's.
    UPlayerInput* MakePlayerAInput()
    {
        AQPlayerController* own = OwnPlayer(DronePlayerA);
        if (!own) return nullptr;
        own->SetPlayer(NewObject<ULocalPlayer>());
        UPlayerInput* input = own->PlayerInput;
        if (!input) return nullptr;
        for (const auto& [action, key] : {std::pair{"Vehicle_Accelerate", EKeys::Y}, {"Vehicle_TurnRight", EKeys::D}, {"Drone_StrafeRight", EKeys::E},
                                          {"Drone_SpeedUp", EKeys::U}, {"Vehicle_Exit", EKeys::F}})
        {
            input->AddActionMapping(FInputActionKeyMapping(FName(action), key));
        }
        return input;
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
    // the server binds nothing, and B can not see A's controller (it reaches only A's connection)
    EXPECT_EQ(drone->GetRemoteControlInput(), nullptr);
    EXPECT_EQ(onB->GetRemoteControlInput(), nullptr);
    EXPECT_FALSE(HasDroneRestrictions(*OwnPlayer(DronePlayerB)));

    for (const FKey& key : {EKeys::Y, EKeys::D, EKeys::E, EKeys::U}) input->InputKey(key, IE_Pressed, 1.0f, false);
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
    input->InputKey(EKeys::F, IE_Pressed, 1.0f, false);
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
    EXPECT_FALSE(onA->IsRemoteControlled());
    // A's late exit for a drone it no longer holds is refused, uncounted
    OwnPlayer(DronePlayerA)->ServerEndRemoteControl(onA);
    TickFrames(3);
    EXPECT_EQ(drone->GetController(), ServerPlayer(DronePlayerB));
}
}  // namespace
