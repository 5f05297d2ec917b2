// QAkAudioDevice: the audio module's device, the engine's audio device on a machine that plays
// sound. It drives the sound engine (here the silent FQAkSoundEngine stand-in): game objects of the
// audio object components, events, parameters, switches, triggers and occlusion. A dedicated server
// has none, so Get answers null there and callers skip their sound work.
//
// In one process holding a server world and client worlds (the tests), the device belongs to the
// client worlds only: GetForWorld answers null for a dedicated-server world.
#pragma once

#include "AkAudio/QAkSoundEngine.h"
#include "Audio/AudioDevice.h"
#include "CoreUObject/WeakObjectPtr.h"

class UObject;
class UQAudioEvent;
class UQAudioObjectComponent;
class UQAudioParameter;
class UWorld;

class QAkAudioDevice : public FAudioDevice
{
public:
    QAkAudioDevice();
    ~QAkAudioDevice() override;

    // ---- finding the device ----------------------------------------------------------------
    // The engine's audio device when it is this module's, else null (always null on a dedicated server).
    static QAkAudioDevice* Get();
    // The device of the object's world: Get(), but null for a dedicated-server world.
    static QAkAudioDevice* GetForWorld(const UObject* worldContext);

    // ---- lifetime --------------------------------------------------------------------------
    // Once, right after creation (asserts "!m_initialized" on a second call): reads "UseBNKFiles",
    // starts the sound engine, registers the device's own game object and resolves the fixed ids.
    bool Init() override;
    // Per frame: the occlusion update.
    void Update(float deltaSeconds) override;
    void Teardown() override;
    bool IsInitialized() const { return m_initialized; }

    // ---- fixed ids and settings ------------------------------------------------------------
    // The device's own game object: 2D sounds of the local player ("for the player" posts).
    static constexpr AkGameObjectID DeviceGameObjectId = 2;
    static constexpr const char* MasterAudioBusName = "Master Audio Bus";
    static constexpr const char* MasterBusVolumeName = "MasterBusVolume";
    AkUniqueID GetMasterAudioBusId() const { return m_masterAudioBusId; }
    AkUniqueID GetMasterBusVolumeId() const { return m_masterBusVolumeId; }
    // Banks come from "<id>.bnk" files ([QAkAudioDevice] UseBNKFiles, on by default); off, every
    // bank counts as loaded.
    bool UsesBNKFiles() const { return m_useBNKFiles; }
    void SetMasterBusVolume(float volume);

    // ---- game objects ----------------------------------------------------------------------
    // A new game object for the component, registered with the sound engine.
    AkGameObjectID RegisterAudioObject(UQAudioObjectComponent* component);
    void UnregisterAudioObject(UQAudioObjectComponent* component);
    void UpdateAudioObject(UQAudioObjectComponent* component);
    // A game object owned by no component (music cues, one-shots at a location).
    AkGameObjectID RegisterGameObject(const FString& name, const FVector& position = FVector::ZeroVector);
    void UnregisterGameObject(AkGameObjectID id);
    // The registered audio object components still alive, in registration order.
    TArray<UQAudioObjectComponent*> GetAudioObjects() const;

    // ---- events ----------------------------------------------------------------------------
    // Posts event on the component's game object. The playing id; 0 without sound engine, without
    // event or component, or while the event's bank is not loaded (its load is started then).
    // durationSeconds < 0 takes the event's m_maxDuration for its end callback.
    AkPlayingID PostEvent(UQAudioObjectComponent* component, UQAudioEvent* event, uint32 callbackFlags = 0,
                          FQAkEventCallback callback = FQAkEventCallback(), float durationSeconds = -1.0f);
    // Posts the event of that name; the callback gets cookie, or the component when cookie is null.
    AkPlayingID PostEvent(UQAudioObjectComponent* component, const FString& eventName, uint32 callbackFlags, FQAkEventCallback callback,
                          UObject* cookie = nullptr);
    // The same on a game object of the device (DeviceGameObjectId for the player); world gives the
    // clock of the end callback.
    AkPlayingID PostEventOnGameObject(AkGameObjectID gameObject, UQAudioEvent* event, UWorld* world, uint32 callbackFlags = 0,
                                      FQAkEventCallback callback = FQAkEventCallback(), UObject* cookie = nullptr, float durationSeconds = -1.0f);
    AkPlayingID PostEventOnGameObject(AkGameObjectID gameObject, const FString& eventName, UWorld* world, uint32 callbackFlags = 0,
                                      FQAkEventCallback callback = FQAkEventCallback(), UObject* cookie = nullptr);
    // A one-shot at a world location, on a game object made for it.
    AkPlayingID PostEventAtLocation(UQAudioEvent* event, const FVector& location, UWorld* world);
    void StopPlayingId(AkPlayingID id, int32 transitionMs = 0);
    // Whether the event's bank data is there; starts its load when not.
    bool EnsureEventDataLoaded(const UQAudioEvent* event);

    // ---- parameters, switches, triggers ----------------------------------------------------
    void SetParameter(UQAudioObjectComponent* component, UQAudioParameter* parameter, float value);
    // The game parameter of that name on the component's game object (global without component).
    void SetParameter(const FString& rtpcName, float value, UQAudioObjectComponent* component);
    // Nothing for a null parameter.
    void SetGlobalParameter(UQAudioParameter* parameter, float value);
    void SetGlobalParameter(const FString& rtpcName, float value);
    void SetSwitch(const FString& group, const FString& state, UQAudioObjectComponent* component);
    // A music trigger on a game object; with debug it is logged.
    void PostTrigger(const FString& trigger, AkGameObjectID gameObject, bool bDebug = false);

    // ---- monitor ---------------------------------------------------------------------------
    // On: the sound engine's local output at all levels through MonitorCallback; off: none.
    void SetMonitorOutput(bool bOn);
    static void MonitorCallback(EQAkMonitorLevel level, const FString& message);

    // ---- occlusion and debugging -----------------------------------------------------------
    // While set, the occlusion update draws the occlusion of every game object.
    static bool s_debugOcclusionSources;
    // Flipped by ToggleShouldUseAudioOcclusion; read by nobody else.
    static bool s_shouldUseAudioOcclusion;
    static void ToggleShouldUseAudioOcclusion() { s_shouldUseAudioOcclusion = !s_shouldUseAudioOcclusion; }
    static void ToggleOcclusionSourcesDebug() { s_debugOcclusionSources = !s_debugOcclusionSources; }
    static void ResetDebugSwitches();
    // Marks for occlusion debugging every object whose owner's name equals ownerName (any case).
    void DebugSpecificOcclusionSources(const FString& ownerName);
    // "AudioObject: <owner>" at Warning for every registered object with an owner.
    void ListAudioObjects() const;
    // Occlusion of every registered object that cares about it, towards its world's listener.
    void UpdateOcclusion();

    FQAkSoundEngine& GetSoundEngine() { return m_soundEngine; }
    const FQAkSoundEngine& GetSoundEngine() const { return m_soundEngine; }

private:
    // What lies between listener and source: the occluders' factors added up, at most 1.
    static float ComputeOcclusion(const UWorld* world, const FVector& listener, const FVector& source);
    static bool FindListener(const UWorld* world, FVector& outLocation);

    FQAkSoundEngine m_soundEngine;
    bool m_initialized = false;
    bool m_useBNKFiles = true;
    AkUniqueID m_masterAudioBusId = 0;
    AkUniqueID m_masterBusVolumeId = 0;
    AkGameObjectID m_nextGameObjectId = 100;  // below: the device's fixed objects
    TArray<TWeakObjectPtr<UQAudioObjectComponent>> m_audioObjects;
};
