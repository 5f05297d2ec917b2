/*
 * Turns the state of a vehicle's wheels into audio events and parameters, once per tick. Each tick
 * sends the speed, looks up the ground under the wheels and swaps the sound set if it changed,
 * then compares the strongest wheel slip with start and end thresholds. The three running flags
 * link the ticks: a Begin method sets its flag only if its event was posted, and an End method
 * clears it only if its end event was posted. m_groundSounds supplies all the events, so running
 * sounds must be ended before that pointer changes.
 */
#include "Vehicle/QVehicleWheelsAudioObjectComponent.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "Assets/QAudioParameter.h"
#include "Components/QPhysicalMaterial.h"
#include "Engine/World.h"
#include "PhysContact/QPhysContactManager.h"
#include "QAkAudioEngineModule.h"
#include "RKGameModule.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleEngineAudioObjectComponent.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicle/QVehicleWheel.h"
#include "Vehicle/QVehicleWheelGroundSounds.h"

IMPLEMENT_CLASS(UQVehicleWheelsAudioObjectComponent, "/Script/RKGame", CLASS_None)

DECLARE_CYCLE_STAT("AudioWheels_GetMaterialAndWheelToUse", STAT_QAudioWheelsGetMaterialAndWheelToUse, STATGROUP_QAkAudio);
DECLARE_CYCLE_STAT("AudioWheels_UpdatePhysicalMaterial", STAT_QAudioWheelsUpdatePhysicalMaterial, STATGROUP_QAkAudio);

UQVehicleWheelsAudioObjectComponent::UQVehicleWheelsAudioObjectComponent(const FObjectInitializer& init) : Super(init)
{
    // TickComponent drives all the sounds of this component, so ticking has to be possible.
    PrimaryComponentTick.bCanEverTick = true;
}

void UQVehicleWheelsAudioObjectComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQVehicleWheelsAudioObjectComponent;
    c.Property("m_vehicleVelocityAudioParameter", &T::m_vehicleVelocityAudioParameter, CPF_Edit);
    c.Property("m_skidAudioParameter", &T::m_skidAudioParameter, CPF_Edit);
    c.Property("m_skidStartValue", &T::m_skidStartValue, CPF_Edit);
    c.Property("m_skidEndValue", &T::m_skidEndValue, CPF_Edit);
    c.Property("m_slipAudioParameter", &T::m_slipAudioParameter, CPF_Edit);
    c.Property("m_slipStartValue", &T::m_slipStartValue, CPF_Edit);
    c.Property("m_slipEndValue", &T::m_slipEndValue, CPF_Edit);
    // From here on the fields are runtime state, marked transient because registration and the
    // ticks rebuild them.
    c.Property("m_groundSounds", &T::m_groundSounds, CPF_Transient);
    c.Property("m_currentSkid", &T::m_currentSkid, CPF_Transient);
    c.Property("m_skidLastRepeated", &T::m_skidLastRepeated, CPF_Transient);
    c.Property("m_currentSlip", &T::m_currentSlip, CPF_Transient);
    c.Property("m_slipLastRepeated", &T::m_slipLastRepeated, CPF_Transient);
    c.Property("m_drivingIsRunning", &T::m_drivingIsRunning, CPF_Transient);
    c.Property("m_slipIsRunning", &T::m_slipIsRunning, CPF_Transient);
    c.Property("m_skidIsRunning", &T::m_skidIsRunning, CPF_Transient);
    c.Property("m_lastPhysicalMaterial", &T::m_lastPhysicalMaterial, CPF_Transient);
    c.Property("m_spawnTime", &T::m_spawnTime, CPF_Transient);
}

AQVehicle* UQVehicleWheelsAudioObjectComponent::GetVehicle() const
{
    return Cast<AQVehicle>(GetOwner());
}

float UQVehicleWheelsAudioObjectComponent::Now() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// registration

void UQVehicleWheelsAudioObjectComponent::OnRegister()
{
    Super::OnRegister();
    // The class default object belongs to no vehicle in play, so it must neither attach itself nor
    // start the quiet time.
    if (HasAnyFlags(RF_ClassDefaultObject)) return;
    if (AQVehicle* vehicle = GetVehicle())
    {
        vehicle->m_wheelsAudioObject = this;
        // Starts the quiet time: registered at 10.0 s, the component does its first work in the
        // tick at or after 12.0 s.
        m_spawnTime = Now();
    }
}

void UQVehicleWheelsAudioObjectComponent::OnUnregister()
{
    if (!HasAnyFlags(RF_ClassDefaultObject))
    {
        AQVehicle* vehicle = GetVehicle();
        // The pointer is cleared only if it still names this component, so another one that has
        // taken the place in the meantime stays attached.
        if (vehicle && vehicle->m_wheelsAudioObject == this) vehicle->m_wheelsAudioObject = nullptr;
        m_spawnTime = NotSpawned;
    }
    Super::OnUnregister();
}

// ---------------------------------------------------------------------------------------------
// per frame

void UQVehicleWheelsAudioObjectComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    UWorld* world = GetWorld();
    check(world != nullptr);
    const float now = world->GetTimeSeconds();
    AQVehicle* vehicle = GetVehicle();
    if (now - m_spawnTime < QuietAfterSpawn || !vehicle) return;

    // Speed goes first so that a driving loop begun by the material update below already has a
    // current value.
    SetVelocityParameter();
    // This may set or clear m_groundSounds, so it has to run before the null test that follows.
    if (AQPhysContactManager* manager = AQPhysContactManager::GetPhysContactManager(world)) UpdatePhysicalMaterial(*vehicle, manager);
    if (!m_groundSounds) return;

    // Both intensities restart from zero each tick. If the vehicle has no movement component they
    // stay zero, which lets running sounds fall below their end thresholds.
    m_currentSkid = 0.0f;
    m_currentSlip = 0.0f;
    if (UQVehicleMovementComponent* movement = vehicle->m_vehicleMovement)
    {
        for (const UVehicleWheel* wheel : movement->Wheels)
        {
            if (!wheel) continue;
            // The strongest wheel counts and the sign is dropped: slips of -0.5, 0.1 and 0.2 give
            // 0.5.
            m_currentSkid = FMath::Max(m_currentSkid, FMath::Abs(wheel->LongSlip));
            m_currentSlip = FMath::Max(m_currentSlip, FMath::Abs(wheel->LatSlip));
        }
    }

    // Two thresholds keep the sound from flickering. With the defaults 0.3 and 0.2 and multipliers
    // of 1, a skid of 0.25 keeps a running sound alive but does not start a new one.
    if (m_skidIsRunning)
    {
        if (m_currentSkid >= m_skidEndValue * m_groundSounds->m_skidEndValueMultiplier) UpdateSkidSound();
        else EndSkidSound();
    }
    else if (m_currentSkid > m_skidStartValue * m_groundSounds->m_skidStartValueMultiplier)
    {
        // Setting the repeat clock first stops UpdateSkidSound from posting a repeat at once. That
        // call then sends the intensity before the begin event, so the sound starts at the right
        // level. If the begin event fails, the flag stays false and the next tick above the
        // threshold tries again.
        m_skidLastRepeated = now;
        UpdateSkidSound();
        BeginSkidSound();
    }

    // Slip follows the same pattern as skid but has its own thresholds, clock and flag, so both
    // sounds can run at the same time.
    if (m_slipIsRunning)
    {
        if (m_currentSlip >= m_slipEndValue * m_groundSounds->m_slipEndValueMultiplier) UpdateSlipSound();
        else EndSlipSound();
    }
    else if (m_currentSlip > m_slipStartValue * m_groundSounds->m_slipStartValueMultiplier)
    {
        m_slipLastRepeated = now;
        UpdateSlipSound();
        BeginSlipSound();
    }
}

// ---------------------------------------------------------------------------------------------
// surface and ground sounds

UQPhysicalMaterial* UQVehicleWheelsAudioObjectComponent::GetMaterialAndWheelToUse(const AQVehicle& vehicle, UQVehicleWheel*& outWheel) const
{
    SCOPE_CYCLE_COUNTER(STAT_QAudioWheelsGetMaterialAndWheelToUse);
    outWheel = nullptr;
    // Null is returned here for a vehicle that is not simulated, so a null result alone does not
    // mean that the wheels are off the ground.
    if (!vehicle.m_simStateParams.m_currentSimulationState || !vehicle.m_vehicleMovement) return nullptr;
    UQPhysicalMaterial* best = nullptr;
    for (UVehicleWheel* wheel : vehicle.m_vehicleMovement->Wheels)
    {
        UQVehicleWheel* ours = Cast<UQVehicleWheel>(wheel);
        // Wheels of another class, and wheels without a contact surface of the expected material
        // class, take no part in the choice.
        UQPhysicalMaterial* surface = ours ? Cast<UQPhysicalMaterial>(ours->GetContactSurfaceMaterial()) : nullptr;
        if (!surface) continue;
        // strictly higher: the first wheel keeps a tie
        if (!best || surface->m_audioPriority > best->m_audioPriority)
        {
            best = surface;
            outWheel = ours;
        }
    }
    // outWheel is set exactly when this is not null, and it is the wheel that touches this
    // surface.
    return best;
}

void UQVehicleWheelsAudioObjectComponent::UpdatePhysicalMaterial(AQVehicle& vehicle, AQPhysContactManager* manager)
{
    SCOPE_CYCLE_COUNTER(STAT_QAudioWheelsUpdatePhysicalMaterial);
    UQVehicleWheel* wheel = nullptr;
    UQPhysicalMaterial* material = GetMaterialAndWheelToUse(vehicle, wheel);
    // While the surface stays the same nothing is looked up or restarted, which keeps the loop
    // running without a break.
    if (material == m_lastPhysicalMaterial) return;

    if (UQVehicleEngineAudioObjectComponent* engine = vehicle.m_engineAudioObject)
    {
        // Set before the early returns below, so the engine sound hears of the new contact even if
        // the surface has no wheel sounds. The simulation state is tested because the material is
        // also null when nothing is simulated.
        engine->m_isInAir = vehicle.m_simStateParams.m_currentSimulationState && !material;
    }

    if (material)
    {
        if (!manager || !wheel) return;
        // other objects in the sound cell belong to other contact kinds
        auto* sounds = Cast<UQVehicleWheelGroundSounds>(manager->GetPhysContactFX_Sounds(nullptr, wheel->m_contactType, material));
        // If both surfaces share one sound set, the loop and the skid and slip sounds simply play
        // on. m_lastPhysicalMaterial is left alone in both cases.
        if (!sounds || sounds == m_groundSounds) return;  // the lookup repeats next frame
        // The flags are read first because the End calls clear them.
        const bool wasSkidding = m_skidIsRunning;
        const bool wasSlipping = m_slipIsRunning;
        // The end events come from the old sound set, so these calls must precede the assignment
        // to m_groundSounds.
        EndDriveSound();
        EndSkidSound();
        EndSlipSound();
        m_groundSounds = sounds;
        BeginDriveSound();
        // A skid or slip in progress carries over with the new ground's begin event and does not
        // have to pass the start threshold again.
        if (wasSkidding) BeginSkidSound();
        if (wasSlipping) BeginSlipSound();
        m_lastPhysicalMaterial = material;
    }
    else if (m_lastPhysicalMaterial)
    {
        // No surface is left: the sounds end while their set is still known, and only then is it
        // dropped. With m_groundSounds null, TickComponent skips the skid and slip part.
        EndDriveSound();
        EndSkidSound();
        EndSlipSound();
        m_groundSounds = nullptr;
        m_lastPhysicalMaterial = nullptr;
    }
}

void UQVehicleWheelsAudioObjectComponent::SetVelocityParameter()
{
    AQVehicle* vehicle = GetVehicle();
    if (!vehicle || !vehicle->m_vehicleMovement) return;
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this))
    {
        if (m_vehicleVelocityAudioParameter) device->SetParameter(this, m_vehicleVelocityAudioParameter, vehicle->m_vehicleMovement->GetForwardSpeed());
    }
}

// ---------------------------------------------------------------------------------------------
// begin, end and update

bool UQVehicleWheelsAudioObjectComponent::Post(UQAudioEvent* event)
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (!device || !event) return false;
    // The result feeds the running flags, so a post that Wwise refuses must count as not played.
    return device->PostEvent(this, event) != AK_INVALID_PLAYING_ID;
}

void UQVehicleWheelsAudioObjectComponent::BeginDriveSound()
{
    if (!m_groundSounds || !QAkAudioDevice::GetForWorld(this) || m_drivingIsRunning) return;
    // Callers other than the tick may begin the loop, so the speed is sent again right before the
    // event.
    SetVelocityParameter();
    m_drivingIsRunning = Post(m_groundSounds->m_eventDriveBegin);
}

void UQVehicleWheelsAudioObjectComponent::EndDriveSound()
{
    if (!m_groundSounds || !QAkAudioDevice::GetForWorld(this) || !m_drivingIsRunning) return;
    // The flag drops only when the end event was posted. Otherwise the loop still counts as
    // running, and BeginDriveSound will not start a second one over it.
    m_drivingIsRunning = !Post(m_groundSounds->m_eventDriveEnd);
}

void UQVehicleWheelsAudioObjectComponent::BeginSkidSound()
{
    // The running test keeps a second call from stacking another begin event on the same skid.
    if (!m_groundSounds || !QAkAudioDevice::GetForWorld(this) || m_skidIsRunning) return;
    m_skidIsRunning = Post(m_groundSounds->m_eventSkidBegin);
}

void UQVehicleWheelsAudioObjectComponent::EndSkidSound()
{
    if (!m_groundSounds || !QAkAudioDevice::GetForWorld(this) || !m_skidIsRunning) return;
    m_skidIsRunning = !Post(m_groundSounds->m_eventSkidEnd);
}

void UQVehicleWheelsAudioObjectComponent::BeginSlipSound()
{
    if (!m_groundSounds || !QAkAudioDevice::GetForWorld(this) || m_slipIsRunning) return;
    m_slipIsRunning = Post(m_groundSounds->m_eventSlipBegin);
}

void UQVehicleWheelsAudioObjectComponent::EndSlipSound()
{
    if (!m_groundSounds || !QAkAudioDevice::GetForWorld(this) || !m_slipIsRunning) return;
    m_slipIsRunning = !Post(m_groundSounds->m_eventSlipEnd);
}

void UQVehicleWheelsAudioObjectComponent::UpdateSkidSound()
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (!device) return;
    if (m_skidAudioParameter) device->SetParameter(this, m_skidAudioParameter, m_currentSkid);
    // The comparison is strict: with a repeat time of 0.75 s and the last repeat at 10.0 s, the
    // next one comes in the first update after 10.75 s.
    if (m_groundSounds && m_groundSounds->m_eventSkidRepeatTime > 0.0f && m_groundSounds->m_eventSkidRepeat &&
        Now() > m_skidLastRepeated + m_groundSounds->m_eventSkidRepeatTime)
    {
        // The clock restarts at the current time, not at the planned one, so a long frame yields
        // one repeat and no burst of late ones. The result of the post is not looked at, so a
        // failed repeat waits a full interval too.
        m_skidLastRepeated = Now();
        device->PostEvent(this, m_groundSounds->m_eventSkidRepeat);
    }
}

void UQVehicleWheelsAudioObjectComponent::UpdateSlipSound()
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (!device) return;
    if (m_slipAudioParameter) device->SetParameter(this, m_slipAudioParameter, m_currentSlip);
    // A missing repeat event, or a time of 0 or less, leaves only the parameter update above.
    if (m_groundSounds && m_groundSounds->m_eventSlipRepeatTime > 0.0f && m_groundSounds->m_eventSlipRepeat &&
        Now() > m_slipLastRepeated + m_groundSounds->m_eventSlipRepeatTime)
    {
        m_slipLastRepeated = Now();
        device->PostEvent(this, m_groundSounds->m_eventSlipRepeat);
    }
}
