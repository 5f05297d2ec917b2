// UQPlayerInput: notifications, hold events, and input recording and playback.
#include "Input/QPlayerInput.h"

#include "Content/AssetPaths.h"
#include "Core/Misc/App.h"
#include "Core/Misc/DateTime.h"
#include "CoreUObject/Package.h"
#include "Engine/World.h"
#include "Input/QPlayerInputRecord.h"

DEFINE_LOG_CATEGORY(LogQPlayerInput);

IMPLEMENT_CLASS(UQPlayerInput, "/Script/RKGame", CLASS_Config | CLASS_Transient)

UQPlayerInput::UQPlayerInput(const FObjectInitializer& init) : Super(init)
{
    // Every key known now gets a hold state up front, because later lookups only find states and
    // do not add them. A key registered afterwards has no hold events, and pressing it logs an
    // error.
    TArray<FKey> keys;
    EKeys::GetAllKeys(keys);
    for (const FKey& key : keys) m_keyStates.Add(key, FQS_KeyHoldState());
}

void UQPlayerInput::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_holdInterval", &UQPlayerInput::m_holdInterval, CPF_Config);
    c.Property("m_inputRecordingFixedTimestep", &UQPlayerInput::m_inputRecordingFixedTimestep, CPF_Config);
    c.Property("m_queueRecord", &UQPlayerInput::m_queueRecord, CPF_Transient);
    c.Function("InputRecordingDone", &UQPlayerInput::InputRecordingDone);
}

void UQPlayerInput::BeginDestroy()
{
    // The fixed frame time belongs to the whole application, so it must be put back before this
    // object goes away.
    if (m_isRecording || m_isPlayingBack) RestoreEngineFixedTimestep();
    m_isRecording = false;
    m_isPlayingBack = false;
    Super::BeginDestroy();
}

// ---------------------------------------------------------------------------------------------
// the engine's input path

void UQPlayerInput::NotifyInput(bool bGamepad)
{
    OnAnyInput.Broadcast();
    // OnAnyInput fires for each input, but the method change only when the device kind differs
    // from the last one.
    if (bGamepad == m_lastInputWasGamepad) return;
    m_lastInputWasGamepad = bGamepad;
    OnInputMethodChanged.Broadcast(bGamepad);
}

void UQPlayerInput::StampRecordedEntry(FQS_SavedInput& entry, EQSavedInputType type)
{
    const UWorld* world = GetWorld();
    // Times are relative to the start of the recording: an input at world time 12.5 in a recording
    // begun at 10 is stored as 2.5.
    entry.m_time = (world ? world->GetTimeSeconds() : 0.0f) - m_recordStartTime;
    // The running number keeps the order across the separate key and axis lists, also for inputs
    // that share one time.
    entry.m_inputIndex = m_inputCounter++;
    entry.m_type = static_cast<uint8>(type);
}

template <typename TEntry>
void UQPlayerInput::QueueRecordedInput(TArray<TEntry>& entries, EQSavedInputType type, TEntry& entry)
{
    // The stamp has to come first, since the list stores a copy of the entry; the queue then holds
    // only the type and the position in that list.
    StampRecordedEntry(entry, type);
    m_inputQueue.Add({type, entries.Add(entry)});
}

bool UQPlayerInput::InputKey(FKey key, EInputEvent event, float amountDepressed, bool bGamepad)
{
    NotifyInput(bGamepad);
    if (m_isRecording && m_queueRecord)
    {
        FQS_SavedInputKey entry;
        entry.m_key = key;
        entry.m_event = event;
        entry.m_amountDepressed = amountDepressed;
        entry.m_gamepad = bGamepad;
        QueueRecordedInput(m_queueRecord->m_recordedKeyInputs, EQSavedInputType::Key, entry);
    }
    // While the base class handles the key, any InputAxis call it makes is passed straight on,
    // without a notification or a record of its own. Recorded twice, such an input would also be
    // played twice, once through its key and once as an axis. The earlier value is restored rather
    // than false, so a nested key does not end the outer one's forwarding.
    const bool bWasForwarding = m_isForwardingKeyAsAxis;
    m_isForwardingKeyAsAxis = true;
    const bool bHandled = Super::InputKey(key, event, amountDepressed, bGamepad);
    m_isForwardingKeyAsAxis = bWasForwarding;
    UpdateKeyHoldState(key, event);
    return bHandled;
}

bool UQPlayerInput::InputAxis(FKey key, float delta, float deltaTime, int32 numSamples, bool bGamepad)
{
    if (m_isForwardingKeyAsAxis) return Super::InputAxis(key, delta, deltaTime, numSamples, bGamepad);
    NotifyInput(bGamepad);
    if (m_isRecording && m_queueRecord)
    {
        FQS_SavedInputAxis entry;
        entry.m_key = key;
        entry.m_delta = delta;
        entry.m_deltaTime = deltaTime;
        entry.m_numSamples = numSamples;
        entry.m_gamepad = bGamepad;
        QueueRecordedInput(m_queueRecord->m_recordedAxisInputs, EQSavedInputType::Axis, entry);
    }
    return Super::InputAxis(key, delta, deltaTime, numSamples, bGamepad);
}

bool UQPlayerInput::InputTouch(uint32 handle, uint8 touchType, const FVector2D& touchLocation, uint32 touchpadIndex)
{
    // Touch and motion count as input, but they neither change the input method nor enter a
    // recording.
    OnAnyInput.Broadcast();
    return Super::InputTouch(handle, touchType, touchLocation, touchpadIndex);
}

bool UQPlayerInput::InputMotion(const FVector& tilt, const FVector& rotationRate, const FVector& gravity, const FVector& acceleration)
{
    OnAnyInput.Broadcast();
    return Super::InputMotion(tilt, rotationRate, gravity, acceleration);
}

void UQPlayerInput::UpdateKeyHoldState(FKey key, EInputEvent event)
{
    // Other events, such as repeats, must not touch the state, or a key held down would keep
    // starting its hold again.
    if (event != IE_Pressed && event != IE_Released) return;
    FQS_KeyHoldState* state = m_keyStates.Find(key);
    if (!state)
    {
        UE_LOG(LogQPlayerInput, Error, "Error while handling input key: %s", *key.ToString());
        return;
    }
    if (event == IE_Released)
    {
        // Only the pressed flag is cleared; m_holdReached stays, because QIE_HoldReleased needs it
        // after the release. The next press resets the whole state.
        state->m_pressed = false;
        return;
    }
    *state = FQS_KeyHoldState();
    state->m_holdConsumed = false;
    state->m_releaseConsumed = false;
    state->m_pressed = true;
}

void UQPlayerInput::Tick(float deltaTime)
{
    // A frame without time advances neither holds nor playback.
    if (deltaTime > 0.0f)
    {
        // played inputs count as arrived before this frame, as live ones do, so their holds start now
        if (m_isPlayingBack) TickPlayback(deltaTime);
        for (auto& pair : m_keyStates)
        {
            FQS_KeyHoldState& state = pair.Value;
            if (!state.m_pressed) continue;
            state.m_timeHeld += deltaTime;
            // A hold that was reported before this frame expires now, so it is seen throughout the
            // frame in which it was first reported and not later. Several bindings asking in that
            // frame all get it.
            if (state.m_holdConsumed) state.m_holdExpired = true;
            // With an interval of 0.5 and frames of 0.2, the held time goes 0.2, 0.4, 0.6 and the
            // hold is reached in the third frame.
            if (!state.m_holdReached && state.m_timeHeld >= m_holdInterval) state.m_holdReached = true;
        }
    }
    Super::Tick(deltaTime);
}

// Answers the two hold events from m_keyStates and leaves the others to the base class. A key let
// go before the interval gives neither of them.
bool UQPlayerInput::KeyEventOccurred(FKey key, EInputEvent event, TArray<uint32>& eventIndices)
{
    if (event != QIE_Hold && event != QIE_HoldReleased) return Super::KeyEventOccurred(key, event, eventIndices);
    eventIndices.Reset();
    FQS_KeyHoldState* state = m_keyStates.Find(key);
    if (!state) return false;
    if (event == QIE_Hold)
    {
        if (!state->m_pressed || !state->m_holdReached || state->m_holdExpired) return false;
        state->m_holdConsumed = true;
    }
    else
    {
        // The release of a reached hold is reported to the first query only, and m_releaseConsumed
        // blocks the rest until the next press.
        if (state->m_pressed || !state->m_holdReached || state->m_releaseConsumed) return false;
        state->m_releaseConsumed = true;
    }
    // Hold states carry no event numbers, so the caller gets a single index of 0.
    eventIndices.Add(0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// recording

void UQPlayerInput::StartRecording(float duration)
{
    // Playback must end first, as it puts back the engine's own frame time, which is then saved
    // below. This also releases any keys still down.
    StopPlayback();
    UWorld* world = GetWorld();
    if (world) world->GetTimerManager().ClearTimer(m_recordingTimer);
    // a second start begins again; the engine's own frame time stays the one saved by the first
    if (!m_isRecording) m_savedFixedTimestep = FApp::GetFixedDeltaTime();
    // Queue entries are positions in the record's lists, so the queue and the record have to be
    // replaced together.
    m_inputQueue.Reset();
    m_queueRecord = NewObject<UQPlayerInputRecord>(this, NAME_None, RF_Transient);
    m_isRecording = true;
    m_recordStartTime = world ? world->GetTimeSeconds() : 0.0f;
    m_inputCounter = 0;
    // Recording runs at a fixed frame time, which SaveRecording stores so that playback can run at
    // the same one.
    SetEngineFixedTimestep(m_inputRecordingFixedTimestep);
    // A duration that is zero, negative or not finite sets no timer, and the recording runs until
    // it is stopped.
    const bool bTimed = FMath::IsFinite(duration) && duration > 0.0f;
    if (bTimed && world) world->GetTimerManager().SetTimer(m_recordingTimer, this, &UQPlayerInput::InputRecordingDone, duration, false);
    UE_LOG(LogQPlayerInput, Log, "Input recording started%s", bTimed ? *FString::Printf(" for %g s", duration) : "");
}

void UQPlayerInput::InputRecordingDone()
{
    // Stopping comes first because it appends the end entry that SaveRecording copies.
    StopRecording();
    SaveRecording();
}

void UQPlayerInput::StopRecording()
{
    // a recording stopped by hand must not be saved again when its duration runs out
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_recordingTimer);
    if (!m_isRecording) return;
    if (m_queueRecord)
    {
        // The end takes the next number, so it sorts after every input: after inputs 0, 1 and 2 it
        // gets 3.
        StampRecordedEntry(m_queueRecord->m_endOfRecord, EQSavedInputType::EndOfRecord);
        --m_inputCounter;  // the end takes the counter's value without counting as an input
        // The position is a filler, since GetQueuedEntry does not read it for the end entry.
        m_inputQueue.Add({EQSavedInputType::EndOfRecord, 0});
    }
    m_isRecording = false;
    RestoreEngineFixedTimestep();
}

FString UQPlayerInput::MakeRecordPackageName()
{
    FString name = FString(RecordPackagePath) + RecordNamePrefix + FDateTime::Now().ToString("%Y.%m.%d-%H.%M.%S");
    // A dot separates package and object in an object path, so the name may not contain one.
    name.ReplaceInline(".", "-");
    // two records saved within one second each get their own package
    const FString base = name;
    // The first record of a second keeps the plain name, the next ones end in _2, _3 and so on.
    for (int32 suffix = 2; FindPackage(nullptr, *name); ++suffix) name = FString::Printf("%s_%d", *base, suffix);
    return name;
}

UQPlayerInputRecord* UQPlayerInput::SaveRecording()
{
    const FString packageName = MakeRecordPackageName();
    UPackage* package = CreatePackage(nullptr, *packageName);
    if (!package) return nullptr;
    const FString assetName = FAssetPaths::GetAssetName(packageName);
    UQPlayerInputRecord* record = NewObject<UQPlayerInputRecord>(package, FName(*assetName), RF_Public | RF_Standalone);
    // The queue is in order of arrival, so each list of the new record keeps that order too. The
    // casts hold because GetQueuedEntry picks the list by the same type.
    for (const FQueuedInput& queued : m_inputQueue)
    {
        const FQS_SavedInput& entry = GetQueuedEntry(queued);
        switch (queued.m_type)
        {
        case EQSavedInputType::Key: record->m_recordedKeyInputs.Add(static_cast<const FQS_SavedInputKey&>(entry)); break;
        case EQSavedInputType::Axis: record->m_recordedAxisInputs.Add(static_cast<const FQS_SavedInputAxis&>(entry)); break;
        case EQSavedInputType::EndOfRecord: record->m_endOfRecord = static_cast<const FQS_SavedInputEndOfRecord&>(entry); break;
        }
    }
    record->m_fixedTimestep = m_inputRecordingFixedTimestep;
    UE_LOG(LogQPlayerInput, Display, "Input record %s saved: %d key and %d axis inputs", *record->GetPathName(), record->m_recordedKeyInputs.Num(),
           record->m_recordedAxisInputs.Num());
    return record;
}

// ---------------------------------------------------------------------------------------------
// playback

const FQS_SavedInput& UQPlayerInput::GetQueuedEntry(const FQueuedInput& queued) const
{
    // Needs m_queueRecord and a position valid in it. The result refers into the record's lists
    // and lasts only while those are unchanged.
    switch (queued.m_type)
    {
    case EQSavedInputType::Key: return m_queueRecord->m_recordedKeyInputs[queued.m_index];
    case EQSavedInputType::Axis: return m_queueRecord->m_recordedAxisInputs[queued.m_index];
    default: return m_queueRecord->m_endOfRecord;
    }
}

void UQPlayerInput::StartPlayback(UQPlayerInputRecord* record)
{
    if (!record) return;
    FString reason;
    // A record that cannot be played is refused before a running recording or playback is
    // disturbed.
    if (!record->IsPlayable(&reason))
    {
        UE_LOG(LogQPlayerInput, Error, "Input record %s is not played: %s", *record->GetPathName(), *reason);
        return;
    }
    // a recording ends (its end entry appended, nothing saved) before the queue takes the record
    StopRecording();
    // This puts the engine's frame time back; otherwise the save below would keep the old
    // playback's step as the engine's own.
    if (m_isPlayingBack) StopPlayback();
    m_inputQueue.Reset();
    m_queueRecord = record;
    // The lists are queued one after the other and then merged by input number: keys 0 and 3, axes
    // 1 and 2 and an end of 4 play as key, axis, axis, key, end.
    for (int32 i = 0; i < record->m_recordedKeyInputs.Num(); ++i) m_inputQueue.Add({EQSavedInputType::Key, i});
    for (int32 i = 0; i < record->m_recordedAxisInputs.Num(); ++i) m_inputQueue.Add({EQSavedInputType::Axis, i});
    m_inputQueue.Add({EQSavedInputType::EndOfRecord, 0});
    // inputs of one frame replay in the order they came, which their times alone do not tell
    m_inputQueue.StableSort([this](const FQueuedInput& a, const FQueuedInput& b) { return GetQueuedEntry(a).m_inputIndex < GetQueuedEntry(b).m_inputIndex; });
    m_playbackFixedTimestep = record->m_fixedTimestep;
    m_isPlayingBack = true;
    m_playbackTime = 0.0f;
    // Nothing has been played yet, so the first entry taken is 0.
    m_lastPlayedIndex = -1;
    m_savedFixedTimestep = FApp::GetFixedDeltaTime();
    SetEngineFixedTimestep(m_playbackFixedTimestep);
    UE_LOG(LogQPlayerInput, Log, "Playing input record %s: %d entries", *record->GetPathName(), m_inputQueue.Num());
}

void UQPlayerInput::TickPlayback(float deltaTime)
{
    // A live input recorded at time t since the start reached the bindings in the first frame that
    // began at t or later; half a frame of slack absorbs the rounding of the summed frame times.
    const float due = m_playbackTime + 0.5f * deltaTime;
    // a handler of a played input may stop or restart the playback: read the state again each time
    while (m_isPlayingBack && m_queueRecord && m_lastPlayedIndex + 1 < m_inputQueue.Num())
    {
        const int32 index = m_lastPlayedIndex + 1;
        // Copied, because a handler may replace the queue while this input is being played.
        const FQueuedInput queued = m_inputQueue[index];
        const FQS_SavedInput& entry = GetQueuedEntry(queued);
        // Entries are in the order they arrived, so once one is not due the rest wait too. With
        // frames of 0.02 and a playback time of 0.04, due is 0.05: an entry at 0.04 plays and one
        // at 0.06 waits.
        if (entry.m_time > due) break;
        // Stored before the input is sent: if a handler restarts playback, its reset to -1 must
        // not be overwritten afterwards.
        m_lastPlayedIndex = index;
        switch (queued.m_type)
        {
        case EQSavedInputType::Key:
        {
            // The entry is copied as well, since it lives in a record that a handler may change or
            // let go.
            const FQS_SavedInputKey key = static_cast<const FQS_SavedInputKey&>(entry);
            InputKey(key.m_key, key.m_event, key.m_amountDepressed, key.m_gamepad);
            break;
        }
        case EQSavedInputType::Axis:
        {
            const FQS_SavedInputAxis axis = static_cast<const FQS_SavedInputAxis&>(entry);
            InputAxis(axis.m_key, axis.m_delta, axis.m_deltaTime, axis.m_numSamples, axis.m_gamepad);
            break;
        }
        // EndPlayback clears m_isPlayingBack, which ends the loop.
        case EQSavedInputType::EndOfRecord: EndPlayback(); break;
        }
    }
    // Time advances after the inputs are sent, so the first frame plays what was recorded at time
    // 0.
    m_playbackTime += deltaTime;
}

void UQPlayerInput::EndPlayback()
{
    m_isPlayingBack = false;
    RestoreEngineFixedTimestep();
    // The record may end with keys still down; without this they would stay pressed.
    FlushPressedKeys();
    UE_LOG(LogQPlayerInput, Log, "Input playback finished");
}

void UQPlayerInput::StopPlayback()
{
    // Restoring is tied to a running playback, because otherwise the saved value may be out of
    // date or never set. The keys are released either way.
    if (m_isPlayingBack) RestoreEngineFixedTimestep();
    m_isPlayingBack = false;
    FlushPressedKeys();
}

void UQPlayerInput::SetEngineFixedTimestep(float seconds)
{
    FApp::SetFixedDeltaTime(seconds);
}

void UQPlayerInput::RestoreEngineFixedTimestep()
{
    // Relies on m_savedFixedTimestep having been set when the recording or playback began, so
    // callers check that one is running.
    FApp::SetFixedDeltaTime(m_savedFixedTimestep);
}
