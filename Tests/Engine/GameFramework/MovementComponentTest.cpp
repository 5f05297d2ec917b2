/*
 * Checks the arithmetic of swept movement against flat walls: sliding along one, stopping in a
 * corner, and projectiles that stop or bounce. A test actor has a wall-aware root component, and
 * its movement component pushes that root around, so tests place walls by setting coordinates on
 * the root. Expected positions are worked out by hand from the start point, the delta or velocity,
 * and the wall distance. The slide tests call the move functions directly, whereas the projectile
 * tests set a velocity and run one tick.
 */
#include "Engine/World.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "WallTestComponent.h"

#include <gtest/gtest.h>

namespace
{
// The component that is moved also holds the wall settings, so each actor has its own walls and
// needs no other object to hit. The handlers turn callbacks into text, letting a test check both
// their number and their values.
class AWalledActor : public AActor
{
    DECLARE_CLASS(AWalledActor, AActor)
public:
    explicit AWalledActor(const FObjectInitializer& init) : Super(init)
    {
        m_wall = CreateDefaultSubobject<UWallTestComponent>("Root");
        RootComponent = m_wall;
        m_movement = CreateDefaultSubobject<UProjectileMovementComponent>("Movement");
        // Without gravity a projectile flies in a straight line, which keeps the expected
        // positions simple products of speed and time.
        m_movement->ProjectileGravityScale = 0.0f;
    }
    void OnStop(const FHitResult& hit) { m_events.Add(FString::Printf("stop %.1f", hit.Location.X)); }
    // Records the velocity passed by the callback, not the component's current one, which shows
    // which side of the bounce is reported.
    void OnBounce(const FHitResult& hit, const FVector& velocity) { m_events.Add(FString::Printf("bounce %.1f", velocity.X)); }
    UWallTestComponent* m_wall = nullptr;
    UProjectileMovementComponent* m_movement = nullptr;
    TArray<FString> m_events;
};
}

IMPLEMENT_CLASS(UWallTestComponent, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AWalledActor, "/Script/EngineTests", CLASS_None)

class MovementComponentTest : public ::testing::Test
{
protected:
    void SetUp() override { m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/MovementTest"); }
    void TearDown() override
    {
        // The world goes first so that its actors are no longer held when the collection runs, and
        // nothing carries over into the next test.
        m_world->DestroyWorld();
        CollectGarbage();
    }
    AWalledActor* Spawn(const FVector& at) { return m_world->SpawnActor<AWalledActor>(nullptr, at, FRotator::ZeroRotator); }
    UWorld* m_world = nullptr;
};

TEST_F(MovementComponentTest, SlidesAlongAWallForTheRestOfTheMove)
{
    AWalledActor* actor = Spawn(FVector(50.0f, 0.0f, 0.0f));
    actor->m_wall->m_wallX = 100.0f;
    UMovementComponent* movement = actor->m_movement;
    const FVector delta(100.0f, 100.0f, 0.0f);
    FHitResult hit;
    // The wall is 50 units away and the move covers 100 in X, so it is hit at time 0.5, after Y
    // has also advanced by 50.
    movement->SafeMoveUpdatedComponent(delta, FQuat::Identity, true, hit);
    ASSERT_TRUE(hit.bBlockingHit);
    EXPECT_FLOAT_EQ(hit.Time, 0.5f);
    EXPECT_TRUE(actor->GetActorLocation().Equals(FVector(100.0f, 50.0f, 0.0f), 1e-3f));

    // The remaining half of the delta is (50, 50, 0); removing the part that points into the wall
    // leaves (0, 50, 0), which takes Y from 50 to 100. The result is the fraction of that slide
    // completed, here all of it.
    const float applied = movement->SlideAlongSurface(delta, 1.0f - hit.Time, hit.Normal, hit);
    EXPECT_FLOAT_EQ(applied, 1.0f);
    EXPECT_TRUE(actor->GetActorLocation().Equals(FVector(100.0f, 100.0f, 0.0f), 1e-3f));

    // Moving straight into the wall leaves nothing to slide.
    FHitResult intoWall;
    movement->SafeMoveUpdatedComponent(FVector(50.0f, 0.0f, 0.0f), FQuat::Identity, true, intoWall);
    EXPECT_FLOAT_EQ(movement->SlideAlongSurface(FVector(50.0f, 0.0f, 0.0f), 1.0f, intoWall.Normal, intoWall), 0.0f);
}

TEST_F(MovementComponentTest, CornerStopsTheSlideAlongTheCrease)
{
    AWalledActor* actor = Spawn(FVector(50.0f, 50.0f, 0.0f));
    actor->m_wall->m_wallX = 100.0f;
    actor->m_wall->m_wallY = 120.0f;
    actor->m_wall->m_hasWallY = true;
    UMovementComponent* movement = actor->m_movement;
    const FVector delta(100.0f, 100.0f, 0.0f);
    FHitResult hit;
    movement->SafeMoveUpdatedComponent(delta, FQuat::Identity, true, hit);
    ASSERT_TRUE(hit.bBlockingHit);
    // Along the first wall until the second: the crease of two walls at 90 degrees runs along Z.
    const float applied = movement->SlideAlongSurface(delta, 1.0f - hit.Time, hit.Normal, hit);
    EXPECT_TRUE(actor->GetActorLocation().Equals(FVector(100.0f, 120.0f, 0.0f), 1e-3f)) << *actor->GetActorLocation().ToString();
    EXPECT_NEAR(applied, 0.4f, 1e-4f);

    FVector cornerDelta(0.0f, 50.0f, 0.0f);
    // Takes hit as the second wall and the given normal as the first. The delta has no Z part, so
    // nothing of it runs along the crease and it becomes zero.
    movement->TwoWallAdjust(cornerDelta, hit, FVector(-1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(cornerDelta.IsNearlyZero(1e-4f));
}

TEST_F(MovementComponentTest, ProjectileStopsAtABlockingHit)
{
    AWalledActor* actor = Spawn(FVector::ZeroVector);
    actor->m_wall->m_wallX = 100.0f;
    UProjectileMovementComponent* movement = actor->m_movement;
    movement->OnProjectileStop.AddDynamic(actor, &AWalledActor::OnStop);
    movement->Velocity = FVector(1000.0f, 0.0f, 0.0f);
    // The tick would cover 1000 x 0.2 = 200 units, but the wall at 100 ends the flight halfway,
    // and the rest of the time is dropped.
    movement->TickComponent(0.2f, LEVELTICK_All, nullptr);
    EXPECT_TRUE(actor->GetActorLocation().Equals(FVector(100.0f, 0.0f, 0.0f), 1e-3f));
    EXPECT_EQ(actor->m_events, (TArray<FString>{"stop 100.0"}));
    EXPECT_TRUE(movement->HasStoppedSimulation());
    EXPECT_EQ(movement->Velocity, FVector::ZeroVector);
    // Stopping also lets go of the moved component, so later ticks have nothing to move.
    EXPECT_EQ(movement->UpdatedComponent, nullptr);
}

TEST_F(MovementComponentTest, BouncingProjectileReflectsAndFliesOnForTheRestOfTheStep)
{
    AWalledActor* actor = Spawn(FVector::ZeroVector);
    actor->m_wall->m_wallX = 100.0f;
    UProjectileMovementComponent* movement = actor->m_movement;
    movement->bShouldBounce = true;
    movement->Bounciness = 0.5f;
    movement->Friction = 0.2f;
    movement->Velocity = FVector(1000.0f, 100.0f, 0.0f);
    movement->OnProjectileBounce.AddDynamic(actor, &AWalledActor::OnBounce);
    // Hit at 0.1 s; then (tangential 100 x 0.8, back at 500) for the remaining 0.1 s.
    movement->TickComponent(0.2f, LEVELTICK_All, nullptr);
    EXPECT_TRUE(movement->Velocity.Equals(FVector(-500.0f, 80.0f, 0.0f), 1e-3f)) << *movement->Velocity.ToString();
    EXPECT_TRUE(actor->GetActorLocation().Equals(FVector(50.0f, 18.0f, 0.0f), 1e-3f)) << *actor->GetActorLocation().ToString();
    EXPECT_FALSE(movement->HasStoppedSimulation());
    EXPECT_EQ(actor->m_events, (TArray<FString>{"bounce 1000.0"}));  // with the velocity before the bounce

    // A bounce below the threshold stops the projectile.
    movement->Velocity = FVector(8.0f, 0.0f, 0.0f);
    movement->Bounciness = 0.0f;
    // Puts the projectile 1 unit before the wall, which it reaches after 1 / 8 = 0.125 s of the
    // 0.5 s tick. With a bounciness of 0 no speed is left after the hit.
    actor->SetActorLocation(FVector(99.0f, 0.0f, 0.0f));
    movement->TickComponent(0.5f, LEVELTICK_All, nullptr);
    EXPECT_TRUE(movement->HasStoppedSimulation());
}
