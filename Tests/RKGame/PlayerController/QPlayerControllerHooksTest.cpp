// Small hooks of the player controller: the vehicle beacon switch and the guarded server command.
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"

#include <gtest/gtest.h>

TEST(QPlayerControllerHooksTest, EnableVehicleBeaconsAsksTheServerAndTheServerCommandNeedsCheats)
{
    FLogCapture log;
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ControllerMap");
    world->SetNetMode(NM_Standalone);
    AQPlayerController* controller = world->SpawnActor<AQPlayerController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(GVehicleBeaconsEnabled);
    controller->EnableVehicleBeacons();  // this machine is the server: it runs here, for cheat players only
    EXPECT_FALSE(GVehicleBeaconsEnabled);
    controller->AddCheats(true);
    controller->EnableVehicleBeacons();
    EXPECT_TRUE(GVehicleBeaconsEnabled);
    controller->DisableVehicleBeacons();
    EXPECT_FALSE(GVehicleBeaconsEnabled);

    controller->CheatManager = nullptr;
    controller->ServerExecCommand("pvd connect localhost");
    EXPECT_TRUE(log.Contains("cheats are not allowed for player", "LogQPlayerController", ELogVerbosity::Warning));
    world->DestroyWorld();
    CollectGarbage();
}
