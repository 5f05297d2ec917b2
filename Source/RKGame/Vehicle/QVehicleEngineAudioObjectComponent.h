// UQVehicleEngineAudioObjectComponent: a vehicle's engine sound. Once started it sends the signed,
// normalised engine speed as a parameter every frame and posts events as the driver puts load on the
// engine forward or in reverse, takes it off, lets it fall to idle, and at gear shifts. The sound
// announces the shifts: load-on and shift events carry markers, and each marker counts as a shift.
// Where there is no audio device (a dedicated server) nothing is posted and the frame logic stops
// at the device check.
#pragma once

#include "Components/QAudioObjectComponent.h"

#include <atomic>

class AQVehicle;
class UQAudioDynamicSequence;
class UQAudioEvent;
class UQAudioParameter;

class UQVehicleEngineAudioObjectComponent : public UQAudioObjectComponent
{
    DECLARE_CLASS(UQVehicleEngineAudioObjectComponent, UQAudioObjectComponent)

public:
    explicit UQVehicleEngineAudioObjectComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Only when not running and a device exists.
    void StartEngine();
    // Only when running and a device exists; a stop event that fails to post leaves it running.
    void StopEngine();

    void OnRegister() override;
    void OnUnregister() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // The marker callback of the load-on and shift events. May run on the sound engine's thread:
    // it only stores the shift signal. Other callback types are logged and ignored.
    static void OnShiftMarker(const FQAkCallbackInfo& info);

    bool HasPendingShift() const { return m_shift.load(std::memory_order_acquire); }
    int32 GetShiftCount() const { return m_shiftCount; }

    UQAudioEvent* m_engineStartAudioEvent = nullptr;
    UQAudioEvent* m_engineStopAudioEvent = nullptr;
    UQAudioEvent* m_engineShiftAudioEvent = nullptr;
    UQAudioEvent* m_engineCruiseAudioEvent = nullptr;
    int32 m_engineCruiseMinShiftCount = 0;  // below 1: no condition
    float m_engineCruiseMinRPM = 0.0f;      // 0 or less: no condition
    float m_engineCruiseMinVelocity = 0.0f; // against x² + y² of the velocity; 0 or less: no condition
    UQAudioEvent* m_engineLoadOnAudioEvent = nullptr;
    UQAudioEvent* m_engineLoadOffAudioEvent = nullptr;
    UQAudioEvent* m_engineLoadOnReverseAudioEvent = nullptr;
    UQAudioEvent* m_engineLoadOffReverseAudioEvent = nullptr;
    UQAudioEvent* m_engineLoadOnInAirAudioEvent = nullptr;
    UQAudioEvent* m_engineBecomeIdleAudioEvent = nullptr;
    UQAudioParameter* m_engineRPMAudioParameter = nullptr;
    TSubclassOf<UQAudioDynamicSequence> m_dynamicSequenceClass;
    UQAudioDynamicSequence* m_dynamicSequence = nullptr;  // transient
    float m_engineIdleMax = 0.1f;

    // transient state
    float m_currentRPM = 0.0f;  // normalised, negative in reverse
    bool m_engineIsRunning = false;
    bool m_engineHasForwardLoad = false;
    bool m_engineHasReverseLoad = false;
    bool m_engineIsIdle = true;
    bool m_isInAir = false;  // set by the wheels audio
    bool m_wasInAir = false;

private:
    AQVehicle* GetVehicle() const;
    // By name with the marker callback (or none).
    AkPlayingID PostByName(UQAudioEvent* event, bool bWithMarkers);
    bool CruiseConditionsHold(const AQVehicle& vehicle) const;

    // Its own atomic, apart from the flags above: the sound engine's thread stores it while the
    // game thread reads and clears it.
    std::atomic<bool> m_shift{false};
    int32 m_shiftCount = 0;
};
