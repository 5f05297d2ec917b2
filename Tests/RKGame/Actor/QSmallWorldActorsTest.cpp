/*
 * Covers several small world actors that need little set-up: gravity volumes, placed meshes and
 * windows, a quest selector and respawn locations. The tests spawn them into a started world and
 * call the volume or the game mode directly, so no overlap or login has to take place.
 */
#include "Actor/QBurnableStaticMeshActor.h"
#include "Actor/QCarryableActor.h"
#include "Actor/QDynamicQuestSelectorActor.h"
#include "Actor/QGravityVolume.h"
#include "Actor/QPlayerRespawnLocation.h"
#include "Actor/QStaticMeshActor.h"
#include "Actor/QWindowActor.h"
#include "CoreGame/QGameInfo.h"
#include "Net/NetTypes.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Actor/WorldActorTestFixture.h"

namespace
{
class QSmallWorldActorsTest : public FQWorldActorTest
{
protected:
    // The world is started here, so the tests can spawn as their first step.
    void SetUp() override { StartWorld(); }
};
}

TEST_F(QSmallWorldActorsTest, AGravityVolumeHoldsTheActorsItHasAndLetsThemGo)
{
    AQGravityVolume* volume = Spawn<AQGravityVolume>();
    // A second volume that never holds the crate, used to send a leaving call from the wrong one.
    AQGravityVolume* other = Spawn<AQGravityVolume>();
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->GetGravityZ(), -800.0f);
    EXPECT_TRUE(volume->bColored);
    EXPECT_EQ(volume->BrushColor, FColor(255, 120, 255, 255));

    AQCarryableActor* crate = Spawn<AQCarryableActor>();
    USceneComponent* root = crate->GetRootComponent();
    ASSERT_NE(root, nullptr);
    // The volume a root component belongs to while no other holds it, and the one it has to return
    // to.
    APhysicsVolume* worldDefault = m_world->GetDefaultPhysicsVolume();
    EXPECT_EQ(root->GetPhysicsVolume(), worldDefault);

    volume->ActorEnteredVolume(crate);
    EXPECT_EQ(root->GetPhysicsVolume(), volume);
    // leaving another volume changes nothing; leaving this one gives the world's back
    other->ActorLeavingVolume(crate);
    EXPECT_EQ(root->GetPhysicsVolume(), volume);
    volume->ActorLeavingVolume(crate);
    EXPECT_EQ(root->GetPhysicsVolume(), worldDefault);

    // an actor without a root and no actor at all are ignored
    AActor* rootless = Spawn<AActor>();
    volume->ActorEnteredVolume(rootless);
    volume->ActorEnteredVolume(nullptr);
    volume->ActorLeavingVolume(nullptr);
}

TEST_F(QSmallWorldActorsTest, PlacedMeshesAndWindowsAreDormantAndClosedToTheAI)
{
    AQStaticMeshActor* mesh = Spawn<AQStaticMeshActor>();
    AQBurnableStaticMeshActor* burnable = Spawn<AQBurnableStaticMeshActor>();
    AQWindowActor* window = Spawn<AQWindowActor>();
    // Fully dormant actors are not considered for replication until something wakes them, which
    // suits meshes that stay as placed.
    EXPECT_EQ(mesh->NetDormancy, DORM_DormantAll);
    EXPECT_EQ(burnable->NetDormancy, DORM_DormantAll);
    EXPECT_EQ(window->NetDormancy, DORM_DormantAll);
    EXPECT_EQ(mesh->m_interactionValidation, QIAV_AllDisabled);
    EXPECT_EQ(window->m_interactionValidation, QIAV_ComponentBased);
    EXPECT_NE(mesh->GetStaticMeshComponent(), nullptr);
    AQDynamicQuestSelectorActor* selector = Spawn<AQDynamicQuestSelectorActor>(FVector(5, 6, 7));
    EXPECT_TRUE(selector->m_questGroupId.IsNone());
    EXPECT_EQ(selector->GetActorLocation(), FVector(5, 6, 7));
}

TEST_F(QSmallWorldActorsTest, TheGameModeRemembersARespawnLocationAsAStartSpot)
{
    AQGameInfo* gameMode = Spawn<AQGameInfo>();
    AQPlayerController* player = Spawn<AQPlayerController>();
    ASSERT_NE(gameMode, nullptr);
    ASSERT_NE(player, nullptr);
    AQPlayerRespawnLocation* respawn = Spawn<AQPlayerRespawnLocation>();
    gameMode->InitStartSpot(respawn, player);
    EXPECT_EQ(player->m_pawnPlayerStart, respawn);
    // A start spot that is no respawn location clears the remembered one, so the player does not
    // keep the earlier choice.
    gameMode->InitStartSpot(Spawn<AQCarryableActor>(), player);
    EXPECT_EQ(player->m_pawnPlayerStart, nullptr);
}
