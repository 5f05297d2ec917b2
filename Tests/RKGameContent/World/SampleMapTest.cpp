// The sample map as the server loads it: its world actors are placed and set up from their content,
// and its parking lot gives returning players their start.
#include "Core/Misc/Paths.h"
#include "Actor/QCollectibleActor.h"
#include "Actor/QDoorActor.h"
#include "Actor/QLevelScriptActor.h"
#include "Actor/QParkingLotManager.h"
#include "Actor/QSignPostActor.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/Config/ConfigFile.h"
#include "ContentStreaming/QContentStreamer.h"
#include "CoreGame/QGameInfo.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Engine.h"
#include "Engine/MapLoader.h"
#include "Engine/StaticMesh.h"
#include "GameFramework/PlayerStart.h"
#include "Net/NetTestHooks.h"
#include "Physics/CollisionProfile.h"
#include "PlayerController/QPlayerController.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "TestUtilities/SampleMapWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Each test gets its own freshly loaded map, so what one test spawns or changes in the world never
// reaches the next.
class SampleMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, which is why the tests use m_world
        // without checking it again.
        m_map = std::make_unique<FSampleMapWorld>(true);
        m_world = m_map->GetWorld();
        ASSERT_NE(m_world, nullptr) << *m_map->GetError();
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp failed. The plain pointer is cleared first because the
        // world goes away with the map object that supplied it.
        m_world = nullptr;
        m_map.reset();
    }

    std::unique_ptr<FSampleMapWorld> m_map;
    // Borrowed from m_map and valid only while that object lives.
    UWorld* m_world = nullptr;
};
}

TEST_F(SampleMapTest, TheWorldActorsArePlacedAndSetUpFromTheirContent)
{
    EXPECT_NE(Cast<AQLevelScriptActor>(m_world->PersistentLevel->GetLevelScriptActor()), nullptr);

    AQDoorActor* door = m_map->FindActor<AQDoorActor>("Door_Shed");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->m_lockState, QDLS_Locked);
    EXPECT_EQ(door->m_openState, QDOS_Closed);
    EXPECT_EQ(door->m_doorStates.Num(), 3);
    EXPECT_FLOAT_EQ(door->m_doorBounds.X, 96.0f);  // the Door_End socket
    EXPECT_NE(door->GetFrameMeshComponent(), nullptr);
    ASSERT_NE(door->GetDoorMeshComponent()->GetStaticMesh(), nullptr);
    EXPECT_EQ(door->GetDoorMeshComponent()->GetStaticMesh()->GetName(), "SM_SampleDoor");
    // the door faces +X (yaw 90): its front AI point is 43 units to -X of its middle
    const FVector front = door->GetAIInteractionWorldLocationFront();
    // The door stands at (1500, 1500) and yaw 90 turns its 96 unit width along +Y, so its middle
    // is at Y 1500 + 48 = 1548. Going 43 back from the front gives X 1457.
    EXPECT_TRUE(front.Equals(FVector(1500 - 43, 1500 + 48, 90), 0.1f)) << *front.ToString();

    AQSignPostActor* sign = m_map->FindActor<AQSignPostActor>("SignPost_Crossing");
    ASSERT_NE(sign, nullptr);
    // The count is asserted, not just expected, because the next lines index both entries. The
    // same holds for the components below.
    ASSERT_EQ(sign->m_signs.Num(), 2);
    EXPECT_EQ(sign->m_signs[0].m_angle, 5);
    EXPECT_EQ(sign->m_signs[1].m_angle, -90);
    ASSERT_EQ(sign->GetSignComponents().Num(), 2);
    EXPECT_EQ(sign->GetSignComponents()[0]->GetAttachSocketName(), FName("sign0"));
    EXPECT_NEAR(sign->GetSignComponents()[1]->GetComponentLocation().Z, 230.0f, 0.01f);

    AQCollectibleActor* collectible = m_map->FindActor<AQCollectibleActor>("Collectible_Note_Pier");
    ASSERT_NE(collectible, nullptr);
    ASSERT_NE(collectible->GetStaticMeshComponent()->GetStaticMesh(), nullptr);
    EXPECT_EQ(collectible->GetStaticMeshComponent()->GetStaticMesh()->GetName(), "SM_SampleNote");
    FString text;
    EXPECT_TRUE(collectible->GetData().GetDisplayText(collectible, text));
    EXPECT_EQ(text, "Meet me at the pier at dawn. Bring the keys.");
    // The amount is held to a range, 25 and 75 included, so the test does not depend on one exact
    // value.
    const int32 asp = collectible->GetData().GetAsp(collectible);
    EXPECT_TRUE(asp >= 25 && asp <= 75) << asp;
}

TEST_F(SampleMapTest, TheParkingLotGivesAReturningPlayerTheStartNearestHisCar)
{
    AQGameReplicationInfo* gameState = m_world->GetGameState<AQGameReplicationInfo>();
    ASSERT_NE(gameState, nullptr);
    AQParkingLotManager* parkingLot = m_map->FindActor<AQParkingLotManager>("ParkingLot");
    ASSERT_NE(parkingLot, nullptr);
    // The game state must point to this very actor, not merely to some parking lot.
    EXPECT_EQ(gameState->m_parkingLotManager.Get(), parkingLot);

    AQGameInfo* gameMode = Cast<AQGameInfo>(m_world->GetAuthGameMode());
    ASSERT_NE(gameMode, nullptr);
    // The controller is spawned directly and is given no pawn here, so the saved location below is
    // the position the test supplies for him.
    AQPlayerController* player = m_world->SpawnActor<AQPlayerController>();
    ASSERT_NE(player, nullptr);
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(player);
    FQPlayerCharacterLevelSaveData entry;
    entry.m_levelName = "Sample";
    entry.m_lastLocation = FVector(280, 320, 100);  // by PlayerStart_3
    profile->m_saveData.m_levelData.Add(entry);
    player->m_characterPersistenceComp->SetCharacterProfile(profile);

    TArray<AActor*> starts;
    parkingLot->GetPlayerStarts(player, starts);
    // All four starts must come back, ordered by distance: the saved location moves the nearest to
    // the front and drops none.
    ASSERT_EQ(starts.Num(), 4);
    EXPECT_EQ(starts[0]->GetName(), "PlayerStart_3");
    // False means the game mode does not reuse a start spot kept on the controller, so the choice
    // falls to ChoosePlayerStart, which must agree with the head of the parking lot's list.
    EXPECT_FALSE(gameMode->ShouldSpawnAtStartSpot(player));
    AActor* chosen = gameMode->ChoosePlayerStart(player);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetName(), "PlayerStart_3");
}
