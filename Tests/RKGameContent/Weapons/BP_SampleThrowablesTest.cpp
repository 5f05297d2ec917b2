// The sample world's throwables on the sample map: a grenade that lands on the burnable ground goes
// off through a pooled blast, which sets the ground alight through the fire manager, and marks the
// surface through the fire-decal spawner; an acid bottle leaves its pool of acid with its damage area
// in the AI world; a thrown axe sticks where it lands and becomes loot holding the axe.
#include "AI/World/QAISuiciderAcidManager.h"
#include "AI/World/QAIWorld.h"
#include "Actor/QFireDecalSpawnerActor.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "FireManager/QFireLevelGrid.h"
#include "FireManager/QFireManager.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QLootManager.h"
#include "TestUtilities/SampleMapWorld.h"
#include "Weapons/BP_SampleAcidBottle.h"
#include "Weapons/BP_SampleAxe.h"
#include "Weapons/BP_SampleGrenade.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class BP_SampleThrowablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_map = std::make_unique<FSampleMapWorld>();
        m_world = m_map->GetWorld();
        ASSERT_NE(m_world, nullptr) << *m_map->GetError();
        m_gameState = Cast<AQGameReplicationInfo>(m_world->GetGameState());
        ASSERT_NE(m_gameState, nullptr);
    }
    void TearDown() override
    {
        m_world = nullptr;
        m_map.reset();
    }
    void Advance(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += Frame) m_world->Tick(LEVELTICK_All, Frame);
    }
    // A projectile of the class thrown straight down from above the point.
    template <typename T>
    T* DropOnto(const FVector& point)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        T* projectile = m_world->SpawnActor<T>(T::StaticClass(), point + FVector(0.0f, 0.0f, 150.0f), FRotator::ZeroRotator, params);
        if (projectile) projectile->InitTargeted(point - FVector(0.0f, 0.0f, 50.0f), 0.0f, false, false);
        return projectile;
    }
    // Cells that caught fire: burning now, or burnt out already.
    int32 BurningCells() const
    {
        int32 burning = 0;
        for (const FQFireLevelGrid* grid : m_gameState->m_fireManager->GetLevelGrids()) burning += grid->m_burningCells.Num() + grid->m_burnedCells.Num();
        return burning;
    }
    template <typename T>
    TArray<T*> Actors() const
    {
        TArray<T*> actors;
        m_world->GetActorsOfClass(actors);
        return actors;
    }

    static constexpr float Frame = 1.0f / 30.0f;
    std::unique_ptr<FSampleMapWorld> m_map;
    UWorld* m_world = nullptr;
    AQGameReplicationInfo* m_gameState = nullptr;
};
}

TEST_F(BP_SampleThrowablesTest, AGrenadeOnTheBurnableGroundGoesOffAndSetsItAlight)
{
    ASSERT_NE(m_gameState->m_fireManager, nullptr);
    ASSERT_FALSE(m_gameState->m_fireManager->GetLevelGrids().IsEmpty());
    ASSERT_EQ(BurningCells(), 0);
    const FVector ground(1024.0f, 1536.0f, 0.0f);  // inside the map's burnable area
    ABP_SampleGrenadeProjectile* grenade = DropOnto<ABP_SampleGrenadeProjectile>(ground);
    ASSERT_NE(grenade, nullptr);
    Advance(0.5f);
    EXPECT_TRUE(grenade->m_hasExploded);

    TArray<ABP_SampleGrenadeExplosion*> blasts = Actors<ABP_SampleGrenadeExplosion>();
    ABP_SampleGrenadeExplosion* blast = nullptr;
    for (ABP_SampleGrenadeExplosion* candidate : blasts)
        if (candidate->m_explosionCount > 0) blast = candidate;
    ASSERT_NE(blast, nullptr) << "the blast came from the pool";
    EXPECT_EQ(blast->m_lastExplosionName, ABP_SampleGrenadeProjectile::ExplosionName);
    EXPECT_NEAR(FVector::Dist2D(blast->GetActorLocation(), ground), 0.0f, 30.0f);
    EXPECT_GT(BurningCells(), 0) << "the burnable ground caught fire";

    TArray<AQFireDecalSpawnerActor*> spawners = Actors<AQFireDecalSpawnerActor>();
    ASSERT_EQ(spawners.Num(), 1);
    EXPECT_GT(spawners[0]->m_spawnNormal.Z, 0.9f);
}

TEST_F(BP_SampleThrowablesTest, AnAcidBottleLeavesItsPoolWithItsDamageArea)
{
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(m_world);
    ASSERT_NE(aiWorld, nullptr);
    const int32 before = aiWorld->m_suiciderAcidManager->m_activeAcidActors.Num();
    ABP_SampleAcidProjectile* bottle = DropOnto<ABP_SampleAcidProjectile>(FVector(-500.0f, 500.0f, 0.0f));
    ASSERT_NE(bottle, nullptr);
    Advance(0.5f);
    EXPECT_TRUE(bottle->m_hasBroken);
    ASSERT_EQ(aiWorld->m_suiciderAcidManager->m_activeAcidActors.Num(), before + 1);
    EXPECT_EQ(Actors<ABP_SampleAcidPool>().Num(), 1);
    // the acid dries after its lifetime and its area goes with it
    Advance(9.0f);
    EXPECT_EQ(aiWorld->m_suiciderAcidManager->m_activeAcidActors.Num(), before);
}

TEST_F(BP_SampleThrowablesTest, AThrownAxeSticksWhereItLandsAndBecomesLootHoldingTheAxe)
{
    UBP_SampleAxeItem* item = NewObject<UBP_SampleAxeItem>(GetTransientPackage());
    const int32 before = m_gameState->m_dynamicLoot.m_items.Num();
    const FVector ground(300.0f, -300.0f, 0.0f);
    ABP_SampleThrownAxe* axe = DropOnto<ABP_SampleThrownAxe>(ground);
    ASSERT_NE(axe, nullptr);
    axe->m_instigatorWeapon = item;
    Advance(0.5f);
    ASSERT_EQ(m_gameState->m_dynamicLoot.m_items.Num(), before + 1);
    const FQDynamicLootPositionItem& loot = m_gameState->m_dynamicLoot.m_items.Last();
    const FQLootDefinition* preset = m_gameState->m_lootManager->FindPresetLootDefinition(loot.m_dynamicLootID);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->m_lootItemSetup.m_itemBlueprintAsset.Get(), UBP_SampleAxeItem::StaticClass());
    EXPECT_EQ(preset->m_lootItemSetup.m_itemCount, 1);
    EXPECT_EQ(preset->m_lootActor.Get(), ABP_SampleAxePickup::StaticClass());
    EXPECT_NEAR(loot.m_positionData.m_lootTransform.GetLocation().Z, 0.0f, 25.0f) << "it lies where it landed";
}
