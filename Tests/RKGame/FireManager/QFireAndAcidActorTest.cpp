/*
 * Runs fire actors and acid actors in a pool test world and checks whom they hurt, how often and
 * what they leave behind. The small classes at the top stand in for game content: they replace
 * script events and burn calls with counters and lists that the tests read. The acid tests go
 * through StartAcidWorld, which must set the net mode and the AI world before the acid actor is
 * taken, because StartAcid registers its area with the manager in that AI world. The fire tests
 * spawn their actors themselves, call ProcessFire and then count frames, about sixty to a second.
 */
#include "AI/World/QAISuiciderAcidManager.h"
#include "AI/World/QAIWorld.h"
#include "Actor/QAcidActor.h"
#include "Actor/QAcidDecal.h"
#include "Actor/QFireActor.h"
#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "RKGame/Actor/QActorPoolTestFixture.h"
#include "RKGame/FireManager/QFireTestClasses.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

namespace
{
// One call of OnBurnActor with its arguments as they came. The actor is a plain pointer, good for
// comparing while the world lives.
struct FQBurnHit
{
    AActor* m_actor = nullptr;
    float m_fireDamage = 0.0f;
    FVector m_direction = FVector::ZeroVector;
};

// A fire actor with a body, so that it overlaps what stands in it (and itself).
class AQFireTestFireActor : public AQFireActor
{
    DECLARE_CLASS(AQFireTestFireActor, AQFireActor)
public:
    explicit AQFireTestFireActor(const FObjectInitializer& init) : Super(init)
    {
        m_body = CreateDefaultSubobject<USphereComponent>("Body");
        m_body->SetSphereRadius(100.0f);
        m_body->SetCollisionProfileName(FName("OverlapAllDynamic"));
        m_body->SetCollisionResponseToAllChannels(ECR_Overlap);  // the game's pawn capsules have a channel of their own
        RootComponent = m_body;
    }
    // Records the call and does not pass it to the base class, so the list holds the raw figures
    // and grows by one entry for each actor at each burn.
    void OnBurnActor(AActor* actor, float fireDamage, const FVector& direction) override { m_hits.Add({actor, fireDamage, direction}); }
    USphereComponent* m_body = nullptr;
    TArray<FQBurnHit> m_hits;
};

// A box that records the damage it takes.
class AQFireTestBox : public AActor
{
    DECLARE_CLASS(AQFireTestBox, AActor)
public:
    explicit AQFireTestBox(const FObjectInitializer& init) : Super(init)
    {
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
        // The second argument leaves out the overlap update, which has no place while the object
        // is still being constructed.
        box->SetBoxExtent(FVector(20, 20, 20), false);
        RootComponent = box;
    }
};

// Counts its starts and its releases to the pool. Neither override calls the base class, so the
// hiding that the standalone test expects after StopAcid does not come from here.
class AQAcidTestDecal : public AQAcidDecal
{
    DECLARE_CLASS(AQAcidTestDecal, AQAcidDecal)
public:
    explicit AQAcidTestDecal(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
    void StartAcidBlueprint() override { ++m_starts; }
    void OnActorReleasedToPool() override { ++m_releases; }
    int32 m_starts = 0;
    int32 m_releases = 0;
};

// The radius of 300 and the damage of 7 per second are chosen here so that the test can find the
// same two numbers in the record kept by the acid manager.
class AQAcidTestActor : public AQAcidActor
{
    DECLARE_CLASS(AQAcidTestActor, AQAcidActor)
public:
    explicit AQAcidTestActor(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        m_acidDecalBlueprint = AQAcidTestDecal::StaticClass();
        m_damageRadius = 300.0f;
        m_overlapDamagePerSec = 7.0f;
    }
    void StartAcidBlueprint() override { ++m_shows; }
    int32 m_shows = 0;
};
}

IMPLEMENT_CLASS(AQFireTestFireActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQFireTestBox, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQAcidTestDecal, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQAcidTestActor, "/Script/RKGameTests", CLASS_None)

// The pool test world with a game mode of ours and its AI world.
class QAcidActorTest : public FQActorPoolTestBase
{
protected:
    // The net mode is set before any of the actors spawn, and the acid actor is taken last, once
    // the game mode leads to the AI world. It returns void because the ASSERT macros need that;
    // they leave this helper when they fail.
    void StartAcidWorld(ENetMode netMode)
    {
        StartWorld();
        m_world->SetNetMode(netMode);
        m_gameMode = m_world->SpawnActor<AQTestGameInfo>();
        ASSERT_NE(m_gameMode, nullptr);
        m_world->AuthorityGameMode = m_gameMode;
        m_aiWorld = m_world->SpawnActor<AQAIWorld>();
        m_gameMode->m_aiWorld = m_aiWorld;
        m_acid = Take<AQAcidTestActor>(FVector(100, 0, 0));
        ASSERT_NE(m_acid, nullptr);
    }

    AQTestGameInfo* m_gameMode = nullptr;
    AQAIWorld* m_aiWorld = nullptr;
    AQAcidTestActor* m_acid = nullptr;
};

TEST_F(QAcidActorTest, OnADedicatedServerAcidStartedTwiceLeavesNoStaleAreaInThePool)
{
    StartAcidWorld(NM_DedicatedServer);
    m_acid->StartAcid();
    // The second start must find the area already registered: a second record for the same actor
    // would outlive the one StopAcid removes.
    m_acid->StartAcid();
    ASSERT_EQ(m_aiWorld->m_suiciderAcidManager->m_activeAcidActors.Num(), 1);
    // A reference into the manager's array, good only until the array changes, so it is not used
    // after StopAcid.
    const FQAcidActorRecord& area = m_aiWorld->m_suiciderAcidManager->m_activeAcidActors[0];
    EXPECT_EQ(area.m_associatedActor.Get(), m_acid);
    EXPECT_FLOAT_EQ(area.m_radius, 300.0f);
    EXPECT_FLOAT_EQ(area.m_damagePerTime, 7.0f);
    EXPECT_EQ(m_acid->m_acidDecal, nullptr);  // the server shows no decal

    m_acid->StopAcid();
    EXPECT_TRUE(m_aiWorld->m_suiciderAcidManager->m_activeAcidActors.IsEmpty());
    EXPECT_FALSE(m_acid->IsAcidAreaRegistered());
    // started again after its release (as the pool hands it out anew), it registers anew
    m_acid->StartAcid();
    EXPECT_EQ(m_aiWorld->m_suiciderAcidManager->m_activeAcidActors.Num(), 1);
}

TEST_F(QAcidActorTest, InAStandaloneGameAcidBringsItsDecalAndReturnsIt)
{
    StartAcidWorld(NM_Standalone);
    m_acid->StartAcid();
    // The cast shows that the decal was made from the class in m_acidDecalBlueprint. The local
    // pointer is also needed later, because StopAcid clears the actor's own.
    AQAcidTestDecal* decal = Cast<AQAcidTestDecal>(m_acid->m_acidDecal);
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->m_starts, 1);
    EXPECT_EQ(decal->GetActorLocation(), FVector(100, 0, 0));

    // A second start is reported in the log and keeps what is there: the same decal and a single
    // area.
    m_acid->StartAcid();
    EXPECT_TRUE(m_log.Contains("Had valid acid when starting a new acid generation. Something went wrong in actor"));
    EXPECT_EQ(m_acid->m_acidDecal, decal);
    EXPECT_EQ(m_aiWorld->m_suiciderAcidManager->m_activeAcidActors.Num(), 1);

    m_acid->StopAcid();
    EXPECT_EQ(decal->m_releases, 1);
    EXPECT_EQ(m_acid->m_acidDecal, nullptr);
    EXPECT_TRUE(m_aiWorld->m_suiciderAcidManager->m_activeAcidActors.IsEmpty());
    // The decal can still be read here, since it was handed back hidden and not destroyed.
    EXPECT_TRUE(decal->IsHidden());
}

TEST_F(QAcidActorTest, ShownAgainTheAcidRaisesItsScriptEvent)
{
    StartAcidWorld(NM_DedicatedServer);
    // Taken as a starting value because coming out of the pool may already have raised the event;
    // what counts is the difference.
    const int32 shows = m_acid->m_shows;
    m_acid->SetActorHiddenInGame(true);
    // Hiding what is already hidden must raise nothing either, so that showing it once adds
    // exactly one.
    m_acid->SetActorHiddenInGame(true);
    EXPECT_EQ(m_acid->m_shows, shows);
    m_acid->SetActorHiddenInGame(false);
    EXPECT_EQ(m_acid->m_shows, shows + 1);
}

class QFireActorTest : public FQActorPoolTestBase
{
};

TEST_F(QFireActorTest, BurnsWhatIsInRangeOnceASecondByTheWind)
{
    StartWorld();
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQFireTestFireActor* fire = m_world->SpawnActor<AQFireTestFireActor>(AQFireTestFireActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_NE(fire, nullptr);
    fire->m_radius = 150.0f;
    fire->m_windDirection = FVector(1, 0, 0);
    fire->m_spawnDecalsOnObstacles = false;
    // The box reaches 20 units each way, so it spans x = 100 to 140 and lies within the radius of
    // 150. Its twin lies the same distance against the wind, and the third box is far outside.
    AQFireTestBox* downwind = m_world->SpawnActor<AQFireTestBox>(AQFireTestBox::StaticClass(), FVector(120, 0, 0), FRotator::ZeroRotator, params);
    AQFireTestBox* upwind = m_world->SpawnActor<AQFireTestBox>(AQFireTestBox::StaticClass(), FVector(-120, 0, 0), FRotator::ZeroRotator, params);
    AQFireTestBox* far = m_world->SpawnActor<AQFireTestBox>(AQFireTestBox::StaticClass(), FVector(1000, 0, 0), FRotator::ZeroRotator, params);

    fire->StartFire();
    EXPECT_TRUE(fire->m_isBurning);
    fire->ProcessFire(nullptr);
    EXPECT_TRUE(fire->IsBurnTimerActive());
    TickFrames(30);  // half a second: nothing yet
    EXPECT_TRUE(fire->m_hits.IsEmpty());
    // Together with the 30 frames before, 61 frames pass, just over one second: one burn has come
    // and the second is still far off.
    TickFrames(31);
    // Gives the first record of the actor, or null if it was not hit. The pointer leads into
    // m_hits and is good until the next burn adds to that list, so no frame may pass between
    // finding and reading.
    auto hitOf = [&](AActor* actor) -> const FQBurnHit* {
        for (const FQBurnHit& hit : fire->m_hits)
        {
            if (hit.m_actor == actor) return &hit;
        }
        return nullptr;
    };
    // The fire lies in its own range. It has no direction from itself, hence the zero vector and
    // the damage of 10 without any share of the wind.
    const FQBurnHit* self = hitOf(fire);
    ASSERT_NE(self, nullptr);
    EXPECT_FLOAT_EQ(self->m_fireDamage, 10.0f);
    EXPECT_EQ(self->m_direction, FVector::ZeroVector);
    ASSERT_NE(hitOf(downwind), nullptr);
    // The expected figures fit 10 * (1 + d), where d is the dot product of the direction and the
    // wind: 1 downwind gives 20, -1 upwind gives 0, and 0 at the fire itself gives 10.
    EXPECT_NEAR(hitOf(downwind)->m_fireDamage, 20.0f, 1e-4f);
    EXPECT_EQ(hitOf(downwind)->m_direction, FVector(1, 0, 0));
    ASSERT_NE(hitOf(upwind), nullptr);
    // The upwind box is still reported, with no damage, while the far one has no record at all.
    EXPECT_NEAR(hitOf(upwind)->m_fireDamage, 0.0f, 1e-4f);
    EXPECT_EQ(hitOf(far), nullptr);

    fire->StopFire();
    EXPECT_FALSE(fire->m_isBurning);
    EXPECT_FALSE(fire->IsBurnTimerActive());
    const int32 hits = fire->m_hits.Num();
    // Two seconds, long enough for two more burns if the timer were still running.
    TickFrames(120);
    EXPECT_EQ(fire->m_hits.Num(), hits);
}

TEST_F(QFireActorTest, PawnsInsideTakeTheOverlapDamageOnceASecond)
{
    StartWorld();
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQFireTestFireActor* fire = m_world->SpawnActor<AQFireTestFireActor>(AQFireTestFireActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    fire->m_fireDamagetype = UQFireTestDamageType::StaticClass();
    AQFireTestPawn* inside = m_world->SpawnActor<AQFireTestPawn>(AQFireTestPawn::StaticClass(), FVector(50, 0, 0), FRotator::ZeroRotator, params);
    AQFireTestPawn* outside = m_world->SpawnActor<AQFireTestPawn>(AQFireTestPawn::StaticClass(), FVector(900, 0, 0), FRotator::ZeroRotator, params);
    ASSERT_NE(inside, nullptr);
    // Without movement ticks the pawns neither fall nor slide, so they keep their places for the
    // two seconds of the test.
    for (AQFireTestPawn* pawn : {inside, outside}) pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
    // The pawns were spawned after the fire, so its overlaps are brought up to date before the
    // fire is processed.
    fire->m_body->UpdateOverlaps();
    fire->ProcessFire(nullptr);
    TickFrames(61);
    ASSERT_EQ(inside->m_damageTaken.Num(), 1);
    // The 5 is the fire actor's own default, as the test sets no overlap damage.
    EXPECT_FLOAT_EQ(inside->m_damageTaken[0].m_amount, 5.0f);
    EXPECT_TRUE(inside->m_damageTaken[0].m_isPointDamage);
    EXPECT_EQ(inside->m_damageTaken[0].m_damageType, UQFireTestDamageType::StaticClass());
    EXPECT_EQ(inside->m_damageTaken[0].m_causer, fire);
    EXPECT_TRUE(outside->m_damageTaken.IsEmpty());
    // 121 frames in all, just past the second second, bring the second hit and no more.
    TickFrames(60);
    EXPECT_EQ(inside->m_damageTaken.Num(), 2);
}
