// AQVehicleRCDrone: the remote-controlled flying drone. It turns its inputs into four control values
// (steering, speed, hover power, strafe) and keeps a rotor speed and an exploded state; the flight,
// the rotor animation and the explosion are its script class's, from these values. Its movement
// reaches other machines through the movement beacon component it carries (records from the
// drone's movement host, applied by UpdateFromReplicatedMovement).
#pragma once

#include "Vehicle/QVehicleRC.h"

class UQBeaconMovementReplComponent;

class AQVehicleRCDrone : public AQVehicleRC
{
    DECLARE_CLASS(AQVehicleRCDrone, AQVehicleRC)

public:
    explicit AQVehicleRCDrone(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Moves the root to location and rotation, takes rotorSpeed, raises OnExplode when the record
    // says exploded and Explode has not been called here yet, then announces the update.
    void UpdateFromReplicatedMovement(const FVector& location, const FRotator& rotation, float rotorSpeed, bool isExploded);
    // Marks the drone exploded (its script class calls it from its explosion); never cleared.
    void Explode() { m_isExploded = true; }
    bool IsExploded() const { return m_isExploded; }

    void SetupRemoteControlInput(UInputComponent* input) override;
    // Releasing control also zeroes the control values and the rotor; stored axes and held keys stay.
    void ApplyRemoteControlEnd() override;

    // Input handlers. A drone nobody controls takes none: the axes of the frame whose exit key
    // released it still arrive after the release and would set its values again.
    void OnHoverUp(float value);
    void OnHoverDown(float value);
    void OnHoverUpPressed();
    void OnHoverUpReleased();
    void OnHoverDownPressed();
    void OnHoverDownReleased();
    void OnAxisTurn(float value);
    void OnTurnRight();
    void OnTurnRightReleased();
    void OnTurnLeft();
    void OnTurnLeftReleased();
    void OnStrafeAxis(float value);
    void OnStrafeLeftPressed();
    void OnStrafeLeftReleased();
    void OnStrafeRightPressed();
    void OnStrafeRightReleased();
    void OnSpeedAxis(float value);
    void OnSpeedUpPressed();
    void OnSpeedUpReleased();
    void OnSpeedDownPressed();
    void OnSpeedDownReleased();
    void OnExplodePressed();

    // script events
    virtual void OnExplode() {}
    virtual void OnUpdated() {}

    float m_rotorSpeed = 0.0f;
    float m_currentSteering = 0.0f;    // -1..1
    float m_currentSpeed = 0.0f;       // -1..1
    float m_currentHoverPower = 0.0f;  // climb > 0, sink < 0
    float m_currentStrafe = 0.0f;      // -1..1
    bool m_isExploded = false;
    UQBeaconMovementReplComponent* m_beaconMovementRepl = nullptr;  // default subobject

private:
    void ApplySteering();
    void ApplyHoverPower();

    float m_hoverUpAxis = 0.0f;
    float m_hoverDownAxis = 0.0f;
    float m_turnAxis = 0.0f;
    float m_strafeAxis = 0.0f;
    float m_speedAxis = 0.0f;
    bool m_keySteering = false;
    bool m_turnLeftHeld = false;
    bool m_turnRightHeld = false;
    bool m_hoverUpHeld = false;
    bool m_hoverDownHeld = false;
    bool m_strafeLeftHeld = false;
    bool m_strafeRightHeld = false;
    bool m_speedUpHeld = false;
    bool m_speedDownHeld = false;
};
