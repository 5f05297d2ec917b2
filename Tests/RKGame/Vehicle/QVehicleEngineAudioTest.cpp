// The engine sound of a vehicle, read from the record of the silent sound engine: start and stop,
// load on and off by throttle, gear shifts announced by markers (cruise instead of shift when its
// conditions hold), idle, the RPM parameter, the in-air load, and markers sent from the sound
// engine's own thread while the game ticks. The movement's engine speed and gear are set by hand
// (the vehicle has no physics here) and TakeSeat stands in for a driver getting in.
#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "Assets/QAudioParameter.h"
#include "Audio/AudioDevice.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/Package.h"
#include "Engine/World.h"
#include "Pawn/QPawnPlayer.h"
#include "QAkAudioEngineModule.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleEngineAudioObjectComponent.h"
#include "Vehicle/QVehicleMovementComponent.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

// The engine speed and gear as the test says.
class UQTestEngineAudioMovement : public UQVehicleMovementComponent
{
    DECLARE_CLASS(UQTestEngineAudioMovement, UQVehicleMovementComponent)

public:
    using Super::Super;
    // Drive calls this just before a frame, so the tick that follows works with these values. The
    // speed is divided by MaxEngineRPM, and a negative gear turns the result negative; gear 0
    // counts as forward.
    void SetEngine(float rpm, int32 gear)
    {
        m_engineRPM = rpm;
        m_targetGear = gear;
    }
};
IMPLEMENT_CLASS(UQTestEngineAudioMovement, "/Script/RKGameTests", CLASS_None)

class AQTestEngineAudioVehicle : public AQVehicle
{
    DECLARE_CLASS(AQTestEngineAudioVehicle, AQVehicle)

public:
    // The movement class has to be swapped in the initializer handed to Super, because the base
    // constructor is what builds that subobject. The name must match the one the base uses, or
    // Movement() would find a different class and return null, which Drive does not check.
    explicit AQTestEngineAudioVehicle(const FObjectInitializer& init)
        : Super(init.SetDefaultSubobjectClass<UQTestEngineAudioMovement>(FName("MovementComp")))
    {
        m_engineAudio = CreateDefaultSubobject<UQVehicleEngineAudioObjectComponent>("EngineAudio");
        m_engineAudio->SetupAttachment(VehicleMesh);
        // The seat has no step-out places, since no test here leaves the vehicle. It must exist
        // before Spawn calls TakeSeat with QVS_Driver.
        SetupSeat(QVS_Driver, {}, false, false);
    }
    UQTestEngineAudioMovement* Movement() const { return Cast<UQTestEngineAudioMovement>(m_vehicleMovement); }
    UQVehicleEngineAudioObjectComponent* m_engineAudio = nullptr;
};
IMPLEMENT_CLASS(AQTestEngineAudioVehicle, "/Script/RKGameTests", CLASS_None)

namespace QVehicleEngineAudioTest
{
UQAudioEvent* Event(const char* name)
{
    UPackage* package = CreatePackage(nullptr, "/Game/Tests/EngineAudio");
    // Looks the name up before creating, so the table tests, which spawn a new vehicle per case,
    // get the same object back for the same name. The name is also what Posted and LastPlaying
    // compare against the record.
    UQAudioEvent* event = FindObject<UQAudioEvent>(package, name);
    if (!event) event = NewObject<UQAudioEvent>(package, UQAudioEvent::StaticClass(), FName(name), RF_Public | RF_Standalone);
    return event;
}

class QVehicleEngineAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device comes before the world, because the engine component registers with the sound
        // engine while Spawn creates the vehicle. The assertion ends the set-up early if the
        // silent engine did not become the main device.
        FAudioDeviceManager::CreateMainAudioDevice(FName(QAkAudioEngine::ModuleName));
        ASSERT_NE(QAkAudioDevice::Get(), nullptr);
    }
    void TearDown() override
    {
        // The world goes first, so that the vehicle's component is torn down while the device
        // still exists. The table tests also call this by hand: on their first pass there is no
        // world yet and this block is skipped, and later passes follow it with SetUp and Spawn,
        // which puts a new world in the pointer.
        if (m_world)
        {
            m_world->DestroyWorld();
            CollectGarbage();
        }
        FAudioDeviceManager::ShutdownMainAudioDevice();
    }
    // A client's world (the device answers there) or a dedicated server's, the vehicle with all
    // events set, MaxEngineRPM 5000, and a driver in its seat.
    AQTestEngineAudioVehicle* Spawn(ENetMode mode = NM_Client, bool bDriver = true)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/VehicleEngineAudio");
        // The net mode is set before play begins and before the vehicle spawns, because
        // registration with the sound engine depends on it: a dedicated server's component must
        // stay unregistered.
        m_world->SetNetMode(mode);
        m_world->BeginPlay();
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_vehicle = m_world->SpawnActor<AQTestEngineAudioVehicle>(AQTestEngineAudioVehicle::StaticClass(), FVector::ZeroVector,
                                                                  FRotator::ZeroRotator, params);
        UQVehicleEngineAudioObjectComponent* engine = m_vehicle->m_engineAudio;
        // The events are assigned after the spawn, so they are in place for StartEngine but not
        // during registration. m_engineCruiseAudioEvent is left out on purpose of the defaults:
        // without it a marker posts Engine_Shift, and the cruise table sets it per case.
        engine->m_engineStartAudioEvent = Event("Engine_Start");
        engine->m_engineStopAudioEvent = Event("Engine_Stop");
        engine->m_engineShiftAudioEvent = Event("Engine_Shift");
        engine->m_engineLoadOnAudioEvent = Event("Engine_LoadOn");
        engine->m_engineLoadOffAudioEvent = Event("Engine_LoadOff");
        engine->m_engineLoadOnReverseAudioEvent = Event("Engine_LoadOnReverse");
        engine->m_engineLoadOffReverseAudioEvent = Event("Engine_LoadOffReverse");
        engine->m_engineLoadOnInAirAudioEvent = Event("Engine_LoadOnInAir");
        engine->m_engineBecomeIdleAudioEvent = Event("Engine_Idle");
        UPackage* package = CreatePackage(nullptr, "/Game/Tests/EngineAudio");
        engine->m_engineRPMAudioParameter = NewObject<UQAudioParameter>(package, UQAudioParameter::StaticClass(), FName("Engine_RPM"));
        // The round maximum keeps the expected numbers simple: an engine speed of 2500 becomes 0.5
        // and is sent as 50, while 500 becomes 0.1, the highest value that still counts as idle.
        m_vehicle->m_vehicleMovement->MaxEngineRPM = 5000.0f;
        if (bDriver)
        {
            // The driver matters to the results, not just to the scene: without one, even full
            // throttle starts no forward load.
            AQPawnPlayer* driver = m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(0, 0, 500), FRotator::ZeroRotator, params);
            EXPECT_TRUE(m_vehicle->TakeSeat(driver, QVS_Driver));
        }
        return m_vehicle;
    }
    UQVehicleEngineAudioObjectComponent* Engine() const { return m_vehicle->m_engineAudio; }
    FQAkSoundEngine& Sound() const { return QAkAudioDevice::Get()->GetSoundEngine(); }
    void Tick(int32 frames = 1)
    {
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, 1.0f / 30.0f);
    }
    // Throttle and engine, then one frame.
    void Drive(float throttle, float rpm = 2500.0f, int32 gear = 1)
    {
        // Input, speed and gear are written before the tick, so one call gives exactly one frame
        // with these values. The defaults are 2500 in gear 1, which is 0.5 and so well above idle;
        // a frame without throttle then posts no idle event.
        m_vehicle->m_vehicleMovement->RawThrottleInput = throttle;
        m_vehicle->Movement()->SetEngine(rpm, gear);
        Tick();
    }
    // The events posted on the engine's game object since the last call, in order.
    TArray<FString> Posted()
    {
        TArray<FString> names;
        const TArray<FQAkSoundEngineCall>& calls = Sound().GetCalls();
        // Reading starts where the last call stopped. Parameter updates and calls for other game
        // objects are passed over, but the cursor still moves beyond them, so a later call does
        // not see them either.
        for (int32 i = m_seen; i < calls.Num(); ++i)
        {
            if (calls[i].Kind == "PostEvent" && calls[i].GameObject == Engine()->GetGameObjectId()) names.Add(calls[i].Name);
        }
        m_seen = calls.Num();
        return names;
    }
    // The playing id of the last post of that event (its marker callback).
    AkPlayingID LastPlaying(const char* event) const
    {
        // The record is searched backwards in effect, as the latest post counts: after a landing,
        // for example, Engine_LoadOn has been posted twice and the newer id is returned. An event
        // that was not posted gives the invalid id.
        const FQAkSoundEngineCall* call = Sound().FindLastCall("PostEvent", event);
        return call ? call->PlayingId : AK_INVALID_PLAYING_ID;
    }
    void StartRunning()
    {
        // Brings the engine to a known state for the other tests: running, no throttle, at 500 of
        // 5000, which is idle. The closing Posted() drops Engine_Start from what the test reads
        // next. A failed assertion here leaves this helper but does not end the calling test.
        Engine()->StartEngine();
        ASSERT_TRUE(Engine()->m_engineIsRunning);
        Drive(0.0f, 500.0f);
        Posted();
    }

    UWorld* m_world = nullptr;
    AQTestEngineAudioVehicle* m_vehicle = nullptr;
    // Index of the first call in the sound engine's record that Posted has not read yet. It
    // belongs to one device's record, so a test that replaces the device sets it back to 0.
    int32 m_seen = 0;
};
using Names = TArray<FString>;

TEST_F(QVehicleEngineAudioTest, RegistrationLinksTheVehicleAndStartAndStopPostTheirEvents)
{
    Spawn();
    EXPECT_EQ(m_vehicle->m_engineAudioObject, Engine());
    EXPECT_TRUE(Engine()->IsRegisteredWithSoundEngine());
    // Full throttle with a driver would start a load on a running engine, so the empty list shows
    // that the engine must be started first.
    Drive(1.0f);
    EXPECT_EQ(Posted(), Names()) << "silent until started";

    Engine()->StartEngine();
    EXPECT_TRUE(Engine()->m_engineIsRunning);
    EXPECT_TRUE(Engine()->m_engineIsIdle);
    EXPECT_TRUE(Engine()->IsActive());
    Engine()->StartEngine();
    EXPECT_EQ(Posted(), Names({"Engine_Start"})) << "a running engine does not start twice";

    Engine()->StopEngine();
    EXPECT_FALSE(Engine()->m_engineIsRunning);
    EXPECT_FALSE(Engine()->IsActive());
    Engine()->StopEngine();
    EXPECT_EQ(Posted(), Names({"Engine_Stop"}));

    // a stop event that fails to post leaves the engine marked running
    Engine()->StartEngine();
    // With no stop event there is nothing to post, and the running flag is cleared after a
    // successful post, so it stays set here.
    Engine()->m_engineStopAudioEvent = nullptr;
    Engine()->StopEngine();
    EXPECT_TRUE(Engine()->m_engineIsRunning);

    // Unregistering must also clear the vehicle's pointer to the component, which registration had
    // set.
    m_vehicle->m_engineAudio->UnregisterComponent();
    EXPECT_EQ(m_vehicle->m_engineAudioObject, nullptr);
}

TEST_F(QVehicleEngineAudioTest, ForwardLoadStartsAboveATenthOfThrottleOnlyWithADriver)
{
    struct FCase
    {
        float Throttle;
        bool bDriver;
        bool bLoad;
    };
    // The limit is exclusive on both sides: 0.1 and -0.1 start nothing, 0.11 does. The third case
    // has full throttle but an empty seat.
    for (const FCase& c : {FCase{0.1f, true, false}, FCase{0.11f, true, true}, FCase{1.0f, false, false}, FCase{-0.1f, true, false}})
    {
        SCOPED_TRACE(testing::Message() << "throttle " << c.Throttle << " driver " << c.bDriver);
        // Each case gets its own device, world and vehicle, so flags and posts from one case
        // cannot reach the next.
        TearDown();
        SetUp();
        m_seen = 0;
        Spawn(NM_Client, c.bDriver);
        StartRunning();
        Drive(c.Throttle);
        EXPECT_EQ(Engine()->m_engineHasForwardLoad, c.bLoad);
        EXPECT_FALSE(Engine()->m_engineHasReverseLoad);
        EXPECT_EQ(Posted(), c.bLoad ? Names({"Engine_LoadOn"}) : Names());
        // Gear shifts are driven by markers that come back through this callback; a load-on posted
        // without it would play but could not announce a shift.
        if (c.bLoad) EXPECT_TRUE(Sound().HasMarkerCallback(LastPlaying("Engine_LoadOn"))) << "load-on carries the marker callback";
    }
}

TEST_F(QVehicleEngineAudioTest, FullForwardToFullReverseInOneFrameEndsTheLoadFirstThenStartsReverse)
{
    Spawn();
    StartRunning();
    Drive(1.0f);
    EXPECT_EQ(Posted(), Names({"Engine_LoadOn"}));
    // Both changes fall in a single frame. The forward load is handled first, so its end is posted
    // before the reverse load starts, and the two flags are not left set together.
    Drive(-1.0f, 2500.0f, -1);
    EXPECT_EQ(Posted(), Names({"Engine_LoadOff", "Engine_LoadOnReverse"}));
    EXPECT_FALSE(Engine()->m_engineHasForwardLoad);
    EXPECT_TRUE(Engine()->m_engineHasReverseLoad);
    // 2500 in gear -1 reads as -0.5, which is below the idle maximum of 0.1, so the end of the
    // reverse load and idle come in the same frame.
    Drive(0.0f, 2500.0f, -1);
    // reverse RPM is negative: idle at once whatever the speed
    EXPECT_EQ(Posted(), Names({"Engine_LoadOffReverse", "Engine_Idle"}));
    EXPECT_TRUE(Engine()->m_engineIsIdle);
}

TEST_F(QVehicleEngineAudioTest, TheRPMParameterIsTheNormalisedSpeedTimesAHundredNegativeInReverse)
{
    Spawn();
    StartRunning();
    // The -999 lies outside the range of -100 to 100 used here, so it cannot be mistaken for one
    // of the expected values.
    const auto rpm = [this]() { return Sound().GetRTPCValue("Engine_RPM", Engine()->GetGameObjectId(), -999.0f); };
    Drive(0.0f, 2500.0f, 2);
    EXPECT_FLOAT_EQ(Engine()->m_currentRPM, 0.5f);
    EXPECT_FLOAT_EQ(rpm(), 50.0f);
    // The sign of the speed itself is dropped: 4000 / 5000 is 0.8, times 100 is 80, and gear -1
    // makes it -80. The last step shows that gear 0 keeps the value positive.
    Drive(0.0f, -4000.0f, -1);
    EXPECT_FLOAT_EQ(rpm(), -80.0f) << "the magnitude of the engine speed, signed by the gear";
    Drive(0.0f, 5000.0f, 0);
    EXPECT_FLOAT_EQ(rpm(), 100.0f);
}

TEST_F(QVehicleEngineAudioTest, InForwardGearsIdleWaitsForTheSpeedToFallToTheIdleMaximum)
{
    Spawn();
    StartRunning();
    // 3000 of 5000 is 0.6. StartEngine had set the idle flag, and it has to be cleared by driving
    // before idle can be announced again. Releasing the throttle at 0.6 ends the load but does not
    // yet make the engine idle.
    Drive(1.0f, 3000.0f);
    Drive(0.0f, 3000.0f);
    EXPECT_EQ(Posted(), Names({"Engine_LoadOn", "Engine_LoadOff"}));
    EXPECT_FALSE(Engine()->m_engineIsIdle);
    Drive(0.0f, 550.0f);  // 0.11
    EXPECT_EQ(Posted(), Names());
    Drive(0.0f, 500.0f);  // 0.1: at the maximum counts
    EXPECT_EQ(Posted(), Names({"Engine_Idle"}));
    Drive(0.0f, 400.0f);
    EXPECT_EQ(Posted(), Names()) << "announced once";
}

TEST_F(QVehicleEngineAudioTest, EachMarkerIsAShiftAndCruisePostsInsteadWhenItsConditionsHold)
{
    struct FCase
    {
        const char* Name;
        bool bCruiseEvent;
        int32 MinShifts;
        float MinRPM;
        float MinVelocity;
        Names Expected;  // for three markers
    };
    // The count includes the marker being handled: with a minimum of two, the first marker makes
    // it 1 and shifts, the second makes it 2 and cruises. Reaching a minimum is enough, since a
    // minimum speed of 0 is met by a vehicle standing still. Drive runs at 0.5, which misses the
    // 0.6 case.
    const FCase cases[] = {
        {"no cruise event", false, 0, 0.0f, 0.0f, {"Engine_Shift", "Engine_Shift", "Engine_Shift"}},
        {"defaults: always cruise", true, 0, 0.0f, 0.0f, {"Engine_Cruise", "Engine_Cruise", "Engine_Cruise"}},
        {"two shifts first", true, 2, 0.0f, 0.0f, {"Engine_Shift", "Engine_Cruise", "Engine_Cruise"}},
        {"rpm above 0.5 needed", true, 0, 0.6f, 0.0f, {"Engine_Shift", "Engine_Shift", "Engine_Shift"}},
        {"standing still is too slow", true, 0, 0.0f, 1.0f, {"Engine_Shift", "Engine_Shift", "Engine_Shift"}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        m_seen = 0;
        Spawn();
        Engine()->m_engineCruiseAudioEvent = c.bCruiseEvent ? Event("Engine_Cruise") : nullptr;
        Engine()->m_engineCruiseMinShiftCount = c.MinShifts;
        Engine()->m_engineCruiseMinRPM = c.MinRPM;
        Engine()->m_engineCruiseMinVelocity = c.MinVelocity;
        StartRunning();
        Drive(1.0f);
        EXPECT_EQ(Posted(), Names({"Engine_LoadOn"}));
        const AkPlayingID loadOn = LastPlaying("Engine_LoadOn");
        Names shifts;
        for (int32 i = 0; i < 3; ++i)
        {
            // A marker just leaves a pending signal; the post follows in the next frame. Sending
            // one and then driving one frame keeps the three markers from merging into a single
            // signal.
            ASSERT_TRUE(Sound().SendMarkerCallback(loadOn, AK_Marker, "Shift"));
            Drive(1.0f);
            shifts.Append(Posted());
        }
        EXPECT_EQ(shifts, c.Expected);
        EXPECT_EQ(Engine()->GetShiftCount(), 3);
        Drive(0.0f);
        EXPECT_EQ(Engine()->GetShiftCount(), 0) << "the end of the forward load resets the count";
    }
}

TEST_F(QVehicleEngineAudioTest, AMarkerDuringReverseWaitsForTheNextForwardLoadAndOtherCallbacksAreIgnored)
{
    Spawn();
    StartRunning();
    // A reverse load-on carries the marker callback too, which is what lets this test leave a
    // shift pending while no forward load exists.
    Drive(-1.0f, 2000.0f, -1);
    const AkPlayingID reverse = LastPlaying("Engine_LoadOnReverse");
    FLogCapture log;
    ASSERT_TRUE(Sound().SendMarkerCallback(reverse, AK_EndOfEvent));
    EXPECT_FALSE(Engine()->HasPendingShift());
    EXPECT_TRUE(log.Contains("is not a marker; ignored", "LogQVehicle", ELogVerbosity::Warning));

    ASSERT_TRUE(Sound().SendMarkerCallback(reverse, AK_Marker));
    Drive(-1.0f, 2000.0f, -1);
    EXPECT_TRUE(Engine()->HasPendingShift()) << "consumed only under forward load";
    Posted();
    // The frame that starts the load does not consume the marker, so Engine_Shift is missing from
    // its posts and appears one frame later.
    Drive(1.0f);  // load starts this frame
    EXPECT_EQ(Posted(), Names({"Engine_LoadOn", "Engine_LoadOffReverse"})) << "forward is handled before reverse";
    Drive(1.0f);  // and the waiting marker counts in the next
    EXPECT_EQ(Posted(), Names({"Engine_Shift"}));
    EXPECT_EQ(Engine()->GetShiftCount(), 1);
}

TEST_F(QVehicleEngineAudioTest, TakingOffUnderLoadPostsTheInAirLoadWithoutLoadOffAndLandingTheGroundLoad)
{
    Spawn();
    StartRunning();
    Drive(1.0f);
    ASSERT_TRUE(Sound().SendMarkerCallback(LastPlaying("Engine_LoadOn"), AK_Marker));
    Drive(1.0f);
    EXPECT_EQ(Posted(), Names({"Engine_LoadOn", "Engine_Shift"}));
    // The shift event carries the marker callback as well, so one shift can announce the next.
    // This marker is left pending so that the take-off has something to drop.
    ASSERT_TRUE(Sound().SendMarkerCallback(LastPlaying("Engine_Shift"), AK_Marker));
    Engine()->m_isInAir = true;
    Drive(1.0f);
    EXPECT_EQ(Posted(), Names({"Engine_LoadOnInAir"}));
    EXPECT_EQ(Engine()->GetShiftCount(), 0);
    EXPECT_FALSE(Engine()->HasPendingShift()) << "a take-off drops a waiting marker";
    // Landing under throttle counts as a new ground load, so Engine_LoadOn is posted again, with
    // no event in between to end the in-air load.
    Engine()->m_isInAir = false;
    Drive(1.0f);
    EXPECT_EQ(Posted(), Names({"Engine_LoadOn"}));
    Engine()->m_isInAir = true;
    Drive(-1.0f, 1000.0f, -1);
    EXPECT_EQ(Posted(), Names({"Engine_LoadOnInAir"})) << "reverse in the air too, and no load-off";
}

TEST_F(QVehicleEngineAudioTest, OnADedicatedServerNothingRegistersStartsOrPosts)
{
    Spawn(NM_DedicatedServer);
    // SetUp creates the device for this test too, so there is a record to compare. The number
    // taken after the spawn must not change, which covers calls of every kind and not just posts.
    const int32 before = Sound().GetCalls().Num();
    EXPECT_FALSE(Engine()->IsRegisteredWithSoundEngine());
    Engine()->StartEngine();
    EXPECT_FALSE(Engine()->m_engineIsRunning);
    Engine()->m_engineIsRunning = true;  // even forced on, the frame stops at the device check
    Drive(1.0f);
    // Ticked directly as well, so the result does not depend on whether the world ticks a
    // component that was not activated.
    Engine()->TickComponent(1.0f / 30.0f, LEVELTICK_All, nullptr);
    EXPECT_FALSE(Engine()->m_engineHasForwardLoad);
    EXPECT_EQ(Sound().GetCalls().Num(), before);
}

// The sound engine's thread sends 10,000 markers while the game thread ticks; each waits until the
// previous one was consumed, so every marker must be counted, and the flags beside the signal stay.
TEST_F(QVehicleEngineAudioTest, TenThousandMarkersFromTheSoundEnginesThreadDuringTicksLoseNoneAndTearNoFlag)
{
    Spawn();
    Engine()->m_engineRPMAudioParameter = nullptr;  // keeps the record to the posts
    StartRunning();
    Drive(1.0f, 3000.0f);
    ASSERT_TRUE(Engine()->m_engineHasForwardLoad);
    constexpr int32 markers = 10000;
    UQVehicleEngineAudioObjectComponent* engine = Engine();
    std::atomic<bool> done{false};
    std::atomic<bool> abandon{false};
    // The callback runs on the sender's thread after a marker and holds it until a tick has
    // consumed the signal, so two markers cannot share one. After marker 10,000 has been consumed
    // it sets done, which ends the loop below.
    std::thread sender = Sound().SendMarkersFromOwnThread(LastPlaying("Engine_LoadOn"), markers, "Shift", [engine, &done, &abandon](int32 sent) {
        while (engine->HasPendingShift() && !abandon.load()) std::this_thread::yield();
        if (sent == markers) done.store(true);
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done.load() && std::chrono::steady_clock::now() < giveUp)
    {
        engine->TickComponent(1.0f / 30.0f, LEVELTICK_All, nullptr);
        EXPECT_TRUE(engine->m_engineHasForwardLoad);
        EXPECT_FALSE(engine->m_engineHasReverseLoad);
        EXPECT_FALSE(engine->m_engineIsIdle);
        // Stops at the first failure, since the loop may run for thousands of frames and would
        // repeat the same message.
        if (::testing::Test::HasFailure()) break;
    }
    // Must come before the join. If the loop ended early, no further tick consumes the pending
    // marker, and the sender would wait in its callback without end.
    abandon.store(true);
    sender.join();
    EXPECT_TRUE(done.load());
    // In a complete run the last marker is already consumed, so this frame must add nothing to the
    // count. A single Engine_LoadOn shows that the load flag was not lost and set again on the
    // way.
    engine->TickComponent(1.0f / 30.0f, LEVELTICK_All, nullptr);
    EXPECT_EQ(engine->GetShiftCount(), markers);
    EXPECT_EQ(Sound().CountCalls("PostEvent", "Engine_Shift"), markers);
    EXPECT_EQ(Sound().CountCalls("PostEvent", "Engine_LoadOn"), 1);
    EXPECT_TRUE(engine->m_engineIsRunning);
}
}  // namespace QVehicleEngineAudioTest
