/*
 * Turns the controlling player's keys and axes into four control values (steering, speed, hover
 * power, strafe) that scripts read; nothing here moves the drone from them. Each handler first
 * checks that the drone is controlled, then stores its raw key or axis state and works out the
 * value again, with held keys winning over the axis. Releasing control sets the values back to
 * zero. A separate path, UpdateFromReplicatedMovement, places the drone from a received movement
 * record and tells the script.
 */
#include "Vehicle/QVehicleRCDrone.h"

#include "Components/QBeaconMovementReplComponent.h"
#include "Engine/SceneComponent.h"
#include "GameFramework/InputComponent.h"
#include "Core/Math/UnrealMathUtility.h"

IMPLEMENT_CLASS(AQVehicleRCDrone, "/Script/RKGame", CLASS_None)

namespace QVehicleRCDroneValues
{
// Speed and strafe share one rule: the keys win over the axis, both keys cancel out.
float KeysOrAxis(bool positiveHeld, bool negativeHeld, float axis)
{
    // With the axis at -0.4, holding the positive key gives 1, holding both keys gives 0 and
    // holding neither gives -0.4.
    if (positiveHeld && negativeHeld) return 0.0f;
    if (positiveHeld) return 1.0f;
    if (negativeHeld) return -1.0f;
    return axis;
}
}  // namespace QVehicleRCDroneValues

using QVehicleRCDroneValues::KeysOrAxis;

AQVehicleRCDrone::AQVehicleRCDrone(const FObjectInitializer& init) : Super(init)
{
    m_beaconMovementRepl = CreateDefaultSubobject<UQBeaconMovementReplComponent>("BeaconMovementRepl");
}

void AQVehicleRCDrone::DeclareReflection(FClassBuilder& c)
{
    using T = AQVehicleRCDrone;
    constexpr auto ReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    // Scripts may write the rotor speed, but they can only read the four control values below,
    // which the input handlers compute.
    c.Property("m_rotorSpeed", &T::m_rotorSpeed, CPF_BlueprintVisible);
    c.Property("m_currentSteering", &T::m_currentSteering, ReadOnly);
    c.Property("m_currentSpeed", &T::m_currentSpeed, ReadOnly);
    c.Property("m_currentHoverPower", &T::m_currentHoverPower, ReadOnly);
    c.Property("m_currentStrafe", &T::m_currentStrafe, ReadOnly);
    c.Property("m_isExploded", &T::m_isExploded);
    c.Property("m_beaconMovementRepl", &T::m_beaconMovementRepl);
    c.Function("Explode", &T::Explode, FUNC_BlueprintCallable);
    c.Function("OnHoverUp", &T::OnHoverUp);
    c.Function("OnHoverDown", &T::OnHoverDown);
    c.Function("OnHoverUpPressed", &T::OnHoverUpPressed);
    c.Function("OnHoverUpReleased", &T::OnHoverUpReleased);
    c.Function("OnHoverDownPressed", &T::OnHoverDownPressed);
    c.Function("OnHoverDownReleased", &T::OnHoverDownReleased);
    c.Function("OnAxisTurn", &T::OnAxisTurn);
    c.Function("OnTurnRight", &T::OnTurnRight);
    c.Function("OnTurnRightReleased", &T::OnTurnRightReleased);
    c.Function("OnTurnLeft", &T::OnTurnLeft);
    c.Function("OnTurnLeftReleased", &T::OnTurnLeftReleased);
    c.Function("OnStrafeAxis", &T::OnStrafeAxis);
    c.Function("OnStrafeLeftPressed", &T::OnStrafeLeftPressed);
    c.Function("OnStrafeLeftReleased", &T::OnStrafeLeftReleased);
    c.Function("OnStrafeRightPressed", &T::OnStrafeRightPressed);
    c.Function("OnStrafeRightReleased", &T::OnStrafeRightReleased);
    c.Function("OnSpeedAxis", &T::OnSpeedAxis);
    c.Function("OnSpeedUpPressed", &T::OnSpeedUpPressed);
    c.Function("OnSpeedUpReleased", &T::OnSpeedUpReleased);
    c.Function("OnSpeedDownPressed", &T::OnSpeedDownPressed);
    c.Function("OnSpeedDownReleased", &T::OnSpeedDownReleased);
    c.Function("OnExplodePressed", &T::OnExplodePressed);
    c.ScriptEvent("OnExplode");
    c.ScriptEvent("OnUpdated");
}

void AQVehicleRCDrone::UpdateFromReplicatedMovement(const FVector& location, const FRotator& rotation, float rotorSpeed, bool isExploded)
{
    // Moves the root straight to the received transform without a sweep, so nothing in between
    // stops it.
    if (USceneComponent* root = GetRootComponent()) root->SetWorldLocationAndRotation(location, rotation);
    m_rotorSpeed = rotorSpeed;
    // the flag is the drone's own Explode (its script's explosion calls it), not the record's
    if (isExploded && !m_isExploded) OnExplode();
    // Raised last, so the script's handler sees the new transform and rotor speed.
    OnUpdated();
}

void AQVehicleRCDrone::SetupRemoteControlInput(UInputComponent* input)
{
    // The base class binds the exit keys; without this call the player could not leave the drone
    // by key.
    Super::SetupRemoteControlInput(input);
    using T = AQVehicleRCDrone;
    // Axis bindings fire every frame, also at zero, so each axis handler has to respect held keys
    // or it would wipe out a key press one frame later.
    input->BindAxis("Vehicle_Accelerate_Axis", this, &T::OnHoverUp);
    input->BindAxis("Vehicle_BreakReverse_Axis", this, &T::OnHoverDown);
    // The key and the axis of one control go to different handlers and are stored apart, so
    // letting go of the key can fall back to the axis.
    input->BindAction("Vehicle_Accelerate", IE_Pressed, this, &T::OnHoverUpPressed);
    input->BindAction("Vehicle_Accelerate", IE_Released, this, &T::OnHoverUpReleased);
    input->BindAction("Vehicle_BreakReverse", IE_Pressed, this, &T::OnHoverDownPressed);
    input->BindAction("Vehicle_BreakReverse", IE_Released, this, &T::OnHoverDownReleased);
    input->BindAxis("Vehicle_AxisTurn", this, &T::OnAxisTurn);
    input->BindAction("Vehicle_TurnRight", IE_Pressed, this, &T::OnTurnRight);
    input->BindAction("Vehicle_TurnRight", IE_Released, this, &T::OnTurnRightReleased);
    input->BindAction("Vehicle_TurnLeft", IE_Pressed, this, &T::OnTurnLeft);
    input->BindAction("Vehicle_TurnLeft", IE_Released, this, &T::OnTurnLeftReleased);
    input->BindAxis("Drone_StrafeAxis", this, &T::OnStrafeAxis);
    input->BindAction("Drone_StrafeLeft", IE_Pressed, this, &T::OnStrafeLeftPressed);
    input->BindAction("Drone_StrafeLeft", IE_Released, this, &T::OnStrafeLeftReleased);
    input->BindAction("Drone_StrafeRight", IE_Pressed, this, &T::OnStrafeRightPressed);
    input->BindAction("Drone_StrafeRight", IE_Released, this, &T::OnStrafeRightReleased);
    input->BindAxis("Drone_SpeedAxis", this, &T::OnSpeedAxis);
    input->BindAction("Drone_SpeedUp", IE_Pressed, this, &T::OnSpeedUpPressed);
    input->BindAction("Drone_SpeedUp", IE_Released, this, &T::OnSpeedUpReleased);
    input->BindAction("Drone_SpeedDown", IE_Pressed, this, &T::OnSpeedDownPressed);
    input->BindAction("Drone_SpeedDown", IE_Released, this, &T::OnSpeedDownReleased);
    input->BindAction("Vehicle_Horn", IE_Pressed, this, &T::OnExplodePressed);
    input->BindAction("Vehicle_Horn_Alt", IE_Pressed, this, &T::OnExplodePressed);
}

void AQVehicleRCDrone::ApplyRemoteControlEnd()
{
    // The base class raises the stop event before the values below are zeroed, so its handler
    // still reads the last ones. It also clears the controlling player, after which the handlers
    // ignore input and the zeros stay until the next control.
    Super::ApplyRemoteControlEnd();
    m_rotorSpeed = 0.0f;
    m_currentSteering = 0.0f;
    m_currentSpeed = 0.0f;
    m_currentHoverPower = 0.0f;
    m_currentStrafe = 0.0f;
}

// ---- hover ------------------------------------------------------------------------------------

void AQVehicleRCDrone::ApplyHoverPower()
{
    // A direction is active when its key is held or its own axis is above zero; zero and negative
    // axis values count as not pressed.
    const bool up = m_hoverUpHeld || m_hoverUpAxis > 0.0f;
    const bool down = m_hoverDownHeld || m_hoverDownAxis > 0.0f;
    // True when both directions are active or neither is. Opposing axes are not subtracted: up at
    // 0.8 with down at 0.3 gives 0, not 0.5.
    if (up == down)
        m_currentHoverPower = 0.0f;
    else if (up)
        m_currentHoverPower = m_hoverUpHeld ? 1.0f : m_hoverUpAxis;
    else
        m_currentHoverPower = m_hoverDownHeld ? -1.0f : -m_hoverDownAxis;
}

void AQVehicleRCDrone::OnHoverUp(float value)
{
    if (!IsRemoteControlled()) return;
    m_hoverUpAxis = value;
    ApplyHoverPower();
}

void AQVehicleRCDrone::OnHoverDown(float value)
{
    if (!IsRemoteControlled()) return;
    // Stored as it comes, positive for down; ApplyHoverPower turns the sign, so 0.6 here becomes a
    // hover power of -0.6.
    m_hoverDownAxis = value;
    ApplyHoverPower();
}

void AQVehicleRCDrone::OnHoverUpPressed()
{
    if (!IsRemoteControlled()) return;
    m_hoverUpHeld = true;
    ApplyHoverPower();
}

void AQVehicleRCDrone::OnHoverUpReleased()
{
    if (!IsRemoteControlled()) return;
    // What remains decides the new power: with the up axis at 0.4 and nothing pressing down it
    // becomes 0.4, with only the down key held it becomes -1.
    m_hoverUpHeld = false;
    ApplyHoverPower();
}

void AQVehicleRCDrone::OnHoverDownPressed()
{
    if (!IsRemoteControlled()) return;
    m_hoverDownHeld = true;
    ApplyHoverPower();
}

void AQVehicleRCDrone::OnHoverDownReleased()
{
    if (!IsRemoteControlled()) return;
    m_hoverDownHeld = false;
    ApplyHoverPower();
}

// ---- steering ---------------------------------------------------------------------------------

void AQVehicleRCDrone::ApplySteering()
{
    // Right is positive and left negative. The axis counts only while neither key is held.
    if (m_turnLeftHeld && m_turnRightHeld)
        m_currentSteering = 0.0f;
    else if (m_turnRightHeld)
        m_currentSteering = 1.0f;
    else if (m_turnLeftHeld)
        m_currentSteering = -1.0f;
    else
        m_currentSteering = m_turnAxis;
}

void AQVehicleRCDrone::OnAxisTurn(float value)
{
    if (!IsRemoteControlled()) return;
    // While keys steer, axis values are dropped and not even stored, so m_turnAxis keeps the value
    // from before the key press. Strafe and speed differ: they go on recording their axis under a
    // held key.
    if (m_keySteering) return;
    m_turnAxis = FMath::Clamp(value, -1.0f, 1.0f);
    ApplySteering();
}

void AQVehicleRCDrone::OnTurnRight()
{
    if (!IsRemoteControlled()) return;
    // Locks out the axis from the first key press on; without it the per-frame axis calls would
    // overwrite m_turnAxis.
    m_keySteering = true;
    m_turnRightHeld = true;
    ApplySteering();
}

void AQVehicleRCDrone::OnTurnRightReleased()
{
    if (!IsRemoteControlled()) return;
    m_turnRightHeld = false;
    if (m_turnLeftHeld) return;
    // Reached only with both turn keys up. Steering returns to the stored axis value: 0.3 before
    // the press is 0.3 again now, until the next axis call replaces it.
    m_keySteering = false;
    ApplySteering();
}

void AQVehicleRCDrone::OnTurnLeft()
{
    if (!IsRemoteControlled()) return;
    m_keySteering = true;
    m_turnLeftHeld = true;
    ApplySteering();
}

void AQVehicleRCDrone::OnTurnLeftReleased()
{
    if (!IsRemoteControlled()) return;
    m_turnLeftHeld = false;
    if (m_turnRightHeld) return;
    // As on the right side, the axis gets control back only once neither turn key is held.
    m_keySteering = false;
    ApplySteering();
}

// ---- strafe -----------------------------------------------------------------------------------

void AQVehicleRCDrone::OnStrafeAxis(float value)
{
    if (!IsRemoteControlled()) return;
    // Stored even while a key is held, so a later release finds the current axis position and not
    // an old one.
    m_strafeAxis = FMath::Clamp(value, -1.0f, 1.0f);
    m_currentStrafe = KeysOrAxis(m_strafeRightHeld, m_strafeLeftHeld, m_strafeAxis);
}

void AQVehicleRCDrone::OnStrafeRightPressed()
{
    if (!IsRemoteControlled()) return;
    m_strafeRightHeld = true;
    // Same result as KeysOrAxis with the right key held: 0 against a held left key, else full
    // right.
    m_currentStrafe = m_strafeLeftHeld ? 0.0f : 1.0f;
}

void AQVehicleRCDrone::OnStrafeRightReleased()
{
    if (!IsRemoteControlled()) return;
    m_strafeRightHeld = false;
    // A left key still held takes over at once: holding both gives 0, then letting go of right
    // gives -1. With no key left, the last axis value applies.
    m_currentStrafe = m_strafeLeftHeld ? -1.0f : m_strafeAxis;
}

void AQVehicleRCDrone::OnStrafeLeftPressed()
{
    if (!IsRemoteControlled()) return;
    m_strafeLeftHeld = true;
    m_currentStrafe = m_strafeRightHeld ? 0.0f : -1.0f;
}

void AQVehicleRCDrone::OnStrafeLeftReleased()
{
    if (!IsRemoteControlled()) return;
    m_strafeLeftHeld = false;
    // Mirror of the right side: a right key still held gives 1, otherwise the stored axis value
    // returns.
    m_currentStrafe = m_strafeRightHeld ? 1.0f : m_strafeAxis;
}

// ---- speed ------------------------------------------------------------------------------------

void AQVehicleRCDrone::OnSpeedAxis(float value)
{
    if (!IsRemoteControlled()) return;
    m_speedAxis = FMath::Clamp(value, -1.0f, 1.0f);
    // Up is the positive side. The axis value shows through only when neither speed key is held.
    m_currentSpeed = KeysOrAxis(m_speedUpHeld, m_speedDownHeld, m_speedAxis);
}

void AQVehicleRCDrone::OnSpeedUpPressed()
{
    if (!IsRemoteControlled()) return;
    m_speedUpHeld = true;
    m_currentSpeed = m_speedDownHeld ? 0.0f : 1.0f;
}

void AQVehicleRCDrone::OnSpeedUpReleased()
{
    if (!IsRemoteControlled()) return;
    m_speedUpHeld = false;
    // From both keys held (0), releasing up gives -1; releasing down after that gives the stored
    // axis value, say 0.25.
    m_currentSpeed = m_speedDownHeld ? -1.0f : m_speedAxis;
}

void AQVehicleRCDrone::OnSpeedDownPressed()
{
    if (!IsRemoteControlled()) return;
    m_speedDownHeld = true;
    m_currentSpeed = m_speedUpHeld ? 0.0f : -1.0f;
}

void AQVehicleRCDrone::OnSpeedDownReleased()
{
    if (!IsRemoteControlled()) return;
    m_speedDownHeld = false;
    // With the up key still held the speed goes straight to 1, without passing through the axis
    // value.
    m_currentSpeed = m_speedUpHeld ? 1.0f : m_speedAxis;
}

void AQVehicleRCDrone::OnExplodePressed()
{
    if (!IsRemoteControlled()) return;
    // Only raises the script event; m_isExploded is not touched here, and the control values stay
    // as they are.
    OnExplode();
}
