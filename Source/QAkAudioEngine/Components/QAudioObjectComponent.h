// UQAudioObjectComponent: a sound-engine game object on an actor. On a machine with an audio device
// its registration registers a game object with the device and attaches the component to the
// owner's mesh; its tick moves the game object with it; its unregistration undoes both. On a
// dedicated server it registers nothing and does not tick. Sounds of an actor are posted on its
// "audio object": the one marked m_isDefaultAudioObject, else its first audio object component.
#pragma once

#include "AkAudio/QAkTypes.h"
#include "Components/QAkSceneComponent.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"

class UQAudioEvent;
class UQAudioParameter;

// How the device's occlusion update treats a game object.
enum EQAudioOcclusionMode : uint8
{
    QAOM_HigherPriority,  // occluded towards the listener at full strength, before the other modes
    QAOM_TowardsPlayer,   // occluded by what lies between it and the listener
    QAOM_TowardsPlayer90, // as TowardsPlayer, at most 0.9, so it is never fully muted (doors)
    QAOM_NoOcclusion,
};
DECLARE_ENUM(EQAudioOcclusionMode)

struct FQAudioSettings
{
    DECLARE_STRUCT(FQAudioSettings)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool m_setLocalPlayerSwitch = true;  // sets the "LocalPlayer" switch from whether the owner is the local player's
    EQAudioOcclusionMode m_occlusionMode = QAOM_TowardsPlayer;
};

class UQAudioObjectComponent : public UQAkSceneComponent
{
    DECLARE_CLASS(UQAudioObjectComponent, UQAkSceneComponent)

public:
    explicit UQAudioObjectComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- finding an actor's audio object ---------------------------------------------------
    // The default audio object of actor, else its first; null when it has none (or no actor).
    static UQAudioObjectComponent* FindAudioObject(const AActor* actor);
    // FindAudioObject, else a new one, registered and attached to the actor's root.
    static UQAudioObjectComponent* GetOrCreateAudioObject(AActor* actor);

    // ---- sound -----------------------------------------------------------------------------
    // Posts event on this game object; the playing id, 0 without device or when nothing played.
    AkPlayingID PostAudioEvent(UQAudioEvent* event, uint32 callbackFlags = 0, FQAkEventCallback callback = FQAkEventCallback());
    // Sets the parameter on this game object; nothing for a null parameter or without device.
    void SetParameter(UQAudioParameter* parameter, float value);
    void SetSwitch(const FString& group, const FString& state);
    void StopAllSounds();

    // ---- sound-engine state ----------------------------------------------------------------
    AkGameObjectID GetGameObjectId() const { return m_gameObjectId; }
    bool IsRegisteredWithSoundEngine() const { return m_gameObjectId != AK_INVALID_GAME_OBJECT; }
    // The owner's name for lists and debugging; empty without owner.
    FString GetOwnerName() const;

    // ---- engine hooks ----------------------------------------------------------------------
    void OnRegister() override;
    void OnUnregister() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    bool m_isDefaultAudioObject = false;  // the actor's sounds are posted here
    bool m_caresAboutOcclusion = true;    // the device's occlusion update looks at it
    FQAudioSettings m_audioSettings;

    // set by the device
    bool m_debugOcclusion = false;  // draws its occlusion while the device's update runs
    float m_occlusion = 0.0f;       // last occlusion the device computed, 0..1

protected:
    // The owner's mesh the object follows: a character's mesh, else the owner's first mesh component.
    static USceneComponent* FindOwnerMesh(const AActor* owner);
    void RegisterWithSoundEngine();
    void UnregisterFromSoundEngine();

    AkGameObjectID m_gameObjectId = AK_INVALID_GAME_OBJECT;
};
