// The sample car driven across the sample map's two ground surfaces by a headless client on a
// dedicated server: it stands on the parking lot's gravel, and the driver's record (PIR_SampleDrive)
// takes it forward onto the crossing's mud. On the driving client each wheel's effect follows the
// ground its physics reports a quarter second late, the wheels audio moves to the ground sounds of
// the surface of highest audio priority, and the engine sound starts with the driver and follows his
// throttle. The dedicated server keeps the same wheel bookkeeping and logs its emitter refusal once
// per wheel. The driver gets in through his interaction sensor and X, as a player does; the main
// audio device, which a client process makes at start, is made by the test.
#include "AkAudio/QAkAudioDevice.h"
#include "Audio/AudioDevice.h"
#include "GameFramework/LocalPlayer.h"
#include "Input/QPlayerInput.h"
#include "Input/QPlayerInputRecord.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "QAkAudioEngineModule.h"
#include "RKGameModule.h"
#include "TestUtilities/InteractionSensorNet.h"
#include "TestUtilities/ProjectInputMappings.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "Components/QPhysicalMaterial.h"
#include "Vehicle/QVehicleEngineAudioObjectComponent.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicle/QVehicleWheel.h"
#include "Vehicle/QVehicleWheelGroundSounds.h"
#include "Vehicle/QVehicleWheelsAudioObjectComponent.h"
#include "Vehicles/BP_SampleVehicle.h"

#include <gtest/gtest.h>

namespace SampleMapVehicleSurfacesNetTest
{
// What one machine's wheel did: when the ground its effect goes by changed, and when the effect did.
struct FWheelTrack
{
    UQPhysicalMaterial* Effective = nullptr;  // the surface the effect goes by (none when too slow)
    float EffectiveSince = 0.0f;
    UQPhysicalMaterial* Shown = nullptr;
    TArray<UQPhysicalMaterial*> ShownHistory;
    TArray<float> SwitchDelays;  // for each change of the effect, how long its surface had held
    float FirstShownAt[2] = {-1.0f, -1.0f};  // when the effect first showed gravel, mud
    TArray<FString> ShownTemplates;          // the particle system of each effect that started
    TArray<const UParticleSystemComponent*> Components;  // every component the wheel used
};

class FVehicleSurfacesTest : public TInteractionSensorNet<FSampleMapNetTest>
{
protected:
    void SetUp() override
    {
        TInteractionSensorNet<FSampleMapNetTest>::SetUp();
        FAudioDeviceManager::CreateMainAudioDevice(FName(QAkAudioEngine::ModuleName));
    }
    void TearDown() override
    {
        TInteractionSensorNet<FSampleMapNetTest>::TearDown();
        FAudioDeviceManager::ShutdownMainAudioDevice();
    }

    ABP_SampleVehicle* ServerVehicle() const
    {
        TArray<ABP_SampleVehicle*> vehicles;
        ServerWorld()->GetActorsOfClass(vehicles);
        return vehicles.Num() == 1 ? vehicles[0] : nullptr;
    }

    // gravel, mud
    UQPhysicalMaterial* Surfaces[2] = {nullptr, nullptr};

    void Follow(const ABP_SampleVehicle& car, TArray<FWheelTrack>& tracks)
    {
        const TArray<UVehicleWheel*>& wheels = car.m_vehicleMovement->Wheels;
        tracks.SetNum(wheels.Num());
        const float now = car.GetWorld()->GetTimeSeconds();
        for (int32 i = 0; i < wheels.Num(); ++i)
        {
            const UQVehicleWheel* wheel = Cast<UQVehicleWheel>(wheels[i]);
            ASSERT_NE(wheel, nullptr);
            FWheelTrack& track = tracks[i];
            UQPhysicalMaterial* effective = car.GetWheelEffectSpeed() > car.m_wheelFXSpeedThreshold ? Cast<UQPhysicalMaterial>(wheel->GetContactSurfaceMaterial()) : nullptr;
            if (effective != track.Effective)
            {
                track.Effective = effective;
                track.EffectiveSince = now;
            }
            if (wheel->m_lastPhysicalMaterial != track.Shown)
            {
                track.Shown = wheel->m_lastPhysicalMaterial;
                track.ShownHistory.Add(track.Shown);
                // the effect took over the surface that held: how long it had held then
                EXPECT_EQ(track.Shown, track.Effective) << "wheel " << i;
                track.SwitchDelays.Add(now - track.EffectiveSince);
                for (int32 kind = 0; kind < 2; ++kind)
                {
                    if (track.Shown == Surfaces[kind] && track.FirstShownAt[kind] < 0.0f) track.FirstShownAt[kind] = now;
                }
                if (track.Shown && wheel->m_particleSystemComponentCurrent && wheel->m_particleSystemComponentCurrent->Template)
                    track.ShownTemplates.Add(wheel->m_particleSystemComponentCurrent->Template->GetName());
            }
            for (const UParticleSystemComponent* component : {wheel->m_particleSystemComponentCurrent, wheel->m_particleSystemComponentPrevious})
            {
                if (component) track.Components.AddUnique(component);
            }
        }
    }

    // The first player stands at the driver's door looking at the car and presses X; his machine's
    // input, with the game's keys, comes back (null when something on the way failed).
    UQPlayerInput* EnterAsDriver(ABP_SampleVehicle* vehicle)
    {
        OwnPlayer(0)->SetPlayer(NewObject<ULocalPlayer>());
        UQPlayerInput* input = Cast<UQPlayerInput>(OwnPlayer(0)->PlayerInput);
        if (!input || !AddProjectInputMappings(*input)) return nullptr;
        const FVector middle = vehicle->GetActorLocation() + FVector(0.0f, 0.0f, 80.0f);
        PlacePlayer(0, vehicle->GetActorLocation() - vehicle->GetActorRightVector() * 190.0f, FRotator::ZeroRotator);
        SetView(0, (middle - ClientEye(0)).Rotation());
        TickFrames(3);
        if (Search(0) != SeenBy(0, vehicle)->GetInteractionComponent()) return nullptr;
        ClientSensor(0)->InteractKeyPressed_X();
        TickFrames(5);
        ClientSensor(0)->InteractKeyReleased_X();
        TickFrames(10);
        return input;
    }

    // The calls of that kind on the game object, by name, in order.
    static TArray<FString> Calls(const char* kind, AkGameObjectID object)
    {
        TArray<FString> names;
        for (const FQAkSoundEngineCall& call : QAkAudioDevice::Get()->GetSoundEngine().GetCalls())
        {
            if (call.Kind == kind && call.GameObject == object) names.Add(call.Name);
        }
        return names;
    }
};
}
using SampleMapVehicleSurfacesNetTest::FVehicleSurfacesTest;
using SampleMapVehicleSurfacesNetTest::FWheelTrack;

TEST_F(FVehicleSurfacesTest, ADriverTakesTheCarFromGravelOntoMudAndItsWheelsEffectsGroundSoundsAndEngineFollow)
{
    ASSERT_NE(QAkAudioDevice::Get(), nullptr);
    StartPlayers(1);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    ABP_SampleVehicle* copy = SeenBy(0, vehicle);
    ASSERT_NE(copy, nullptr);
    UQPhysicalMaterial* gravel = LoadObject<UQPhysicalMaterial>(nullptr, "/Game/Physics/PM_SampleGravel.PM_SampleGravel");
    UQPhysicalMaterial* mud = LoadObject<UQPhysicalMaterial>(nullptr, "/Game/Physics/PM_SampleMud.PM_SampleMud");
    ASSERT_TRUE(gravel && mud);
    Surfaces[0] = gravel;
    Surfaces[1] = mud;
    EXPECT_GT(mud->m_audioPriority, gravel->m_audioPriority);

    // the engine is silent until a driver gets in
    ASSERT_NE(copy->m_engineAudio, nullptr);
    EXPECT_FALSE(copy->m_engineAudio->m_engineIsRunning);
    const AkGameObjectID engineObject = copy->m_engineAudio->GetGameObjectId();
    const AkGameObjectID wheelsObject = copy->m_wheelsAudio->GetGameObjectId();
    EXPECT_NE(engineObject, AK_INVALID_GAME_OBJECT);
    EXPECT_NE(wheelsObject, AK_INVALID_GAME_OBJECT);

    UQPlayerInput* input = EnterAsDriver(vehicle);
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(ServerPlayer(0)->GetPawn(), vehicle);
    EXPECT_TRUE(copy->m_engineAudio->m_engineIsRunning);
    EXPECT_FALSE(vehicle->m_engineAudio->m_engineIsRunning) << "no audio device on the dedicated server";
    AdvanceSeconds(0.6f);

    UQPlayerInputRecord* record = LoadObject<UQPlayerInputRecord>(nullptr, "/Game/PlayerInputRecords/PIR_SampleDrive.PIR_SampleDrive");
    ASSERT_NE(record, nullptr);
    input->StartPlayback(record);
    TArray<FWheelTrack> clientTracks, serverTracks;
    float largestRPMParameter = 0.0f;
    TArray<FString> groundSounds;  // the client's wheels audio's ground sounds, as they changed
    float largestHeightGap = 0.0f;  // between the client's copy and the server's car
    const int32 frames = static_cast<int32>(5.0f / FrameSeconds);
    for (int32 frame = 0; frame < frames; ++frame)
    {
        Tick();
        Follow(*copy, clientTracks);
        Follow(*vehicle, serverTracks);
        largestRPMParameter = FMath::Max(largestRPMParameter, copy->m_engineAudio->m_currentRPM * 100.0f);
        largestHeightGap = FMath::Max(largestHeightGap, FMath::Abs(copy->GetActorLocation().Z - vehicle->GetActorLocation().Z));
        const UQVehicleWheelGroundSounds* sounds = copy->m_wheelsAudio->m_groundSounds;
        const FString soundsName = sounds ? sounds->GetName() : FString("None");
        if (groundSounds.IsEmpty() || groundSounds.Last() != soundsName) groundSounds.Add(soundsName);
    }
    EXPECT_FALSE(input->IsPlayingBack());
    // the received body states put the copy's chassis at its bone, so it rides on its wheels as the server's does
    EXPECT_LT(largestHeightGap, 10.0f);

    // Each wheel's effect took over a surface a quarter second after its physics first reported it
    // there (the readings come a frame after the wheel's own tick, so within two frames). The front
    // wheels lift off now and then while the car speeds up, and a wait cut short starts over, so only
    // the rear wheels are sure to show the gravel before the mud. At the end the handbrake stops the
    // car below the effect speed and the effect goes. Two components serve every change.
    const float latest = UQVehicleWheel::SurfaceSwitchDelay + 2.0f * FrameSeconds + 0.001f;
    auto expectEffects = [&](const TArray<FWheelTrack>& tracks, const char* machine) {
        ASSERT_EQ(tracks.Num(), 4) << machine;
        for (int32 i = 0; i < 4; ++i)
        {
            const FWheelTrack& track = tracks[i];
            for (float delay : track.SwitchDelays)
            {
                EXPECT_GE(delay, UQVehicleWheel::SurfaceSwitchDelay - 0.001f) << machine << " wheel " << i;
                EXPECT_LE(delay, latest) << machine << " wheel " << i;
            }
            EXPECT_GT(track.FirstShownAt[1], 0.0f) << machine << " wheel " << i << ": the mud's effect showed";
            ASSERT_FALSE(track.ShownHistory.IsEmpty()) << machine << " wheel " << i;
            EXPECT_EQ(track.ShownHistory.Last(), nullptr) << machine << " wheel " << i << ": the stopped car shows none";
            if (i >= 2)
            {
                EXPECT_GT(track.FirstShownAt[0], 0.0f) << machine << " wheel " << i;
                EXPECT_LT(track.FirstShownAt[0], track.FirstShownAt[1]) << machine << " wheel " << i << ": gravel before mud";
            }
        }
        for (int32 front : {0, 1})
        {
            for (int32 rear : {2, 3}) EXPECT_LT(tracks[front].FirstShownAt[1], tracks[rear].FirstShownAt[1]) << machine << ": " << front << " before " << rear;
        }
    };
    expectEffects(clientTracks, "client");
    expectEffects(serverTracks, "server");
    for (int32 i = 0; i < 4; ++i)
    {
        const FWheelTrack& track = clientTracks[i];
        EXPECT_NE(track.ShownTemplates.Find(FString("P_SampleWheelMud")), INDEX_NONE) << "wheel " << i;
        if (i >= 2)
        {
            ASSERT_FALSE(track.ShownTemplates.IsEmpty()) << "wheel " << i;
            EXPECT_EQ(track.ShownTemplates[0], FString("P_SampleWheelGravel")) << "wheel " << i;
            EXPECT_EQ(track.Components.Num(), 2) << "wheel " << i;
        }
        // a front wheel that never held the gravel long enough needed only one
        EXPECT_GE(track.Components.Num(), 1) << "wheel " << i;
        EXPECT_LE(track.Components.Num(), 2) << "wheel " << i;
        EXPECT_TRUE(serverTracks[i].Components.IsEmpty()) << "server wheel " << i;
    }

    // the ground sounds: the gravel's loop first, then the mud's as soon as one wheel is on it (the higher priority)
    const TArray<FString> wheelsPosts = Calls("PostEvent", wheelsObject);
    const int32 gravelBegin = wheelsPosts.Find(FString("SampleCar_Wheels_Gravel_DriveBegin"));
    const int32 gravelEnd = wheelsPosts.Find(FString("SampleCar_Wheels_Gravel_DriveEnd"));
    const int32 mudBegin = wheelsPosts.Find(FString("SampleCar_Wheels_Mud_DriveBegin"));
    EXPECT_NE(gravelBegin, INDEX_NONE);
    EXPECT_LT(gravelBegin, gravelEnd);
    EXPECT_LT(gravelEnd, mudBegin);
    ASSERT_GE(groundSounds.Num(), 2) << "the wheels audio took the gravel's and then the mud's sounds";
    const int32 gravelSounds = groundSounds.Find(FString("WGS_SampleGravel"));
    EXPECT_NE(gravelSounds, INDEX_NONE);
    EXPECT_LT(gravelSounds, groundSounds.Find(FString("WGS_SampleMud")));
    EXPECT_FALSE(Calls("SetRTPCValue", wheelsObject).IsEmpty()) << "the wheels send the speed";

    // the engine: started, loaded by the throttle, its RPM parameter rising while driving
    const TArray<FString> enginePosts = Calls("PostEvent", engineObject);
    ASSERT_FALSE(enginePosts.IsEmpty());
    EXPECT_EQ(enginePosts[0], FString("SampleCar_Engine_Start"));
    EXPECT_NE(enginePosts.Find(FString("SampleCar_Engine_LoadOn")), INDEX_NONE);
    EXPECT_NE(enginePosts.Find(FString("SampleCar_Engine_LoadOff")), INDEX_NONE) << "the record lets go of the throttle";
    float largestSentRPM = 0.0f;
    for (const FQAkSoundEngineCall& call : QAkAudioDevice::Get()->GetSoundEngine().GetCalls())
    {
        if (call.Kind == "SetRTPCValue" && call.GameObject == engineObject && call.Name == "SampleCar_Engine_RPM") largestSentRPM = FMath::Max(largestSentRPM, call.Number);
    }
    EXPECT_GT(largestSentRPM, 10.0f);
    EXPECT_NEAR(largestSentRPM, largestRPMParameter, 0.5f);

    // the dedicated server made no emitter and said so once per wheel
    for (UVehicleWheel* wheel : vehicle->m_vehicleMovement->Wheels)
    {
        EXPECT_EQ(m_log.Count(*FString::Printf("for %s  wheel: %s", *vehicle->GetName(), *wheel->GetName()), "LogQVehicle", ELogVerbosity::Warning), 1)
            << *wheel->GetName();
    }
    EXPECT_EQ(m_log.Count("Unable to spawn wheel particles", "LogQVehicle", ELogVerbosity::Warning), 4);

    // the driver gets out: the engine sound stops with him
    vehicle->LeaveVehicle(vehicle->GetDriver());
    TickFrames(10);
    EXPECT_FALSE(copy->m_engineAudio->m_engineIsRunning);
    EXPECT_EQ(Calls("PostEvent", engineObject).Last(), FString("SampleCar_Engine_Stop"));
}

// The reverse key's bound function called on the driver's machine stands in for his holding S; the car
// reverses under its physics on the server and on his machine, where both sounds' parameters are
// negative.
TEST_F(FVehicleSurfacesTest, ReversingTheCarSendsANegativeVelocityAndEngineSpeed)
{
    ASSERT_NE(QAkAudioDevice::Get(), nullptr);
    StartPlayers(1);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    ABP_SampleVehicle* copy = SeenBy(0, vehicle);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(EnterAsDriver(vehicle), nullptr);
    ASSERT_EQ(OwnPlayer(0)->GetPawn(), copy);
    // past the wheels audio's quiet start
    AdvanceSeconds(UQVehicleWheelsAudioObjectComponent::QuietAfterSpawn);
    const AkGameObjectID wheelsObject = copy->m_wheelsAudio->GetGameObjectId();
    const AkGameObjectID engineObject = copy->m_engineAudio->GetGameObjectId();
    const int32 callsBefore = QAkAudioDevice::Get()->GetSoundEngine().GetCalls().Num();

    const FVector start = vehicle->GetActorLocation();
    copy->OnMoveBackwardPressed();
    AdvanceSeconds(2.5f);
    EXPECT_LT(vehicle->m_vehicleMovement->GetForwardSpeed(), -100.0f) << "the server's car reverses";
    const float clientSpeed = copy->m_vehicleMovement->GetForwardSpeed();
    EXPECT_LT(clientSpeed, -100.0f) << "and so does the driver's copy";
    EXPECT_LT(FVector::DotProduct(vehicle->GetActorLocation() - start, vehicle->GetActorForwardVector()), -100.0f);

    float lastVelocity = 0.0f, lastRPM = 0.0f;
    int32 velocityCalls = 0, positiveVelocities = 0;
    bool rolledBack = false;
    TArray<FString> enginePosts;
    const TArray<FQAkSoundEngineCall>& calls = QAkAudioDevice::Get()->GetSoundEngine().GetCalls();
    for (int32 i = callsBefore; i < calls.Num(); ++i)
    {
        const FQAkSoundEngineCall& call = calls[i];
        if (call.Kind == "SetRTPCValue" && call.GameObject == wheelsObject && call.Name == "SampleCar_Wheels_Velocity")
        {
            lastVelocity = call.Number;
            ++velocityCalls;
            rolledBack = rolledBack || call.Number < -100.0f;
            if (rolledBack && call.Number > 0.0f) ++positiveVelocities;
        }
        if (call.Kind == "SetRTPCValue" && call.GameObject == engineObject && call.Name == "SampleCar_Engine_RPM") lastRPM = call.Number;
        if (call.Kind == "PostEvent" && call.GameObject == engineObject) enginePosts.Add(call.Name);
    }
    EXPECT_GT(velocityCalls, 30) << "a velocity every frame";
    EXPECT_LT(lastVelocity, -100.0f);
    EXPECT_EQ(positiveVelocities, 0) << "never positive once the car rolls backwards";
    EXPECT_LT(lastRPM, 0.0f) << "the engine speed is negative in reverse";
    EXPECT_NE(enginePosts.Find(FString("SampleCar_Engine_LoadOnReverse")), INDEX_NONE);
    EXPECT_EQ(enginePosts.Find(FString("SampleCar_Engine_LoadOn")), INDEX_NONE);
}

// The forward and reverse keys' bound functions called on the driver's machine stand in for his
// pressing W and then S. Rolling forward on the gravel each wheel shows its effect; backing up, the
// forward speed falls below the effect speed and the effect goes a quarter second later, on his
// machine and in the server's bookkeeping alike.
TEST_F(FVehicleSurfacesTest, BackingUpEndsEachWheelsEffectAQuarterSecondAfterTheCarSlowsBelowItsSpeed)
{
    StartPlayers(1);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    ABP_SampleVehicle* copy = SeenBy(0, vehicle);
    ASSERT_NE(copy, nullptr);
    Surfaces[0] = LoadObject<UQPhysicalMaterial>(nullptr, "/Game/Physics/PM_SampleGravel.PM_SampleGravel");
    Surfaces[1] = LoadObject<UQPhysicalMaterial>(nullptr, "/Game/Physics/PM_SampleMud.PM_SampleMud");
    ASSERT_NE(EnterAsDriver(vehicle), nullptr);
    ASSERT_EQ(OwnPlayer(0)->GetPawn(), copy);

    TArray<FWheelTrack> clientTracks, serverTracks;
    auto run = [&](float seconds) {
        for (int32 frame = 0; frame < static_cast<int32>(seconds / FrameSeconds); ++frame)
        {
            Tick();
            Follow(*copy, clientTracks);
            Follow(*vehicle, serverTracks);
        }
    };
    copy->OnMoveForwardPressed();
    run(0.6f);
    copy->OnMoveForwardReleased();
    copy->OnMoveBackwardPressed();
    run(3.0f);
    ASSERT_LT(copy->m_vehicleMovement->GetForwardSpeed(), -100.0f) << "backing up";

    const float latest = UQVehicleWheel::SurfaceSwitchDelay + 2.0f * FrameSeconds + 0.001f;
    for (const TArray<FWheelTrack>* tracks : {&clientTracks, &serverTracks})
    {
        const char* machine = tracks == &clientTracks ? "client" : "server";
        ASSERT_EQ(tracks->Num(), 4) << machine;
        for (int32 i = 0; i < 4; ++i)
        {
            const FWheelTrack& track = (*tracks)[i];
            ASSERT_GE(track.ShownHistory.Num(), 2) << machine << " wheel " << i;
            EXPECT_EQ(track.ShownHistory[0], Surfaces[0]) << machine << " wheel " << i << ": the gravel's effect while rolling forward";
            EXPECT_EQ(track.ShownHistory.Last(), nullptr) << machine << " wheel " << i << ": none while backing up";
            for (float delay : track.SwitchDelays)
            {
                EXPECT_GE(delay, UQVehicleWheel::SurfaceSwitchDelay - 0.001f) << machine << " wheel " << i;
                EXPECT_LE(delay, latest) << machine << " wheel " << i;
            }
            EXPECT_EQ(Cast<UQVehicleWheel>((tracks == &clientTracks ? copy : vehicle)->m_vehicleMovement->Wheels[i])->GetContactSurfaceMaterial(),
                      Surfaces[0])
                << machine << " wheel " << i << ": still on the gravel";
        }
    }
}
