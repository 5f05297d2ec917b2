/*
 * Puts a decoration prop through hits, explosions, destruction, pool resets and state records, and
 * checks what is left on its static mesh component. A test starts a world in the net mode it
 * needs, usually takes its prop from the fixture, which hooks a counting listener to the
 * destroyed-mesh event, and then calls the prop directly. Hits are handed to NotifyHit or
 * ApplyDecoDamage by hand, so the results don't depend on a physics collision. Limits and flags
 * are written straight into the prop's fields, and where the starting state depends on them this
 * is done before the reset.
 */
#include "Actor/QPhysicalizedDecoMesh.h"
#include "Assets/QAudioEvent.h"
#include "Components/StaticMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/StaticMesh.h"
#include "GameFramework/DamageEvents.h"
#include "Materials/Material.h"
#include "RKGame/Actor/WorldActorTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// AddDynamic binds a method of a UObject, so the counter has to be one. The same class serves both
// the destroyed-mesh event and the reset event; one object is made for each binding so that the
// counts stay apart.
class UQDecoTestListener : public UObject
{
    DECLARE_CLASS(UQDecoTestListener, UObject)
public:
    using Super::Super;
    void OnEvent() { ++m_count; }
    int32 m_count = 0;
};

// Holds no data. The kick test lists this class in m_kickDamageTypes and passes its default
// object, so only the identity of the class matters.
class UQDecoTestKick : public UQDamageType
{
    DECLARE_CLASS(UQDecoTestKick, UQDamageType)
public:
    using Super::Super;
};

// A sibling of the kick type and not a subclass of it, so a match on the kick list cannot take in
// the low kick through inheritance.
class UQDecoTestLowKick : public UQDamageType
{
    DECLARE_CLASS(UQDecoTestLowKick, UQDamageType)
public:
    using Super::Super;
};
}
IMPLEMENT_CLASS(UQDecoTestListener, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQDecoTestKick, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQDecoTestLowKick, "/Script/RKGameTests", CLASS_None)

namespace
{
class QPhysicalizedDecoMeshTest : public FQWorldActorTest
{
protected:
    // The bounds are refreshed at once because the impacts read them without a world tick in
    // between. m_displayed follows the newest prop: a second call replaces the listener, so counts
    // of an earlier prop have to be read before that.
    AQPhysicalizedDecoMesh* MakeProp()
    {
        AQPhysicalizedDecoMesh* prop = Spawn<AQPhysicalizedDecoMesh>(FVector(0, 0, 50));
        prop->GetStaticMeshComponent()->UpdateBounds();
        m_displayed = NewObject<UQDecoTestListener>(prop);
        prop->OnDestroyedMeshDisplayed.AddDynamic(m_displayed, &UQDecoTestListener::OnEvent);
        return prop;
    }

    // A hard impact at the centre of the prop.
    static void HardImpact(AQPhysicalizedDecoMesh* prop, float strength = 20000.0f)
    {
        // The centre lies within the bounding sphere, so the hit is not dropped for its distance.
        // The default strength of 20000 does damage and 9999 is checked below to do none, so a new
        // strength has to be chosen with the threshold between them in mind.
        const FVector at = prop->GetStaticMeshComponent()->Bounds.Origin;
        prop->NotifyHit(prop->GetStaticMeshComponent(), nullptr, nullptr, false, at, FVector(0, 0, 1), FVector(0, 0, strength), FHitResult());
    }

    UQDecoTestListener* m_displayed = nullptr;
};

// The record is eight bytes: the destroyed flag in four, then the health as a float, low byte
// first. A health of 10 is 0x41200000 and so ends the record as 00 00 20 41.
TEST_F(QPhysicalizedDecoMeshTest, AnIntactPropWritesItsFlagAndHealthAsLittleEndianBytes)
{
    StartWorld();
    AQPhysicalizedDecoMesh* prop = MakeProp();
    UMaterial* paint = NewObject<UMaterial>(prop);
    prop->GetStaticMeshComponent()->SetMaterial(0, paint);

    FQPPRAInitData data;
    // Old bytes are put in first so that a build that appended to them, and did not replace them,
    // would fail the comparison.
    data.m_byteInitData = {9, 9, 9};
    prop->BuildPPRAData(data, false);
    EXPECT_EQ(data.m_byteInitData, TArray<uint8>({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41}));
    EXPECT_EQ(data.m_objectInitData, TArray<UObject*>({paint}));

    // the manager's call (skip set) writes the state but no materials
    FQPPRAInitData skipped;
    // The fields are set by hand, without any damage. The negative health shows that the value is
    // written as it is, sign included: -2.5 is 0xC0200000, stored as 00 00 20 C0.
    prop->m_isDestroyed = true;
    prop->m_health = -2.5f;
    prop->WritePPRAData(skipped, true);
    EXPECT_TRUE(skipped.m_objectInitData.IsEmpty());
    EXPECT_EQ(skipped.m_byteInitData, TArray<uint8>({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0xC0}));
}

TEST_F(QPhysicalizedDecoMeshTest, OnADedicatedServerThePropTakesNoDamageButItsStateTravels)
{
    StartWorld(NM_DedicatedServer);
    AQPhysicalizedDecoMesh* prop = MakeProp();
    // Set before the reset and begin play, so that either of them could act on it. The check after
    // them shows that the server still leaves the simulation off.
    prop->m_isPhysicalized = true;
    prop->ResetMesh();
    prop->DispatchBeginPlay();
    EXPECT_FALSE(prop->GetStaticMeshComponent()->IsSimulatingPhysics());
    // The name of the event is what the log is searched for at the end, so it has to differ from
    // anything else logged in this test.
    prop->m_destruction_AudioEvent = NewObject<UQAudioEvent>(GetTransientPackage(), "Play_Smash");
    // The same impacts cost health in a standalone world, as the next test shows. Here three of
    // them and an explosion leave the full 10.
    for (int32 i = 0; i < 3; ++i) HardImpact(prop);
    prop->ExplosionDamage(100.0f, FVector(1, 0, 0), UQDamageType::StaticClass()->GetDefaultObject<UQDamageType>());
    EXPECT_FALSE(prop->IsDestroyed());
    EXPECT_FLOAT_EQ(prop->GetHealth(), 10.0f);

    // brought back destroyed: remains at once, no destruction sound
    FQPPRAInitData data;
    AQPhysicalizedDecoMesh* source = MakeProp();
    // A health of 3 is neither the full 10 nor zero, so finding it on the other prop shows that it
    // came from the record and was not worked out again from the destroyed flag.
    source->m_isDestroyed = true;
    source->m_health = 3.0f;
    source->BuildPPRAData(data, true);
    prop->InitFromPPRAData(data, 0);
    EXPECT_TRUE(prop->IsDestroyed());
    EXPECT_FLOAT_EQ(prop->GetHealth(), 3.0f);
    EXPECT_FALSE(prop->GetStaticMeshComponent()->IsVisible());
    EXPECT_EQ(prop->GetStaticMeshComponent()->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(m_log.Contains("Play_Smash"));
}

// With four hits allowed and a health of 10, one hard impact takes 10 / 4 = 2.5. The health runs
// 7.5, 5, 2.5 and reaches zero on the fourth.
TEST_F(QPhysicalizedDecoMeshTest, TheFourthOfFourHardImpactsDestroysTheProp)
{
    StartWorld(NM_Standalone);
    AQPhysicalizedDecoMesh* prop = MakeProp();
    prop->m_maxHitCount = 4;
    prop->m_healthMax = 10.0f;
    // Comes after the two limits so that the prop starts over under them.
    prop->ResetMesh();
    for (int32 i = 1; i <= 3; ++i)
    {
        HardImpact(prop);
        EXPECT_FALSE(prop->IsDestroyed()) << i;
        EXPECT_FLOAT_EQ(prop->GetHealth(), 10.0f - 2.5f * i);
    }
    // Sent while the health is 2.5, when one more counted impact would already destroy the prop.
    HardImpact(prop, 9999.0f);  // below the damage threshold
    EXPECT_FLOAT_EQ(prop->GetHealth(), 2.5f);
    HardImpact(prop);
    EXPECT_TRUE(prop->IsDestroyed());
    EXPECT_EQ(m_displayed->m_count, 1);
    // a prop without remains disappears and loses its collision
    EXPECT_FALSE(prop->GetStaticMeshComponent()->IsVisible());
    EXPECT_EQ(prop->GetStaticMeshComponent()->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    HardImpact(prop);
    EXPECT_EQ(m_displayed->m_count, 1) << "destroyed once";
}

TEST_F(QPhysicalizedDecoMeshTest, RemainsReplaceTheMeshAndTheNextResetBringsTheIntactOneBack)
{
    StartWorld(NM_Standalone);
    UStaticMesh* intact = NewObject<UStaticMesh>(GetTransientPackage());
    UStaticMesh* remains = NewObject<UStaticMesh>(GetTransientPackage());
    // the mesh is the prop's own before its construction, whose reset remembers it
    AQPhysicalizedDecoMesh* prop = m_world->SpawnActorDeferred<AQPhysicalizedDecoMesh>(AQPhysicalizedDecoMesh::StaticClass(), FTransform::Identity);
    prop->GetStaticMeshComponent()->SetStaticMesh(intact);
    prop->FinishSpawning(FTransform::Identity);
    EXPECT_EQ(prop->m_originalStaticMesh, intact);
    prop->m_remains_StaticMesh = remains;
    UMaterial* burnt = NewObject<UMaterial>(prop);
    prop->m_useMaterialOverridesOnDestruction = true;
    // The index in this list is the material slot: nothing is named for slot 0, and slot 1 gets
    // the burnt material.
    prop->m_materialOverridesOnDestruction = {nullptr, burnt};
    // Called directly, so the swap to the remains is tested without any damage before it.
    prop->DestroyDecoMesh();
    UStaticMeshComponent* mesh = prop->GetStaticMeshComponent();
    EXPECT_EQ(mesh->GetStaticMesh(), remains);
    EXPECT_EQ(mesh->GetMaterial(1), burnt);
    // Having remains keeps the component visible; the prop without them in the test above is
    // hidden.
    EXPECT_TRUE(mesh->IsVisible());

    UQDecoTestListener* reset = NewObject<UQDecoTestListener>(prop);
    // Bound only now, so that the reset made during construction is not counted and the expected
    // number is exactly one.
    prop->OnActorResetFromPool.AddDynamic(reset, &UQDecoTestListener::OnEvent);
    // Taking the prop from the pool runs the whole reset: the flag is cleared, the health is
    // filled up and the mesh remembered in m_originalStaticMesh replaces the remains.
    prop->OnTakenFromPool();
    EXPECT_EQ(reset->m_count, 1);
    EXPECT_FALSE(prop->IsDestroyed());
    EXPECT_FLOAT_EQ(prop->GetHealth(), prop->m_healthMax);
    EXPECT_EQ(mesh->GetStaticMesh(), intact);
}

TEST_F(QPhysicalizedDecoMeshTest, AHitOutsideTheBoundingSphereDoesNothing)
{
    StartWorld(NM_Standalone);
    AQPhysicalizedDecoMesh* prop = MakeProp();
    const FBoxSphereBounds bounds = prop->GetStaticMeshComponent()->Bounds;
    // One unit beyond the sphere radius, so the point is outside whatever size the bounds have.
    // The second call uses the centre, and its 5 points come off in full: 10 - 5 = 5.
    prop->ApplyDecoDamage(5.0f, bounds.Origin + FVector(bounds.SphereRadius + 1.0f, 0, 0), FVector(0, 0, 1000), true);
    EXPECT_FLOAT_EQ(prop->GetHealth(), 10.0f);
    prop->ApplyDecoDamage(5.0f, bounds.Origin, FVector::ZeroVector, false);
    EXPECT_FLOAT_EQ(prop->GetHealth(), 5.0f);
}

TEST_F(QPhysicalizedDecoMeshTest, ImpactSoundsPauseAndAPropWithoutOneStopsAsking)
{
    StartWorld(NM_Standalone);
    AQPhysicalizedDecoMesh* silent = MakeProp();
    silent->m_isVaporizable = false;
    // At 2000 the impact is far below the damage threshold and can only ask for a sound. No event
    // is set, and that one request clears the flag.
    HardImpact(silent, 2000.0f);
    EXPECT_FALSE(silent->m_canPlaySoundOnImpact);
    silent->m_impact_AudioEvent = NewObject<UQAudioEvent>(GetTransientPackage(), "Play_Clang");
    // 120 frames are two seconds, twice the pause of the loud prop below. Setting an event
    // afterwards does not bring the flag back either.
    for (int32 i = 0; i < 120; ++i) m_world->Tick(LEVELTICK_All, 1.0f / 60.0f);
    EXPECT_FALSE(silent->m_canPlaySoundOnImpact) << "for good";

    AQPhysicalizedDecoMesh* loud = MakeProp();
    loud->m_impact_AudioEvent = NewObject<UQAudioEvent>(GetTransientPackage(), "Play_Clang");
    loud->TryPlayImpactSound();
    EXPECT_FALSE(loud->m_canPlaySoundOnImpact);
    // The pause is one second. 59 frames come to about 0.98 s and must not end it; the longer
    // frame that follows brings the time to 61/60, about 1.02 s, and must.
    for (int32 i = 0; i < 59; ++i) m_world->Tick(LEVELTICK_All, 1.0f / 60.0f);
    EXPECT_FALSE(loud->m_canPlaySoundOnImpact);
    m_world->Tick(LEVELTICK_All, 2.0f / 60.0f);
    EXPECT_TRUE(loud->m_canPlaySoundOnImpact);
}

TEST_F(QPhysicalizedDecoMeshTest, KicksLiftThePropAndOtherShotsAreKeptLow)
{
    StartWorld(NM_Standalone);
    AQPhysicalizedDecoMesh* prop = MakeProp();
    prop->m_kickDamageTypes = {UQDecoTestKick::StaticClass()};
    prop->m_lowKickDamageType = UQDecoTestLowKick::StaticClass();
    struct FCase
    {
        const char* m_name;
        FVector m_shot;
        const UDamageType* m_type;
        FVector m_expected;
    };
    // In the shots that match no kick, a downward height is turned upward and held to 0.2: -1
    // gives 0.2 and -0.1 gives 0.1, while the upward 0.5 stays. The low kick leaves with a height
    // of half its horizontal length.
    const FCase cases[] = {
        {"kick", FVector(3, 4, -1), UQDecoTestKick::StaticClass()->GetDefaultObject<UQDecoTestKick>(), FVector(3, 4, 0.2f).GetSafeNormal()},
        {"low kick", FVector(0, 2, 0), UQDecoTestLowKick::StaticClass()->GetDefaultObject<UQDecoTestLowKick>(), FVector(0, 1, 0.5f).GetSafeNormal()},
        {"shot from above", FVector(1, 0, -1), UQDamageType::StaticClass()->GetDefaultObject<UQDamageType>(), FVector(1, 0, 0.2f).GetSafeNormal()},
        {"shot from below", FVector(1, 0, 0.5f), UQDamageType::StaticClass()->GetDefaultObject<UQDamageType>(), FVector(1, 0, 0.5f).GetSafeNormal()},
        {"grazing shot", FVector(1, 0, -0.1f), UQDamageType::StaticClass()->GetDefaultObject<UQDamageType>(), FVector(1, 0, 0.1f).GetSafeNormal()},
        // an engine damage type is no game damage type: it matches no kick
        {"engine type", FVector(1, 0, -1), UDamageType::StaticClass()->GetDefaultObject<UDamageType>(), FVector(1, 0, 0.2f).GetSafeNormal()},
    };
    // One prop serves all the cases. The results are unit vectors, compared with a small tolerance
    // because normalising rounds.
    for (const FCase& c : cases) EXPECT_TRUE(prop->AdjustImpulseDirection(c.m_shot, c.m_type).Equals(c.m_expected, 1e-5f)) << c.m_name;
}

// Both records carry a destroyed flag of 1, so a prop that took over even part of the state would
// show it. The materials are a separate list and are applied although the bytes are refused.
TEST_F(QPhysicalizedDecoMeshTest, ARecordThatIsNotAWholeStateLeavesThePropAsItWas)
{
    StartWorld();
    AQPhysicalizedDecoMesh* prop = MakeProp();
    UMaterial* paint = NewObject<UMaterial>(prop);
    float notANumber = NAN;
    TArray<uint8> nanHealth = {1, 0, 0, 0, 0, 0, 0, 0};
    // The health takes bytes 4 to 7. This record has the right length and fails on its value,
    // while the other stream, with three bytes, fails on its length.
    std::memcpy(&nanHealth[4], &notANumber, sizeof(float));
    const TArray<TArray<uint8>> streams = {{1, 0, 0}, nanHealth};
    for (const TArray<uint8>& stream : streams)
    {
        FQPPRAInitData data;
        data.m_objectInitData = {paint, prop};  // a non-material is skipped
        data.m_byteInitData = stream;
        prop->InitFromPPRAData(data, 0);
        EXPECT_FALSE(prop->IsDestroyed());
        EXPECT_FLOAT_EQ(prop->GetHealth(), 10.0f);
        EXPECT_EQ(prop->GetStaticMeshComponent()->GetMaterial(0), paint);
        EXPECT_EQ(m_displayed->m_count, 0);
    }
    // One warning for each refused record.
    EXPECT_EQ(m_log.Count("AQPhysicalizedDecoMesh::InitFromPPRAData", "LogQActorPool", ELogVerbosity::Warning), 2);
}
}
