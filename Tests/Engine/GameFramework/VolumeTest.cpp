#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/BlockingVolume.h"
#include "GameFramework/KillZVolume.h"
#include "GameFramework/TriggerVolume.h"

#include <gtest/gtest.h>

class VolumeTest : public ::testing::Test
{
protected:
    void SetUp() override { m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/VolumeTest"); }
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    UWorld* m_world = nullptr;
};

TEST_F(VolumeTest, EncompassesPointOfAnOrientedScaledBox)
{
    // A 200-cube brush, its centre 50 up in local space, scaled to 400 x 200 x 200 and turned 30 degrees.
    const FVector location(1000.0f, -500.0f, 0.0f);
    const FRotator rotation(0.0f, 30.0f, 0.0f);
    ATriggerVolume* volume = m_world->SpawnActor<ATriggerVolume>(nullptr, location, rotation);
    volume->SetBrushBounds(FBox(FVector(-100.0f, -100.0f, -50.0f), FVector(100.0f, 100.0f, 150.0f)));
    volume->SetActorScale3D(FVector(2.0f, 1.0f, 1.0f));
    const FVector centre = location + FVector(0.0f, 0.0f, 50.0f);
    auto world = [&](float x, float y, float z) { return centre + rotation.RotateVector(FVector(x, y, z)); };

    struct FCase
    {
        FVector point;
        float radius;
        bool inside;
        float distance;
    } cases[] = {
        {world(0.0f, 0.0f, 0.0f), 0.0f, true, 0.0f},
        {world(199.0f, 99.0f, -99.0f), 0.0f, true, 0.0f},        // inside near a corner
        {world(250.0f, 0.0f, 0.0f), 0.0f, false, 50.0f},         // beyond the scaled long axis
        {world(250.0f, 0.0f, 0.0f), 60.0f, true, 50.0f},         // the sphere reaches in
        {world(250.0f, 0.0f, 0.0f), 40.0f, false, 50.0f},
        {world(0.0f, 130.0f, 0.0f), 0.0f, false, 30.0f},         // the short axis is not scaled
        {world(240.0f, 130.0f, 0.0f), 0.0f, false, 50.0f},       // off an edge: 40 and 30
        {world(230.0f, 120.0f, 120.0f), 0.0f, false, FMath::Sqrt(900.0f + 400.0f + 400.0f)},  // off a corner: 30, 20, 20
        {centre + FVector(0.0f, 0.0f, 101.0f), 0.0f, false, 1.0f},  // above the top face
    };
    for (const FCase& c : cases)
    {
        float distance = -1.0f;
        EXPECT_EQ(volume->EncompassesPoint(c.point, c.radius, &distance), c.inside) << *c.point.ToString();
        EXPECT_NEAR(distance, c.distance, 1e-2f) << *c.point.ToString();
    }
    // An axis-aligned world point well outside: turned into the box's axes first.
    EXPECT_FALSE(volume->EncompassesPoint(location + FVector(0.0f, 200.0f, 0.0f)));
    EXPECT_TRUE(volume->IsOverlapInVolume(*volume->GetRootComponent()));
}

TEST_F(VolumeTest, PhysicsVolumeDefaultsAndKillZ)
{
    APhysicsVolume* water = m_world->SpawnActor<APhysicsVolume>();
    EXPECT_FLOAT_EQ(water->GetGravityZ(), -980.0f);
    EXPECT_FLOAT_EQ(water->TerminalVelocity, 4000.0f);
    EXPECT_FLOAT_EQ(water->FluidFriction, 0.3f);
    EXPECT_FALSE(water->bWaterVolume);
    EXPECT_EQ(m_world->SpawnActor<ABlockingVolume>()->CollisionProfileName, FName("BlockAll"));

    AKillZVolume* killZ = m_world->SpawnActor<AKillZVolume>();
    AActor* victim = m_world->SpawnActor<AActor>();
    killZ->ActorEnteredVolume(victim);
    EXPECT_TRUE(victim->IsPendingKillPending());

    AActor* survivor = m_world->SpawnActor<AActor>();
    survivor->m_destroyWhenOutOfWorld = false;
    killZ->ActorEnteredVolume(survivor);
    EXPECT_FALSE(survivor->IsPendingKillPending());
    killZ->ActorEnteredVolume(nullptr);  // harmless
}

TEST_F(VolumeTest, WorldHasOneDefaultPhysicsVolumeMadeOnFirstUse)
{
    TArray<APhysicsVolume*> volumes;
    m_world->GetActorsOfClass(volumes);
    EXPECT_TRUE(volumes.IsEmpty());

    APhysicsVolume* volume = m_world->GetDefaultPhysicsVolume();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(m_world->GetDefaultPhysicsVolume(), volume);
    EXPECT_EQ(volume->Priority, -1000000);
    EXPECT_TRUE(volume->HasAnyFlags(RF_Transient));
    EXPECT_FLOAT_EQ(volume->GetGravityZ(), m_world->GetWorldSettings()->GetGravityZ());

    // components answer it wherever they are (placed volumes are not tracked per component yet)
    ATriggerVolume* trigger = m_world->SpawnActor<ATriggerVolume>(nullptr, FVector(5000.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    ASSERT_NE(trigger->GetRootComponent(), nullptr);
    EXPECT_EQ(trigger->GetRootComponent()->GetPhysicsVolume(), volume);

    // destroyed, the next question makes a new one
    volume->Destroy();
    APhysicsVolume* second = m_world->GetDefaultPhysicsVolume();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, volume);
    m_world->GetActorsOfClass(volumes);
    EXPECT_EQ(volumes.Num(), 1);
}
