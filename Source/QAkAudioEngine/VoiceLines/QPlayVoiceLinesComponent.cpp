/*
 * Turns a request to speak into one running line and one end report. Direct requests, event
 * requests and multicasts all meet in StartVoiceLine, which ends the old line, resolves the new
 * one to a recording and posts its sound, or sets a timer when nothing could be posted. Both the
 * sound callback and the timer lead to FinishVoiceLine, as does stopping. A serial number raised
 * at each start ties these late calls to their line, and m_currentVoiceLine being non-null is what
 * counts as playing.
 */
#include "VoiceLines/QPlayVoiceLinesComponent.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Components/QAudioObjectComponent.h"
#include "Debug/OnScreenDebugMessages.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "QAkAudioEngineModule.h"
#include "VoiceLines/QGenericVoiceLineSet.h"
#include "VoiceLines/QVoiceLine.h"
#include "VoiceLines/QVoiceLineCategory.h"
#include "VoiceLines/QVoiceLineEventFilterManager.h"
#include "VoiceLines/QVoiceLineRandom.h"
#include "VoiceLines/QVoiceLineUnique.h"
#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(UQPlayVoiceLinesComponent, "/Script/QAkAudioEngine", CLASS_None)
// it replicates no property: only its calls travel
DECLARE_COMPONENT_REPLICATED_BY_MARKS_ONLY(UQPlayVoiceLinesComponent);

bool UQPlayVoiceLinesComponent::s_showVoiceLineEvents = false;

namespace
{
constexpr const char* RadioSwitchGroup = "VoiceLineRadio";
constexpr const char* NotLoadedSetName = "None (not loaded yet?)";
constexpr uint64 DebugMessageKeyBase = 0x51564C0000000000ull;  // "QVL": one on-screen line per component

// Voice names and variants become pieces of an asset path, where a slash or a dot would change
// which object is meant. Empty text is refused too.
bool IsPlainName(const FString& text)
{
    if (text.IsEmpty()) return false;
    for (const char* c = *text; *c; ++c)
    {
        const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_' || *c == '-';
        if (!ok) return false;
    }
    return true;
}
}

UQPlayVoiceLinesComponent::UQPlayVoiceLinesComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    // Multicast calls travel through the owner's replication, so the component has to replicate
    // although it has no replicated property.
    bReplicates = true;
}

void UQPlayVoiceLinesComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_autoRadioDistance", &UQPlayVoiceLinesComponent::m_autoRadioDistance, CPF_Edit);
    c.Property("m_genericVOCharacterName", &UQPlayVoiceLinesComponent::m_genericVOCharacterName, CPF_Transient);
    // Object pointers are registered as properties so that garbage collection sees them as
    // references; Transient keeps this run-time state out of saved data.
    c.Property("m_genericVoiceLineSet", &UQPlayVoiceLinesComponent::m_genericVoiceLineSet, CPF_Transient);
    c.Property("m_eventFilterManager", &UQPlayVoiceLinesComponent::m_eventFilterManager, CPF_Transient);
    c.Property("m_currentVoiceLine", &UQPlayVoiceLinesComponent::m_currentVoiceLine, CPF_Transient);
    c.Property("m_currentRecordedLine", &UQPlayVoiceLinesComponent::m_currentRecordedLine, CPF_Transient);
}

// ---------------------------------------------------------------------------------------------
// playing

bool UQPlayVoiceLinesComponent::PlayVoiceLineImmediately(UQVoiceLine* voiceLine, EQVoiceLineAudioTemplate audioTemplate)
{
    // Without an event name the line leaves m_lastEventName as it was.
    return StartVoiceLine(voiceLine, audioTemplate, true, NAME_None);
}

// The checks run in a fixed order: set, event, filter, matching line, then the line already
// playing. Each one that fails broadcasts its own reason through ReportFailure, except an event
// name of None, which returns silently.
bool UQPlayVoiceLinesComponent::PlayVoiceLineForEvent(FName eventName, const QGameplayContextInformation* queryContext, bool restartIfPlaying,
                                                      bool replicate, EQVoiceLineAudioTemplate audioTemplateOverride)
{
    if (eventName.IsNone()) return false;
    UWorld* world = GetWorld();
    if (!m_genericVoiceLineSet)
    {
        ReportFailure(eventName, nullptr, "NoVoiceLineSet");
        return false;
    }
    const FQVoiceLineEvent* event = m_genericVoiceLineSet->FindEvent(eventName);
    if (!event)
    {
        ReportFailure(eventName, nullptr, "NoVoiceLineEvent");
        return false;
    }
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    // Fetched on first use and then kept; when there is no manager, events go unfiltered.
    if (!m_eventFilterManager) m_eventFilterManager = UQVoiceLineEventFilterManager::Get(world);
    if (m_eventFilterManager && !m_eventFilterManager->PassesFilter(*event, this, now))
    {
        ReportFailure(eventName, nullptr, "Filtered");
        return false;
    }
    TArray<UQVoiceLine*> lines;
    event->SelectVoiceLines(queryContext, lines);
    UQVoiceLine* line = ChooseEventLine(lines);
    if (!line)
    {
        ReportFailure(eventName, nullptr, "NoMatchingVoiceLine");
        return false;
    }
    // Decided here with the chosen line, because priority depends on that line's category and not
    // on the event.
    if (IsPlayingVoiceLine() && !restartIfPlaying && !Outranks(line))
    {
        ReportFailure(eventName, line, "AlreadyPlaying");
        return false;
    }
    // The multicast carries this decision along, so a client whose copy is still playing another
    // line does not refuse it with its own AlreadyPlaying check.
    restartIfPlaying = true;  // from here on a playing line gives way
    const EQVoiceLineAudioTemplate audioTemplate = QVoiceLines::IsChosen(audioTemplateOverride) ? audioTemplateOverride : event->m_audioTemplate;

    bool started = false;
    const AActor* owner = GetOwner();
    // When any of these conditions fails, for example on a client or in a standalone game, the
    // line plays on this machine alone.
    if (replicate && owner && owner->HasAuthority() && owner->GetIsReplicated() && world && world->GetNetMode() != NM_Standalone)
    {
        // runs here too, then on every client's copy
        MulticastPlayVoiceLine(line, static_cast<uint8>(audioTemplate), restartIfPlaying, eventName);
        // The multicast returns nothing, so success is read from the state StartVoiceLine leaves.
        // It clears the old line before it can fail on the new one, so a match is not a leftover
        // of the previous playback.
        started = m_currentVoiceLine == line && m_currentEventName == eventName;
    }
    else
    {
        started = StartVoiceLine(line, audioTemplate, restartIfPlaying, eventName);
    }
    // Registered after the start has succeeded, so an attempt that played nothing does not count
    // for the filter.
    if (started && m_eventFilterManager) m_eventFilterManager->RegisterPlayedEvent(*event, this, now);
    return started;
}

void UQPlayVoiceLinesComponent::MulticastPlayVoiceLine_Implementation(UQVoiceLine* voiceLine, uint8 audioTemplate, bool restartIfPlaying, FName eventName)
{
    // The template arrives as a bare byte and has to be checked before the cast. QVLAT_None itself
    // is accepted and becomes the 3D default in StartVoiceLine.
    if (audioTemplate > QVLAT_None)
    {
        UE_LOG(LogQVoicePlayback, Warning, "MulticastPlayVoiceLine: unknown audio template %u for %s; playing it 3D.", audioTemplate, *GetNameSafe(voiceLine));
        audioTemplate = QVLAT_3D_Default;
    }
    // Each machine resolves the line to a recording for itself; the call carries the line as it
    // was given.
    StartVoiceLine(voiceLine, static_cast<EQVoiceLineAudioTemplate>(audioTemplate), restartIfPlaying, eventName);
}

void UQPlayVoiceLinesComponent::StopCurrentVoiceLine()
{
    if (!IsPlayingVoiceLine()) return;
    if (m_playingId != AK_INVALID_PLAYING_ID)
    {
        if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this)) device->StopPlayingId(m_playingId);
    }
    // Finishing clears the current line, so an end-of-event callback that arrives later finds
    // nothing to end and is ignored.
    FinishVoiceLine(m_playbackSerial, false);
}

void UQPlayVoiceLinesComponent::MulticastStopCurrentVoiceLine_Implementation()
{
    StopCurrentVoiceLine();
}

// The common start of direct, event and multicast playback. On success it has set the current
// line, recording and event, and has arranged for FinishVoiceLine to be called later when a device
// or a world is there to do it.
bool UQPlayVoiceLinesComponent::StartVoiceLine(UQVoiceLine* voiceLine, EQVoiceLineAudioTemplate audioTemplate, bool restartIfPlaying, FName eventName)
{
    if (!voiceLine)
    {
        ReportFailure(eventName, nullptr, "NoVoiceLine");
        return false;
    }
    if (IsPlayingVoiceLine())
    {
        if (!restartIfPlaying && !Outranks(voiceLine))
        {
            ReportFailure(eventName, voiceLine, "AlreadyPlaying");
            return false;
        }
        // Has to come before the new state is written: FinishVoiceLine clears the same fields and
        // broadcasts the old line's end.
        StopCurrentVoiceLine();
    }
    TArray<UQVoiceLine*> considered;
    // The cast gives null both when nothing was chosen and when the result is not a recorded line.
    UQVoiceLineUnique* recorded = Cast<UQVoiceLineUnique>(voiceLine->SelectLineToPlay(this, considered));
    if (!recorded)
    {
        ReportFailure(eventName, voiceLine, "NoRecordedLine");
        return false;
    }

    UWorld* world = GetWorld();
    // Stamped with the same world clock that ChooseEventLine hands to GetCandidates.
    recorded->MarkPlayed(world ? world->GetTimeSeconds() : 0.0f);
    // Raised before PostLineSound, which copies the member into its callback; a callback with the
    // old number would be ignored and the line would not end.
    const uint32 serial = ++m_playbackSerial;
    m_currentVoiceLine = voiceLine;
    m_currentRecordedLine = recorded;
    m_currentEventName = eventName;
    if (!eventName.IsNone()) m_lastEventName = eventName;

    const float duration = recorded->GetDuration();
    const EQVoiceLineAudioTemplate resolved = QVoiceLines::IsChosen(audioTemplate) ? audioTemplate : QVLAT_3D_Default;
    m_playingId = PostLineSound(recorded, resolved, duration);
    if (m_playingId == AK_INVALID_PLAYING_ID && world)
    {
        // Nothing audible (no device here, no sound data): the line still takes its time.
        FTimerDelegate onEnd = FTimerDelegate::CreateWeakLambda(this, [this, serial]() { FinishVoiceLine(serial, true); });
        // SetTimer does not start a timer for a rate of zero, so a line without length ends on the
        // next tick. Callers thus get their return value before the finish event: 2.5 seconds ends
        // after 2.5, 0 one tick later.
        if (duration > 0.0f) world->GetTimerManager().SetTimer(m_finishTimer, std::move(onEnd), duration, false);
        else m_finishTimer = world->GetTimerManager().SetTimerForNextTick(std::move(onEnd));
    }
    UE_LOG(LogQVoicePlayback, Verbose, "Playing voice line %s (%s) for event %s on %s", *voiceLine->GetName(), *recorded->GetName(),
           *eventName.ToString(), *GetNameSafe(GetOwner()));
    // A dedicated server has no local player to read subtitles.
    if (!recorded->m_subtitle.IsEmpty() && world && world->GetNetMode() != NM_DedicatedServer)
        OnVoiceLineSubtitle.Broadcast(recorded->m_subtitle, duration);
    return true;
}

// A strict comparison: priority 5 cuts off 3 or a line without category, but not another 5. An
// incoming line without category never outranks, not even a playing line of negative priority.
bool UQPlayVoiceLinesComponent::Outranks(const UQVoiceLine* voiceLine) const
{
    const UQVoiceLineCategory* incoming = voiceLine ? voiceLine->GetLineCategory() : nullptr;
    const UQVoiceLineCategory* playing = m_currentVoiceLine ? m_currentVoiceLine->GetLineCategory() : nullptr;
    return incoming && incoming->m_priority > (playing ? playing->m_priority : 0);
}

UQVoiceLine* UQPlayVoiceLinesComponent::ChooseEventLine(const TArray<UQVoiceLine*>& lines) const
{
    const UWorld* world = GetWorld();
    const TArray<UQVoiceLine*> candidates = UQVoiceLineRandom::GetCandidates(lines, world ? world->GetTimeSeconds() : 0.0f);
    const int32 index = QVoiceLines::RandomIndex(candidates.Num());
    // INDEX_NONE means there was no candidate; the caller reports the null as NoMatchingVoiceLine.
    return index == INDEX_NONE ? nullptr : candidates[index];
}

// Returns AK_INVALID_PLAYING_ID when there is no device, audio event or audio object, which makes
// StartVoiceLine fall back to its timer. The duration is passed on to the device with the event.
AkPlayingID UQPlayVoiceLinesComponent::PostLineSound(UQVoiceLineUnique* line, EQVoiceLineAudioTemplate audioTemplate, float duration)
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (!device || !line->m_audioEvent) return AK_INVALID_PLAYING_ID;
    const uint32 serial = m_playbackSerial;
    // Bound weakly, so it does nothing once the component is gone, and it holds the serial by
    // value, so it keeps naming this line after newer ones have started.
    FQAkEventCallback callback = FQAkEventCallback::CreateWeakLambda(this, [this, serial](const FQAkCallbackInfo& info) { OnSoundEvent(info, serial); });
    // The distance is measured once at the start; a listener who walks away during the line does
    // not switch it to radio.
    const bool bRadio = QVoiceLines::IsRadio(audioTemplate) || (audioTemplate == QVLAT_3D_DefaultAutoRadio && IsListenerFar());
    // Two-dimensional lines have no place in the world, so they go to the device's own game object
    // and need neither an audio object nor the radio switch.
    if (QVoiceLines::IsTwoDimensional(audioTemplate))
    {
        return device->PostEventOnGameObject(QAkAudioDevice::DeviceGameObjectId, line->m_audioEvent, GetWorld(), AK_EndOfEvent, callback, this, duration);
    }
    UQAudioObjectComponent* audioObject = UQAudioObjectComponent::GetOrCreateAudioObject(GetOwner());
    if (!audioObject) return AK_INVALID_PLAYING_ID;
    // Set for both cases and before posting: a switch stays on its game object, so a direct line
    // after a radio line would otherwise still sound like radio.
    audioObject->SetSwitch(RadioSwitchGroup, bRadio ? "Radio" : "Direct");
    return device->PostEvent(audioObject, line->m_audioEvent, AK_EndOfEvent, callback, duration);
}

bool UQPlayVoiceLinesComponent::IsListenerFar() const
{
    const UWorld* world = GetWorld();
    const AActor* owner = GetOwner();
    if (!world || !owner) return false;
    for (APlayerController* pc : world->GetPlayerControllers())
    {
        // The first local controller with a pawn decides for the machine. Squares are compared to
        // save a root: at the default 2500 units the limit is 6,250,000, and exactly 2500 is not
        // yet far.
        if (pc && pc->IsLocalController() && pc->GetPawn())
            return FVector::DistSquared(pc->GetPawn()->GetActorLocation(), owner->GetActorLocation()) > FMath::Square(m_autoRadioDistance);
    }
    // Without a local pawn the line counts as near and plays direct.
    return false;
}

void UQPlayVoiceLinesComponent::OnSoundEvent(const FQAkCallbackInfo& info, uint32 serial)
{
    if (info.Type == AK_EndOfEvent) FinishVoiceLine(serial, true);
}

// The single place where a line ends, whether by sound callback, timer or stop.
void UQPlayVoiceLinesComponent::FinishVoiceLine(uint32 serial, bool bSuccess)
{
    if (serial != m_playbackSerial || !m_currentVoiceLine) return;
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_finishTimer);
    // Copied and cleared before the broadcasts, so a listener sees the component idle and can
    // start the next line from inside its handler without having it wiped afterwards.
    UQVoiceLine* line = m_currentVoiceLine;
    m_currentVoiceLine = nullptr;
    m_currentRecordedLine = nullptr;
    m_currentEventName = NAME_None;
    m_playingId = AK_INVALID_PLAYING_ID;
    OnVoiceLinePlaybackFinished.Broadcast(line);
    OnVoiceLineFinished.Broadcast(bSuccess);
}

void UQPlayVoiceLinesComponent::ReportFailure(FName eventName, UQVoiceLine* voiceLine, const char* reason)
{
    UE_LOG(LogQVoicePlayback, Verbose, "Voice line %s for event %s on %s did not play: %s", *GetNameSafe(voiceLine), *eventName.ToString(),
           *GetNameSafe(GetOwner()), reason);
    OnVoiceLineFailed.Broadcast(eventName, voiceLine, FName(reason));
}

// ---------------------------------------------------------------------------------------------
// the generic voice-over

void UQPlayVoiceLinesComponent::SetGenericVoiceOverCharacterName(FName voCharacterName, uint8 gender, FName additionalInfo)
{
    // None passes this check on purpose of clearing the voice. A refused name returns early and
    // leaves the previous voice and its set in use.
    if (!voCharacterName.IsNone() && !IsPlainName(voCharacterName.ToString()))
    {
        UE_LOG(LogQVoicePlayback, Warning, "SetGenericVoiceOverCharacterName: refused voice name '%s' on %s.", *voCharacterName.ToString(),
               *GetNameSafe(GetOwner()));
        return;
    }
    if (!additionalInfo.IsNone() && !IsPlainName(additionalInfo.ToString()))
    {
        UE_LOG(LogQVoicePlayback, Warning, "SetGenericVoiceOverCharacterName: refused voice variant '%s' on %s.", *additionalInfo.ToString(),
               *GetNameSafe(GetOwner()));
        // A bad variant, unlike a bad name, is dropped and the voice is loaded without it.
        additionalInfo = NAME_None;
    }
    m_genericVOCharacterName = voCharacterName;
    // Values above 2 count as unspecified: 7 is stored as 0 and adds no suffix to the path.
    m_genericVOGender = gender <= 2 ? gender : 0;
    m_genericVOAdditionalInfo = additionalInfo;
    LoadGenericVoiceLineSet();
}

void UQPlayVoiceLinesComponent::MulticastSetGenericVoiceOverCharacterName_Implementation(FName voCharacterName, uint8 gender, FName additionalInfo)
{
    SetGenericVoiceOverCharacterName(voCharacterName, gender, additionalInfo);
}

void UQPlayVoiceLinesComponent::LoadGenericVoiceLineSet()
{
    // Cleared first, so a voice whose set cannot be found does not go on speaking with the
    // previous voice's lines.
    m_genericVoiceLineSet = nullptr;
    if (m_genericVOCharacterName.IsNone()) return;
    const FString path = UQGenericVoiceLineSet::MakeAssetPath(m_genericVOCharacterName, m_genericVOGender, m_genericVOAdditionalInfo);
    // Looks among the objects already in memory before LoadObject goes to the package.
    m_genericVoiceLineSet = FindObject<UQGenericVoiceLineSet>(nullptr, *path);
    if (!m_genericVoiceLineSet) m_genericVoiceLineSet = LoadObject<UQGenericVoiceLineSet>(nullptr, *path);
    if (!m_genericVoiceLineSet) UE_LOG(LogQVoicePlayback, Log, "No generic voice-line set %s for %s.", *path, *GetNameSafe(GetOwner()));
}

void UQPlayVoiceLinesComponent::GetVoiceOverDebugData(FString& outVoiceOverName, FString& outVoiceLineSetName, FString& outLastEventName) const
{
    outVoiceOverName = m_genericVOCharacterName.ToString();
    outVoiceLineSetName = m_genericVoiceLineSet ? m_genericVoiceLineSet->GetName() : FString(NotLoadedSetName);
    outLastEventName = m_lastEventName.ToString();
}

// ---------------------------------------------------------------------------------------------
// engine hooks

void UQPlayVoiceLinesComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // The second test also guards the use of m_currentVoiceLine below.
    if (!s_showVoiceLineEvents || !IsPlayingVoiceLine()) return;
    // The unique ID gives each speaking component its own message key, so components do not
    // overwrite each other's line. The display time is 0, so the message is added again each tick.
    const uint64 key = DebugMessageKeyBase + GetUniqueID();
    FOnScreenDebugMessages::Get().AddOnScreenDebugMessage(
        key, 0.0f, FColor::Yellow, FString::Printf("Active voice line: %s on actor: %s", *m_currentVoiceLine->GetName(), *GetNameSafe(GetOwner())));
}

void UQPlayVoiceLinesComponent::EndPlay(EEndPlayReason::Type reason)
{
    // Done before the base class ends play, so listeners still get OnVoiceLineFinished(false) and
    // the timer is cleared.
    StopCurrentVoiceLine();
    Super::EndPlay(reason);
}
