/*
 * Plays explosions above test ground and follows their effects from the trace to the spawned fire.
 * ProcessExplosionEffects looks for the ground below the blast and along each trail, then queues
 * effects whose delay grows with the distance; world ticks run the queue. The tests read that
 * queue, step the world past the due time with Advance and look at the actors in the level. Fires
 * record where they began play in s_fireSpawns, a static array that SetUp empties because it
 * outlives a single test.
 */
#include "Actor/QDestructionActor.h"
#include "Actor/QFireActor.h"
#include "Actor/QFireTrailActor.h"
#include "Components/BoxComponent.h"
#include "Particles/ParticleSystem.h"
#include "Physics/AggregateGeom.h"
#include "Physics/BoxElem.h"
#include "Physics/TriMeshCollisionData.h"
#include "RKGame/Actor/WorldActorTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Flat ground, its top at height 0, 4000 units wide.
class AQTestBlastGround : public AActor
{
    DECLARE_CLASS(AQTestBlastGround, AActor)
public:
    explicit AQTestBlastGround(const FObjectInitializer& init) : Super(init)
    {
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
        // The extents are half sizes, so the tests spawn this actor at height -10 to bring the top
        // to 0.
        box->SetBoxExtent(FVector(2000, 2000, 10), false);
        box->SetCollisionProfileName(FName("BlockAll"));
        RootComponent = box;
    }
};

// Ground whose triangles lie at height 5 and whose simple shape is a box with its top at m_simpleTop.
class UQTestTwoShapeGround : public UPrimitiveComponent
{
    DECLARE_CLASS(UQTestTwoShapeGround, UPrimitiveComponent)
public:
    explicit UQTestTwoShapeGround(const FObjectInitializer& init) : Super(init) { SetCollisionProfileName(FName("BlockAll")); }
    bool GetSimpleCollision(FKAggregateGeom& outGeom) const override
    {
        // The centre lies 10 below the wanted top because the half height is 10: for a top of -150
        // the box spans -170 to -150.
        outGeom.BoxElems.Add(FKBoxElem::FromHalfExtent(FVector(2000, 2000, 10), FVector(0, 0, m_simpleTop - 10)));
        return true;
    }
    const FTriMeshCollisionData* GetComplexCollision() const override
    {
        // Filled in a mutable member because the method is const and hands out a pointer that must
        // stay valid after it returns.
        m_triangles.Vertices = {FVector(-2000, -2000, 5), FVector(2000, -2000, 5), FVector(2000, 2000, 5), FVector(-2000, 2000, 5)};
        m_triangles.Indices = {FTriIndices{0, 1, 2}, FTriIndices{0, 2, 3}};
        return &m_triangles;
    }
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override
    {
        // The bounds have to enclose both shapes for the m_simpleTop values in use; the lowest box
        // reaches down to -170 and the triangles lie at 5.
        return FBoxSphereBounds(FBox(FVector(-2000, -2000, -200), FVector(2000, 2000, 10)).TransformBy(localToWorld));
    }
    float m_simpleTop = 0.0f;
    mutable FTriMeshCollisionData m_triangles;
};

class AQTestTwoShapeGroundActor : public AActor
{
    DECLARE_CLASS(AQTestTwoShapeGroundActor, AActor)
public:
    explicit AQTestTwoShapeGroundActor(const FObjectInitializer& init) : Super(init)
    {
        m_ground = CreateDefaultSubobject<UQTestTwoShapeGround>("Ground");
        RootComponent = m_ground;
        // Asks for the simple shape to be used when fire is placed on this ground, though the
        // triangles are there too.
        bUseComplexCollisionForFireDecalPlacement = false;
    }
    UQTestTwoShapeGround* m_ground = nullptr;
};

// Fire effects note the order they were spawned in.
TArray<FVector> s_fireSpawns;
class AQTestBlastFire : public AQFireActor
{
    DECLARE_CLASS(AQTestBlastFire, AQFireActor)
public:
    using Super::Super;
    void BeginPlay() override
    {
        Super::BeginPlay();
        s_fireSpawns.Add(GetActorLocation());
    }
};

class AQTestBlastDecal : public AActor
{
    DECLARE_CLASS(AQTestBlastDecal, AActor)
public:
    using Super::Super;
};

class AQTestFireTrail : public AQFireTrailActor
{
    DECLARE_CLASS(AQTestFireTrail, AQFireTrailActor)
public:
    explicit AQTestFireTrail(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
};
}
IMPLEMENT_CLASS(AQTestBlastGround, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestTwoShapeGround, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestTwoShapeGroundActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBlastFire, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBlastDecal, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestFireTrail, "/Script/RKGameTests", CLASS_None)

namespace
{
class QDestructionActorTest : public FQWorldActorTest
{
protected:
    void SetUp() override
    {
        s_fireSpawns.Reset();
        StartWorld();
        m_particles = NewObject<UParticleSystem>(GetTransientPackage());
    }

    // Fixes what the tests do not vary. Direction and radius choose the ground point: from above
    // the origin, direction (1, 0, 0) with radius 400 leads to (400, 0, 0), and a zero direction
    // to the point straight below.
    void Explode(AQDestructionActor* blast, const FVector& direction, float radius, const TArray<FQS_TrailDetails>& trails = {},
                 UClass* fire = AQTestBlastFire::StaticClass(), UClass* groundDecal = nullptr)
    {
        blast->ProcessExplosionEffects(12.0f, FVector(0, 0, 1), FVector::ZeroVector, direction, trails, radius, nullptr, nullptr, groundDecal, nullptr, fire,
                                       m_particles, false);
    }

    void Advance(float seconds)
    {
        // Rounded because the float quotient can fall just under a whole number, and cutting it
        // off would lose a frame. Small steps keep a timer from running much later than its due
        // time.
        const int32 frames = static_cast<int32>(std::lround(seconds / Frame));
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, Frame);
    }

    // Walks the persistent level and keeps live actors of type T. Destroyed actors are left out
    // although they may still be in the array, so that one case's fires do not count in the next.
    template <typename T>
    TArray<T*> Actors() const
    {
        TArray<T*> found;
        for (AActor* actor : m_world->PersistentLevel->Actors)
            if (T* typed = Cast<T>(actor); typed && !typed->IsPendingKillPending()) found.Add(typed);
        return found;
    }

    static constexpr float Frame = 0.01f;
    UParticleSystem* m_particles = nullptr;
};

TEST_F(QDestructionActorTest, GroundFireSpawnsAfterTheDistanceOver600Seconds)
{
    struct FCase
    {
        const char* m_name;
        FVector m_direction;
        float m_radius;
        FVector m_ground;  // where the trace meets the ground
        FVector m_forward;  // the fire's forward axis; zero: any along the ground
    };
    // From height 300 the first point is 300 away and due after 0.5 s; the second is 500 away
    // (sides 300 and 400) and due after 0.833 s.
    const FCase cases[] = {
        {"straight down", FVector::ZeroVector, 200.0f, FVector(0, 0, 0), FVector::ZeroVector},
        {"thrown forward", FVector(1, 0, 0), 400.0f, FVector(400, 0, 0), FVector(1, 0, 0)},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        s_fireSpawns.Reset();
        AQTestBlastGround* ground = Spawn<AQTestBlastGround>(FVector(0, 0, -10));
        AQDestructionActor* blast = Spawn<AQDestructionActor>(FVector(0, 0, 300));
        Explode(blast, c.m_direction, c.m_radius);
        ASSERT_EQ(blast->GetPendingGroundEffects().Num(), 1);
        const float delay = FVector::Dist(FVector(0, 0, 300), c.m_ground) / 600.0f;
        EXPECT_NEAR(blast->GetPendingGroundEffects()[0].m_dueTime - m_world->GetTimeSeconds(), delay, 1e-4f);

        // Stops two frames short of the due time and then steps about two frames past it: for 0.5
        // s there is nothing at 0.48 s and one fire at 0.52 s.
        Advance(delay - 0.02f);
        EXPECT_TRUE(s_fireSpawns.IsEmpty());
        Advance(0.04f);
        ASSERT_EQ(s_fireSpawns.Num(), 1);
        EXPECT_TRUE(blast->GetPendingGroundEffects().IsEmpty());
        TArray<AQTestBlastFire*> fires = Actors<AQTestBlastFire>();
        ASSERT_EQ(fires.Num(), 1);
        AQTestBlastFire* fire = fires[0];
        EXPECT_TRUE(fire->GetActorLocation().Equals(c.m_ground + FVector(0, 0, 10), 0.01f)) << *fire->GetActorLocation().ToString();
        EXPECT_EQ(fire->m_burningMeshDimension, FVector(256, 256, 256));
        EXPECT_EQ(fire->m_fireParticleSystem, m_particles);
        const FRotator rotation = fire->GetActorRotation();
        // A blast straight down has no direction along the ground, and normalising a zero vector
        // could put NaN into the rotation. Any finite heading will do there as long as up stays
        // up.
        EXPECT_TRUE(std::isfinite(rotation.Pitch) && std::isfinite(rotation.Yaw) && std::isfinite(rotation.Roll));
        EXPECT_TRUE(fire->GetActorUpVector().Equals(FVector(0, 0, 1), 1e-4f));
        if (!c.m_forward.IsZero())
        {
            EXPECT_TRUE(fire->GetActorForwardVector().Equals(c.m_forward, 1e-4f));
        }
        fire->Destroy();
        blast->Destroy();
        ground->Destroy();
    }
}

TEST_F(QDestructionActorTest, EffectsDueTogetherRunNewestFirstAfterEarlierOnes)
{
    Spawn<AQTestBlastGround>(FVector(0, 0, -10));
    AQDestructionActor* blast = Spawn<AQDestructionActor>(FVector(0, 0, 300));
    // The X coordinate serves as a label: it survives into s_fireSpawns and tells the four effects
    // apart.
    auto effectAt = [](float x) {
        AQDestructionActor::FPendingGroundEffect effect;
        effect.m_location = FVector(x, 0, 0);
        effect.m_normal = FVector(0, 0, 1);
        effect.m_fireEffect = AQTestBlastFire::StaticClass();
        return effect;
    };
    // No tick passes between these calls, so the delays count from the same moment. After 0.25 s
    // just effect 3 has run; by 0.55 s effects 2 and 1 have followed, the one added later first;
    // effect 4 comes by 0.85 s.
    blast->AddDelayedGroundEffect(effectAt(1), 0.5f);
    blast->AddDelayedGroundEffect(effectAt(2), 0.5f);
    // due before both: the timer is armed again for it
    blast->AddDelayedGroundEffect(effectAt(3), 0.2f);
    blast->AddDelayedGroundEffect(effectAt(4), 0.8f);
    Advance(0.25f);
    ASSERT_EQ(s_fireSpawns.Num(), 1);
    EXPECT_FLOAT_EQ(s_fireSpawns[0].X, 3.0f);
    Advance(0.3f);
    ASSERT_EQ(s_fireSpawns.Num(), 3);
    EXPECT_FLOAT_EQ(s_fireSpawns[1].X, 2.0f);
    EXPECT_FLOAT_EQ(s_fireSpawns[2].X, 1.0f);
    Advance(0.3f);
    ASSERT_EQ(s_fireSpawns.Num(), 4);
    EXPECT_FLOAT_EQ(s_fireSpawns[3].X, 4.0f);
}

TEST_F(QDestructionActorTest, AQueuedEffectKeepsItsParticlesAlive)
{
    AQDestructionActor* blast = Spawn<AQDestructionActor>(FVector(0, 0, 300));
    AQDestructionActor::FPendingGroundEffect effect;
    effect.m_fireEffect = AQTestBlastFire::StaticClass();
    effect.m_normal = FVector(0, 0, 1);
    effect.m_groundFireParticles = NewObject<UParticleSystem>(GetTransientPackage());
    // A weak pointer does not keep the object alive, and neither does the effect on the stack,
    // which the collector does not know. It is the actor's queue that has to carry the particles
    // through the collection.
    const TWeakObjectPtr<UParticleSystem> particles(effect.m_groundFireParticles);
    blast->AddDelayedGroundEffect(effect, 0.5f);
    CollectGarbage();
    EXPECT_TRUE(particles.IsValid());
    Advance(0.6f);
    TArray<AQTestBlastFire*> fires = Actors<AQTestBlastFire>();
    ASSERT_EQ(fires.Num(), 1);
    EXPECT_EQ(fires[0]->m_fireParticleSystem, particles.Get());
}

TEST_F(QDestructionActorTest, AnEffectDueAtOnceStillRuns)
{
    AQDestructionActor* blast = Spawn<AQDestructionActor>(FVector(0, 0, 300));
    AQDestructionActor::FPendingGroundEffect effect;
    effect.m_location = FVector(7, 0, 0);
    effect.m_normal = FVector(0, 0, 1);
    effect.m_fireEffect = AQTestBlastFire::StaticClass();
    // In Unreal a timer set with a rate of zero is cleared instead of started, so an effect
    // without delay is a case of its own and could otherwise wait in the queue for good.
    blast->AddDelayedGroundEffect(effect, 0.0f);
    Advance(0.02f);
    ASSERT_EQ(s_fireSpawns.Num(), 1);
    EXPECT_TRUE(blast->GetPendingGroundEffects().IsEmpty());
}

TEST_F(QDestructionActorTest, TrailsLaunchTheirActorFromTheirMinimumDistanceAndAlwaysQueueTheirEffect)
{
    Spawn<AQTestBlastGround>(FVector(0, 0, -10));
    struct FCase
    {
        float m_minDistance;
        bool m_launches;
    };
    for (const FCase& c : {FCase{100.0f, true}, FCase{600.0f, false}})
    {
        AQDestructionActor* blast = Spawn<AQDestructionActor>(FVector(0, 0, 300));
        // The trail goes along +Y, so with radius 400 its ground point is (0, 400, 0). The minimum
        // distance is compared with the 500 units to that point: 100 lets the trail actor launch,
        // 600 does not, and the ground effect is queued in both cases.
        const TArray<FQS_TrailDetails> trails = {
            AQDestructionActor::CreateTrailDetail(FVector::ZeroVector, FVector(0, 1, 0), c.m_minDistance, AQTestFireTrail::StaticClass())};
        const int32 before = Actors<AQTestFireTrail>().Num();
        Explode(blast, FVector::ZeroVector, 400.0f, trails);
        // the trail's ground point (0, 400, 0) is 500 away; the blast's own (0, 0, 0) 300
        ASSERT_EQ(blast->GetPendingGroundEffects().Num(), 2) << c.m_minDistance;
        // The blast's own effect is queued first, which puts the trail's at index 1.
        EXPECT_NEAR(blast->GetPendingGroundEffects()[1].m_dueTime - m_world->GetTimeSeconds(), 500.0f / 600.0f, 1e-4f);
        TArray<AQTestFireTrail*> trailActors = Actors<AQTestFireTrail>();
        EXPECT_EQ(trailActors.Num() - before, c.m_launches ? 1 : 0) << c.m_minDistance;
        // The expected 20 is 0.8 of 25: dropping Z after normalising leaves a vector shorter than
        // 1, while normalising after flattening would give the full 25.
        if (c.m_launches)
        {
            // the way to the ground point (0, 0.8, -0.6), flattened after normalising
            EXPECT_TRUE(trailActors.Last()->m_trailImpulse.Equals(FVector(0, 20, 0), 1e-3f)) << *trailActors.Last()->m_trailImpulse.ToString();
            EXPECT_EQ(trailActors.Last()->GetActorLocation(), FVector(0, 0, 300));
        }
        blast->Destroy();
    }
}

TEST_F(QDestructionActorTest, OnlyTheFireEffectIsSpawnedAndNoGroundMeansNoEffect)
{
    AQDestructionActor* overNothing = Spawn<AQDestructionActor>(FVector(0, 0, 300));
    // Runs before the ground is spawned: with nothing for the trace to hit, no effect is queued.
    Explode(overNothing, FVector::ZeroVector, 200.0f);
    EXPECT_TRUE(overNothing->GetPendingGroundEffects().IsEmpty());

    Spawn<AQTestBlastGround>(FVector(0, 0, -10));
    AQDestructionActor* blast = Spawn<AQDestructionActor>(FVector(0, 0, 300));
    // A ground decal class alone is enough to get the effect queued, but running it spawns neither
    // a decal nor a fire.
    Explode(blast, FVector::ZeroVector, 200.0f, {}, nullptr, AQTestBlastDecal::StaticClass());
    ASSERT_EQ(blast->GetPendingGroundEffects().Num(), 1);
    Advance(1.0f);
    EXPECT_TRUE(blast->GetPendingGroundEffects().IsEmpty());
    EXPECT_TRUE(Actors<AQTestBlastDecal>().IsEmpty());
    EXPECT_TRUE(s_fireSpawns.IsEmpty());
}

TEST_F(QDestructionActorTest, GroundThatAsksForItsSimpleShapeGetsItAndNeverAPointNothingWasHitAt)
{
    struct FCase
    {
        const char* m_name;
        float m_simpleTop;
        float m_expectedHeight;
    };
    const FCase cases[] = {
        {"simple shape just below the triangles", 0.0f, 0.0f},
        // the simple shape is out of the short trace's reach: the triangles' point is still ground
        {"simple shape far below", -150.0f, 5.0f},
    };
    for (const FCase& c : cases)
    {
        AQTestTwoShapeGroundActor* ground = Spawn<AQTestTwoShapeGroundActor>();
        ground->m_ground->m_simpleTop = c.m_simpleTop;
        // The physics shapes were built at spawn with the default top of 0, so a new height needs
        // them rebuilt before the trace can meet it.
        ground->m_ground->RecreatePhysicsState();
        AQDestructionActor* blast = Spawn<AQDestructionActor>(FVector(100, 0, 300));
        FVector location(-1, -1, -1);
        FVector normal = FVector::ZeroVector;
        // The triangles at height 5 give the first ground point. A short trace then looks for the
        // simple shape: a top at 0 is within reach and wins, one at -150 is not and the height
        // stays 5.
        ASSERT_TRUE(blast->TraceGroundEffectLocation(FVector(0, 0, 1), FVector::ZeroVector, FVector::ZeroVector, 200.0f, location, normal)) << c.m_name;
        EXPECT_TRUE(location.Equals(FVector(100, 0, c.m_expectedHeight), 0.01f)) << c.m_name << " " << *location.ToString();
        EXPECT_TRUE(normal.Equals(FVector(0, 0, 1), 1e-3f)) << c.m_name;
        blast->Destroy();
        ground->Destroy();
    }
}

TEST_F(QDestructionActorTest, ACampaignMapWithoutExplosionsTableSaysSo)
{
    // Has to be set before the spawn, since the check runs while the actor's properties are
    // initialised.
    Settings()->m_isCampaignMap = true;
    AQDestructionActor* blast = Spawn<AQDestructionActor>();
    EXPECT_EQ(blast->m_explosionsDatatable, nullptr);
    EXPECT_TRUE(m_log.Contains("AQDestructionActor::PostInitProperties: No datatable set, Explosions will not work! Please assign proper datatable in "
                               "world settings.",
                               "LogQExplosions", ELogVerbosity::Error));
    Settings()->m_isCampaignMap = false;
    m_log.Clear();
    Spawn<AQDestructionActor>();
    EXPECT_FALSE(m_log.Contains("No datatable set"));
}
}

TEST_F(QDestructionActorTest, EffectClassesAScriptLeftOutAreLoggedAndSkipped)
{
    Spawn<AQTestBlastGround>(FVector(0, 0, -10));
    AQDestructionActor* blast = Spawn<AQDestructionActor>(FVector(0, 0, 300));
    // a trail with neither its own actor nor a ground decal, and no fire or decal for the blast itself
    const TArray<FQS_TrailDetails> trails = {AQDestructionActor::CreateTrailDetail(FVector::ZeroVector, FVector(0, 1, 0), 100.0f, nullptr)};
    // The trail and the blast each lack the classes they could spawn, so each is refused with its
    // own message and nothing is queued.
    Explode(blast, FVector::ZeroVector, 400.0f, trails, nullptr, nullptr);
    EXPECT_TRUE(blast->GetPendingGroundEffects().IsEmpty());
    EXPECT_EQ(m_log.Count("Missing trail and ground effect parameter", "LogQExplosions", ELogVerbosity::Error), 1);
    EXPECT_EQ(m_log.Count("Missing ground and fire effect parameter", "LogQExplosions", ELogVerbosity::Error), 1);
    // the step the queue runs refuses the same way
    blast->SpawnGroundFireAndDecals(FVector::ZeroVector, FVector(0, 0, 1), nullptr, nullptr, nullptr, m_particles, 5.0f);
    EXPECT_EQ(m_log.Count("Missing ground and fire effect parameter", "LogQExplosions", ELogVerbosity::Error), 2);
    EXPECT_TRUE(s_fireSpawns.IsEmpty());
    Advance(1.0f);
    EXPECT_TRUE(Actors<AQTestFireTrail>().IsEmpty());
}
