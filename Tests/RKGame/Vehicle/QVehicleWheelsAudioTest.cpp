// The wheels' rolling sound of a vehicle ticked in a standalone client world, read from the record of
// the silent sound engine: quiet for 2 s, a driving loop per ground, skid and slip with their
// thresholds, parameters and repeats, surface changes (priority, while skidding, other objects in
// the cell), leaving every surface, and a dedicated server posting nothing. The wheels' contact
// surfaces and slips are set by hand: they stand in for the physics' ground readings.
#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "Assets/QAudioParameter.h"
#include "Audio/AudioDevice.h"
#include "Components/QPhysicalMaterial.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreUObject/Package.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "PhysContact/QPhysContactData.h"
#include "PhysContact/QPhysContactManager.h"
#include "QAkAudioEngineModule.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleEngineAudioObjectComponent.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicle/QVehicleWheel.h"
#include "Vehicle/QVehicleWheelGroundSounds.h"
#include "Vehicle/QVehicleWheelsAudioObjectComponent.h"

#include <gtest/gtest.h>

// Drives a vehicle's wheels audio with scripted ground contacts and checks which calls reach the
// sound engine. Start spawns a two-wheeled test vehicle into a world whose contact manager pairs
// each test material with a sound object. A test then sets surfaces with On and slips with Slips,
// ticks frames of fixed length and reads the record through Posted and LastParameter. Start has to
// come first, because these helpers go through the vehicle it spawns. Posted keeps a cursor in the
// record, so its result depends on when it was last called. The wheel's contact type name must
// equal the one Start gives the manager.
class UQTestAudioWheel : public UQVehicleWheel
{
    DECLARE_CLASS(UQTestAudioWheel, UQVehicleWheel)

public:
    explicit UQTestAudioWheel(const FObjectInitializer& init) : Super(init) { m_contactType = FName("VehicleWheel"); }
};
IMPLEMENT_CLASS(UQTestAudioWheel, "/Script/RKGameTests", CLASS_None)

// Two wheels, the wheels audio and the engine audio.
class AQTestWheelsAudioVehicle : public AQVehicle
{
    DECLARE_CLASS(AQTestWheelsAudioVehicle, AQVehicle)

public:
    // Each bone adds one wheel setup and one additional setup, so the two arrays grow together and
    // the same index means the same wheel in both: FL_Wheel first, then FR_Wheel.
    explicit AQTestWheelsAudioVehicle(const FObjectInitializer& init) : Super(init)
    {
        for (const char* bone : {"FL_Wheel", "FR_Wheel"})
        {
            FWheelSetup setup;
            setup.WheelClass = UQTestAudioWheel::StaticClass();
            setup.BoneName = FName(bone);
            m_vehicleMovement->WheelSetups.Add(setup);
            m_vehicleMovement->m_additionalWheelSetups.Add(FQAdditionalWheelSetup());
        }
        m_wheelsAudio = CreateDefaultSubobject<UQVehicleWheelsAudioObjectComponent>("WheelsAudio");
        m_wheelsAudio->SetupAttachment(VehicleMesh);
        m_engineAudio = CreateDefaultSubobject<UQVehicleEngineAudioObjectComponent>("EngineAudio");
        m_engineAudio->SetupAttachment(VehicleMesh);
    }
    // Null while the movement component has no wheel i yet, or when that wheel is of another
    // class. Only the upper bound is checked, so i must not be negative.
    UQVehicleWheel* Wheel(int32 i) const { return i < m_vehicleMovement->Wheels.Num() ? Cast<UQVehicleWheel>(m_vehicleMovement->Wheels[i]) : nullptr; }
    UQVehicleWheelsAudioObjectComponent* m_wheelsAudio = nullptr;
    UQVehicleEngineAudioObjectComponent* m_engineAudio = nullptr;
};
IMPLEMENT_CLASS(AQTestWheelsAudioVehicle, "/Script/RKGameTests", CLASS_None)

namespace QVehicleWheelsAudioTest
{
// Built on first use and shared by all later worlds. It is rooted because the static pointer alone
// would not keep it alive through the CollectGarbage in TearDown. The wheel bones carry the names
// used in the wheel setups and hang on bone 0, bodyJNT, 80 units to either side.
USkeletalMesh* Chassis()
{
    static USkeletalMesh* mesh = [] {
        USkeletalMesh* made = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName("SK_TestWheelsAudioChassis"));
        made->AddToRoot();
        made->RefSkeleton.AddBone(FName("bodyJNT"), INDEX_NONE, FTransform::Identity);
        made->RefSkeleton.AddBone(FName("FL_Wheel"), 0, FTransform(FVector(130, -80, -40)));
        made->RefSkeleton.AddBone(FName("FR_Wheel"), 0, FTransform(FVector(130, 80, -40)));
        return made;
    }();
    return mesh;
}

// Looks the event up by name before making one, so a second Start gets the object that already
// exists instead of making another under the same name. The name is also what the tests compare
// with the sound engine's record.
UQAudioEvent* Event(const FString& name)
{
    UPackage* package = CreatePackage(nullptr, "/Game/Tests/WheelsAudio");
    UQAudioEvent* event = FindObject<UQAudioEvent>(package, *name);
    if (!event) event = NewObject<UQAudioEvent>(package, UQAudioEvent::StaticClass(), FName(*name), RF_Public | RF_Standalone);
    return event;
}

// Ground sounds whose events are "<ground>_DriveBegin", "<ground>_SkidEnd" and so on.
UQVehicleWheelGroundSounds* Ground(const FString& ground)
{
    auto* sounds = NewObject<UQVehicleWheelGroundSounds>(GetTransientPackage(), UQVehicleWheelGroundSounds::StaticClass(), FName(*("GS_" + ground)));
    sounds->m_eventDriveBegin = Event(ground + "_DriveBegin");
    sounds->m_eventDriveEnd = Event(ground + "_DriveEnd");
    sounds->m_eventSkidBegin = Event(ground + "_SkidBegin");
    sounds->m_eventSkidRepeat = Event(ground + "_SkidRepeat");
    sounds->m_eventSkidEnd = Event(ground + "_SkidEnd");
    sounds->m_eventSlipBegin = Event(ground + "_SlipBegin");
    sounds->m_eventSlipRepeat = Event(ground + "_SlipRepeat");
    sounds->m_eventSlipEnd = Event(ground + "_SlipEnd");
    return sounds;
}

// Twenty frames make a second, which turns times into frame counts: a quiet time of 2 s is 40
// frames, and WakeUp ticks one more, 41.
constexpr float Frame = 0.05f;

// Holds the world, the vehicle and the materials of one run. SetUp makes only the sound device;
// the world waits for Start, because the test chooses its net mode there.
class QVehicleWheelsAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FAudioDeviceManager::CreateMainAudioDevice(FName(QAkAudioEngine::ModuleName));
        // Sound() uses this device without a null check. A fatal failure in SetUp keeps gtest from
        // running the test body.
        ASSERT_NE(QAkAudioDevice::Get(), nullptr);
    }
    void TearDown() override
    {
        // The world goes first, while the sound device its components post to still exists.
        // m_world is null when the threshold test has already torn down its last case, and then
        // there is nothing to destroy.
        if (m_world)
        {
            m_world->DestroyWorld();
            CollectGarbage();
        }
        FAudioDeviceManager::ShutdownMainAudioDevice();
    }
    // Dirt (priority 0) and mud (priority 5) have ground sounds; rock has an event in its sound cell.
    void Start(ENetMode mode = NM_Client)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/WheelsAudio");
        m_world->SetNetMode(mode);
        m_world->BeginPlay();
        UPackage* package = GetTransientPackage();
        m_dirt = NewObject<UQPhysicalMaterial>(package, UQPhysicalMaterial::StaticClass(), FName("PM_TestAudioDirt"));
        m_mud = NewObject<UQPhysicalMaterial>(package, UQPhysicalMaterial::StaticClass(), FName("PM_TestAudioMud"));
        m_mud->m_audioPriority = 5;
        m_rock = NewObject<UQPhysicalMaterial>(package, UQPhysicalMaterial::StaticClass(), FName("PM_TestAudioRock"));
        m_dirtSounds = Ground("Dirt");
        m_mudSounds = Ground("Mud");
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPhysContactManager* manager =
            m_world->SpawnActor<AQPhysContactManager>(AQPhysContactManager::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        manager->m_physContactData = NewObject<UQPhysContactData>(manager, UQPhysContactData::StaticClass());
        FQPhysContactTypeData& wheels = manager->m_physContactData->m_contactTypes.Emplace_GetRef();
        wheels.m_contactTypeName = FName("VehicleWheel");
        // The pairs hold UObject pointers because the cells carry two kinds of sound: ground
        // sounds for dirt and mud, a plain audio event for rock.
        const std::pair<UQPhysicalMaterial*, UObject*> cells[] = {{m_dirt, m_dirtSounds}, {m_mud, m_mudSounds}, {m_rock, Event("Rock_Hit")}};
        for (const auto& [material, sound] : cells)
        {
            FQPhysContactFX& cell = wheels.m_effects.Emplace_GetRef();
            cell.m_physicalMaterial = material;
            cell.m_sound = sound;
        }

        // Set only now, so the manager above was spawned in one step while the vehicle stops
        // before construction finishes. That gap is needed to give it the mesh whose bones the
        // wheel setups name.
        params.bDeferConstruction = true;
        const FTransform at(FVector(0, 0, 60));
        m_vehicle = Cast<AQTestWheelsAudioVehicle>(m_world->SpawnActor(AQTestWheelsAudioVehicle::StaticClass(), &at, params));
        m_vehicle->VehicleMesh->SetSkeletalMesh(Chassis());
        m_vehicle->FinishSpawning(at);
        UPackage* assets = CreatePackage(nullptr, "/Game/Tests/WheelsAudio");
        // LastParameter searches by these names, so they have to match the strings the tests pass
        // to it.
        Audio()->m_vehicleVelocityAudioParameter = NewObject<UQAudioParameter>(assets, UQAudioParameter::StaticClass(), FName("Wheels_Velocity"));
        Audio()->m_skidAudioParameter = NewObject<UQAudioParameter>(assets, UQAudioParameter::StaticClass(), FName("Wheels_Skid"));
        Audio()->m_slipAudioParameter = NewObject<UQAudioParameter>(assets, UQAudioParameter::StaticClass(), FName("Wheels_Slip"));
        // This frame already counts towards the quiet time. Asking for wheel 1 covers wheel 0 as
        // well, and On uses both without a null check.
        Tick(1);
        ASSERT_NE(m_vehicle->Wheel(1), nullptr);
    }
    UQVehicleWheelsAudioObjectComponent* Audio() const { return m_vehicle->m_wheelsAudio; }
    FQAkSoundEngine& Sound() const { return QAkAudioDevice::Get()->GetSoundEngine(); }
    void Tick(int32 frames)
    {
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, Frame);
    }
    // Past the quiet time after registration.
    void WakeUp() { Tick(FMath::CeilToInt(UQVehicleWheelsAudioObjectComponent::QuietAfterSpawn / Frame) + 1); }
    // Null stands for a wheel that touches nothing.
    void On(UPhysicalMaterial* front, UPhysicalMaterial* right)
    {
        m_vehicle->Wheel(0)->SetContactSurfaceMaterial(front);
        m_vehicle->Wheel(1)->SetContactSurfaceMaterial(right);
    }
    // Changes one wheel only; the other keeps the slips it had.
    void Slips(float longSlip, float latSlip, int32 wheel = 0)
    {
        m_vehicle->Wheel(wheel)->LongSlip = longSlip;
        m_vehicle->Wheel(wheel)->LatSlip = latSlip;
    }
    // The events posted on the wheels' game object since the last call, in order.
    TArray<FString> Posted()
    {
        TArray<FString> names;
        const TArray<FQAkSoundEngineCall>& calls = Sound().GetCalls();
        // Starts at the cursor, which afterwards moves to the end of the whole record, past calls
        // of other kinds and other objects too. So an event is reported once, and a test can call
        // Posted and ignore the result to drop everything before the step it checks.
        for (int32 i = m_seen; i < calls.Num(); ++i)
        {
            if (calls[i].Kind == "PostEvent" && calls[i].GameObject == Audio()->GetGameObjectId()) names.Add(calls[i].Name);
        }
        m_seen = calls.Num();
        return names;
    }
    // The last value set on the wheels' game object for the parameter, or none.
    const FQAkSoundEngineCall* LastParameter(const char* name) const
    {
        const TArray<FQAkSoundEngineCall>& calls = Sound().GetCalls();
        // Searches backwards so that the newest value wins, and leaves the cursor of Posted alone.
        // The pointer leads into the sound engine's own array, which grows as frames record calls,
        // so read it before the next tick.
        for (int32 i = calls.Num() - 1; i >= 0; --i)
        {
            if (calls[i].Kind == "SetRTPCValue" && calls[i].Name == name && calls[i].GameObject == Audio()->GetGameObjectId()) return &calls[i];
        }
        return nullptr;
    }

    UWorld* m_world = nullptr;
    AQTestWheelsAudioVehicle* m_vehicle = nullptr;
    UQPhysicalMaterial* m_dirt = nullptr;
    UQPhysicalMaterial* m_mud = nullptr;
    UQPhysicalMaterial* m_rock = nullptr;
    UQVehicleWheelGroundSounds* m_dirtSounds = nullptr;
    UQVehicleWheelGroundSounds* m_mudSounds = nullptr;
    // Index of the first call Posted has not looked at yet. It belongs to the record of the
    // current device and has to return to 0 when the device is replaced.
    int32 m_seen = 0;
};

// Unregistering has to clear both sides: the vehicle's pointer to the component and the
// component's own spawn time.
TEST_F(QVehicleWheelsAudioTest, RegistrationLinksTheVehicleAndUnregistrationUnlinksIt)
{
    Start();
    EXPECT_EQ(m_vehicle->m_wheelsAudioObject, Audio());
    EXPECT_GE(Audio()->m_spawnTime, 0.0f);
    Audio()->UnregisterComponent();
    EXPECT_EQ(m_vehicle->m_wheelsAudioObject, nullptr);
    EXPECT_EQ(Audio()->m_spawnTime, UQVehicleWheelsAudioObjectComponent::NotSpawned);
}

TEST_F(QVehicleWheelsAudioTest, QuietForTwoSecondsThenTheGroundsDrivingLoopStarts)
{
    Start();
    On(m_dirt, m_dirt);
    // Well above the start threshold of 0.3, so only the quiet time can hold the skid and slip
    // events back.
    Slips(0.9f, 0.9f);
    // 38 frames, with the one in Start 39, or 1.95 s: still inside the quiet time. The four ticks
    // further down bring it to 43 frames, or 2.15 s.
    Tick(FMath::FloorToInt(1.9f / Frame));
    EXPECT_TRUE(Posted().IsEmpty());
    EXPECT_EQ(LastParameter("Wheels_Velocity"), nullptr);
    EXPECT_FALSE(m_vehicle->m_engineAudio->m_isInAir) << "the in-air state waits too";
    Tick(4);
    const TArray<FString> posted = Posted();
    ASSERT_FALSE(posted.IsEmpty());
    // Only the first event is compared, because the high slips let skid and slip begin right
    // behind the driving loop.
    EXPECT_EQ(posted[0], "Dirt_DriveBegin");
    EXPECT_TRUE(Audio()->m_drivingIsRunning);
    EXPECT_EQ(Audio()->m_groundSounds, m_dirtSounds);
    EXPECT_NE(LastParameter("Wheels_Velocity"), nullptr) << "no physics here: the forward speed is 0";
}

// The skid and slip thresholds with the defaults (start above 0.3, go on down to 0.2 inclusive) and
// with the ground's multipliers.
TEST_F(QVehicleWheelsAudioTest, SkidAndSlipFollowTheirThresholds)
{
    // One row serves skid and slip, as both get the same values. Starting needs more than going on
    // does, so between 0.2 and 0.3 the result depends on whether the sound was already running.
    struct Case
    {
        const char* name;
        float multiplier;  // start and end multiplier of the ground
        float first;       // slip of the first frame
        float then;        // slip of the next frame
        bool runsAfterFirst;
        bool runsAfterThen;
    };
    // With a multiplier of 2 the start moves to 0.6 and the end to 0.4: 0.5 stays silent, 0.7
    // starts and 0.39 ends.
    const Case cases[] = {
        {"0.3 does not start", 1.0f, 0.3f, 0.3f, false, false},
        {"0.31 starts, 0.2 goes on", 1.0f, 0.31f, 0.2f, true, true},
        {"0.31 starts, 0.19 ends", 1.0f, 0.31f, 0.19f, true, false},
        {"negative slips count by size", 1.0f, -0.5f, -0.25f, true, true},
        {"doubled thresholds: 0.5 does not start", 2.0f, 0.5f, 0.5f, false, false},
        {"doubled thresholds: 0.7 starts, 0.39 ends", 2.0f, 0.7f, 0.39f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        m_dirtSounds->m_skidStartValueMultiplier = m_dirtSounds->m_skidEndValueMultiplier = c.multiplier;
        m_dirtSounds->m_slipStartValueMultiplier = m_dirtSounds->m_slipEndValueMultiplier = c.multiplier;
        On(m_dirt, m_dirt);
        // The slips are not set yet, so only the driving loop begins here. The Posted call after
        // it drops Dirt_DriveBegin, and the expected list can begin with the skid.
        WakeUp();
        Posted();
        // skid on the first wheel, slip on the second: the largest of all wheels counts
        Slips(c.first, 0.0f, 0);
        Slips(0.0f, c.first, 1);
        Tick(1);
        EXPECT_EQ(Audio()->m_skidIsRunning, c.runsAfterFirst);
        EXPECT_EQ(Audio()->m_slipIsRunning, c.runsAfterFirst);
        // The measured value is kept even when no sound starts: at 0.3 nothing runs, yet
        // m_currentSkid is 0.3.
        EXPECT_FLOAT_EQ(Audio()->m_currentSkid, FMath::Abs(c.first));
        EXPECT_FLOAT_EQ(Audio()->m_currentSlip, FMath::Abs(c.first));
        Slips(c.then, 0.0f, 0);
        Slips(0.0f, c.then, 1);
        Tick(1);
        EXPECT_EQ(Audio()->m_skidIsRunning, c.runsAfterThen);
        EXPECT_EQ(Audio()->m_slipIsRunning, c.runsAfterThen);
        TArray<FString> expected;
        if (c.runsAfterFirst) expected = {"Dirt_SkidBegin", "Dirt_SlipBegin"};
        // Skid comes before slip among the begins and among the ends. 0.31 then 0.19 gives
        // SkidBegin, SlipBegin, SkidEnd, SlipEnd; 0.31 then 0.2 gives the two begins alone.
        if (c.runsAfterFirst && !c.runsAfterThen) expected.Append({"Dirt_SkidEnd", "Dirt_SlipEnd"});
        EXPECT_EQ(Posted(), expected);
        if (c.runsAfterFirst)
        {
            ASSERT_NE(LastParameter("Wheels_Skid"), nullptr);
            // The frame that ends the skid writes no new value: after 0.31 then 0.19 the last one
            // is still 0.31, while after 0.31 then 0.2 it is 0.2.
            EXPECT_FLOAT_EQ(LastParameter("Wheels_Skid")->Number, c.runsAfterThen ? FMath::Abs(c.then) : FMath::Abs(c.first));
        }
        // Gives the next case a fresh world and device within the same test. The pointer is
        // cleared because gtest calls TearDown once more at the end and the world must not be
        // destroyed twice. The cursor is reset because it counted the calls of the device that was
        // shut down.
        TearDown();
        SetUp();
        m_world = nullptr;
        m_seen = 0;
    }
}

TEST_F(QVehicleWheelsAudioTest, SkidRepeatsOneIntervalAfterItsStartAndNotWithoutATime)
{
    Start();
    On(m_dirt, m_dirt);
    WakeUp();
    Posted();
    Slips(0.8f, 0.0f);
    Tick(1);
    EXPECT_EQ(Posted(), TArray<FString>({"Dirt_SkidBegin"}));
    // 14 frames, or 0.70 s after the begin. The two ticks that follow reach 0.80 s, so the first
    // repeat has to fall between the two.
    Tick(FMath::FloorToInt(0.7f / Frame));
    EXPECT_TRUE(Posted().IsEmpty()) << "0.7 s after the start";
    Tick(2);
    EXPECT_EQ(Posted(), TArray<FString>({"Dirt_SkidRepeat"}));
    // 16 frames, or 0.8 s, hold one interval of about 0.75 s but not two, so exactly one more
    // repeat is due.
    Tick(FMath::CeilToInt(0.75f / Frame) + 1);
    EXPECT_EQ(Posted(), TArray<FString>({"Dirt_SkidRepeat"}));

    // A repeat time of 0 turns the repeats off; it does not mean one in every frame. The skid is
    // still running through these 40 frames, which are 2 s and long enough for two intervals of
    // 0.75 s.
    m_dirtSounds->m_eventSkidRepeatTime = 0.0f;
    Tick(40);
    EXPECT_TRUE(Posted().IsEmpty());
}

TEST_F(QVehicleWheelsAudioTest, TheSurfaceOfHighestPriorityDecidesEvenOnOneWheel)
{
    Start();
    // Mud is on the second wheel, so simply taking the first wheel's surface would fail here. No
    // dirt event is expected at all, because mud is already chosen when the sounds wake up.
    On(m_dirt, m_mud);
    WakeUp();
    EXPECT_EQ(Audio()->m_groundSounds, m_mudSounds);
    EXPECT_EQ(Audio()->m_lastPhysicalMaterial, m_mud);
    EXPECT_EQ(Posted(), TArray<FString>({"Mud_DriveBegin"}));
}

TEST_F(QVehicleWheelsAudioTest, ASurfaceChangeWhileSkiddingMovesAllSoundsToTheNewGroundInOneFrame)
{
    Start();
    On(m_dirt, m_dirt);
    WakeUp();
    Slips(0.8f, 0.5f);
    Tick(1);
    Posted();
    On(m_dirt, m_mud);
    Tick(1);
    // The old ground ends completely before the new one begins, both in the order drive, skid,
    // slip. The slips of 0.8 and 0.5 are above the start threshold of 0.3, so skid and slip can
    // begin again in the same frame.
    const TArray<FString> expected = {"Dirt_DriveEnd", "Dirt_SkidEnd", "Dirt_SlipEnd", "Mud_DriveBegin", "Mud_SkidBegin", "Mud_SlipBegin"};
    EXPECT_EQ(Posted(), expected);
    EXPECT_TRUE(Audio()->m_skidIsRunning);
    EXPECT_TRUE(Audio()->m_slipIsRunning);
}

TEST_F(QVehicleWheelsAudioTest, AnotherObjectInTheSoundCellIsIgnoredAndAskedForAgain)
{
    Start();
    On(m_dirt, m_dirt);
    WakeUp();
    Posted();
    // A lookup that yields no ground sounds must leave both the running sounds and the remembered
    // material alone. If rock were remembered, the surface would count as unchanged in the next
    // frame and its cell would not be asked again.
    On(m_rock, m_rock);
    Tick(3);
    EXPECT_TRUE(Posted().IsEmpty());
    EXPECT_EQ(Audio()->m_groundSounds, m_dirtSounds) << "the dirt loop goes on";
    EXPECT_EQ(Audio()->m_lastPhysicalMaterial, m_dirt) << "so the lookup repeats";
}

TEST_F(QVehicleWheelsAudioTest, LeavingEverySurfaceEndsAllSoundsAndPutsTheEngineInTheAir)
{
    Start();
    On(m_dirt, m_dirt);
    WakeUp();
    Slips(0.8f, 0.8f);
    Tick(1);
    Posted();
    // Unlike rock, which is a surface without ground sounds, no material at all stops everything.
    // The remembered material is cleared too, so the same dirt counts as a change when the wheels
    // touch it again.
    On(nullptr, nullptr);
    Tick(1);
    EXPECT_EQ(Posted(), TArray<FString>({"Dirt_DriveEnd", "Dirt_SkidEnd", "Dirt_SlipEnd"}));
    EXPECT_TRUE(m_vehicle->m_engineAudio->m_isInAir);
    EXPECT_EQ(Audio()->m_groundSounds, nullptr);
    EXPECT_EQ(Audio()->m_lastPhysicalMaterial, nullptr);
    On(m_dirt, m_dirt);
    Tick(1);
    EXPECT_FALSE(m_vehicle->m_engineAudio->m_isInAir);
    // the slips are still high, so skid and slip start again on the ground
    EXPECT_EQ(Posted(), TArray<FString>({"Dirt_DriveBegin", "Dirt_SkidBegin", "Dirt_SlipBegin"}));
}

TEST_F(QVehicleWheelsAudioTest, AKinematicVehicleUsesNoSurface)
{
    Start();
    On(m_dirt, m_dirt);
    // Set before WakeUp, so no frame after the quiet time runs with the old state. The dirt is
    // then ignored, yet the engine is not put in the air, which sets this case apart from leaving
    // every surface.
    m_vehicle->m_simStateParams.m_currentSimulationState = false;  // stands in for the kinematic state
    WakeUp();
    EXPECT_TRUE(Posted().IsEmpty());
    EXPECT_FALSE(m_vehicle->m_engineAudio->m_isInAir);
}

TEST_F(QVehicleWheelsAudioTest, OnADedicatedServerNothingIsPosted)
{
    Start(NM_DedicatedServer);
    On(m_dirt, m_dirt);
    Slips(0.9f, 0.9f);
    WakeUp();
    // With WakeUp this makes about 3 s, so the quiet time cannot be the reason for the silence.
    Tick(20);
    int32 wheelsCalls = 0;
    // Reads the record directly instead of through Posted, so that posts and parameter values on
    // every game object count, not just those of the wheels.
    for (const FQAkSoundEngineCall& call : Sound().GetCalls())
    {
        if (call.Kind == "PostEvent" || call.Kind == "SetRTPCValue") ++wheelsCalls;
    }
    EXPECT_EQ(wheelsCalls, 0);
    EXPECT_FALSE(Audio()->m_drivingIsRunning);
    EXPECT_FALSE(Audio()->m_skidIsRunning);
    // without a sound-engine game object the component does not even tick
    EXPECT_EQ(Audio()->m_lastPhysicalMaterial, nullptr);
}
} // namespace QVehicleWheelsAudioTest
