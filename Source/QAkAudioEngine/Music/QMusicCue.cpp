/*
 * Starts, steers and stops music through game objects that the cue registers with the audio
 * device. StartMusic registers an object and posts the start event, parameters and triggers then
 * go to the registered objects, and StopMusic posts the stop event and unregisters them. The
 * object list, playing id and playing flag describe one playback and are reset together.
 */
#include "Music/QMusicCue.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "QAkAudioEngineModule.h"

IMPLEMENT_CLASS(UQMusicCue, "/Script/QAkAudioEngine", CLASS_None)

bool UQMusicCue::s_debugMusicTriggers = false;

UQMusicCue::UQMusicCue(const FObjectInitializer& init) : Super(init) {}

void UQMusicCue::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_startEvent", &UQMusicCue::m_startEvent, CPF_Edit);
    c.Property("m_stopEvent", &UQMusicCue::m_stopEvent, CPF_Edit);
}

AkGameObjectID UQMusicCue::EnsureGameObject(QAkAudioDevice* device)
{
    // An object already registered is reused, so repeated calls, such as the radio's for each
    // line, post on the same one.
    if (m_gameObjects.IsEmpty())
    {
        const AkGameObjectID id = device->RegisterGameObject(GetClass()->GetName());
        // A failed registration is not stored, so the next call tries again.
        if (id != AK_INVALID_GAME_OBJECT) m_gameObjects.Add(id);
    }
    return m_gameObjects.IsEmpty() ? AK_INVALID_GAME_OBJECT : m_gameObjects[0];
}

bool UQMusicCue::StartMusic(QAkAudioDevice* device, UWorld* world)
{
    if (!device || m_isPlaying) return false;
    const AkGameObjectID object = EnsureGameObject(device);
    if (object == AK_INVALID_GAME_OBJECT) return false;
    m_playingId = device->PostEventOnGameObject(object, m_startEvent, world);
    // Set whatever id the post returned. A cue whose post failed still counts as playing, and
    // StopMusic will still unregister its object.
    m_isPlaying = true;
    return true;
}

void UQMusicCue::StopMusic(QAkAudioDevice* device)
{
    if (!device || !m_isPlaying) return;
    // The stop event needs objects that are still registered, so unregistering comes last.
    for (AkGameObjectID object : m_gameObjects) device->PostEventOnGameObject(object, m_stopEvent, nullptr);
    // Ends the playback by its id too, so that it does not depend on the stop event alone.
    if (m_playingId != AK_INVALID_PLAYING_ID) device->StopPlayingId(m_playingId);
    for (AkGameObjectID object : m_gameObjects) device->UnregisterGameObject(object);
    m_gameObjects.Reset();
    m_playingId = AK_INVALID_PLAYING_ID;
    m_isPlaying = false;
}

void UQMusicCue::SetMusicParameter(QAkAudioDevice* device, const FString& parameterName, float value)
{
    if (!device || parameterName.IsEmpty()) return;
    // The value is not kept: with no game object registered it is lost and will not be applied at
    // a later start.
    for (AkGameObjectID object : m_gameObjects) device->GetSoundEngine().SetRTPCValue(parameterName, value, object);
}

void UQMusicCue::CallMusicTrigger(QAkAudioDevice* device, const FString& triggerName)
{
    if (!device || triggerName.IsEmpty()) return;
    if (s_debugMusicTriggers) UE_LOG(LogAkAudio, Display, "Music trigger %s on cue %s", *triggerName, *GetClass()->GetName());
    if (m_gameObjects.IsEmpty())
    {
        device->PostTrigger(triggerName, QAkAudioDevice::DeviceGameObjectId, s_debugMusicTriggers);
        return;
    }
    for (AkGameObjectID object : m_gameObjects) device->PostTrigger(triggerName, object, s_debugMusicTriggers);
}

void UQMusicCue::ForgetSoundEngineState()
{
    // With the list empty and the flag cleared, the next StartMusic registers a new object and can
    // play again.
    m_gameObjects.Reset();
    m_playingId = AK_INVALID_PLAYING_ID;
    m_isPlaying = false;
}
