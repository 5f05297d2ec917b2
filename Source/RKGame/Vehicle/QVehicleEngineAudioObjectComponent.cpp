/*
 * Turns the state of the vehicle's movement component into engine sound, frame by frame.
 * Registration links the component to its vehicle and creates the optional dynamic sequence;
 * StartEngine and StopEngine then switch the flag that lets TickComponent work. Each tick derives
 * the engine speed, compares the driver's throttle with the load flags and posts an event only
 * when a flag changes. Load-on and shift events are posted with a marker callback, which sets an
 * atomic signal that a later tick takes as a gear shift and answers with another shift event or
 * the cruise event. The cruise event carries no markers, so it ends that chain until load is
 * applied again.
 */
#include "Vehicle/QVehicleEngineAudioObjectComponent.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "Assets/QAudioParameter.h"
#include "Components/QAudioDynamicSequence.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleMovementComponent.h"

IMPLEMENT_CLASS(UQVehicleEngineAudioObjectComponent, "/Script/RKGame", CLASS_None)

namespace QVehicleEngineAudio
{
// Throttle beyond which the driver counts as asking for load.
constexpr float LoadThrottle = 0.1f;
}

UQVehicleEngineAudioObjectComponent::UQVehicleEngineAudioObjectComponent(const FObjectInitializer& init) : Super(init)
{
    // Without this TickComponent would not be called and no load, shift or idle event would be
    // posted.
    PrimaryComponentTick.bCanEverTick = true;
}

void UQVehicleEngineAudioObjectComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQVehicleEngineAudioObjectComponent;
    constexpr auto edit = CPF_Edit | CPF_BlueprintVisible;
    // Values the component works out while running: Blueprint may read them but not write them,
    // and they are not saved.
    constexpr auto state = CPF_Transient | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_engineStartAudioEvent", &T::m_engineStartAudioEvent, edit);
    c.Property("m_engineStopAudioEvent", &T::m_engineStopAudioEvent, edit);
    c.Property("m_engineShiftAudioEvent", &T::m_engineShiftAudioEvent, edit);
    c.Property("m_engineCruiseAudioEvent", &T::m_engineCruiseAudioEvent, edit);
    c.Property("m_engineCruiseMinShiftCount", &T::m_engineCruiseMinShiftCount, edit);
    c.Property("m_engineCruiseMinRPM", &T::m_engineCruiseMinRPM, edit);
    c.Property("m_engineCruiseMinVelocity", &T::m_engineCruiseMinVelocity, edit);
    c.Property("m_engineLoadOnAudioEvent", &T::m_engineLoadOnAudioEvent, edit);
    c.Property("m_engineLoadOffAudioEvent", &T::m_engineLoadOffAudioEvent, edit);
    c.Property("m_engineLoadOnReverseAudioEvent", &T::m_engineLoadOnReverseAudioEvent, edit);
    c.Property("m_engineLoadOffReverseAudioEvent", &T::m_engineLoadOffReverseAudioEvent, edit);
    c.Property("m_engineLoadOnInAirAudioEvent", &T::m_engineLoadOnInAirAudioEvent, edit);
    c.Property("m_engineBecomeIdleAudioEvent", &T::m_engineBecomeIdleAudioEvent, edit);
    c.Property("m_engineRPMAudioParameter", &T::m_engineRPMAudioParameter, edit);
    c.Property("m_dynamicSequenceClass", &T::m_dynamicSequenceClass, edit);
    c.Property("m_dynamicSequence", &T::m_dynamicSequence, CPF_Transient);
    c.Property("m_engineIdleMax", &T::m_engineIdleMax, edit);
    c.Property("m_currentRPM", &T::m_currentRPM, state);
    c.Property("m_engineIsRunning", &T::m_engineIsRunning, state);
    c.Property("m_engineHasForwardLoad", &T::m_engineHasForwardLoad, state);
    c.Property("m_engineHasReverseLoad", &T::m_engineHasReverseLoad, state);
    c.Property("m_engineIsIdle", &T::m_engineIsIdle, state);
    c.Property("m_isInAir", &T::m_isInAir, CPF_Transient);
    c.Property("m_wasInAir", &T::m_wasInAir, CPF_Transient);
    c.Property("m_shiftCount", &T::m_shiftCount, CPF_Transient);
    c.Function("StartEngine", &T::StartEngine, FUNC_BlueprintCallable);
    c.Function("StopEngine", &T::StopEngine, FUNC_BlueprintCallable);
}

AQVehicle* UQVehicleEngineAudioObjectComponent::GetVehicle() const
{
    // Null when the owner is some other kind of actor; TickComponent then does nothing.
    return Cast<AQVehicle>(GetOwner());
}

// ---------------------------------------------------------------------------------------------
// start and stop

void UQVehicleEngineAudioObjectComponent::StartEngine()
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (m_engineIsRunning || !device) return;
    // The engine counts as running only if the start event really began to play.
    m_engineIsRunning = device->PostEvent(this, m_engineStartAudioEvent) != AK_INVALID_PLAYING_ID;
    if (m_dynamicSequence)
    {
        m_dynamicSequence->StartSequence();
        // A dynamic sequence can carry the sound by itself, so the engine runs even if the start
        // event did not post.
        m_engineIsRunning = true;
    }
    // Starting out as idle keeps the tick from posting the become-idle event straight after the
    // start; the engine has to leave idle first.
    m_engineIsIdle = true;
    Activate();
}

void UQVehicleEngineAudioObjectComponent::StopEngine()
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (!m_engineIsRunning || !device) return;
    // The test is the reverse of the one in StartEngine: an invalid id means the stop did not
    // post, so the flag stays true and StopEngine can be called again.
    m_engineIsRunning = device->PostEvent(this, m_engineStopAudioEvent) == AK_INVALID_PLAYING_ID;
    if (m_dynamicSequence)
    {
        m_dynamicSequence->StopSequence(false);
        // With a sequence the engine counts as stopped whatever the stop event returned.
        m_engineIsRunning = false;
    }
    m_engineIsIdle = false;
    Deactivate();
}

// ---------------------------------------------------------------------------------------------
// registration

void UQVehicleEngineAudioObjectComponent::OnRegister()
{
    Super::OnRegister();
    // The class default object belongs to no vehicle, so it must neither link itself nor create a
    // sequence.
    if (HasAnyFlags(RF_ClassDefaultObject)) return;
    if (AQVehicle* vehicle = GetVehicle()) vehicle->m_engineAudioObject = this;
    UClass* sequenceClass = m_dynamicSequenceClass.Get();
    // The null test keeps a component that is registered again from creating a second sequence.
    if (sequenceClass && sequenceClass->IsChildOf(UQAudioDynamicSequence::StaticClass()) && !m_dynamicSequence)
    {
        m_dynamicSequence = NewObject<UQAudioDynamicSequence>(this, sequenceClass);
        m_dynamicSequence->InitSequence(this);
    }
}

void UQVehicleEngineAudioObjectComponent::OnUnregister()
{
    if (!HasAnyFlags(RF_ClassDefaultObject))
    {
        AQVehicle* vehicle = GetVehicle();
        // Cleared only while it still points here, so that another component that has registered
        // with the vehicle since then keeps its link.
        if (vehicle && vehicle->m_engineAudioObject == this) vehicle->m_engineAudioObject = nullptr;
        if (m_dynamicSequence) m_dynamicSequence->CloseSequence();
    }
    Super::OnUnregister();
}

// ---------------------------------------------------------------------------------------------
// markers

void UQVehicleEngineAudioObjectComponent::OnShiftMarker(const FQAkCallbackInfo& info)
{
    if (info.Type != AK_Marker)
    {
        UE_LOG(LogQVehicle, Warning, "UQVehicleEngineAudioObjectComponent::OnShiftMarker: callback of type %u is not a marker; ignored",
               static_cast<uint32>(info.Type));
        return;
    }
    // the cookie is the posting component (the posts pass none); no class lookup off the game thread
    auto* engine = static_cast<UQVehicleEngineAudioObjectComponent*>(info.Cookie);
    // The release store pairs with the exchange in TickComponent. It is a flag and not a counter:
    // two markers that arrive before the next tick count as one shift.
    if (engine) engine->m_shift.store(true, std::memory_order_release);
}

// The only way events are posted with a shift callback. A missing event or device gives the
// invalid id, so callers may pass event properties that were left unset.
AkPlayingID UQVehicleEngineAudioObjectComponent::PostByName(UQAudioEvent* event, bool bWithMarkers)
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (!device || !event) return AK_INVALID_PLAYING_ID;
    if (!bWithMarkers) return device->PostEvent(this, event->GetEventName(), 0, FQAkEventCallback());
    return device->PostEvent(this, event->GetEventName(), AK_Marker, FQAkEventCallback::CreateStatic(&OnShiftMarker));
}

// Each condition is checked only when its setting is positive, so with all three at zero the first
// shift already leads to cruise.
bool UQVehicleEngineAudioObjectComponent::CruiseConditionsHold(const AQVehicle& vehicle) const
{
    if (m_engineCruiseMinShiftCount >= 1 && m_shiftCount < m_engineCruiseMinShiftCount) return false;
    // The engine speed is negative in reverse gear, hence the absolute value. Both sides are
    // fractions of the maximum, so 0.8 means 80 percent.
    if (m_engineCruiseMinRPM > 0.0f && FMath::Abs(m_currentRPM) < m_engineCruiseMinRPM) return false;
    const FVector velocity = vehicle.GetVelocity();
    // The setting is compared with the squared horizontal speed, so a minimum of 1000 units per
    // second has to be entered as 1000000. Vertical speed does not count.
    if (m_engineCruiseMinVelocity > 0.0f && velocity.X * velocity.X + velocity.Y * velocity.Y < m_engineCruiseMinVelocity) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// per frame

void UQVehicleEngineAudioObjectComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    AQVehicle* vehicle = GetVehicle();
    if (!device || !vehicle || !m_engineIsRunning) return;

    const AQPawnPlayer* driver = vehicle->GetDriver();
    // A driver who is being destroyed counts as none, which drops both load requests and lets the
    // load-off event play.
    const bool hasDriver = driver && !driver->IsPendingKillPending();
    if (UQVehicleMovementComponent* movement = vehicle->m_vehicleMovement)
    {
        const float maxRPM = movement->MaxEngineRPM;
        // A fraction of the maximum: 4500 of 6000 gives 0.75, turned to -0.75 below when the
        // target gear is reverse. A maximum of zero would divide by zero, so it gives 0.
        m_currentRPM = maxRPM > 0.0f ? FMath::Abs(movement->GetEngineRotationSpeed()) / maxRPM : 0.0f;
        if (movement->GetTargetGear() < 0) m_currentRPM = -m_currentRPM;

        if (m_isInAir != m_wasInAir)
        {
            // a load still asked for starts again below with the event of the new state
            m_engineHasForwardLoad = false;
            m_engineHasReverseLoad = false;
            // A marker left from the sound of the old state must not count as a shift in the new
            // one.
            m_shift.store(false, std::memory_order_release);
            m_shiftCount = 0;
            m_wasInAir = m_isInAir;
        }

        const float throttle = movement->RawThrottleInput;
        // The threshold itself is not enough: 0.1 asks for nothing, 0.11 does. Forward and reverse
        // cannot both be requested in one frame.
        const bool forwardRequest = hasDriver && throttle > QVehicleEngineAudio::LoadThrottle;
        const bool reverseRequest = hasDriver && throttle < -QVehicleEngineAudio::LoadThrottle;

        if (m_engineHasForwardLoad && !forwardRequest)
        {
            m_engineHasForwardLoad = false;
            // Letting go of the throttle starts the count afresh, so the shifts needed for cruise
            // have to be gone through again.
            m_shiftCount = 0;
            device->PostEvent(this, m_engineLoadOffAudioEvent);
        }
        else if (!m_engineHasForwardLoad && forwardRequest)
        {
            m_engineHasForwardLoad = true;
            PostByName(m_isInAir ? m_engineLoadOnInAirAudioEvent : m_engineLoadOnAudioEvent, true);
        }
        else if (m_engineHasForwardLoad && m_shift.exchange(false, std::memory_order_acq_rel))
        {
            // Counted before the cruise test. With a minimum of 3 and the other conditions met,
            // the first two markers each post the shift event and the third posts cruise.
            ++m_shiftCount;
            if (m_engineCruiseAudioEvent && CruiseConditionsHold(*vehicle)) PostByName(m_engineCruiseAudioEvent, false);
            else PostByName(m_engineShiftAudioEvent, true);
        }

        // Handled apart from the forward load, so a throttle thrown from forward to reverse within
        // one frame posts the forward load-off and then the reverse load-on. Reverse load counts
        // no shifts.
        if (m_engineHasReverseLoad && !reverseRequest)
        {
            m_engineHasReverseLoad = false;
            device->PostEvent(this, m_engineLoadOffReverseAudioEvent);
        }
        else if (!m_engineHasReverseLoad && reverseRequest)
        {
            m_engineHasReverseLoad = true;
            PostByName(m_isInAir ? m_engineLoadOnInAirAudioEvent : m_engineLoadOnReverseAudioEvent, true);
        }

        const bool anyLoad = m_engineHasForwardLoad || m_engineHasReverseLoad;
        // Posted once for each fall to idle, since the flag then blocks it until load or a higher
        // engine speed clears it. With the default limit of 0.1, a coasting engine at 0.08 becomes
        // idle and one at 0.3 does not.
        if (!anyLoad && !m_engineIsIdle && m_engineIdleMax >= m_currentRPM)
        {
            m_engineIsIdle = true;
            device->PostEvent(this, m_engineBecomeIdleAudioEvent);
        }
        else if (anyLoad || m_currentRPM > m_engineIdleMax)
        {
            m_engineIsIdle = false;
        }
    }

    // Sent as a percentage with its sign: 0.75 becomes 75, and the same speed in reverse -75.
    if (m_engineRPMAudioParameter) device->SetParameter(this, m_engineRPMAudioParameter, m_currentRPM * 100.0f);
    if (m_dynamicSequence) m_dynamicSequence->UpdateSequence(deltaTime);
}
