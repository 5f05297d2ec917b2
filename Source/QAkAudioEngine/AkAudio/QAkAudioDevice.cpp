/*
 * Turns the game's sound requests into calls on the sound engine object this device owns.
 * Components and free-standing sources first get a game object id from one shared counter; events,
 * parameters, switches and positions are then addressed to that id. Init must run before the rest,
 * since registering and event-asset posts give an invalid id while the sound engine is not
 * running. Each Update drops playbacks of worlds that are gone, then works out afresh how much the
 * occluders muffle each registered component. Components are held weakly, so the device never
 * keeps one alive, and loops over them work on a copied list of those still living.
 */
#include "AkAudio/QAkAudioDevice.h"

#include "Assets/QAudioEvent.h"
#include "Assets/QAudioParameter.h"
#include "Components/QAudioObjectComponent.h"
#include "Components/QAudioOccluderComponent.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Stats/ScopeCycleCounter.h"
#include "CoreUObject/ObjectIterator.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "QAkAudioEngineModule.h"

bool QAkAudioDevice::s_debugOcclusionSources = false;
bool QAkAudioDevice::s_shouldUseAudioOcclusion = true;

DECLARE_CYCLE_STAT("AudioDevice_UpdateOcclusion", STAT_QAkAudioUpdateOcclusion, STATGROUP_QAkAudio);

namespace
{
constexpr const char* DeviceSection = "QAkAudioDevice";
constexpr float OcclusionTowardsPlayer90Limit = 0.9f;
}

QAkAudioDevice::QAkAudioDevice() = default;

// Inside a destructor the virtual call resolves to this class, so a further derived class would
// have to do its own teardown.
QAkAudioDevice::~QAkAudioDevice()
{
    Teardown();
}

// ---------------------------------------------------------------------------------------------
// finding the device

QAkAudioDevice* QAkAudioDevice::Get()
{
    // The cast yields null both when there is no device and when the main device is of another
    // class, so one null check covers the two cases.
    return dynamic_cast<QAkAudioDevice*>(FAudioDeviceManager::GetMainAudioDevice());
}

QAkAudioDevice* QAkAudioDevice::GetForWorld(const UObject* worldContext)
{
    const UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    // The context may be a world itself; when its GetWorld gives nothing, the object is tried as a
    // world. The const_cast only satisfies Cast: the result goes back into a const pointer.
    if (!world && worldContext) world = Cast<UWorld>(const_cast<UObject*>(worldContext));
    return dynamic_cast<QAkAudioDevice*>(FAudioDeviceManager::GetAudioDeviceForWorld(world));
}

// ---------------------------------------------------------------------------------------------
// lifetime

bool QAkAudioDevice::Init()
{
    checkf(!m_initialized, "!m_initialized");
    // Set before the sound engine starts, so it records that Init ran and not that sound works.
    // Methods that need a running engine ask m_soundEngine instead.
    m_initialized = true;

    // Later sources win: the default, then the ini value, then the command line. With
    // UseBNKFiles=true in the ini and -NoBNKFiles on the command line, the result is false.
    m_useBNKFiles = true;
    if (GConfig) GConfig->GetBool(DeviceSection, "UseBNKFiles", m_useBNKFiles, GEngineIni);
    if (FParse::Param(FCommandLine::Get(), "NoBNKFiles")) m_useBNKFiles = false;

    if (!m_soundEngine.Init())
    {
        UE_LOG(LogAkAudio, Error, "QAkAudioDevice::Init: the sound engine did not start; running without sound.");
        return false;
    }
    // This fixed id (2) lies below the counter's start at 100, so it can not collide with an id
    // handed out later.
    m_soundEngine.RegisterGameObj(DeviceGameObjectId, "QAkAudioDevice");
    m_masterAudioBusId = FQAkSoundEngine::GetIDFromString(MasterAudioBusName);
    m_masterBusVolumeId = FQAkSoundEngine::GetIDFromString(MasterBusVolumeName);
    UE_LOG(LogAkAudio, Log, "QAkAudioDevice initialised (UseBNKFiles %s).", m_useBNKFiles ? "on" : "off");
    return true;
}

// Does nothing when the sound engine failed to start, so a device without sound can still be
// ticked.
void QAkAudioDevice::Update(float deltaSeconds)
{
    if (!m_soundEngine.IsInitialized()) return;
    m_soundEngine.RemovePlaybacksOfGoneWorlds();
    UpdateOcclusion();
}

// Also reached from the destructor, so after an explicit call it runs a second time, then with an
// empty component list.
void QAkAudioDevice::Teardown()
{
    for (const TWeakObjectPtr<UQAudioObjectComponent>& weak : m_audioObjects)
    {
        // the components keep their id otherwise and would unregister from a device that is gone
        if (UQAudioObjectComponent* component = weak.Get()) component->m_debugOcclusion = false;
    }
    m_audioObjects.Reset();
    m_soundEngine.Term();
}

void QAkAudioDevice::SetMasterBusVolume(float volume)
{
    m_soundEngine.SetRTPCValue(MasterBusVolumeName, volume);
}

// ---------------------------------------------------------------------------------------------
// game objects

AkGameObjectID QAkAudioDevice::RegisterAudioObject(UQAudioObjectComponent* component)
{
    if (!component || !m_soundEngine.IsInitialized()) return AK_INVALID_GAME_OBJECT;
    // Ids only count up and are not given out again after unregistering, so a stale id can not
    // come to mean a newer object. RegisterGameObject draws from the same counter.
    const AkGameObjectID id = m_nextGameObjectId++;
    m_soundEngine.RegisterGameObj(id, component->GetOwnerName());
    // The position is set at once so that a sound posted before the first UpdateAudioObject
    // already comes from the right place. The id is only returned: storing it in the component is
    // left to the caller.
    m_soundEngine.SetPosition(id, component->GetComponentLocation());
    m_audioObjects.Add(component);
    return id;
}

void QAkAudioDevice::UnregisterAudioObject(UQAudioObjectComponent* component)
{
    if (!component) return;
    // The sweep also drops entries whose component has died. It runs before the registration
    // check, so a component without an id leaves the list too.
    m_audioObjects.RemoveAll([component](const TWeakObjectPtr<UQAudioObjectComponent>& weak) { return !weak.IsValid() || weak.Get() == component; });
    if (component->IsRegisteredWithSoundEngine()) m_soundEngine.UnregisterGameObj(component->GetGameObjectId());
}

void QAkAudioDevice::UpdateAudioObject(UQAudioObjectComponent* component)
{
    if (component && component->IsRegisteredWithSoundEngine()) m_soundEngine.SetPosition(component->GetGameObjectId(), component->GetComponentLocation());
}

AkGameObjectID QAkAudioDevice::RegisterGameObject(const FString& name, const FVector& position)
{
    if (!m_soundEngine.IsInitialized()) return AK_INVALID_GAME_OBJECT;
    const AkGameObjectID id = m_nextGameObjectId++;
    m_soundEngine.RegisterGameObj(id, name);
    m_soundEngine.SetPosition(id, position);
    return id;
}

void QAkAudioDevice::UnregisterGameObject(AkGameObjectID id)
{
    m_soundEngine.UnregisterGameObj(id);
}

TArray<UQAudioObjectComponent*> QAkAudioDevice::GetAudioObjects() const
{
    // A separate array of plain pointers: registering or unregistering during a caller's loop does
    // not disturb that loop. Use it at once and do not store it, as it keeps nothing alive.
    TArray<UQAudioObjectComponent*> objects;
    for (const TWeakObjectPtr<UQAudioObjectComponent>& weak : m_audioObjects)
    {
        if (UQAudioObjectComponent* component = weak.Get()) objects.Add(component);
    }
    return objects;
}

// ---------------------------------------------------------------------------------------------
// events

bool QAkAudioDevice::EnsureEventDataLoaded(const UQAudioEvent* event)
{
    if (!event) return false;
    // Without bank files, or for an event that names no bank (0), there is nothing to wait for.
    if (!m_useBNKFiles || event->m_requiredBank == 0) return true;
    if (m_soundEngine.GetBankState(event->m_requiredBank) == EQAkBankState::Loaded) return true;
    // The load is asynchronous, so this call still answers false. The request is repeated on each
    // attempt until the bank's state is Loaded.
    m_soundEngine.LoadBankAsync(event->m_requiredBank);
    return false;
}

AkPlayingID QAkAudioDevice::PostEvent(UQAudioObjectComponent* component, UQAudioEvent* event, uint32 callbackFlags, FQAkEventCallback callback,
                                      float durationSeconds)
{
    if (!component || !event || !component->IsRegisteredWithSoundEngine()) return AK_INVALID_PLAYING_ID;
    // The component doubles as the callback's cookie.
    return PostEventOnGameObject(component->GetGameObjectId(), event, component->GetWorld(), callbackFlags, callback, component, durationSeconds);
}

AkPlayingID QAkAudioDevice::PostEvent(UQAudioObjectComponent* component, const FString& eventName, uint32 callbackFlags,
                                      FQAkEventCallback callback, UObject* cookie)
{
    // Only a name is known here, so no bank is looked up and no load is started, unlike the
    // overload that takes an event asset. The duration passed on is 0.
    if (!component || eventName.IsEmpty() || !component->IsRegisteredWithSoundEngine()) return AK_INVALID_PLAYING_ID;
    return m_soundEngine.PostEvent(eventName, component->GetGameObjectId(), callbackFlags, callback, cookie ? cookie : component, 0.0f,
                                   component->GetWorld());
}

AkPlayingID QAkAudioDevice::PostEventOnGameObject(AkGameObjectID gameObject, UQAudioEvent* event, UWorld* world, uint32 callbackFlags,
                                                  FQAkEventCallback callback, UObject* cookie, float durationSeconds)
{
    if (!event || !m_soundEngine.IsInitialized()) return AK_INVALID_PLAYING_ID;
    // A post refused for a missing bank is not queued; whoever wants the sound has to post again
    // once the bank is in.
    if (!EnsureEventDataLoaded(event)) return AK_INVALID_PLAYING_ID;
    if (m_useBNKFiles)
    {
        // A missing streamed file only causes a warning; the event is posted all the same.
        for (uint32 media : event->m_streamedMedia)
        {
            if (!m_soundEngine.HasStreamedMedia(media))
                UE_LOG(LogAkAudio, Warning, "Event %s streams %u.wem, which is not in %s.", *event->GetEventName(), media,
                       *m_soundEngine.GetBankDirectory());
        }
    }
    // Zero counts as a given duration; only a negative one falls back to the asset. With
    // m_maxDuration 3.5, passing -1 gives 3.5, while passing 0 stays 0.
    const float duration = durationSeconds >= 0.0f ? durationSeconds : event->m_maxDuration;
    return m_soundEngine.PostEvent(event->GetEventName(), gameObject, callbackFlags, callback, cookie, duration, world);
}

AkPlayingID QAkAudioDevice::PostEventOnGameObject(AkGameObjectID gameObject, const FString& eventName, UWorld* world, uint32 callbackFlags,
                                                  FQAkEventCallback callback, UObject* cookie)
{
    if (eventName.IsEmpty()) return AK_INVALID_PLAYING_ID;
    return m_soundEngine.PostEvent(eventName, gameObject, callbackFlags, callback, cookie, 0.0f, world);
}

AkPlayingID QAkAudioDevice::PostEventAtLocation(UQAudioEvent* event, const FVector& location, UWorld* world)
{
    if (!event || !m_soundEngine.IsInitialized()) return AK_INVALID_PLAYING_ID;
    // The object must exist before the post, which needs its id. It is removed below even if the
    // post was refused, so a failed one-shot leaves no object behind.
    const AkGameObjectID object = RegisterGameObject(FString::Printf("OneShot_%s", *event->GetEventName()), location);
    const AkPlayingID id = PostEventOnGameObject(object, event, world);
    // The stand-in keeps nothing of a one-shot nobody waits for; its object can go at once.
    UnregisterGameObject(object);
    return id;
}

void QAkAudioDevice::StopPlayingId(AkPlayingID id, int32 transitionMs)
{
    m_soundEngine.StopPlayingID(id, transitionMs);
}

// ---------------------------------------------------------------------------------------------
// parameters, switches, triggers

void QAkAudioDevice::SetParameter(UQAudioObjectComponent* component, UQAudioParameter* parameter, float value)
{
    if (!parameter) return;
    SetParameter(parameter->GetParameterName(), value, component);
}

void QAkAudioDevice::SetParameter(const FString& rtpcName, float value, UQAudioObjectComponent* component)
{
    if (rtpcName.IsEmpty()) return;
    // An unregistered component ends the call here. Going on with the invalid id would set the
    // value globally, for every object, as a null component does on purpose.
    if (component && !component->IsRegisteredWithSoundEngine()) return;
    m_soundEngine.SetRTPCValue(rtpcName, value, component ? component->GetGameObjectId() : AK_INVALID_GAME_OBJECT);
}

void QAkAudioDevice::SetGlobalParameter(UQAudioParameter* parameter, float value)
{
    if (parameter) SetGlobalParameter(parameter->GetParameterName(), value);
}

void QAkAudioDevice::SetGlobalParameter(const FString& rtpcName, float value)
{
    if (!rtpcName.IsEmpty()) m_soundEngine.SetRTPCValue(rtpcName, value);
}

void QAkAudioDevice::SetSwitch(const FString& group, const FString& state, UQAudioObjectComponent* component)
{
    // A switch has no global form here: without a registered component nothing is set.
    if (component && component->IsRegisteredWithSoundEngine()) m_soundEngine.SetSwitch(group, state, component->GetGameObjectId());
}

void QAkAudioDevice::PostTrigger(const FString& trigger, AkGameObjectID gameObject, bool bDebug)
{
    if (trigger.IsEmpty()) return;
    m_soundEngine.PostTrigger(trigger, gameObject);
    if (bDebug) UE_LOG(LogAkAudio, Display, "Music trigger %s posted on game object %llu", *trigger, static_cast<unsigned long long>(gameObject));
}

// ---------------------------------------------------------------------------------------------
// monitor

void QAkAudioDevice::SetMonitorOutput(bool bOn)
{
    // The callback goes in as a plain function pointer, which is why MonitorCallback is static.
    // Switching off also passes null, so it is no longer handed to the engine.
    m_soundEngine.SetLocalOutput(bOn ? EQAkMonitorLevel::All : EQAkMonitorLevel::None, bOn ? &QAkAudioDevice::MonitorCallback : nullptr);
}

void QAkAudioDevice::MonitorCallback(EQAkMonitorLevel level, const FString& message)
{
    // Errors keep their severity in the log; every other level is written as Log.
    if (level == EQAkMonitorLevel::Error) UE_LOG(LogAkAudio, Error, "Sound engine: %s", *message);
    else UE_LOG(LogAkAudio, Log, "Sound engine: %s", *message);
}

// ---------------------------------------------------------------------------------------------
// occlusion and debugging

void QAkAudioDevice::ResetDebugSwitches()
{
    // These switches are static and so shared by all devices. The per-component m_debugOcclusion
    // marks are left as they are.
    s_debugOcclusionSources = false;
    s_shouldUseAudioOcclusion = true;
}

void QAkAudioDevice::DebugSpecificOcclusionSources(const FString& ownerName)
{
    for (UQAudioObjectComponent* component : GetAudioObjects())
    {
        const AActor* owner = component->GetOwner();
        // Assigned for matches and non-matches alike, so each call replaces the previous
        // selection; a name that fits no owner clears it.
        component->m_debugOcclusion = owner && owner->GetName().Equals(ownerName, ESearchCase::IgnoreCase);
    }
}

void QAkAudioDevice::ListAudioObjects() const
{
    for (UQAudioObjectComponent* component : GetAudioObjects())
    {
        if (component->GetOwner()) UE_LOG(LogAkAudio, Warning, "AudioObject: %s", *component->GetOwner()->GetName());
    }
}

// The listener is the pawn of the first local player controller that has one, at the pawn's
// location and not the camera's. With several local players the first decides for all. On false,
// outLocation is left untouched.
bool QAkAudioDevice::FindListener(const UWorld* world, FVector& outLocation)
{
    if (!world) return false;
    for (APlayerController* pc : world->GetPlayerControllers())
    {
        if (!pc || !pc->IsLocalController()) continue;
        if (const APawn* pawn = pc->GetPawn())
        {
            outLocation = pawn->GetActorLocation();
            return true;
        }
    }
    return false;
}

float QAkAudioDevice::ComputeOcclusion(const UWorld* world, const FVector& listener, const FVector& source)
{
    const FVector direction = source - listener;
    // Source and listener at the same spot leave no line to test against the boxes.
    if (direction.IsNearlyZero()) return 0.0f;
    float occlusion = 0.0f;
    for (TObjectIterator<UQAudioOccluderComponent> it; it; ++it)
    {
        const UQAudioOccluderComponent* occluder = *it;
        // The iterator walks the occluders of every world in the process, so those of other worlds
        // have to be skipped.
        if (occluder->GetWorld() != world || !occluder->IsRegistered()) continue;
        if (FMath::LineBoxIntersection(occluder->GetOccluderBox(), listener, source, direction)) occlusion += occluder->m_occlusionFactor;
    }
    // Factors add up per box crossed: 0.6 and 0.7 make 1.3, which is cut to 1. The lower bound
    // catches negative factors.
    return FMath::Clamp(occlusion, 0.0f, 1.0f);
}

void QAkAudioDevice::UpdateOcclusion()
{
    SCOPE_CYCLE_COUNTER(STAT_QAkAudioUpdateOcclusion);
    for (UQAudioObjectComponent* component : GetAudioObjects())
    {
        if (!component->IsRegisteredWithSoundEngine()) continue;
        const UWorld* world = component->GetWorld();
        const EQAudioOcclusionMode mode = component->m_audioSettings.m_occlusionMode;
        float occlusion = 0.0f;
        FVector listener;
        // listener holds a usable value only when this is true, so both the computation and the
        // debug line below test hasListener.
        const bool hasListener = FindListener(world, listener);
        if (component->m_caresAboutOcclusion && mode != QAOM_NoOcclusion && hasListener)
        {
            occlusion = ComputeOcclusion(world, listener, component->GetComponentLocation());
            // This mode never muffles completely: a computed 1.0 becomes 0.9, while 0.4 stays 0.4.
            if (mode == QAOM_TowardsPlayer90) occlusion = FMath::Min(occlusion, OcclusionTowardsPlayer90Limit);
        }
        component->m_occlusion = occlusion;
        // Sent even when it is 0, so an object that stops caring, changes its mode or loses its
        // listener is cleared of its old value. Obstruction is kept at 0 throughout.
        m_soundEngine.SetObjectObstructionAndOcclusion(component->GetGameObjectId(), 0.0f, occlusion);
        if ((s_debugOcclusionSources || component->m_debugOcclusion) && hasListener)
        {
            const FColor color = occlusion > 0.0f ? FColor::Red : FColor::Green;
            DrawDebugLine(world, listener, component->GetComponentLocation(), color);
        }
    }
}
