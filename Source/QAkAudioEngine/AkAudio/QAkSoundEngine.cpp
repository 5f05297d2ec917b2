/*
 * Keeps the state of a silent sound engine in maps and logs the requests it takes to one call
 * list. PostEvent hands out a playing id; when the post wants its end and names a world, an entry
 * goes into m_playing and a world timer later leads to FinishPlaying. Marker callbacks live in a
 * map of their own, so one id may be in either map or both. Bank loads and end timers run later
 * and check m_alive before they touch the engine. Game objects must be registered, and Init
 * called, before a post or a sequence gets an id.
 */
#include "AkAudio/QAkSoundEngine.h"

#include "Core/Misc/Paths.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Engine/World.h"
#include "QAkAudioEngineModule.h"


FQAkSoundEngine::FQAkSoundEngine() : m_alive(std::make_shared<bool>(true))
{
    // A starting value; SetBankDirectory can replace it, and loads begun afterwards look in the
    // new place.
    m_bankDirectory = FPaths::Combine(FPaths::ProjectContentDir(), "WwiseAudio");
}

FQAkSoundEngine::~FQAkSoundEngine()
{
    // Term runs while the maps still exist, so end timers are cleared first. Bank tasks cannot be
    // withdrawn; they find the flag false or already freed and return.
    Term();
    *m_alive = false;
}

AkUniqueID FQAkSoundEngine::GetIDFromString(const FString& name)
{
    // FNV-1 multiplies first and then mixes in the byte; swapping the two steps gives FNV-1a and
    // different ids. "A" and "a" both give 0x050C5D7E.
    uint32 hash = 2166136261u;
    for (const char* c = *name; *c; ++c)
    {
        // Folds ASCII letters only, independent of locale; other bytes pass unchanged.
        const char lower = (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
        hash *= 16777619u;
        // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper
        // 24 bits of the hash.
        hash ^= static_cast<uint8>(lower);
    }
    return hash;
}

bool FQAkSoundEngine::Init()
{
    m_initialized = true;
    Record("Init", FString(), AK_INVALID_GAME_OBJECT);
    return true;
}

void FQAkSoundEngine::Term()
{
    // Makes a second Term harmless, such as the destructor's after an explicit one.
    if (!m_initialized) return;
    // Stop everything so no end-of-event timer calls back into a torn-down engine.
    TArray<AkPlayingID> ids;
    // Ids are gathered first because StopPlayingID removes from m_playing, which must not change
    // while it is iterated.
    for (const auto& pair : m_playing) ids.Add(pair.Key);
    for (AkPlayingID id : ids) StopPlayingID(id);
    // Posts that asked for markers but not for their end have no m_playing entry, so the loop
    // above misses their listeners. Parameter values and the call log survive Term.
    m_markerListeners.Reset();
    m_gameObjects.Reset();
    m_banks.Reset();
    m_initialized = false;
}

// ---------------------------------------------------------------------------------------------
// banks

EQAkBankState FQAkSoundEngine::GetBankState(AkBankID bank) const
{
    const EQAkBankState* state = m_banks.Find(bank);
    // A bank without an entry counts as not loaded, which is how UnloadBank resets one.
    return state ? *state : EQAkBankState::NotLoaded;
}

void FQAkSoundEngine::LoadBankAsync(AkBankID bank)
{
    const EQAkBankState state = GetBankState(bank);
    // Missing is let through, so a bank whose file has appeared since can be loaded by asking
    // again.
    if (state == EQAkBankState::Loaded || state == EQAkBankState::Loading) return;
    m_banks.Add(bank, EQAkBankState::Loading);
    Record("LoadBank", FString::Printf("%u", bank), AK_INVALID_GAME_OBJECT);
    const FString path = FPaths::Combine(m_bankDirectory, FString::Printf("%u.bnk", bank));
    // The task may outlive the engine, so it holds a weak reference and tests it before using
    // this.
    std::weak_ptr<bool> alive = m_alive;
    FGameThreadTasks::Post([this, alive, bank, path]() {
        const std::shared_ptr<bool> stillAlive = alive.lock();
        if (!stillAlive || !*stillAlive) return;
        EQAkBankState* current = m_banks.Find(bank);
        // Also settles load, unload, load before one pump: two tasks are queued, the first sets
        // the result, and the second no longer finds Loading and returns.
        if (!current || *current != EQAkBankState::Loading) return;  // unloaded meanwhile
        if (FPaths::FileExists(path))
        {
            *current = EQAkBankState::Loaded;
        }
        else
        {
            *current = EQAkBankState::Missing;
            UE_LOG(LogAkAudio, Error, "Sound bank %u.bnk not found in %s; its events stay silent.", bank, *m_bankDirectory);
        }
    });
}

void FQAkSoundEngine::UnloadBank(AkBankID bank)
{
    // Dropping the entry also cancels a pending load, whose task then finds nothing to complete.
    m_banks.Remove(bank);
    Record("UnloadBank", FString::Printf("%u", bank), AK_INVALID_GAME_OBJECT);
}

bool FQAkSoundEngine::HasStreamedMedia(uint32 mediaId) const
{
    return FPaths::FileExists(FPaths::Combine(m_bankDirectory, FString::Printf("%u.wem", mediaId)));
}

// ---------------------------------------------------------------------------------------------
// game objects

bool FQAkSoundEngine::RegisterGameObj(AkGameObjectID id, const FString& name)
{
    if (id == AK_INVALID_GAME_OBJECT) return false;
    // Registering an id again renames it but keeps its position, obstruction and occlusion.
    FQAkGameObject& object = m_gameObjects.FindOrAdd(id);
    object.Id = id;
    object.Name = name;
    Record("RegisterGameObj", name, id);
    return true;
}

void FQAkSoundEngine::UnregisterGameObj(AkGameObjectID id)
{
    // Playbacks are stopped before the object goes, so their stops come before UnregisterGameObj
    // in the log. An unknown id logs no unregistration.
    StopAll(id);
    if (m_gameObjects.Remove(id) > 0) Record("UnregisterGameObj", FString(), id);
}

void FQAkSoundEngine::SetPosition(AkGameObjectID id, const FVector& position)
{
    if (FQAkGameObject* object = m_gameObjects.Find(id)) object->Position = position;
}

const FQAkGameObject* FQAkSoundEngine::FindGameObject(AkGameObjectID id) const
{
    return m_gameObjects.Find(id);
}

// ---------------------------------------------------------------------------------------------
// playback

AkPlayingID FQAkSoundEngine::PostEvent(const FString& eventName, AkGameObjectID gameObject, uint32 flags, FQAkEventCallback callback,
                                       UObject* cookie, float durationSeconds, UWorld* world)
{
    // A refused post uses up no id and leaves no record.
    if (!m_initialized || !m_gameObjects.Contains(gameObject)) return AK_INVALID_PLAYING_ID;
    const AkPlayingID id = m_nextPlayingId++;
    // After id 4294967295 the counter wraps to 0, which means no playback, so it moves on to 1.
    if (m_nextPlayingId == AK_INVALID_PLAYING_ID) m_nextPlayingId = 1;
    Record("PostEvent", eventName, gameObject, id, durationSeconds);

    const AkUniqueID eventId = GetIDFromString(eventName);
    if ((flags & AK_Marker) && callback.IsBound())
    {
        // Stored whether or not the post also waits for its end, since markers can be sent for an
        // id that m_playing never holds.
        FMarkerListener& listener = m_markerListeners.Add(id, FMarkerListener());
        listener.EventId = eventId;
        listener.GameObject = gameObject;
        listener.Callback = callback;
        listener.Cookie = cookie;
    }
    if ((flags & AK_Duration) && callback.IsBound())
    {
        FQAkCallbackInfo info;
        info.Type = AK_Duration;
        info.PlayingId = id;
        info.EventId = eventId;
        info.GameObjectId = gameObject;
        info.Cookie = cookie;
        info.Duration = durationSeconds;
        // Runs inside PostEvent, before the caller has the returned id and before the m_playing
        // entry is added; the receiver must take the id from the info.
        callback.Execute(info);
    }
    // Nobody waits for its end: a silent engine has nothing left to do with it.
    if (!(flags & AK_EndOfEvent) || !world) return id;

    // The reference stays good to the end of the function because nothing more is added to
    // m_playing here.
    FPlaying& entry = m_playing.Add(id, FPlaying());
    entry.Id = id;
    entry.EventId = eventId;
    entry.GameObject = gameObject;
    entry.Callback = callback;
    entry.Cookie = cookie;
    entry.World = world;
    std::weak_ptr<bool> alive = m_alive;
    // Captures the id rather than the entry, since map entries can move or be removed before the
    // timer fires.
    FTimerDelegate onEnd = FTimerDelegate::CreateLambda([this, alive, id]() {
        const std::shared_ptr<bool> stillAlive = alive.lock();
        if (stillAlive && *stillAlive) FinishPlaying(id);
    });
    // A length of 2.5 fires once after 2.5 seconds of world time; zero or less takes the next
    // tick, so the end callback never runs inside PostEvent.
    if (durationSeconds > 0.0f) world->GetTimerManager().SetTimer(entry.EndTimer, std::move(onEnd), durationSeconds, false);
    else entry.EndTimer = world->GetTimerManager().SetTimerForNextTick(std::move(onEnd));
    return id;
}

void FQAkSoundEngine::FinishPlaying(AkPlayingID id)
{
    FPlaying playing;
    // The entry is taken out before the callback runs, so the callback may post or stop events
    // freely and IsPlaying is already false for this id. A marker listener for the id stays.
    if (!m_playing.RemoveAndCopyValue(id, playing)) return;
    Record("EndOfEvent", FString(), playing.GameObject, id);
    if (playing.Callback.IsBound())
    {
        FQAkCallbackInfo info;
        info.Type = AK_EndOfEvent;
        info.PlayingId = id;
        info.EventId = playing.EventId;
        info.GameObjectId = playing.GameObject;
        info.Cookie = playing.Cookie;
        playing.Callback.Execute(info);
    }
}

void FQAkSoundEngine::StopPlayingID(AkPlayingID id, int32 transitionMs)
{
    // Comes before the lookup because a post with markers alone has no m_playing entry and would
    // return below with its listener still in place.
    m_markerListeners.Remove(id);
    FPlaying* found = m_playing.Find(id);
    if (!found) return;
    // Without this the timer would still fire for a stopped id. The weak pointer gives null once
    // the world is gone, and its timers with it.
    if (UWorld* world = found->World.Get()) world->GetTimerManager().ClearTimer(found->EndTimer);
    // The transition is logged but not waited for: the entry goes at once. Recording comes before
    // the removal because found points into the map.
    Record("StopPlayingID", FString(), found->GameObject, id, static_cast<float>(transitionMs));
    m_playing.Remove(id);
}

void FQAkSoundEngine::StopAll(AkGameObjectID gameObject)
{
    // Collects from both maps before stopping anything, as StopPlayingID changes both. Open
    // sequences of the object are included, since they share m_playing.
    TArray<AkPlayingID> ids;
    for (const auto& pair : m_playing)
    {
        if (pair.Value.GameObject == gameObject) ids.Add(pair.Key);
    }
    for (const auto& pair : m_markerListeners)
    {
        // AddUnique because a post that asked for both markers and its end is in both maps.
        if (pair.Value.GameObject == gameObject) ids.AddUnique(pair.Key);
    }
    for (AkPlayingID id : ids) StopPlayingID(id);
}

bool FQAkSoundEngine::IsPlaying(AkPlayingID id) const
{
    return m_playing.Contains(id);
}

void FQAkSoundEngine::RemovePlaybacksOfGoneWorlds()
{
    TArray<AkPlayingID> gone;
    for (const auto& pair : m_playing)
    {
        // Sequences never have a world, so without the bSequence test they would all be dropped
        // here. Removal runs no callback and logs nothing.
        if (!pair.Value.bSequence && !pair.Value.World.IsValid()) gone.Add(pair.Key);
    }
    for (AkPlayingID id : gone) m_playing.Remove(id);
}

int32 FQAkSoundEngine::NumPlaying() const
{
    return m_playing.Num();
}

// ---------------------------------------------------------------------------------------------
// parameters, switches, triggers

void FQAkSoundEngine::SetRTPCValue(const FString& name, float value, AkGameObjectID gameObject)
{
    if (gameObject == AK_INVALID_GAME_OBJECT) m_globalRtpcs.Add(name, value);
    else m_objectRtpcs.Add(FString::Printf("%llu:%s", static_cast<unsigned long long>(gameObject), *name), value);
    Record("SetRTPCValue", name, gameObject, 0, value);
}

float FQAkSoundEngine::GetRTPCValue(const FString& name, AkGameObjectID gameObject, float defaultValue) const
{
    if (gameObject != AK_INVALID_GAME_OBJECT)
    {
        // The object's own value wins over the global one. With 0.5 set globally and 0.8 on object
        // 7, object 7 gets 0.8 and object 8 gets 0.5.
        if (const float* value = m_objectRtpcs.Find(FString::Printf("%llu:%s", static_cast<unsigned long long>(gameObject), *name))) return *value;
    }
    const float* global = m_globalRtpcs.Find(name);
    return global ? *global : defaultValue;
}

void FQAkSoundEngine::SetSwitch(const FString& group, const FString& state, AkGameObjectID gameObject)
{
    Record("SetSwitch", group, gameObject, 0, 0.0f, state);
}

void FQAkSoundEngine::PostTrigger(const FString& trigger, AkGameObjectID gameObject)
{
    Record("PostTrigger", trigger, gameObject);
}

void FQAkSoundEngine::SetObjectObstructionAndOcclusion(AkGameObjectID gameObject, float obstruction, float occlusion)
{
    FQAkGameObject* object = m_gameObjects.Find(gameObject);
    if (!object) return;
    // Repeating the same values adds no record, so frequent updates do not flood the log. A new
    // object starts at 0 and 0, so setting those first logs nothing.
    if (object->Obstruction == obstruction && object->Occlusion == occlusion) return;
    object->Obstruction = obstruction;
    object->Occlusion = occlusion;
    // One record carries both: occlusion as the number, obstruction as text, so 0.25 becomes
    // "0.250".
    Record("SetOcclusion", object->Name, gameObject, 0, occlusion, FString::Printf("%.3f", obstruction));
}

// ---------------------------------------------------------------------------------------------
// dynamic sequences

AkPlayingID FQAkSoundEngine::DynamicSequenceOpen(AkGameObjectID gameObject)
{
    if (!m_initialized || !m_gameObjects.Contains(gameObject)) return AK_INVALID_PLAYING_ID;
    const AkPlayingID id = m_nextPlayingId++;
    // Shares the map and id counter with events but has no timer or callback, so it stays until it
    // is closed or stopped by id, by object or by Term.
    FPlaying& sequence = m_playing.Add(id, FPlaying());
    sequence.Id = id;
    sequence.GameObject = gameObject;
    sequence.bSequence = true;
    Record("DynamicSequenceOpen", FString(), gameObject, id);
    return id;
}

void FQAkSoundEngine::DynamicSequencePlay(AkPlayingID sequence)
{
    if (m_playing.Contains(sequence)) Record("DynamicSequencePlay", FString(), m_playing[sequence].GameObject, sequence);
}

void FQAkSoundEngine::DynamicSequenceStop(AkPlayingID sequence, int32 transitionMs)
{
    // Only logs; the sequence stays open and can be played again until DynamicSequenceClose.
    if (m_playing.Contains(sequence))
        Record("DynamicSequenceStop", FString(), m_playing[sequence].GameObject, sequence, static_cast<float>(transitionMs));
}

void FQAkSoundEngine::DynamicSequenceClose(AkPlayingID sequence)
{
    if (!m_playing.Contains(sequence)) return;
    // Recorded first, because the game object is read from the entry about to be removed.
    Record("DynamicSequenceClose", FString(), m_playing[sequence].GameObject, sequence);
    m_playing.Remove(sequence);
}

void FQAkSoundEngine::DynamicSequenceEnqueue(AkPlayingID sequence, const FString& item)
{
    if (m_playing.Contains(sequence)) Record("DynamicSequenceEnqueue", item, m_playing[sequence].GameObject, sequence);
}

// ---------------------------------------------------------------------------------------------
// monitor and records

void FQAkSoundEngine::SetLocalOutput(EQAkMonitorLevel level, FMonitorCallback callback)
{
    m_monitorLevel = level;
    m_monitorCallback = callback;
    Record("SetLocalOutput", FString(), AK_INVALID_GAME_OBJECT, 0, static_cast<float>(level));
}

void FQAkSoundEngine::Monitor(EQAkMonitorLevel level, const FString& message) const
{
    // Lower numbers are more severe. With the output at Error (1), a message at All (3) is
    // dropped; at All, both pass.
    if (m_monitorCallback && m_monitorLevel != EQAkMonitorLevel::None && static_cast<uint8>(level) <= static_cast<uint8>(m_monitorLevel))
        m_monitorCallback(level, message);
}

void FQAkSoundEngine::Record(const char* kind, const FString& name, AkGameObjectID gameObject, AkPlayingID id, float number, const FString& value)
{
    // Growing the array may move its elements, so a pointer from FindLastCall holds only until the
    // next recorded call or ClearCalls.
    FQAkSoundEngineCall& call = m_calls.Emplace_GetRef();
    call.Kind = kind;
    call.Name = name;
    call.GameObject = gameObject;
    call.PlayingId = id;
    call.Number = number;
    call.Value = value;
}

int32 FQAkSoundEngine::CountCalls(const FString& kind, const FString& name) const
{
    int32 count = 0;
    for (const FQAkSoundEngineCall& call : m_calls)
    {
        // An empty name matches calls of that kind under any name.
        if (call.Kind == kind && (name.IsEmpty() || call.Name == name)) ++count;
    }
    return count;
}

const FQAkSoundEngineCall* FQAkSoundEngine::FindLastCall(const FString& kind, const FString& name) const
{
    // Searches from the newest call back, so the first match is the latest.
    for (int32 i = m_calls.Num() - 1; i >= 0; --i)
    {
        if (m_calls[i].Kind == kind && (name.IsEmpty() || m_calls[i].Name == name)) return &m_calls[i];
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// markers

FQAkCallbackInfo FQAkSoundEngine::MakeMarkerInfo(const FMarkerListener& listener, AkPlayingID id, EAkCallbackType type, const FString& label)
{
    FQAkCallbackInfo info;
    info.Type = type;
    info.PlayingId = id;
    info.EventId = listener.EventId;
    info.GameObjectId = listener.GameObject;
    info.Cookie = listener.Cookie;
    info.MarkerLabel = label;
    return info;
}

std::thread FQAkSoundEngine::SendMarkersFromOwnThread(AkPlayingID id, int32 count, const FString& label,
                                                      std::function<void(int32 sent)> afterEach)
{
    const FMarkerListener* listener = m_markerListeners.Find(id);
    // Still returns a joinable thread, so the caller can join without checking.
    if (!listener || count <= 0) return std::thread([] {});
    // Logged on the calling thread before the new one starts, because m_calls has no lock.
    Record("SendMarkers", label, listener->GameObject, id, static_cast<float>(count));
    // the thread works on its own copies: the game thread may post and stop meanwhile
    FMarkerListener copy = *listener;
    return std::thread([copy, id, count, label, afterEach]() {
        for (int32 sent = 1; sent <= count; ++sent)
        {
            copy.Callback.Execute(MakeMarkerInfo(copy, id, AK_Marker, label));
            if (afterEach) afterEach(sent);
        }
    });
}

bool FQAkSoundEngine::SendMarkerCallback(AkPlayingID id, EAkCallbackType type, const FString& label)
{
    const FMarkerListener* listener = m_markerListeners.Find(id);
    if (!listener) return false;
    // The callback may stop this playback, which removes the listener from the map; the copy keeps
    // the delegate alive while it runs.
    const FMarkerListener copy = *listener;
    copy.Callback.Execute(MakeMarkerInfo(copy, id, type, label));
    return true;
}
