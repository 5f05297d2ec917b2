/*
 * Places a fire decal spawner against a wall and checks the turn, the decals and the wall fire
 * that ProcessSpawning produces. StartWorld builds the wall and the floor as static geometry in an
 * added level, optionally spawns the game state that brings the decal manager, and then sets up
 * the spawner. That order matters, because the spawner looks for surfaces around it and for the
 * manager through the world. The tests then read the manager's decal list and the fires found in
 * the world.
 */
#include "Actor/QFireActor.h"
#include "Actor/QFireDecalSpawnerActor.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "FireManager/QDecalManager.h"
#include "RKGame/FireManager/QFireTestClasses.h"

#include <gtest/gtest.h>

namespace
{
// A class of its own, so that WallFires counts what ProcessSpawning made from the class it was
// handed.
class AQTestWallFire : public AQFireActor
{
    DECLARE_CLASS(AQTestWallFire, AQFireActor)
public:
    using Super::Super;
};
}

IMPLEMENT_CLASS(AQTestWallFire, "/Script/RKGameTests", CLASS_None)

// A wall whose face looks down -X at x = 90, standing on a floor whose top is at z = 0.
class QFireDecalSpawnerActorTest : public ::testing::Test
{
protected:
    void StartWorld(bool withFireManager)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/WallMap");
        // The net mode is set before the world begins play, so everything spawned later sees a
        // dedicated server.
        m_world->SetNetMode(NM_DedicatedServer);
        m_world->InitializeActorsForPlay(FURL(nullptr, "/Game/Tests/WallMap", TRAVEL_Absolute));
        m_world->BeginPlay();
        ULevel* geometry = NewObject<ULevel>(CreatePackage(nullptr, "/Game/Tests/WallMap_Geometry"), FName("PersistentLevel"));
        auto box = [](const FVector& centre, const FVector& extent) {
            FWorldGeometryShape shape;
            shape.Type = EWorldGeometryType::Box;
            shape.Transform = FTransform(centre);
            shape.BoxExtent = extent;
            return shape;
        };
        // Centre 100 with a half size of 10 gives x = 90 to 110, and centre 250 with a half size
        // of 250 gives z = 0 to 500. The floor below spans z = -20 to 0 and ends 500 units from
        // the origin on each side.
        geometry->StaticGeometry.Add(box(FVector(100, 0, 250), FVector(10, 500, 250)));
        geometry->StaticGeometry.Add(box(FVector(0, 0, -10), FVector(500, 500, 10)));
        m_world->AddToWorld(geometry);
        // Without this block m_decals stays null and the world has no decal manager to find, which
        // is what the second test needs.
        if (withFireManager)
        {
            AQFireTestGameState* gameState = m_world->SpawnActor<AQFireTestGameState>();
            ASSERT_NE(gameState, nullptr);
            m_decals = gameState->m_fireManager->GetDecalManager();
            // Makes sure that the lookup by world leads to the very manager whose list the tests
            // read.
            ASSERT_EQ(UQDecalManager::FindFireDecalManager(m_world), m_decals);
        }
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_spawner = m_world->SpawnActor<AQFireDecalSpawnerActor>(AQFireDecalSpawnerActor::StaticClass(), FVector(90, 0, 50), FRotator::ZeroRotator, params);
        ASSERT_NE(m_spawner, nullptr);
        // The normal points away from the wall and the momentum into it, slightly downwards.
        m_spawner->m_spawnNormal = FVector(-1, 0, 0);
        m_spawner->m_momentum = FVector(1, 0, -0.2f);
    }
    void TearDown() override
    {
        if (m_world) m_world->DestroyWorld();
        // The world is taken down first, so that the collection can free its actors before the
        // next test makes packages of the same names.
        CollectGarbage();
    }
    TArray<AQTestWallFire*> WallFires() const
    {
        TArray<AQTestWallFire*> fires;
        m_world->GetActorsOfClass(fires);
        return fires;
    }

    FLogCapture m_log;
    UWorld* m_world = nullptr;
    UQDecalManager* m_decals = nullptr;
    AQFireDecalSpawnerActor* m_spawner = nullptr;
};

TEST_F(QFireDecalSpawnerActorTest, OnAWallItPlacesWallAndFloorDecalsAndAWallFire)
{
    StartWorld(true);
    // The decal classes are all the same test class, so the decals are told apart by their order
    // and their place.
    m_spawner->ProcessSpawning(AQTestWallFire::StaticClass(), AQFireTestDecal::StaticClass(), AQFireTestDecal::StaticClass(),
                               AQFireTestDecal::StaticClass());
    // turned to the wall: its X axis along the wall's normal
    const FVector forward = m_spawner->GetActorRotation().Vector();
    EXPECT_NEAR(forward.X, -1.0f, 1e-3f) << forward.ToString().GetStd();

    // the wall decal on the wall's face and the ground decal on the floor below; nothing beside it, no ceiling
    const TArray<AActor*>& decals = m_decals->GetDecals();
    ASSERT_EQ(decals.Num(), 2);
    // the probe position sits one unit behind the face (the mean of the hits less the normal)
    EXPECT_NEAR(decals[0]->GetActorLocation().X, 91.0f, 0.1f) << decals[0]->GetActorLocation().ToString().GetStd();
    EXPECT_EQ(decals[0]->GetActorScale3D(), FVector(1.0f, 0.5f, 0.5f));
    // The ground decal lies 0.2 above the floor's top at z = 0.
    EXPECT_NEAR(decals[1]->GetActorLocation().Z, 0.2f, 1e-3f) << decals[1]->GetActorLocation().ToString().GetStd();
    const AQFireTestDecal* wallDecal = Cast<AQFireTestDecal>(decals[0]);
    ASSERT_NE(wallDecal, nullptr);
    EXPECT_FLOAT_EQ(wallDecal->m_decalSurfaceBurntime, 10.0f);
    // Checked as a lower bound only; the exact scale is left open.
    EXPECT_GE(wallDecal->m_decalScale, 2.0f);

    const TArray<AQTestWallFire*> fires = WallFires();
    ASSERT_EQ(fires.Num(), 1);
    EXPECT_FLOAT_EQ(fires[0]->m_surfaceBurnTime, 10.0f);
    EXPECT_FALSE(fires[0]->m_isBigFire);
    // The fire stands at the spawner's own place on the face, not at the decal's 91.
    EXPECT_EQ(fires[0]->GetActorLocation(), FVector(90, 0, 50));
}

TEST_F(QFireDecalSpawnerActorTest, WithoutADecalManagerItStillTurnsAndSpawnsTheWallFire)
{
    StartWorld(false);
    // The wall fire and the turn must not depend on the manager, and the two null classes must do
    // no harm.
    m_spawner->ProcessSpawning(AQTestWallFire::StaticClass(), AQFireTestDecal::StaticClass(), nullptr, nullptr);
    EXPECT_NEAR(m_spawner->GetActorRotation().Vector().X, -1.0f, 1e-3f);
    EXPECT_EQ(WallFires().Num(), 1);
    TArray<AQFireTestDecal*> decals;
    m_world->GetActorsOfClass(decals);
    EXPECT_TRUE(decals.IsEmpty());
}

TEST_F(QFireDecalSpawnerActorTest, NothingHappensWithoutASurfaceAroundIt)
{
    StartWorld(true);
    // This is 1500 units beyond the floor's edge and 1000 above it, with the wall farther still.
    m_spawner->SetActorLocation(FVector(-2000, 0, 1000));
    const FRotator before = m_spawner->GetActorRotation();
    m_spawner->ProcessSpawning(AQTestWallFire::StaticClass(), AQFireTestDecal::StaticClass(), AQFireTestDecal::StaticClass(), nullptr);
    // The turn is part of what must not happen: without a surface there is no normal to turn to.
    EXPECT_EQ(m_spawner->GetActorRotation(), before);
    EXPECT_TRUE(WallFires().IsEmpty());
    EXPECT_TRUE(m_decals->GetDecals().IsEmpty());
}
