// The driver's controls of a vehicle: throttle and steering into the movement, handbrake, horn (also
// on the server, from the driver's connection only), D-pad and camera keys, start and stop of driving.
#include "Vehicle/QVehicle.h"

#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/InputComponent.h"
#include "GUI/HUD/QHUD.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Vehicle/QVehicleMovementComponent.h"

void AQVehicle::DeclareControlsReflection(FClassBuilder& c)
{
    using T = AQVehicle;
    c.Property("m_minimumThrottleWhenDriving", &T::m_minimumThrottleWhenDriving, CPF_Edit);
    c.Property("m_maximumThrottleWhenDriving", &T::m_maximumThrottleWhenDriving, CPF_Edit);
    c.Property("m_leaveVehicleBindingDelay", &T::m_leaveVehicleBindingDelay, CPF_Edit);
    // Press times are runtime state of the current key press, so they are marked transient.
    c.Property("m_hornPressedStartTime", &T::m_hornPressedStartTime, CPF_Transient);
    c.Property("m_dpadUpPressedStartTime", &T::m_dpadUpPressedStartTime, CPF_Transient);
    c.Property("m_dpadDownPressedStartTime", &T::m_dpadDownPressedStartTime, CPF_Transient);
    c.Property("m_dpadLeftPressedStartTime", &T::m_dpadLeftPressedStartTime, CPF_Transient);
    c.Property("m_dpadRightPressedStartTime", &T::m_dpadRightPressedStartTime, CPF_Transient);
    // The value comes from configuration, which is why ServerOnHornPressed_Implementation checks
    // it for non-finite and negative numbers before use.
    c.Property("m_maxHornPressesPerSecond", &T::m_maxHornPressesPerSecond, CPF_Config);
    c.Function("IsHandbrakeActive", &T::IsHandbrakeActive, FUNC_BlueprintCallable);
    c.Function("GetVehicleSpeed", &T::GetVehicleSpeed, FUNC_BlueprintCallable);
    c.Function("StopDriving", &T::StopDriving, FUNC_BlueprintCallable);
    c.Function("OnMoveForward", &T::OnMoveForward);
    c.Function("OnMoveBackward", &T::OnMoveBackward);
    c.Function("OnMoveForwardPressed", &T::OnMoveForwardPressed);
    c.Function("OnMoveForwardReleased", &T::OnMoveForwardReleased);
    c.Function("OnMoveBackwardPressed", &T::OnMoveBackwardPressed);
    c.Function("OnMoveBackwardReleased", &T::OnMoveBackwardReleased);
    c.Function("OnTurnRight", &T::OnTurnRight);
    c.Function("OnTurnRightReleased", &T::OnTurnRightReleased);
    c.Function("OnTurnLeft", &T::OnTurnLeft);
    c.Function("OnTurnLeftReleased", &T::OnTurnLeftReleased);
    c.Function("OnAxisTurn", &T::OnAxisTurn);
    c.Function("OnHandbrakePressed", &T::OnHandbrakePressed);
    c.Function("OnHandbrakeReleased", &T::OnHandbrakeReleased);
    c.Function("OnHornKeyPressed", &T::OnHornKeyPressed);
    c.Function("OnHornKeyReleased", &T::OnHornKeyReleased);
    // These events are raised by the key handlers below, which record the time of a press and pass
    // the held duration with the release. The horn events are also raised by the server's
    // handlers.
    c.ScriptEvent("OnHornPressed");
    c.ScriptEvent("OnHornReleased");
    c.ScriptEvent("OnDPadUpPressed");
    c.ScriptEvent("OnDPadUpReleased");
    c.ScriptEvent("OnDPadDownPressed");
    c.ScriptEvent("OnDPadDownReleased");
    c.ScriptEvent("OnDPadLeftPressed");
    c.ScriptEvent("OnDPadLeftReleased");
    c.ScriptEvent("OnDPadRightPressed");
    c.ScriptEvent("OnDPadRightReleased");
}

float AQVehicle::WorldSeconds() const
{
    // Game time, used here for differences between a press and its release. Without a world it is
    // 0.
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0f;
}

float AQVehicle::GetVehicleSpeed() const
{
    // The sign is dropped: reversing at -300 reads as 300. Code that needs the direction has to
    // use GetForwardSpeed.
    return m_vehicleMovement ? FMath::Abs(GetForwardSpeed()) : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// throttle and steering

void AQVehicle::ReleaseEntryHandbrake()
{
    // Lets go of the handbrake that EngageEntryHandbrake put on, as soon as one of the move
    // handlers runs. Without the flag the brake belongs to the driver or to the parked vehicle and
    // stays on.
    if (!m_entryHandbrake) return;
    // The driver may have released the brake by hand already, which leaves the flag set; then
    // there is nothing to send to the movement.
    if (m_handbrake)
    {
        m_handbrake = false;
        if (m_vehicleMovement) m_vehicleMovement->SetHandbrakeInput(false);
    }
    m_entryHandbrake = false;
}

void AQVehicle::UpdateThrottle()
{
    // Combines the analogue axes and the held keys into one signed throttle. An axis at zero
    // counts as not pressed, so the minimum throttle is not applied while nothing is touched.
    const bool forward = m_forwardAxisValue > 0.0f || m_forwardHeld;
    const bool backward = m_backwardAxisValue > 0.0f || m_backwardHeld;
    const float span = m_maximumThrottleWhenDriving - m_minimumThrottleWhenDriving;
    float throttle = 0.0f;
    // The axis is mapped onto the range from minimum to maximum, and a held key counts as a full
    // axis. With 0.2 and 1.0, an axis at 0.5 gives 0.2 + 0.8 * 0.5 = 0.6, a held key gives 1.0,
    // and the same input backwards gives -0.6. Forward and backward together cancel to 0.
    if (forward && !backward) throttle = m_minimumThrottleWhenDriving + span * (m_forwardHeld ? 1.0f : m_forwardAxisValue);
    else if (backward && !forward) throttle = -(m_minimumThrottleWhenDriving + span * (m_backwardHeld ? 1.0f : m_backwardAxisValue));
    // braking is a negative throttle too; the brake input stays the movement's own
    if (m_vehicleMovement) m_vehicleMovement->SetThrottleInput(throttle);
}

void AQVehicle::OnMoveForward(float value)
{
    ReleaseEntryHandbrake();
    // A non-finite axis value would pass straight into the throttle, so it is taken as a released
    // axis.
    m_forwardAxisValue = FMath::IsFinite(value) ? value : 0.0f;
    UpdateThrottle();
}

void AQVehicle::OnMoveBackward(float value)
{
    ReleaseEntryHandbrake();
    m_backwardAxisValue = FMath::IsFinite(value) ? value : 0.0f;
    UpdateThrottle();
}

void AQVehicle::OnMoveForwardPressed()
{
    ReleaseEntryHandbrake();
    // Kept apart from the axis value, so releasing the key falls back to whatever the axis still
    // reports.
    m_forwardHeld = true;
    UpdateThrottle();
}

void AQVehicle::OnMoveForwardReleased()
{
    ReleaseEntryHandbrake();
    m_forwardHeld = false;
    UpdateThrottle();
}

void AQVehicle::OnMoveBackwardPressed()
{
    ReleaseEntryHandbrake();
    m_backwardHeld = true;
    UpdateThrottle();
}

void AQVehicle::OnMoveBackwardReleased()
{
    ReleaseEntryHandbrake();
    m_backwardHeld = false;
    UpdateThrottle();
}

void AQVehicle::ApplySteering()
{
    // Keys take precedence over the axis, and both keys together steer straight ahead.
    float steering = m_turnAxisValue;
    if (m_turnLeftHeld && m_turnRightHeld) steering = 0.0f;
    else if (m_turnRightHeld) steering = 1.0f;
    else if (m_turnLeftHeld) steering = -1.0f;
    if (m_vehicleMovement) m_vehicleMovement->SetSteeringInput(steering);
}

void AQVehicle::OnAxisTurn(float value)
{
    // While a turn key is held the axis must not overwrite its steering; the last axis value stays
    // stored.
    if (m_keySteering) return;
    // Limited to full lock either way: 1.7 becomes 1, and a non-finite value becomes 0.
    m_turnAxisValue = FMath::IsFinite(value) ? FMath::Clamp(value, -1.0f, 1.0f) : 0.0f;
    ApplySteering();
}

void AQVehicle::OnTurnLeft()
{
    // Set before ApplySteering so that axis updates arriving while the key is down are ignored.
    m_keySteering = true;
    m_turnLeftHeld = true;
    ApplySteering();
}

void AQVehicle::OnTurnRight()
{
    m_keySteering = true;
    m_turnRightHeld = true;
    ApplySteering();
}

void AQVehicle::OnTurnLeftReleased()
{
    m_turnLeftHeld = false;
    if (m_turnRightHeld) return;
    // With neither key down the axis steers again, beginning with its last stored value.
    m_keySteering = false;
    ApplySteering();
}

void AQVehicle::OnTurnRightReleased()
{
    m_turnRightHeld = false;
    if (m_turnLeftHeld) return;
    m_keySteering = false;
    ApplySteering();
}

void AQVehicle::OnHandbrakePressed()
{
    // m_handbrake mirrors what the movement was last told, so repeated presses send nothing.
    if (m_handbrake) return;
    m_handbrake = true;
    if (m_vehicleMovement) m_vehicleMovement->SetHandbrakeInput(true);
}

void AQVehicle::OnHandbrakeReleased()
{
    if (!m_handbrake) return;
    m_handbrake = false;
    if (m_vehicleMovement) m_vehicleMovement->SetHandbrakeInput(false);
}

void AQVehicle::EngageEntryHandbrake()
{
    // If the brake is on already this call changes nothing, but the flag below still turns it into
    // one that the first move input releases.
    OnHandbrakePressed();
    m_entryHandbrake = true;
}

// ---------------------------------------------------------------------------------------------
// driving start and stop

void AQVehicle::StartDriving()
{
    if (VehicleMesh)
    {
        // collision damage reads the chassis' overlaps while it is driven; AI pawns are run over
        // rather than bumped, a parked chassis blocks them again
        VehicleMesh->SetCollisionResponseToChannel(ECC_GameTraceChannel2, ECR_Overlap);
        // Overlap events are needed only while driving; StopDriving turns them off again together
        // with the channel response.
        VehicleMesh->SetGenerateOverlapEvents(true);
        VehicleMesh->m_bShouldUpdateOverlaps = true;
    }
    // A parked vehicle has its handbrake on, see StopDriving. Because of this release, an entry
    // handbrake has to be engaged after StartDriving, not before.
    OnHandbrakeReleased();
    if (m_vehicleMovement) m_vehicleMovement->ResumeVehicle();
}

void AQVehicle::StopDriving()
{
    if (VehicleMesh)
    {
        VehicleMesh->SetCollisionResponseToChannel(ECC_GameTraceChannel2, ECR_Block);
        VehicleMesh->SetGenerateOverlapEvents(false);
        VehicleMesh->m_bShouldUpdateOverlaps = false;
    }
    // The axes are cleared before the release handlers because those recompute the throttle. An
    // axis left at 0.5 would keep driving the parked vehicle.
    m_forwardAxisValue = 0.0f;
    m_backwardAxisValue = 0.0f;
    // the releases below would let an entry handbrake go: the parked vehicle keeps it on
    m_entryHandbrake = false;
    // After both move releases no input is left, so the last UpdateThrottle sends 0.
    OnMoveForwardReleased();
    OnMoveBackwardReleased();
    // Whichever turn keys were held, the second of these calls finds both up and ends key
    // steering.
    OnTurnLeftReleased();
    OnTurnRightReleased();
    // Comes after the move releases and with the entry flag cleared, so none of them can take the
    // brake off again.
    OnHandbrakePressed();
    if (m_vehicleMovement) m_vehicleMovement->StopVehicle();
}

// ---------------------------------------------------------------------------------------------
// horn and D-pad

void AQVehicle::OnHornKeyPressed()
{
    // Remembered so that ReleaseHornOnLeave can finish the press if the driver gets out with the
    // key down.
    m_hornHeld = true;
    m_hornPressedStartTime = WorldSeconds();
    OnHornPressed();
    // The event has already run on this machine without waiting for the network. With authority
    // that was the server itself, so a call would sound the horn twice.
    if (!HasAuthority()) ServerOnHornPressed();
}

void AQVehicle::OnHornKeyReleased()
{
    m_hornHeld = false;
    // Measured by this machine's clock for its own event. The server takes its own measurement and
    // puts this number only in its log.
    const float duration = WorldSeconds() - m_hornPressedStartTime;
    OnHornReleased(duration);
    if (!HasAuthority()) ServerOnHornReleased(duration);
}

bool AQVehicle::IsHornCallFromDriver(const char* call) const
{
    // the engine delivers a vehicle's server calls only from its owner's connection; the owner must
    // also be the seated driver's controller
    const AQPlayerController* controller = GetControllingPlayerController();
    const AQPawnPlayer* driver = GetDriver();
    // All three must hold: someone controls the vehicle, it has a driver, and that driver is
    // seated in this very vehicle. The name passed in as call serves the refusal report.
    if (controller && driver && driver->GetVehicle() == this) return true;
    // a horn call sent just before the driver got out meets an empty seat: honest timing, and it does nothing
    UE::Net::RefuseRemoteCallUncounted(this, call, FString::Printf("%s has no driver at the wheel", *GetName()), &LogQVehicle);
    return false;
}

bool AQVehicle::ServerOnHornPressed_Validate()
{
    // In Unreal a false result here disconnects the client. Unwanted calls are therefore turned
    // down in the implementation, which drops the single call and keeps the player connected.
    return true;
}

void AQVehicle::ServerOnHornPressed_Implementation()
{
    if (!IsHornCallFromDriver("ServerOnHornPressed")) return;
    // A negative or non-finite setting becomes 0, so the budget below gets a usable number.
    const float rate = FMath::IsFinite(m_maxHornPressesPerSecond) ? FMath::Max(0.0f, m_maxHornPressesPerSecond) : 0.0f;
    // Asks for one press. The third argument is held at 1 or more even when the rate is lower: a
    // rate of 0.5 passes 1 and 0.5, a rate of 4 passes 4 and 4. A refused press returns before any
    // horn state changes.
    if (!m_hornBudget.Take(WorldSeconds(), 1.0f, FMath::Max(1.0f, rate), rate))
    {
        UE::Net::RefuseRemoteCall(this, "ServerOnHornPressed", FString::Printf("beyond %.0f horn presses per second", rate), &LogQVehicle);
        return;
    }
    // Zero or more marks a press that awaits its release, and -1 marks none. A further press
    // accepted before the release restarts the time.
    m_serverHornPressTime = WorldSeconds();
    m_hornPressedStartTime = m_serverHornPressTime;
    OnHornPressed();
}

bool AQVehicle::ServerOnHornReleased_Validate(float duration)
{
    return true;
}

void AQVehicle::ServerOnHornReleased_Implementation(float duration)
{
    const char* call = "ServerOnHornReleased";
    // Rejects a NaN, infinite or negative duration before anything else looks at the call.
    if (!FMath::IsFinite(duration) || duration < 0.0f)
    {
        UE::Net::RefuseRemoteCall(this, call, FString::Printf("a horn duration of %f", duration), &LogQVehicle);
        return;
    }
    if (!IsHornCallFromDriver(call)) return;
    // Reached as well by a second release for the same press, since the first one set the time
    // back to -1.
    if (m_serverHornPressTime < 0.0f)
    {
        // a press the server refused (or never got) has nothing to release
        UE::Net::RefuseRemoteCallUncounted(this, call, "the horn was not pressed", &LogQVehicle);
        return;
    }
    // The script event gets the server's own measurement. A press accepted at 12.0 s and released
    // at 13.5 s yields 1.5, whatever duration the client sent.
    const float measured = WorldSeconds() - m_serverHornPressTime;
    m_serverHornPressTime = -1.0f;
    UE_LOG(LogQVehicle, Verbose, "AQVehicle::ServerOnHornReleased: %s held %.2f s by the server, %.2f s by the client", *GetName(), measured, duration);
    OnHornReleased(measured);
}

void AQVehicle::ReleaseHornOnLeave()
{
    // this machine's own key first (a listen server's driver), then a press the server holds for a
    // remote driver whose release will not come any more
    if (m_hornHeld) OnHornKeyReleased();
    // A client stops here: releasing its key above has already sent the call to the server. The
    // server goes on only if it still holds an open press.
    if (!HasAuthority() || m_serverHornPressTime < 0.0f) return;
    const float measured = WorldSeconds() - m_serverHornPressTime;
    // Closed before the event, so a release that still arrives late finds no press and does not
    // raise OnHornReleased a second time.
    m_serverHornPressTime = -1.0f;
    OnHornReleased(measured);
}

void AQVehicle::OnDPadUpKeyPressed()
{
    // The four D-pad directions work alike and stay on this machine: the press stores its time and
    // raises the script event, with no call to the server. Each direction has its own start time,
    // so overlapping presses are measured separately.
    m_dpadUpPressedStartTime = WorldSeconds();
    OnDPadUpPressed();
}

void AQVehicle::OnDPadUpKeyReleased()
{
    // The script receives how long the key was held, in seconds, and can tell a tap from a long
    // press.
    OnDPadUpReleased(WorldSeconds() - m_dpadUpPressedStartTime);
}

void AQVehicle::OnDPadDownKeyPressed()
{
    m_dpadDownPressedStartTime = WorldSeconds();
    OnDPadDownPressed();
}

void AQVehicle::OnDPadDownKeyReleased()
{
    OnDPadDownReleased(WorldSeconds() - m_dpadDownPressedStartTime);
}

void AQVehicle::OnDPadLeftKeyPressed()
{
    m_dpadLeftPressedStartTime = WorldSeconds();
    OnDPadLeftPressed();
}

void AQVehicle::OnDPadLeftKeyReleased()
{
    OnDPadLeftReleased(WorldSeconds() - m_dpadLeftPressedStartTime);
}

void AQVehicle::OnDPadRightKeyPressed()
{
    m_dpadRightPressedStartTime = WorldSeconds();
    OnDPadRightPressed();
}

void AQVehicle::OnDPadRightKeyReleased()
{
    OnDPadRightReleased(WorldSeconds() - m_dpadRightPressedStartTime);
}

// ---------------------------------------------------------------------------------------------
// input bindings

void AQVehicle::SetupPlayerInputComponent(UInputComponent* input)
{
    check(input);
    using T = AQVehicle;
    // Unreal calls axis bindings every frame with the current value, and action bindings once per
    // press or release. Accelerating and reversing have both kinds, which UpdateThrottle merges.
    input->BindAxis("Vehicle_Accelerate_Axis", this, &T::OnMoveForward);
    input->BindAxis("Vehicle_BreakReverse_Axis", this, &T::OnMoveBackward);
    input->BindAction("Vehicle_Accelerate", IE_Pressed, this, &T::OnMoveForwardPressed);
    input->BindAction("Vehicle_Accelerate", IE_Released, this, &T::OnMoveForwardReleased);
    input->BindAction("Vehicle_BreakReverse", IE_Pressed, this, &T::OnMoveBackwardPressed);
    input->BindAction("Vehicle_BreakReverse", IE_Released, this, &T::OnMoveBackwardReleased);
    input->BindAction("Vehicle_TurnRight", IE_Pressed, this, &T::OnTurnRight);
    input->BindAction("Vehicle_TurnRight", IE_Released, this, &T::OnTurnRightReleased);
    input->BindAction("Vehicle_TurnLeft", IE_Pressed, this, &T::OnTurnLeft);
    input->BindAction("Vehicle_TurnLeft", IE_Released, this, &T::OnTurnLeftReleased);
    input->BindAxis("Vehicle_AxisTurn", this, &T::OnAxisTurn);
    // Controls whose press and release handlers take no arguments. A new entry here gets four
    // bindings from the loop below.
    const struct
    {
        const char* m_action;
        void (T::*m_pressed)();
        void (T::*m_released)();
    } pairs[] = {
        {"Vehicle_Handbrake", &T::OnHandbrakePressed, &T::OnHandbrakeReleased},
        {"Vehicle_Horn", &T::OnHornKeyPressed, &T::OnHornKeyReleased},
        {"Vehicle_DPad_Up", &T::OnDPadUpKeyPressed, &T::OnDPadUpKeyReleased},
        {"Vehicle_DPad_Down", &T::OnDPadDownKeyPressed, &T::OnDPadDownKeyReleased},
        {"Vehicle_DPad_Left", &T::OnDPadLeftKeyPressed, &T::OnDPadLeftKeyReleased},
        {"Vehicle_DPad_Right", &T::OnDPadRightKeyPressed, &T::OnDPadRightKeyReleased},
        {"Vehicle_LookBackwards", &T::OnLookBackwardsPressed, &T::OnLookBackwardsReleased},
    };
    for (const auto& pair : pairs)
    {
        // each action has its "_Alt" twin with the same handlers
        for (const FString& name : {FString(pair.m_action), FString(pair.m_action) + "_Alt"})
        {
            // Vehicle_Horn and Vehicle_Horn_Alt, for example, both reach OnHornKeyPressed. The
            // twins share one state, so releasing either ends the press.
            input->BindAction(FName(*name), IE_Pressed, this, pair.m_pressed);
            input->BindAction(FName(*name), IE_Released, this, pair.m_released);
        }
    }
    // Bound outside the table because it acts on the press alone; it has no release handler and no
    // "_Alt" twin.
    input->BindAction("Vehicle_SwitchCamera", IE_Pressed, this, &T::OnSwitchCameraPressed);
}

// ---------------------------------------------------------------------------------------------
// customisation menu

bool AQVehicle::OpenCustomizationMenu(AQPlayerController* player)
{
    // The question goes to the player's HUD, so a menu opened for any vehicle blocks this one.
    // Without a player it answers false, and the HUD test below then ends the call.
    if (IsCustomizationMenuOpen(player))
    {
        UE_LOG(LogQInventory, Warning, "AQVehicle::OpenCustomizationMenu. Another vehicle customization menu is already open.");
        return false;
    }
    AQHUD* hud = player ? player->GetQHUD() : nullptr;
    if (!hud) return false;
    hud->EnableVehicleCustomizationHUD(player, this);
    return true;
}

bool AQVehicle::CloseCustomizationMenu(AQPlayerController* player)
{
    AQHUD* hud = player ? player->GetQHUD() : nullptr;
    if (!hud) return false;
    hud->DisableVehicleCustomizationHUD();
    // True means that the HUD was there to be told, not that a menu had been open.
    return true;
}

bool AQVehicle::IsCustomizationMenuOpen(AQPlayerController* player) const
{
    const AQHUD* hud = player ? player->GetQHUD() : nullptr;
    // A pointer to the HUD's shared pointer, so that a missing player or HUD can be expressed as
    // null without copying the reference.
    const TSharedPtr<SQHUDWidget_VehicleCustomization>* screen = hud ? &hud->GetVehicleCustomizationScreen() : nullptr;
    // A screen that exists but is hidden counts as closed, so the menu can be opened again.
    return screen && screen->IsValid() && (*screen)->IsVisible();
}
