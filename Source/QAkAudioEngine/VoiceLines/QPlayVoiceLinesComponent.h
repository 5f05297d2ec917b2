// UQPlayVoiceLinesComponent: the component through which an actor speaks. It plays voice lines (one
// given line, or a line chosen for a gameplay event from the actor's generic voice-over set), shows
// their subtitles, and reports when a line has ended or could not play.
//
// A line ends after its length on the world's clock: on a machine with sound the sound engine's end
// of event says so, elsewhere (a dedicated server) a timer does; so dialogue that waits for
// OnVoiceLineFinished goes on everywhere. Pawns carry it as "QPlayVoiceLinesComponent", player
// controllers as "QPlayRadioVoiceLinesComponent".
#pragma once

#include "AkAudio/QAkTypes.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/ActorComponent.h"
#include "Engine/TimerManager.h"
#include "Net/RemoteCall.h"
#include "VoiceLines/QVoiceLine.h"
#include "VoiceLines/QVoiceLineTypes.h"

class QGameplayContextInformation;
class UQGenericVoiceLineSet;

class UQVoiceLineEventFilterManager;
class UQVoiceLineUnique;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnVoiceLineFinished, bool, success);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnVoiceLinePlaybackFinished, UQVoiceLine*, voiceLine);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FQOnVoiceLineFailed, FName, eventName, UQVoiceLine*, voiceLine, FName, reason);
// The subtitle of a line that starts, with its length in seconds (for the HUD of local players).
DECLARE_MULTICAST_DELEGATE_TwoParams(FQOnVoiceLineSubtitle, const FString&, float);

class UQPlayVoiceLinesComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayVoiceLinesComponent, UActorComponent)

public:
    explicit UQPlayVoiceLinesComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- playing ---------------------------------------------------------------------------
    // A line whose category has a higher priority than the playing line's cuts it off even when
    // restartIfPlaying is off.
    // Starts voiceLine at once (a playing line is replaced). audioTemplate QVLAT_None plays 3D.
    // False when it did not start (no line, nothing recorded chosen).
    bool PlayVoiceLineImmediately(UQVoiceLine* voiceLine, EQVoiceLineAudioTemplate audioTemplate);
    // Chooses a line for eventName from the generic voice-over set by queryContext [opt] and plays
    // it, on every machine when replicate is set and this is the server. audioTemplateOverride
    // QVLAT_None takes the event's template. False when no line started: no set or event, filtered,
    // a line is playing and restartIfPlaying is off, or no line applies.
    bool PlayVoiceLineForEvent(FName eventName, const QGameplayContextInformation* queryContext, bool restartIfPlaying, bool replicate,
                               EQVoiceLineAudioTemplate audioTemplateOverride);
    // Stops the playing line; OnVoiceLineFinished(false) follows at once.
    void StopCurrentVoiceLine();
    bool IsPlayingVoiceLine() const { return m_currentVoiceLine != nullptr; }
    // The line it is playing as it was given (a random line stays itself), null when none.
    UQVoiceLine* GetCurrentVoiceLine() const { return m_currentVoiceLine; }
    // The recorded line it is playing, null when none.
    UQVoiceLineUnique* GetCurrentRecordedLine() const { return m_currentRecordedLine; }

    DECLARE_MULTICAST_RPC(MulticastPlayVoiceLine, Reliable, UQVoiceLine*, voiceLine, uint8, audioTemplate, bool, restartIfPlaying, FName, eventName)
    DECLARE_MULTICAST_RPC(MulticastStopCurrentVoiceLine, Reliable)

    // ---- the generic voice-over ------------------------------------------------------------
    // Names the voice whose set is used for events (gender 0 unspecified, 1 male, 2 female;
    // additionalInfo an optional variant) and loads that set. A name that is not a plain word
    // (letters, digits, '_', '-') is refused with a log line.
    void SetGenericVoiceOverCharacterName(FName voCharacterName, uint8 gender = 0, FName additionalInfo = NAME_None);
    DECLARE_MULTICAST_RPC(MulticastSetGenericVoiceOverCharacterName, Reliable, FName, voCharacterName, uint8, gender, FName, additionalInfo)
    FName GetGenericVoiceOverCharacterName() const { return m_genericVOCharacterName; }
    uint8 GetGenericVoiceOverGender() const { return m_genericVOGender; }
    // Uses set for events (what loading the voice's set does; tests and scripts may give one directly).
    void SetGenericVoiceLineSet(UQGenericVoiceLineSet* set) { m_genericVoiceLineSet = set; }
    UQGenericVoiceLineSet* GetGenericVoiceLineSet() const { return m_genericVoiceLineSet; }
    // The voice's name, the loaded set's name ("None (not loaded yet?)" without one) and the last
    // event it played.
    void GetVoiceOverDebugData(FString& outVoiceOverName, FString& outVoiceLineSetName, FString& outLastEventName) const;

    // ---- events ----------------------------------------------------------------------------
    FQOnVoiceLineFinished OnVoiceLineFinished;                  // success: it ran to its end
    FQOnVoiceLinePlaybackFinished OnVoiceLinePlaybackFinished;  // the line that ended (or was stopped)
    FQOnVoiceLineFailed OnVoiceLineFailed;                      // event, line [opt], reason
    FQOnVoiceLineSubtitle OnVoiceLineSubtitle;

    // While set, the tick shows "Active voice line: %s on actor: %s" on screen.
    static bool s_showVoiceLineEvents;

    // ---- engine hooks ----------------------------------------------------------------------
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void EndPlay(EEndPlayReason::Type reason) override;

    float m_autoRadioDistance = 2500.0f;  // QVLAT_3D_DefaultAutoRadio goes over the radio beyond this (units)

private:
    bool StartVoiceLine(UQVoiceLine* voiceLine, EQVoiceLineAudioTemplate audioTemplate, bool restartIfPlaying, FName eventName);
    UQVoiceLine* ChooseEventLine(const TArray<UQVoiceLine*>& lines) const;
    // Whether voiceLine's category has a higher priority than the playing line's (none counts 0).
    bool Outranks(const UQVoiceLine* voiceLine) const;
    AkPlayingID PostLineSound(UQVoiceLineUnique* line, EQVoiceLineAudioTemplate audioTemplate, float duration);
    void OnSoundEvent(const FQAkCallbackInfo& info, uint32 serial);
    void FinishVoiceLine(uint32 serial, bool bSuccess);
    void ReportFailure(FName eventName, UQVoiceLine* voiceLine, const char* reason);
    void LoadGenericVoiceLineSet();
    bool IsListenerFar() const;

    FName m_genericVOCharacterName;
    uint8 m_genericVOGender = 0;
    FName m_genericVOAdditionalInfo;
    UQGenericVoiceLineSet* m_genericVoiceLineSet = nullptr;
    UQVoiceLineEventFilterManager* m_eventFilterManager = nullptr;  // kept so the world's manager lives with its speakers

    UQVoiceLine* m_currentVoiceLine = nullptr;
    UQVoiceLineUnique* m_currentRecordedLine = nullptr;
    FName m_currentEventName;
    FName m_lastEventName;
    AkPlayingID m_playingId = AK_INVALID_PLAYING_ID;
    FTimerHandle m_finishTimer;
    uint32 m_playbackSerial = 0;  // a callback of an earlier line must not end the current one
};
