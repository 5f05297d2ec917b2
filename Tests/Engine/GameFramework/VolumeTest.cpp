#include "Components/BrushComponent.h"
#include "Engine/Components/ComponentTestClasses.h"
#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/BlockingVolume.h"
#include "GameFramework/KillZVolume.h"
#include "GameFramework/TriggerVolume.h"
#include "Navigation/NavModifierVolume.h"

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

    // it stands for everywhere: its brush overlaps nothing, not even at the origin
    EXPECT_FALSE(volume->GetBrushComponent()->IsCollisionEnabled());
    ABoxTestActor* box = m_world->SpawnActor<ABoxTestActor>(nullptr, FVector::ZeroVector, FRotator::ZeroRotator);
    box->SetActorLocation(FVector(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(box->Box->GetOverlapInfos().IsEmpty());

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

// ---------------------------------------------------------------------------------------------
// the brush's body

TEST(VolumeCollisionTest, TheBrushBodyCoversTheOrientedScaledBoxAndFollowsANewOne)
{
    FCollisionTestWorld world("VolumeBody");
    // the box of the first test: centre 50 up in local space, 400 x 200 x 200 after scale, turned 30 degrees
    const FVector location(1000.0f, -500.0f, 0.0f);
    const FRotator rotation(0.0f, 30.0f, 0.0f);
    ATriggerVolume* volume = world.Spawn<ATriggerVolume>(location, rotation);
    volume->SetBrushBounds(FBox(FVector(-100.0f, -100.0f, -50.0f), FVector(100.0f, 100.0f, 150.0f)));
    volume->SetActorScale3D(FVector(2.0f, 1.0f, 1.0f));
    UBrushComponent* brush = volume->GetBrushComponent();
    ASSERT_NE(brush, nullptr);
    ASSERT_EQ(volume->GetRootComponent(), brush);
    ASSERT_TRUE(brush->HasValidPhysicsState());
    const FVector centre = location + FVector(0.0f, 0.0f, 50.0f);
    auto at = [&](float x, float y, float z) { return centre + rotation.RotateVector(FVector(x, y, z)); };
    auto found = [&](const FVector& point) {
        TArray<FOverlapResult> overlaps;
        world->OverlapMultiByChannel(overlaps, point, FQuat::Identity, ECC_WorldDynamic, FCollisionShape::MakeSphere(1.0f));
        return overlaps.ContainsByPredicate([&](const FOverlapResult& o) { return o.GetComponent() == brush; });
    };
    struct FCase
    {
        FVector point;
        bool inside;
    } cases[] = {
        {at(0.0f, 0.0f, 0.0f), true},
        {at(195.0f, 95.0f, -95.0f), true},   // near a corner
        {at(210.0f, 0.0f, 0.0f), false},     // beyond the scaled long axis
        {at(0.0f, 110.0f, 0.0f), false},     // the short axis is not scaled
        {centre + FVector(0.0f, 0.0f, 110.0f), false},  // above the top face
        {at(0.0f, 0.0f, -95.0f), true},      // the box is off the actor's origin: low inside
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(found(c.point), c.inside) << *c.point.ToString();
        EXPECT_EQ(volume->EncompassesPoint(c.point), c.inside) << "the body and the containment test agree at " << *c.point.ToString();
    }
    EXPECT_TRUE(brush->Bounds.GetBox().IsInsideOrOn(at(195.0f, 95.0f, -95.0f)));

    // a new box: the body follows
    volume->SetBrushBounds(FBox(FVector(-300.0f, -100.0f, -50.0f), FVector(300.0f, 100.0f, 150.0f)));
    EXPECT_TRUE(found(at(500.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(found(at(0.0f, 0.0f, 0.0f) + FVector(0.0f, 0.0f, 120.0f)));
}

TEST(VolumeCollisionTest, OnlyABlockingVolumeBlocksWhileEveryVolumeOverlaps)
{
    FCollisionTestWorld world("VolumeBlocking");
    struct FCase
    {
        UClass* cls;
        bool blocks;
    } cases[] = {
        {ABlockingVolume::StaticClass(), true},
        {ATriggerVolume::StaticClass(), false},
        {APhysicsVolume::StaticClass(), false},
        {AKillZVolume::StaticClass(), false},
        {ANavModifierVolume::StaticClass(), false},  // the brush's own "BlockAll"
    };
    const FVector place(500.0f, 0.0f, 0.0f);
    const FCollisionShape probe = FCollisionShape::MakeSphere(10.0f);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*c.cls->GetName());
        AVolume* volume = Cast<AVolume>(world->SpawnActor(c.cls, &place));
        ASSERT_NE(volume, nullptr);
        const UBrushComponent* brush = volume->GetBrushComponent();
        // a pawn's sweep, a trace and a project channel that the engine's profiles leave at block
        for (ECollisionChannel channel : {ECC_Pawn, ECC_Visibility, ECC_GameTraceChannel8})
        {
            FHitResult hit;
            const bool blocked = world->SweepSingleByChannel(hit, FVector::ZeroVector, FVector(1000.0f, 0.0f, 0.0f), FQuat::Identity, channel, probe);
            EXPECT_EQ(blocked, c.blocks) << "channel " << static_cast<int32>(channel);
            if (c.blocks) { EXPECT_NEAR(hit.Location.X, 390.0f, 1.0f); }
        }
        TArray<FOverlapResult> overlaps;
        world->OverlapMultiByChannel(overlaps, place, FQuat::Identity, ECC_Pawn, probe);
        EXPECT_TRUE(overlaps.ContainsByPredicate([&](const FOverlapResult& o) { return o.GetComponent() == brush; })) << "found inside";
        volume->Destroy();
    }
}

TEST(VolumeCollisionTest, WhatMovesIntoAVolumeIsAmongItsOverlappingActorsUntilItLeaves)
{
    FCollisionTestWorld world("VolumeOverlaps");
    ATriggerVolume* volume = world.Spawn<ATriggerVolume>(FVector::ZeroVector);
    volume->SetBrushBounds(FBox(FVector(-200.0f), FVector(200.0f)));
    ABoxTestActor* box = world.Spawn<ABoxTestActor>(FVector(500.0f, 0.0f, 0.0f));
    box->Box->SetBoxExtent(FVector(20.0f));
    TArray<AActor*> overlapping;
    volume->GetOverlappingActors(overlapping);
    EXPECT_TRUE(overlapping.IsEmpty());

    // a touch across the face is enough, though the box's centre is still outside
    box->SetActorLocation(FVector(210.0f, 0.0f, 0.0f), true);
    EXPECT_EQ(box->GetActorLocation().X, 210.0f) << "the trigger does not stop the move";
    volume->GetOverlappingActors(overlapping);
    EXPECT_EQ(overlapping, TArray<AActor*>{box});
    volume->GetOverlappingActors(overlapping, ABoxTestActor::StaticClass());
    EXPECT_EQ(overlapping.Num(), 1);
    volume->GetOverlappingActors(overlapping, ASphereTestActor::StaticClass());
    EXPECT_TRUE(overlapping.IsEmpty());
    EXPECT_EQ(box->Events, TArray<FString>{FString("Begin:") + volume->GetName()});

    box->SetActorLocation(FVector(500.0f, 0.0f, 0.0f));
    volume->GetOverlappingActors(overlapping);
    EXPECT_TRUE(overlapping.IsEmpty());
    EXPECT_EQ(box->Events.Last(), FString("End:") + volume->GetName());

    // the volume grows round the box where it rests: the volume finds it
    volume->SetBrushBounds(FBox(FVector(-600.0f), FVector(600.0f)));
    volume->GetOverlappingActors(overlapping);
    EXPECT_EQ(overlapping, TArray<AActor*>{box});
}
