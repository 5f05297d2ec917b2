// UQPlayerInput: the game's player input, the one every player controller of ours uses. Beside the
// engine's handling it tells listeners of any input and of a switch between gamepad and other devices,
// answers two extra key events for action bindings (QIE_Hold once a key has been held m_holdInterval
// seconds, QIE_HoldReleased once after such a hold ends), and records every key and axis input with its
// timing into a UQPlayerInputRecord that it can later play back through the same input path, so a run
// can be repeated. On a dedicated server no local input arrives, so it idles there.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/TimerManager.h"
#include "GameFramework/PlayerInput.h"
#include "Input/QSavedInput.h"

class UQPlayerInputRecord;

DECLARE_LOG_CATEGORY_EXTERN(LogQPlayerInput, Display, All);

DECLARE_MULTICAST_DELEGATE(FOnQAnyInput);
// (isGamepad) the device kind of the newest input.
DECLARE_MULTICAST_DELEGATE_OneParam(FOnQInputMethodChanged, bool);

// What the hold events know of one key.
struct FQS_KeyHoldState
{
    float m_timeHeld = 0.0f;       // seconds since the last press, while pressed
    bool m_pressed = false;
    bool m_holdReached = false;    // held m_holdInterval since the press
    bool m_holdConsumed = true;    // a binding has taken the hold event
    bool m_holdExpired = false;    // the frame of the hold event is over
    bool m_releaseConsumed = true; // a binding has taken the hold-release event
};

class UQPlayerInput : public UPlayerInput
{
    DECLARE_CLASS(UQPlayerInput, UPlayerInput)

public:
    explicit UQPlayerInput(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- the engine's input path -------------------------------------------------------------
    void BeginDestroy() override;
    // Notifies, records while recording, then the engine's handling; a press or release also moves
    // the key's hold state.
    bool InputKey(FKey key, EInputEvent event, float amountDepressed, bool bGamepad) override;
    bool InputAxis(FKey key, float delta, float deltaTime, int32 numSamples, bool bGamepad) override;
    // Notify only; never recorded.
    bool InputTouch(uint32 handle, uint8 touchType, const FVector2D& touchLocation, uint32 touchpadIndex) override;
    bool InputMotion(const FVector& tilt, const FVector& rotationRate, const FVector& gravity, const FVector& acceleration) override;
    // Advances the held keys and the playback, then the engine's tick.
    void Tick(float deltaTime) override;
    // QIE_Hold and QIE_HoldReleased from the hold states (event index 0); other events as the engine.
    bool KeyEventOccurred(FKey key, EInputEvent event, TArray<uint32>& eventIndices) override;

    // ---- recording and playback --------------------------------------------------------------
    // Stops any playback and records from now on, at the fixed frame time m_inputRecordingFixedTimestep;
    // duration > 0 (seconds) ends and saves the recording by itself.
    void StartRecording(float duration);
    // Ends the recording (its end entry appended) and saves what the queue holds.
    void InputRecordingDone();
    // Appends the end entry and restores the engine's frame time; nothing when not recording.
    void StopRecording();
    // A record in memory under /Game/PlayerInputRecords/ from what the queue holds (not written to disk).
    UQPlayerInputRecord* SaveRecording();
    // Plays the record's entries at their times through InputKey and InputAxis, ending a recording
    // first. Null or a record with a bad entry (logged) plays nothing.
    void StartPlayback(UQPlayerInputRecord* record);
    // Ends a playback and releases every key it held.
    void StopPlayback();

    bool IsRecording() const { return m_isRecording; }
    bool IsPlayingBack() const { return m_isPlayingBack; }
    // The hold state of a known key; null for a key the engine does not know.
    const FQS_KeyHoldState* GetKeyHoldState(FKey key) const { return m_keyStates.Find(key); }
    int32 GetNumQueuedInputs() const { return m_inputQueue.Num(); }

    static constexpr const char* RecordPackagePath = "/Game/PlayerInputRecords/";
    static constexpr const char* RecordNamePrefix = "PlayerInputRecord_";

    // turn speed factors of the look input: yaw and pitch (the controller stores and reads them)
    float turnLRMod = 1.0f;
    float turnUDMod = 1.0f;
    FOnQAnyInput OnAnyInput;                      // every key, axis, touch and motion input
    FOnQInputMethodChanged OnInputMethodChanged;  // the gamepad flag differs from the last input's

    float m_holdInterval = 0.2f;                                // config: seconds a key is held for QIE_Hold
    float m_inputRecordingFixedTimestep = 1.0f / 60.0f;         // config: frame time while recording

private:
    // One entry of the queue: an entry of m_queueRecord's arrays, by kind and position.
    struct FQueuedInput
    {
        EQSavedInputType m_type = EQSavedInputType::Key;
        int32 m_index = 0;
    };
    const FQS_SavedInput& GetQueuedEntry(const FQueuedInput& queued) const;
    void NotifyInput(bool bGamepad);
    // Sets entry's time, running number and kind as the next input of the recording.
    void StampRecordedEntry(FQS_SavedInput& entry, EQSavedInputType type);
    // Stamps entry, appends it to entries (an array of m_queueRecord) and queues it.
    template <typename TEntry>
    void QueueRecordedInput(TArray<TEntry>& entries, EQSavedInputType type, TEntry& entry);
    void UpdateKeyHoldState(FKey key, EInputEvent event);
    void TickPlayback(float deltaTime);
    void EndPlayback();
    void SetEngineFixedTimestep(float seconds);
    void RestoreEngineFixedTimestep();
    // An unused name for a new record under RecordPackagePath.
    static FString MakeRecordPackageName();

    bool m_lastInputWasGamepad = false;
    TMap<FKey, FQS_KeyHoldState> m_keyStates;  // every key the engine knows
    bool m_isRecording = false;
    bool m_isPlayingBack = false;
    // The engine's own key handling passes analog keys on to InputAxis: that is one input, not two.
    bool m_isForwardingKeyAsAxis = false;
    float m_recordStartTime = 0.0f;  // world time at the start of the recording
    int32 m_inputCounter = 0;
    // The entries of the recording or of the played record, in the order they are played.
    TArray<FQueuedInput> m_inputQueue;
    // What the queue refers to: the recording's own buffer, or the played record (kept alive here).
    UQPlayerInputRecord* m_queueRecord = nullptr;
    float m_playbackTime = 0.0f;  // seconds since the playback started
    int32 m_lastPlayedIndex = -1;
    float m_playbackFixedTimestep = 1.0f / 60.0f;
    double m_savedFixedTimestep = 1.0 / 30.0;  // the engine's frame time before recording or playback, as the engine keeps it
    FTimerHandle m_recordingTimer;
};
