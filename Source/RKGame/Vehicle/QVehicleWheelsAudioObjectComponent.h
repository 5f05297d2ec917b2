// UQVehicleWheelsAudioObjectComponent: the rolling sound of a vehicle's wheels. It picks the ground
// sounds of the surface under the wheels (the level's contact effects for the wheel's contact type),
// plays their driving loop, adds skid and slip sounds with their intensity as parameters, sends the
// forward speed, and tells the engine sound when the vehicle leaves every surface. It stays quiet for
// the first 2 s after registration. Where there is no audio device (a dedicated server) nothing is posted.
#pragma once

#include "Components/QAudioObjectComponent.h"

class AQPhysContactManager;
class AQVehicle;
class UQAudioEvent;
class UQAudioParameter;
class UQPhysicalMaterial;
class UQVehicleWheel;
class UQVehicleWheelGroundSounds;

class UQVehicleWheelsAudioObjectComponent : public UQAudioObjectComponent
{
    DECLARE_CLASS(UQVehicleWheelsAudioObjectComponent, UQAudioObjectComponent)

public:
    explicit UQVehicleWheelsAudioObjectComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Quiet this long after registration.
    static constexpr float QuietAfterSpawn = 2.0f;
    static constexpr float NotSpawned = -1000.0f;

    void OnRegister() override;
    void OnUnregister() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // While simulated: the surface of highest audio priority under a wheel (first wheel on ties), with its wheel.
    UQPhysicalMaterial* GetMaterialAndWheelToUse(const AQVehicle& vehicle, UQVehicleWheel*& outWheel) const;
    void UpdatePhysicalMaterial(AQVehicle& vehicle, AQPhysContactManager* manager);
    void SetVelocityParameter();
    void BeginDriveSound();
    void EndDriveSound();
    void BeginSkidSound();
    void EndSkidSound();
    void BeginSlipSound();
    void EndSlipSound();
    void UpdateSkidSound();
    void UpdateSlipSound();

    UQAudioParameter* m_vehicleVelocityAudioParameter = nullptr;
    UQAudioParameter* m_skidAudioParameter = nullptr;
    float m_skidStartValue = 0.3f;
    float m_skidEndValue = 0.2f;
    UQAudioParameter* m_slipAudioParameter = nullptr;
    float m_slipStartValue = 0.3f;
    float m_slipEndValue = 0.2f;

    // transient state
    UQVehicleWheelGroundSounds* m_groundSounds = nullptr;
    float m_currentSkid = 0.0f;
    float m_skidLastRepeated = 0.0f;
    float m_currentSlip = 0.0f;
    float m_slipLastRepeated = 0.0f;
    bool m_drivingIsRunning = false;
    bool m_slipIsRunning = false;
    bool m_skidIsRunning = false;
    UQPhysicalMaterial* m_lastPhysicalMaterial = nullptr;
    float m_spawnTime = NotSpawned;

private:
    AQVehicle* GetVehicle() const;
    float Now() const;
    // Posts the event; false without a device, ground sounds or event, or when the post fails.
    bool Post(UQAudioEvent* event);
};
