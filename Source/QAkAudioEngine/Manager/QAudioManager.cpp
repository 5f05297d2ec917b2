/*
 * Keeps the world's music cues and carries out the multicasts on each machine that receives them.
 * The manager joins the world registry once its components are initialised, creates the configured
 * cues in BeginPlay if there is a device, and stops and drops them in EndPlay. Radio lines do not
 * go to these cues: they are queued on the default object of the cue class, which is shared by the
 * whole process.
 */
#include "Manager/QAudioManager.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Engine/World.h"
#include "Engine/WorldActorRegistry.h"
#include "Music/QMusicCue.h"
#include "Music/QMusicCue_Background.h"
#include "Music/QMusicCue_Radio.h"
#include "QAkAudioEngineModule.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLine.h"

IMPLEMENT_CLASS(AQAudioManager, "/Script/QAkAudioEngine", CLASS_None)

AQAudioManager::AQAudioManager(const FObjectInitializer& init) : Super(init)
{
    // The multicasts are sent through this actor, so it has to exist on the clients and stay
    // relevant wherever their players are.
    bReplicates = true;
    bAlwaysRelevant = true;
}

void AQAudioManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_playFootstepSoundDistance", &AQAudioManager::m_playFootstepSoundDistance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_musicCueClasses", &AQAudioManager::m_musicCueClasses, CPF_Edit);
    c.Property("m_startMusicOnCreate", &AQAudioManager::m_startMusicOnCreate, CPF_Edit);
    // Transient because the cues are created at run time and are not to be saved with the manager.
    c.Property("m_musicCues", &AQAudioManager::m_musicCues, CPF_Transient);
}

AQAudioManager* AQAudioManager::GetInstance(const UObject* worldContext)
{
    return TWorldActorRegistry<AQAudioManager>::Find(worldContext ? worldContext->GetWorld() : nullptr);
}

void AQAudioManager::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    TWorldActorRegistry<AQAudioManager>::Add(this);
}

void AQAudioManager::Destroyed()
{
    TWorldActorRegistry<AQAudioManager>::Remove(this);
    Super::Destroyed();
}

// ---------------------------------------------------------------------------------------------
// music cues

UQMusicCue* AQAudioManager::FindMusicCue(const UClass* cueClass) const
{
    if (!cueClass) return nullptr;
    for (UQMusicCue* cue : m_musicCues)
    {
        // The class must match exactly. A cue of a derived class is no match, so a base class and
        // its subclass can each have a cue of their own.
        if (cue && cue->GetClass() == cueClass) return cue;
    }
    return nullptr;
}

UQMusicCue_Background* AQAudioManager::GetBackgroundMusicCue() const
{
    for (UQMusicCue* cue : m_musicCues)
    {
        // Unlike FindMusicCue, the cast also accepts a derived class; with several such cues the
        // one created first is returned.
        if (UQMusicCue_Background* background = Cast<UQMusicCue_Background>(cue)) return background;
    }
    return nullptr;
}

UQMusicCue* AQAudioManager::GetOrCreateMusicCue(UClass* cueClass)
{
    if (!cueClass || !cueClass->IsChildOf(UQMusicCue::StaticClass())) return nullptr;
    // A class listed twice in m_musicCueClasses therefore gets one cue, which is not started a
    // second time.
    if (UQMusicCue* found = FindMusicCue(cueClass)) return found;
    UQMusicCue* cue = NewObject<UQMusicCue>(this, cueClass);
    m_musicCues.Add(cue);
    // StartMusic may return false, for instance without a device. The cue stays in the list all
    // the same, and later calls return it without starting it.
    if (m_startMusicOnCreate) cue->StartMusic(QAkAudioDevice::GetForWorld(this), GetWorld());
    return cue;
}

void AQAudioManager::BeginPlay()
{
    Super::BeginPlay();
    if (!QAkAudioDevice::GetForWorld(this)) return;  // no music where nobody hears it
    // Entries that are null or no music cue class yield null and are passed over.
    for (UClass* cueClass : m_musicCueClasses) GetOrCreateMusicCue(cueClass);
}

void AQAudioManager::EndPlay(EEndPlayReason::Type reason)
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    for (UQMusicCue* cue : m_musicCues)
    {
        // This has to come before the list is emptied, since StopMusic posts the stop event and
        // unregisters the cue's game objects.
        if (cue) cue->StopMusic(device);
    }
    m_musicCues.Reset();
    // Removed here as well as in Destroyed, so that GetInstance no longer finds a manager whose
    // cues are already gone.
    TWorldActorRegistry<AQAudioManager>::Remove(this);
    Super::EndPlay(reason);
}

// ---------------------------------------------------------------------------------------------
// multicasts

void AQAudioManager::QueueMusicVoiceLineLocally(const UObject* worldContext, UClass* musicCueClass, UQVoiceLine* voiceLine, bool playNow)
{
    if (!voiceLine || !musicCueClass || !musicCueClass->IsChildOf(UQMusicCue_Radio::StaticClass())) return;
    UQMusicCue_Radio* radio = musicCueClass->GetDefaultObject<UQMusicCue_Radio>();
    // Queued before playNow is looked at. A line sent with playNow false waits for a later start,
    // and one sent while the radio plays is reached when its turn comes.
    radio->QueueVoiceLine(voiceLine);
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(worldContext);
    if (playNow && device) radio->StartPlayingQueue(device, worldContext ? worldContext->GetWorld() : nullptr);
}

void AQAudioManager::MulticastQueueMusicVoiceLine_Implementation(UClass* musicCueClass, UQVoiceLine* voiceLine, bool playNow)
{
    // A null class passes this test without a warning and is then dropped by
    // QueueMusicVoiceLineLocally.
    if (musicCueClass && !musicCueClass->IsChildOf(UQMusicCue_Radio::StaticClass()))
    {
        UE_LOG(LogAkAudio, Warning, "AQAudioManager::MulticastQueueMusicVoiceLine: %s is no radio cue; line %s not queued.",
               *musicCueClass->GetName(), *GetNameSafe(voiceLine));
        return;
    }
    QueueMusicVoiceLineLocally(this, musicCueClass, voiceLine, playNow);
}

void AQAudioManager::MulticastPlayVoiceLineOnActor_Implementation(AActor* actor, UQVoiceLine* voiceLine, uint8 audioTemplate)
{
    if (!actor || !voiceLine) return;
    UQPlayVoiceLinesComponent* component = actor->FindComponentByClass<UQPlayVoiceLinesComponent>();
    if (!component) return;
    // The byte comes from the network, so a value beyond QVLAT_None is replaced by QVLAT_None
    // before it reaches the component.
    const EQVoiceLineAudioTemplate resolved = audioTemplate <= QVLAT_None ? static_cast<EQVoiceLineAudioTemplate>(audioTemplate) : QVLAT_None;
    component->PlayVoiceLineImmediately(voiceLine, resolved);
}

void AQAudioManager::MulticastPostAudioEventForPlayer_Implementation(UQAudioEvent* audioEvent)
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (device && audioEvent) device->PostEventOnGameObject(QAkAudioDevice::DeviceGameObjectId, audioEvent, GetWorld());
}
