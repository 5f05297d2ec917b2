/*
 * Follows a full-body effect actor on a dedicated-server world from the moment it is taken from
 * the pool, through its start on an owner and the collection of its materials, to its stop and
 * release. A scripted subclass records what the effect reports, and a two-slot owner supplies one
 * dynamic and one plain material. Material collection and delayed release run on timers, so the
 * tests tick the world by hand and then look at the pool's slot and the recorded events. Refusals
 * show as warnings in the captured log. The effect needs its particle template, sound and flags
 * before InitFXActor, which starts it at once.
 */
#include "Actor/QActorPoolManager.h"
#include "Actor/QWeaponEffectFullBodyFXActor.h"
#include "Assets/QAudioEvent.h"
#include "Components/StaticMeshComponent.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/Actor/WorldActorTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// The effect's script: records the events it is given.
class AQTestFullBodyFX : public AQWeaponEffectFullBodyFXActor
{
    DECLARE_CLASS(AQTestFullBodyFX, AQWeaponEffectFullBodyFXActor)
public:
    explicit AQTestFullBodyFX(const FObjectInitializer& init) : Super(init)
    {
        // Both names are looked up again by the tests: "BodyActor" on the particle component, and
        // "Burn" on the materials, where GiveMaterials sets it too.
        m_particleParameterName = FName("BodyActor");
        m_materialParameterName = FName("Burn");
    }
    void OnMaterialsCollected() override { ++m_collections; }
    // Copies the two values at the moment of the call, because the effect changes them between
    // start and stop. Nothing here animates or releases anything, so after an animated stop the
    // effect stays in use until the test releases it.
    void PlayMaterialAnimationTimeline(bool stopAnimation) override
    {
        m_timelines.Add(stopAnimation);
        m_timelineValues.Add({m_materialParameterInitialValue, m_materialParameterTargetValue});
    }
    // Stays 0 as long as the delayed collection has not run, which is how the tests show that it
    // was skipped or cancelled.
    int32 m_collections = 0;
    TArray<bool> m_timelines;
    // Initial and target value of each call, at the same index as its flag in m_timelines.
    TArray<std::pair<float, float>> m_timelineValues;
};

// A body with two material slots: the first already dynamic (its "Burn" at 0.25), the second plain.
class AQTestFXOwner : public AActor
{
    DECLARE_CLASS(AQTestFXOwner, AActor)
public:
    explicit AQTestFXOwner(const FObjectInitializer& init) : Super(init)
    {
        m_mesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
        RootComponent = m_mesh;
    }
    // Kept out of the constructor so that a test can spawn an owner and choose the slots itself.
    void GiveMaterials()
    {
        // The mesh is the outer of the dynamic material, which lets a test tell from GetOuter()
        // whose body a collected material belongs to.
        UMaterialInstanceDynamic* dynamic = UMaterialInstanceDynamic::Create(NewObject<UMaterial>(this), m_mesh);
        dynamic->SetScalarParameterValue(FName("Burn"), 0.25f);
        m_mesh->SetMaterial(0, dynamic);
        m_mesh->SetMaterial(1, NewObject<UMaterial>(this));
    }
    UStaticMeshComponent* m_mesh = nullptr;
};
}
IMPLEMENT_CLASS(AQTestFullBodyFX, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestFXOwner, "/Script/RKGameTests", CLASS_None)

namespace
{
class QWeaponEffectFullBodyFXActorTest : public FQWorldActorTest
{
protected:
    void SetUp() override
    {
        // The world must exist before the game state can be spawned in it, and the pool manager is
        // taken from that game state.
        StartWorld();
        m_pool = SpawnGameState()->m_actorPoolManager;
        m_template = NewObject<UParticleSystem>(GetTransientPackage());
    }

    AQTestFullBodyFX* TakeEffect()
    {
        AQTestFullBodyFX* effect = Cast<AQTestFullBodyFX>(m_pool->GetActor(AQTestFullBodyFX::StaticClass(), FTransform::Identity, true));
        // Set before the caller reaches InitFXActor, which hands the template to the particle
        // component.
        if (effect) effect->m_particleSystem = m_template;
        return effect;
    }

    // The default place is away from the origin, where TakeEffect puts the effect, so equal
    // locations after InitFXActor prove that the effect moved to its owner.
    AQTestFXOwner* MakeOwner(const FVector& at = FVector(300, 0, 0))
    {
        AQTestFXOwner* owner = Spawn<AQTestFXOwner>(at);
        owner->GiveMaterials();
        return owner;
    }

    // Searches the slots of all pools for the actor. An actor without a slot gives false just like
    // one in a free slot, so false alone does not prove that it was returned.
    bool IsInUse(AActor* actor) const
    {
        for (const FQActorPoolDefinition& pool : m_pool->GetActorPools())
            for (const FQPooledActorMetadata& slot : pool.m_actorPool)
                if (slot.m_pooledActor == actor) return slot.m_isInUse;
        return false;
    }

    void Advance(float seconds)
    {
        // Steps of 0.05 s, with a small margin so that rounding adds no extra tick: 0.1 s gives
        // ticks at t = 0 and 0.05, and the loop ends at 0.1. A length between steps is rounded up,
        // so 0.12 s gives three ticks.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) m_world->Tick(LEVELTICK_All, 0.05f);
    }

    UQActorPoolManager* m_pool = nullptr;
    UParticleSystem* m_template = nullptr;
};

TEST_F(QWeaponEffectFullBodyFXActorTest, StartsOnItsOwnerAndHandsTheMaterialAnimationToTheScript)
{
    AQTestFullBodyFX* effect = TakeEffect();
    ASSERT_NE(effect, nullptr);
    AQTestFXOwner* owner = MakeOwner();
    effect->m_audioEventStart = NewObject<UQAudioEvent>(GetTransientPackage(), "Play_Burning");
    effect->InitFXActor(owner);

    EXPECT_EQ(effect->m_owningActor, owner);
    EXPECT_EQ(effect->GetAttachParentActor(), owner);
    EXPECT_EQ(effect->GetActorLocation(), owner->GetActorLocation());
    UParticleSystemComponent* particles = effect->m_particleSystemComponent;
    EXPECT_EQ(particles->Template, m_template);
    EXPECT_TRUE(particles->IsActive());
    const FParticleSysParam* bodyParameter = particles->FindInstanceParameter(FName("BodyActor"));
    ASSERT_NE(bodyParameter, nullptr);
    EXPECT_EQ(bodyParameter->Actor, owner);
    // the start sound was posted on the owner (a dedicated server has no device and says so)
    EXPECT_TRUE(m_log.Contains("Event: Play_Burning called on Actor: " + owner->GetName(), "LogAkAudio"));

    // the animation starts a tenth of a second later
    EXPECT_TRUE(effect->m_timelines.IsEmpty());
    Advance(0.1f);
    EXPECT_EQ(effect->m_collections, 1);
    ASSERT_EQ(effect->m_materialsForAnimation.Num(), 2);
    EXPECT_EQ(effect->m_materialsForAnimation[0], owner->m_mesh->GetMaterial(0));
    EXPECT_EQ(effect->m_materialsForAnimation[1], owner->m_mesh->GetMaterial(1)) << "the plain material was made dynamic in its slot";
    // One call with false, meaning start; the stop further down adds a call with true.
    ASSERT_EQ(effect->m_timelines, TArray<bool>({false}));
    // The start value is read from the material, 0.25 as GiveMaterials set it on slot 0, and the
    // animation heads for 1.
    EXPECT_FLOAT_EQ(effect->m_timelineValues[0].first, 0.25f);
    EXPECT_FLOAT_EQ(effect->m_timelineValues[0].second, 1.0f);

    // the timeline drives every collected material
    effect->SetParameterValueOnCollectedMaterials(FName("Burn"), 0.8f);
    for (UMaterialInstanceDynamic* material : effect->m_materialsForAnimation) EXPECT_FLOAT_EQ(material->K2_GetScalarParameterValue(FName("Burn")), 0.8f);

    // animating back starts from the current value and leaves the release to the script
    effect->m_animateMaterialsBackWhenStopped = true;
    effect->StopFXActor();
    EXPECT_FALSE(particles->IsActive());
    ASSERT_EQ(effect->m_timelines, TArray<bool>({false, true}));
    EXPECT_FLOAT_EQ(effect->m_timelineValues[1].first, 0.8f);
    EXPECT_FLOAT_EQ(effect->m_timelineValues[1].second, 0.0f);
    // Longer than the two seconds after which a stop without animation releases the effect, so
    // being in use here shows that no such release was scheduled.
    Advance(3.0f);
    EXPECT_TRUE(IsInUse(effect));

    effect->ReleaseFXActorToPool();
    EXPECT_TRUE(effect->IsReleasedToPool());
    EXPECT_FALSE(IsInUse(effect));
    EXPECT_EQ(effect->m_owningActor, nullptr);
    EXPECT_TRUE(effect->m_materialsForAnimation.IsEmpty());
    EXPECT_EQ(effect->GetAttachParentActor(), nullptr);
    // a second request in the same use does nothing
    effect->ReleaseFXActorToPool();
    // A release that the pool refuses logs this warning, so its absence shows that the second
    // request ended before it reached the pool.
    EXPECT_FALSE(m_log.Contains("failed!"));
}

TEST_F(QWeaponEffectFullBodyFXActorTest, StoppingReleasesAtOnceOrOnceTheParticlesHaveDiedOut)
{
    for (const bool particlesActive : {true, false})
    {
        AQTestFullBodyFX* effect = TakeEffect();
        effect->InitFXActor(MakeOwner());
        // With the particles already inactive there is nothing to wait for, and StopFXActor must
        // release within the call; that is why this pass does not advance the clock.
        if (!particlesActive) effect->m_particleSystemComponent->Deactivate();
        effect->StopFXActor();
        if (particlesActive)
        {
            // Brackets the delay of about 2 s: still in use at 1.9 s, released by 2.1 s.
            Advance(1.9f);
            EXPECT_TRUE(IsInUse(effect));
            Advance(0.2f);
        }
        EXPECT_FALSE(IsInUse(effect)) << particlesActive;
        EXPECT_TRUE(effect->IsReleasedToPool());
    }
}

TEST_F(QWeaponEffectFullBodyFXActorTest, OnAPlayerPawnOnlyParticlesAndSoundsPlay)
{
    AQTestFullBodyFX* effect = TakeEffect();
    // A second, different template, so that the check on Template shows which of the two was
    // chosen.
    effect->m_particleSystemFirstPerson = NewObject<UParticleSystem>(GetTransientPackage());
    // On an owner with collected materials this flag would leave the release to the script. Here
    // no materials are collected, so the stop plays no timeline and the delayed release still
    // comes.
    effect->m_animateMaterialsBackWhenStopped = true;
    AQPawnPlayer* player = Spawn<AQPawnPlayer>(FVector(0, 300, 100));
    ASSERT_NE(player, nullptr);
    effect->InitFXActor(player);
    // no player pawn is locally controlled on a dedicated server
    EXPECT_EQ(effect->m_particleSystemComponent->Template, m_template);
    EXPECT_TRUE(effect->m_particleSystemComponent->IsActive());
    Advance(0.5f);
    EXPECT_EQ(effect->m_collections, 0);
    effect->StopFXActor();
    EXPECT_TRUE(effect->m_timelines.IsEmpty());
    Advance(2.1f);
    EXPECT_FALSE(IsInUse(effect));
}

TEST_F(QWeaponEffectFullBodyFXActorTest, PlainMaterialsWithoutForcedInstancesGiveNoAnimation)
{
    AQTestFullBodyFX* effect = TakeEffect();
    // Without forced creation only materials that are already dynamic are collected. Slot 0 holds
    // a plain one, so the collection event still comes but the list stays empty and no timeline
    // starts.
    effect->m_forceMIDCreation = false;
    AQTestFXOwner* owner = Spawn<AQTestFXOwner>(FVector(300, 0, 0));
    owner->m_mesh->SetMaterial(0, NewObject<UMaterial>(owner));
    effect->InitFXActor(owner);
    Advance(0.2f);
    EXPECT_EQ(effect->m_collections, 1);
    EXPECT_TRUE(effect->m_materialsForAnimation.IsEmpty());
    EXPECT_TRUE(effect->m_timelines.IsEmpty());

    // a slot with no material at all can not be made dynamic
    effect->m_forceMIDCreation = true;
    owner->m_mesh->SetMaterial(1, nullptr);
    effect->CollectMaterialsForPrimitive(owner->m_mesh);
    EXPECT_TRUE(m_log.Contains("Invalid material on primitive Mesh at index 1!", "LogScript", ELogVerbosity::Warning));
    effect->CollectMaterialsForPrimitive(nullptr);
    EXPECT_TRUE(m_log.Contains("CollectMaterialsForPrimitive: No primitive component specified for", "LogScript", ELogVerbosity::Warning));
}

TEST_F(QWeaponEffectFullBodyFXActorTest, WithoutAnOwnerNothingStartsAndADestroyedOwnerReleasesTheEffect)
{
    AQTestFullBodyFX* effect = TakeEffect();
    effect->InitFXActor(nullptr);
    EXPECT_TRUE(m_log.Contains("InitFXActor: No owning actor specified for " + effect->GetName() + "!", "LogScript", ELogVerbosity::Warning));
    EXPECT_EQ(effect->m_owningActor, nullptr);
    // Starting directly is refused as well, because the failed InitFXActor left no owner behind.
    effect->StartFXActor();
    EXPECT_TRUE(m_log.Contains("StartFXActor: No owning Actor specified for", "LogScript", ELogVerbosity::Warning));

    AQTestFXOwner* owner = MakeOwner();
    effect->InitFXActor(owner);
    // The owner goes before the 0.1 s material timer is due, and its end releases the effect
    // within this call, with no tick needed.
    owner->Destroy();
    EXPECT_FALSE(IsInUse(effect));
    EXPECT_TRUE(effect->IsReleasedToPool());
    EXPECT_EQ(effect->m_owningActor, nullptr);
    // the material timer of the ended use does not fire into the pool
    Advance(0.3f);
    EXPECT_EQ(effect->m_collections, 0);
}

TEST_F(QWeaponEffectFullBodyFXActorTest, AFailedReleaseKeepsTheEffectOutOfThePoolAndLetsALaterRequestTry)
{
    // spawned outside the pool: the manager has no slot for it
    AQTestFullBodyFX* stray = Spawn<AQTestFullBodyFX>();
    stray->ReleaseFXActorToPool();
    EXPECT_TRUE(m_log.Contains("Releasing of " + stray->GetName() + " failed!", "LogScript", ELogVerbosity::Warning));
    EXPECT_FALSE(stray->IsReleasedToPool());
    stray->ReleaseFXActorToPool();
    // A refused release does not mark the effect as released, so the second request goes to the
    // pool again and logs a second warning. After a successful release a repeat is ignored
    // instead.
    EXPECT_EQ(m_log.Count("Releasing of " + stray->GetName() + " failed!"), 2);
}

TEST_F(QWeaponEffectFullBodyFXActorTest, AnEffectHandedToANewOwnerForgetsThePreviousOne)
{
    AQTestFullBodyFX* effect = TakeEffect();
    AQTestFXOwner* pawnBody = MakeOwner();
    effect->InitFXActor(pawnBody);
    Advance(0.1f);
    ASSERT_EQ(effect->m_materialsForAnimation.Num(), 2);
    effect->StopFXActor();  // particles were active: release due in 2 s

    AQTestFXOwner* bodyPart = MakeOwner(FVector(0, 500, 0));
    // Started again without a release in between, so this call itself must drop the old materials,
    // the pending release and the tie to the first owner's destruction.
    effect->InitFXActor(bodyPart);
    Advance(0.1f);
    ASSERT_EQ(effect->m_materialsForAnimation.Num(), 2);
    for (UMaterialInstanceDynamic* material : effect->m_materialsForAnimation) EXPECT_EQ(material->GetOuter(), bodyPart->m_mesh);
    EXPECT_EQ(effect->GetAttachParentActor(), bodyPart);

    // About 2.6 s have now passed since the stop, beyond the 2 s at which the old release was due.
    Advance(2.5f);
    EXPECT_TRUE(IsInUse(effect)) << "the stopped use's release is not carried into the new one";
    pawnBody->Destroy();
    EXPECT_TRUE(IsInUse(effect)) << "the previous owner's end no longer releases the effect";
    bodyPart->Destroy();
    EXPECT_FALSE(IsInUse(effect));
}
}
