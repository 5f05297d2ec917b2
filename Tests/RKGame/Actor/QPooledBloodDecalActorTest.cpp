/*
 * Checks a pooled blood decal from its set-up with a material, through lifetime and fades, to its
 * return to the pool, and also the blood decal manager that a game state creates. The decal tests
 * take a probe subclass from the pool, which notes animation requests and releases together with
 * the world time. They then advance the world by a number of frames, sixty to the second, and read
 * those notes. Timers fire on frame boundaries, so the counts go slightly past the moment under
 * test.
 */
#include "Actor/QPooledBloodDecalActor.h"
#include "Components/DecalComponent.h"
#include "Components/QBloodDecalManager.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "RKGame/Actor/QActorPoolTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// One animation request as the probe received it.
struct FQMaterialAnimation
{
    bool m_blendIn = false;
    FName m_parameter;
    float m_duration = 0.0f;
    // World time of the request, from which the delay up to the release is measured.
    float m_time = 0.0f;
};

// A decal that keeps a record of what is asked of it. Its animation hook only stores the request
// and does not call the base version, while the release does its real work and is counted as well.
class AQTestBloodDecal : public AQPooledBloodDecalActor
{
    DECLARE_CLASS(AQTestBloodDecal, AQPooledBloodDecalActor)
public:
    // The fade tests look for this name twice, in the recorded requests and as a scalar parameter
    // of the material instance.
    explicit AQTestBloodDecal(const FObjectInitializer& init) : Super(init) { m_decalMaterialAnimationParameterName = FName("BloodOpacity"); }
    void OnPlayMaterialAnimation(bool blendIn, FName paramName, float fadeDuration) override
    {
        m_animations.Add({blendIn, paramName, fadeDuration, GetWorld()->GetTimeSeconds()});
    }
    void PrepareAndReleaseActorToPool() override
    {
        // The base release runs first; the count goes up on every call, so a decal released twice
        // shows a 2.
        Super::PrepareAndReleaseActorToPool();
        ++m_releases;
        m_releaseTime = GetWorld()->GetTimeSeconds();
    }
    TArray<FQMaterialAnimation> m_animations;
    int32 m_releases = 0;
    float m_releaseTime = 0.0f;
};

// Names the manager class in its constructor, so the class is known before the game state makes
// its manager.
class AQTestBloodGameState : public AQGameReplicationInfo
{
    DECLARE_CLASS(AQTestBloodGameState, AQGameReplicationInfo)
public:
    explicit AQTestBloodGameState(const FObjectInitializer& init) : Super(init) { m_bloodDecalManagerBlueprint = UQBloodDecalManager::StaticClass(); }
};
}

IMPLEMENT_CLASS(AQTestBloodDecal, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBloodGameState, "/Script/RKGameTests", CLASS_None)

class QPooledBloodDecalActorTest : public FQActorPoolTestBase
{
protected:
    void StartDecal()
    {
        StartWorld();
        m_decal = Take<AQTestBloodDecal>();
        ASSERT_NE(m_decal, nullptr);
        // Only created here: each decal test passes the material, or null, to InitBloodDecal
        // itself.
        m_material = NewObject<UMaterial>();
    }
    AQTestBloodDecal* m_decal = nullptr;
    UMaterial* m_material = nullptr;
};

TEST_F(QPooledBloodDecalActorTest, WithoutAnimationItShowsForItsLifetimeThenGoesBack)
{
    StartDecal();
    ASSERT_NE(m_decal->GetDecal(), nullptr);
    const AQTestBloodDecal* defaults = AQTestBloodDecal::StaticClass()->GetDefaultObject<AQTestBloodDecal>();
    EXPECT_EQ(defaults->GetDecal()->RelativeScale3D, FVector(128, 256, 256));
    // A pitch of -90 turns the decal's X axis, along which it projects, straight down.
    EXPECT_FLOAT_EQ(defaults->GetDecal()->RelativeRotation.Pitch, -90.0f);
    // After the material come the lifetime, the fade duration, the delay before the fade-in and
    // whether to animate.
    m_decal->InitBloodDecal(m_material, 0.0f, 2.0f, 0.0f, false);  // a lifetime of 0 lasts 25 s
    EXPECT_EQ(m_decal->GetDecal()->GetDecalMaterial(), m_material);
    TickFrames(60 * 24);
    EXPECT_EQ(m_decal->m_releases, 0);
    // 24 seconds have passed without a release; 61 more frames bring the time just over 25.
    TickFrames(61);
    EXPECT_EQ(m_decal->m_releases, 1);
    EXPECT_TRUE(m_decal->IsHidden());
    // released: no material, no animation, the default fade
    EXPECT_EQ(m_decal->GetDecal()->GetDecalMaterial(), nullptr);
    EXPECT_FALSE(m_decal->IsPlayingMaterialAnimation());
    // The decal was started with a fade of 2, so a value of 1 shows that the release put the
    // default back.
    EXPECT_FLOAT_EQ(m_decal->GetFadeDuration(), 1.0f);
    EXPECT_TRUE(m_decal->m_animations.IsEmpty());
}

TEST_F(QPooledBloodDecalActorTest, AFadeOfZeroFadesInAtOnceAndOutOverOneSecond)
{
    StartDecal();
    m_decal->InitBloodDecal(m_material, 3.0f, 0.0f, 0.0f, true);
    ASSERT_EQ(m_decal->m_animations.Num(), 1);
    EXPECT_TRUE(m_decal->m_animations[0].m_blendIn);
    EXPECT_EQ(m_decal->m_animations[0].m_parameter, FName("BloodOpacity"));
    // A duration of 0 was passed, yet the animation is asked for with 1 second. The fade-out then
    // takes that same second before the release.
    EXPECT_FLOAT_EQ(m_decal->m_animations[0].m_duration, 1.0f);
    EXPECT_NE(Cast<UMaterialInstanceDynamic>(m_decal->GetDecal()->GetDecalMaterial()), nullptr);

    // 181 frames end the lifetime of 3 seconds. That starts the fade-out and must not release the
    // decal yet.
    TickFrames(60 * 3 + 1);
    ASSERT_EQ(m_decal->m_animations.Num(), 2);
    EXPECT_FALSE(m_decal->m_animations[1].m_blendIn);
    EXPECT_EQ(m_decal->m_releases, 0);
    TickFrames(61);
    EXPECT_EQ(m_decal->m_releases, 1);
    // Measured between the two recorded times, with two frames allowed because both ends fall on a
    // frame.
    EXPECT_NEAR(m_decal->m_releaseTime - m_decal->m_animations[1].m_time, 1.0f, 2 * Frame60);
}

TEST_F(QPooledBloodDecalActorTest, ADelayedFadeInStartsFromZero)
{
    StartDecal();
    m_decal->InitBloodDecal(m_material, 10.0f, 2.0f, 0.5f, true);
    UMaterialInstanceDynamic* instance = Cast<UMaterialInstanceDynamic>(m_decal->GetDecal()->GetDecalMaterial());
    ASSERT_NE(instance, nullptr);
    // The opacity is zero from the start; otherwise the decal would show in full during the delay
    // and then jump back to fade in.
    EXPECT_FLOAT_EQ(instance->K2_GetScalarParameterValue(FName("BloodOpacity")), 0.0f);
    EXPECT_TRUE(m_decal->m_animations.IsEmpty());
    // 31 frames are about 0.52 s, just past the delay of 0.5.
    TickFrames(31);
    ASSERT_EQ(m_decal->m_animations.Num(), 1);
    EXPECT_FLOAT_EQ(m_decal->m_animations[0].m_duration, 2.0f);
}

TEST_F(QPooledBloodDecalActorTest, WithoutMaterialItGoesStraightBack)
{
    StartDecal();
    m_decal->InitBloodDecal(nullptr, 5.0f, 1.0f, 0.0f, true);
    EXPECT_TRUE(m_log.Contains("AQPooledBloodDecalActor::InitBloodDecal: No material specified. Releasing back to pool."));
    // The release happens inside the call. The wait that follows is longer than the lifetime of 5
    // seconds and shows that no timer was left to release it again.
    EXPECT_EQ(m_decal->m_releases, 1);
    TickFrames(60 * 6);
    EXPECT_EQ(m_decal->m_releases, 1);
}

TEST_F(QPooledBloodDecalActorTest, ADecalReleasedEarlyIsNotReleasedAgainByItsTimer)
{
    StartDecal();
    m_decal->InitBloodDecal(m_material, 2.0f, 0.0f, 0.0f, false);
    // Released by the manager while the two-second lifetime is still running; the three seconds
    // below go past its end.
    ASSERT_TRUE(m_manager->ReleaseActor(m_decal));
    EXPECT_EQ(m_decal->m_releases, 1);
    // its old lifetime ends nothing: the decal may be in use again by then
    TickFrames(60 * 3);
    EXPECT_EQ(m_decal->m_releases, 1);
}

TEST_F(QPooledBloodDecalActorTest, TheGameStateMakesItsBloodDecalManagerFromItsBlueprint)
{
    StartWorld();
    EXPECT_EQ(m_gameState->m_bloodDecalManager, nullptr);  // no class, no manager
    // Spawning is enough to create the manager, register it and make the game state its owner.
    AQTestBloodGameState* gameState = m_world->SpawnActor<AQTestBloodGameState>();
    ASSERT_NE(gameState, nullptr);
    UQBloodDecalManager* blood = gameState->m_bloodDecalManager;
    ASSERT_NE(blood, nullptr);
    EXPECT_TRUE(blood->IsRegistered());
    EXPECT_EQ(blood->GetOwner(), gameState);
    EXPECT_FLOAT_EQ(blood->m_maxSpawnDistance, 8000.0f);
    EXPECT_EQ(blood->m_dismembermentDecalTraceDirection, FVector(1000, 0, -200));

    // the server places no blood of its own; a particle path through nothing places nothing either
    blood->SpawnBloodDecalOnHit(FVector::ZeroVector, nullptr, nullptr);
    blood->SpawnPooledBloodDecal(nullptr, FTransform(), 1.0f, 0.0f, 0.0f, false);
    TArray<AQPooledBloodDecalActor*> decals;
    m_world->GetActorsOfClass(decals);
    EXPECT_TRUE(decals.IsEmpty());
    FTransform transform;
    EXPECT_FALSE(blood->ComputeDecalTransformOnParticlePath(FVector(0, 0, 1000), FVector(0, 0, -10), transform));
    EXPECT_EQ(blood->GetRandomBloodDecalMaterial(), nullptr);
    UMaterial* only = NewObject<UMaterial>();
    blood->m_bloodDecalMaterials.Add(only);
    // With a single entry, 0 is the only valid random index, so any other draw would show up here.
    for (int32 i = 0; i < 20; ++i) EXPECT_EQ(blood->GetRandomBloodDecalMaterial(), only);
}
