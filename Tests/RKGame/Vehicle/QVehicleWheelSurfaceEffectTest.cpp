// Wheel surface effects of a vehicle ticked in a standalone world: a new surface takes over after a
// quarter second, a short visit changes nothing, two components are reused in turn, slowing or
// reversing stops the effect, and a dedicated server keeps the bookkeeping and says once per wheel
// that it spawns no emitters. The wheel's contact surface is set by hand (it stands in for the
// physics' ground reading), and a set component velocity stands in for driving.
#include "Components/QPhysicalMaterial.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "PhysContact/QPhysContactData.h"
#include "PhysContact/QPhysContactManager.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicle/QVehicleWheel.h"

#include <gtest/gtest.h>

// Drives the surface effects of a single wheel by setting its contact material and the mesh
// velocity by hand, then ticking the world in fixed steps. Start builds a world with a contact
// manager that maps dirt to dust and mud to splash, and spawns a vehicle whose wheel looks up its
// effects there by contact type. The tests then change surface or speed, tick to just before and
// just after the quarter second wait, and read the wheel's current and previous particle
// components. Start must run before any other helper, since these use the world and vehicle it
// makes.
class UQTestDustWheel : public UQVehicleWheel
{
    DECLARE_CLASS(UQTestDustWheel, UQVehicleWheel)

public:
    // This name must equal the contact type that Start puts into the manager's data; otherwise the
    // wheel finds no effects for any surface.
    explicit UQTestDustWheel(const FObjectInitializer& init) : Super(init) { m_contactType = FName("VehicleWheel"); }
};
IMPLEMENT_CLASS(UQTestDustWheel, "/Script/RKGameTests", CLASS_None)

// One wheel on the bone "FL_Wheel", its effects on "FL_FX".
class AQTestSurfaceVehicle : public AQVehicle
{
    DECLARE_CLASS(AQTestSurfaceVehicle, AQVehicle)

public:
    explicit AQTestSurfaceVehicle(const FObjectInitializer& init) : Super(init)
    {
        // The wheel setup and the additional setup belong together by index, so both arrays get
        // their entry 0 here.
        FWheelSetup setup;
        setup.WheelClass = UQTestDustWheel::StaticClass();
        setup.BoneName = FName("FL_Wheel");
        m_vehicleMovement->WheelSetups.Add(setup);
        FQAdditionalWheelSetup extra;
        extra.m_particleEffectBoneName = FName("FL_FX");
        m_vehicleMovement->m_additionalWheelSetups.Add(extra);
    }
    // Null until the movement component has made its wheels, which is why Start ticks once before
    // using it.
    UQVehicleWheel* Wheel() const { return m_vehicleMovement->Wheels.IsEmpty() ? nullptr : Cast<UQVehicleWheel>(m_vehicleMovement->Wheels[0]); }
};
IMPLEMENT_CLASS(AQTestSurfaceVehicle, "/Script/RKGameTests", CLASS_None)

namespace QVehicleWheelSurfaceEffectTest
{
USkeletalMesh* Chassis()
{
    static USkeletalMesh* mesh = [] {
        USkeletalMesh* made = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName("SK_TestSurfaceChassis"));
        made->AddToRoot();
        made->RefSkeleton.AddBone(FName("bodyJNT"), INDEX_NONE, FTransform::Identity);
        made->RefSkeleton.AddBone(FName("FL_Wheel"), 0, FTransform(FVector(130, -80, -40)));
        // The parent index 1 is the wheel bone added just before, so the effect bone sits exactly
        // at the wheel.
        made->RefSkeleton.AddBone(FName("FL_FX"), 1, FTransform::Identity);
        return made;
    }();
    return mesh;
}

class QVehicleWheelSurfaceEffectTest : public ::testing::Test
{
protected:
    void Start(ENetMode mode)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/WheelSurfaces");
        // Set before play begins and before anything spawns, so the manager and the vehicle see
        // this net mode from the start.
        m_world->SetNetMode(mode);
        m_world->BeginPlay();
        UPackage* package = GetTransientPackage();
        // These objects are not rooted and may go with the collection in TearDown, so every Start
        // makes new ones.
        m_dirt = NewObject<UQPhysicalMaterial>(package, UQPhysicalMaterial::StaticClass(), FName("PM_TestDirt"));
        m_mud = NewObject<UQPhysicalMaterial>(package, UQPhysicalMaterial::StaticClass(), FName("PM_TestMud"));
        // A plain engine material, not a UQPhysicalMaterial, and absent from the effect table
        // below.
        m_plain = NewObject<UPhysicalMaterial>(package, UPhysicalMaterial::StaticClass(), FName("PM_TestPlain"));
        m_dust = NewObject<UParticleSystem>(package, UParticleSystem::StaticClass(), FName("PS_TestDust"));
        m_splash = NewObject<UParticleSystem>(package, UParticleSystem::StaticClass(), FName("PS_TestSplash"));
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPhysContactManager* manager =
            m_world->SpawnActor<AQPhysContactManager>(AQPhysContactManager::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        manager->m_physContactData = NewObject<UQPhysContactData>(manager, UQPhysContactData::StaticClass());
        FQPhysContactTypeData& wheels = manager->m_physContactData->m_contactTypes.Emplace_GetRef();
        wheels.m_contactTypeName = FName("VehicleWheel");
        FQPhysContactFX& dirt = wheels.m_effects.Emplace_GetRef();
        dirt.m_physicalMaterial = m_dirt;
        dirt.m_particles = m_dust;
        FQPhysContactFX& mud = wheels.m_effects.Emplace_GetRef();
        mud.m_physicalMaterial = m_mud;
        mud.m_particles = m_splash;

        // Reuses the manager's spawn parameters, now deferred, so the mesh with the wheel and
        // effect bones is set before construction finishes.
        params.bDeferConstruction = true;
        const FTransform at(FVector(0, 0, 60));
        m_vehicle = Cast<AQTestSurfaceVehicle>(m_world->SpawnActor(AQTestSurfaceVehicle::StaticClass(), &at, params));
        m_vehicle->VehicleMesh->SetSkeletalMesh(Chassis());
        m_vehicle->FinishSpawning(at);
        // Zero seconds still runs one frame, in which the wheel object is made.
        Tick(0.0f);
        ASSERT_NE(m_vehicle->Wheel(), nullptr);
        // Set last, because it writes to the vehicle's mesh; 500 is fast enough for effects to
        // show.
        SetSpeed(500.0f);
    }
    void TearDown() override
    {
        // Does nothing if Start never ran. This also lets a test call it before its first Start,
        // as the loop over the stopping cases does.
        if (!m_world) return;
        m_world->DestroyWorld();
        CollectGarbage();
    }
    // The vehicle spawns unrotated, so X is its forward direction and a negative value means
    // reversing.
    void SetSpeed(float forward) { m_vehicle->VehicleMesh->ComponentVelocity = FVector(forward, 0, 0); }
    void On(UPhysicalMaterial* surface) { m_vehicle->Wheel()->SetContactSurfaceMaterial(surface); }
    // Ticks the world in frames of 0.05 s for about that long (the first frame on a surface starts its wait).
    void Tick(float seconds)
    {
        // 0.2 s gives 4 frames and 0.35 s gives 7. As the first frame starts the wait, these end
        // 0.15 s and 0.30 s into it, on either side of the 0.25 s limit and clear of rounding.
        const int32 frames = FMath::Max(1, FMath::RoundToInt(seconds / 0.05f));
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, 0.05f);
    }
    UParticleSystemComponent* Current() const { return m_vehicle->Wheel()->m_particleSystemComponentCurrent; }
    UParticleSystemComponent* Previous() const { return m_vehicle->Wheel()->m_particleSystemComponentPrevious; }
    // A stopped component keeps its template, so it must also be active to count as showing.
    UParticleSystem* Showing() const { return Current() && Current()->IsActive() ? Current()->Template : nullptr; }
    // Counts active and stopped components alike, which reveals a leak when surfaces alternate.
    int32 ParticleComponents() const
    {
        int32 count = 0;
        for (UActorComponent* component : m_vehicle->GetComponents()) count += Cast<UParticleSystemComponent>(component) ? 1 : 0;
        return count;
    }

    UWorld* m_world = nullptr;
    AQTestSurfaceVehicle* m_vehicle = nullptr;
    UQPhysicalMaterial* m_dirt = nullptr;
    UQPhysicalMaterial* m_mud = nullptr;
    UPhysicalMaterial* m_plain = nullptr;
    UParticleSystem* m_dust = nullptr;
    UParticleSystem* m_splash = nullptr;
    // Captures from the fixture's construction on, so messages logged during Start are included.
    FLogCapture m_log;
};
}  // namespace QVehicleWheelSurfaceEffectTest
using namespace QVehicleWheelSurfaceEffectTest;

TEST_F(QVehicleWheelSurfaceEffectTest, ANewSurfaceShowsItsEffectOnlyAfterAQuarterSecondAtTheEffectBone)
{
    Start(NM_Client);
    On(m_dirt);
    Tick(0.2f);
    EXPECT_EQ(Current(), nullptr);
    // Together with the 4 frames before this makes 7, so the wait is over.
    Tick(0.15f);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Showing(), m_dust);
    EXPECT_EQ(Current()->GetAttachParent(), m_vehicle->VehicleMesh);
    EXPECT_EQ(Current()->GetAttachSocketName(), FName("FL_FX"));
    EXPECT_FALSE(Current()->bAutoDestroy) << "kept for reuse";
    EXPECT_EQ(m_vehicle->Wheel()->m_lastPhysicalMaterial, m_dirt);
    // The value -1 marks that no change of surface is pending.
    EXPECT_EQ(m_vehicle->Wheel()->m_nextPhysicalMaterialTime, -1.0f);
}

TEST_F(QVehicleWheelSurfaceEffectTest, AShortVisitToAnotherSurfaceChangesNothing)
{
    Start(NM_Client);
    On(m_dirt);
    Tick(0.35f);
    On(m_mud);
    // Four frames start the wait for mud but do not finish it; returning to dirt drops it.
    Tick(0.2f);
    On(m_dirt);
    Tick(0.5f);
    EXPECT_EQ(Showing(), m_dust);
    // A second component was never made, so the short visit did not even start a hidden effect.
    EXPECT_EQ(Previous(), nullptr);
    // back on mud after one frame on dirt: a fresh wait
    On(m_mud);
    Tick(0.1f);
    On(m_dirt);
    Tick(0.05f);
    On(m_mud);
    // Mud, dirt and mud add up to 2 + 1 + 4 = 7 frames, enough for a wait that ran through. Dust
    // still shows, so the wait began again with the second visit.
    Tick(0.2f);
    EXPECT_EQ(Showing(), m_dust);
    Tick(0.15f);
    EXPECT_EQ(Showing(), m_splash);
}

TEST_F(QVehicleWheelSurfaceEffectTest, SwitchingBackAndForthReusesTwoComponents)
{
    Start(NM_Client);
    TArray<UParticleSystem*> shown;
    for (UQPhysicalMaterial* surface : {m_dirt, m_mud, m_dirt, m_mud})
    {
        On(surface);
        Tick(0.35f);
        shown.Add(Showing());
        // On the first surface there is no previous component yet, hence the guard.
        if (Previous()) EXPECT_FALSE(Previous()->IsActive()) << "the other one is stopped";
    }
    EXPECT_EQ(shown, TArray<UParticleSystem*>({m_dust, m_splash, m_dust, m_splash}));
    // Four switches with two components: each new effect goes into the one that is stopped.
    EXPECT_EQ(ParticleComponents(), 2);
}

TEST_F(QVehicleWheelSurfaceEffectTest, SlowingReversingOrAPlainMaterialStopTheEffectAQuarterSecondLater)
{
    struct FCase
    {
        const char* Name;
        float Speed;
        bool bPlain;
    };
    // Speed is compared with its sign: -500 stops the effect although its size equals the driving
    // speed.
    for (const FCase& c : {FCase{"below the threshold", 5.0f, false}, FCase{"reversing", -500.0f, false}, FCase{"not a game material", 500.0f, true}})
    {
        SCOPED_TRACE(c.Name);
        // Gives each case a fresh world; gtest's own TearDown call then cleans up after the last
        // one.
        TearDown();
        Start(NM_Client);
        On(m_dirt);
        Tick(0.35f);
        ASSERT_EQ(Showing(), m_dust);
        SetSpeed(c.Speed);
        if (c.bPlain) On(m_plain);
        // Stopping waits just as starting does: 0.15 s into the wait the dust is still active.
        Tick(0.2f);
        EXPECT_EQ(Showing(), m_dust);
        Tick(0.15f);
        EXPECT_EQ(Showing(), nullptr);
        // In the first two cases the wheel still touches dirt, yet the remembered material is
        // cleared, so speed decides along with the surface.
        EXPECT_EQ(m_vehicle->Wheel()->m_lastPhysicalMaterial, nullptr);
        EXPECT_EQ(ParticleComponents(), 1) << "nothing new starts";
    }
}

TEST_F(QVehicleWheelSurfaceEffectTest, ADedicatedServerKeepsTheBookkeepingAndLogsTheRefusalOncePerWheel)
{
    Start(NM_DedicatedServer);
    for (UQPhysicalMaterial* surface : {m_dirt, m_mud, m_dirt, m_mud})
    {
        On(surface);
        Tick(0.35f);
        // The material is remembered even though no effect could be spawned, so the same surface
        // is not taken as new in each frame.
        EXPECT_EQ(m_vehicle->Wheel()->m_lastPhysicalMaterial, surface);
    }
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(ParticleComponents(), 0);
    EXPECT_EQ(m_log.Count("Unable to spawn wheel particles PS_TestDust for", "LogQVehicle", ELogVerbosity::Warning), 1);
    // Without the effect's name the count also covers the splash, so moving on to mud added no
    // second warning.
    EXPECT_EQ(m_log.Count("Unable to spawn wheel particles", "LogQVehicle"), 1);
    // The engine's own refusal also appears once for four surface changes, so the wheel stopped
    // asking after the first attempt.
    EXPECT_EQ(m_log.Count("trying to spawn emitter on server with template", nullptr, ELogVerbosity::Warning), 1);
}
