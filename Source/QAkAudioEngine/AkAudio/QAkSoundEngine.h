// FQAkSoundEngine: the silent stand-in for the sound engine on a machine with an audio device. It
// makes no sound. It accepts what the game sends a sound engine (banks, events, game objects,
// switches, parameters, triggers, occlusion, monitor level), answers as the engine would (playing
// ids, bank states), and records every call in order so tests can read what it was asked.
//
// Events end after their length: a post asking for AK_EndOfEvent gets its callback when the
// length has passed on the clock of the world the post names (its timer manager), never on wall time.
// Banks load asynchronously: LoadBankAsync looks for "<id>.bnk" in the bank directory on the game
// thread's next completion pump.
#pragma once

#include "AkAudio/QAkTypes.h"
#include "Core/Math/UnrealMath.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/TimerManager.h"

#include <functional>
#include <memory>
#include <thread>

class UWorld;

// One call the stand-in received.
struct FQAkSoundEngineCall
{
    FString Kind;                 // "PostEvent", "SetRTPCValue", "SetSwitch", "PostTrigger", ...
    FString Name;                 // the event, parameter, switch group or trigger
    FString Value;                // the switch state, a number as text, ...
    AkGameObjectID GameObject = AK_INVALID_GAME_OBJECT;
    AkPlayingID PlayingId = AK_INVALID_PLAYING_ID;
    float Number = 0.0f;
};

struct FQAkGameObject
{
    AkGameObjectID Id = AK_INVALID_GAME_OBJECT;
    FString Name;
    FVector Position = FVector::ZeroVector;
    float Obstruction = 0.0f;
    float Occlusion = 0.0f;
};

enum class EQAkBankState : uint8
{
    NotLoaded,
    Loading,
    Loaded,
    Missing,  // looked for and not found; the next load looks again
};

class FQAkSoundEngine
{
public:
    FQAkSoundEngine();
    ~FQAkSoundEngine();
    FQAkSoundEngine(const FQAkSoundEngine&) = delete;
    FQAkSoundEngine& operator=(const FQAkSoundEngine&) = delete;

    // The sound engine's id of a name: FNV-1 over the lower-case text, 32 bits.
    static AkUniqueID GetIDFromString(const FString& name);

    // ---- lifetime --------------------------------------------------------------------------
    bool Init();
    void Term();
    bool IsInitialized() const { return m_initialized; }

    // ---- banks and media -------------------------------------------------------------------
    // Where "<id>.bnk" and "<id>.wem" are looked for.
    void SetBankDirectory(const FString& directory) { m_bankDirectory = directory; }
    const FString& GetBankDirectory() const { return m_bankDirectory; }
    EQAkBankState GetBankState(AkBankID bank) const;
    // Starts loading when the bank is neither loaded nor loading; the result arrives on the game
    // thread's next pump (a missing file is logged there).
    void LoadBankAsync(AkBankID bank);
    void UnloadBank(AkBankID bank);
    bool HasStreamedMedia(uint32 mediaId) const;

    // ---- game objects ----------------------------------------------------------------------
    bool RegisterGameObj(AkGameObjectID id, const FString& name);
    void UnregisterGameObj(AkGameObjectID id);
    void SetPosition(AkGameObjectID id, const FVector& position);
    const FQAkGameObject* FindGameObject(AkGameObjectID id) const;
    int32 NumGameObjects() const { return m_gameObjects.Num(); }

    // ---- playback --------------------------------------------------------------------------
    // A new playing id. With AK_EndOfEvent in flags and a world, the callback runs once after
    // durationSeconds on that world's clock (durationSeconds <= 0: the next world tick); AK_Duration
    // reports the length at once. An unknown game object gets 0.
    AkPlayingID PostEvent(const FString& eventName, AkGameObjectID gameObject, uint32 flags, FQAkEventCallback callback, UObject* cookie,
                          float durationSeconds, UWorld* world);
    // Stops the playback (its end callback does not run); transition in milliseconds.
    void StopPlayingID(AkPlayingID id, int32 transitionMs = 0);
    void StopAll(AkGameObjectID gameObject);
    bool IsPlaying(AkPlayingID id) const;
    int32 NumPlaying() const;
    // Forgets playbacks waiting for their end on a world that is gone (its timers went with it).
    void RemovePlaybacksOfGoneWorlds();

    // ---- markers -----------------------------------------------------------------------------
    // A post asking for AK_Marker keeps its callback until the playback is stopped or its game
    // object goes. The real engine sends markers from its own thread; so does this one: the returned
    // thread sends count AK_Marker callbacks with label, calling afterEach (on that thread) after
    // each one, and must be joined by the caller. Nothing is sent for a playback without a marker
    // callback (the thread ends at once). The callback must outlive the thread.
    std::thread SendMarkersFromOwnThread(AkPlayingID id, int32 count, const FString& label = FString(),
                                         std::function<void(int32 sent)> afterEach = {});
    // One callback of any type to the playback's marker callback, on the calling thread; false when
    // the playback has none.
    bool SendMarkerCallback(AkPlayingID id, EAkCallbackType type, const FString& label = FString());
    bool HasMarkerCallback(AkPlayingID id) const { return m_markerListeners.Contains(id); }

    // ---- parameters, switches, triggers ----------------------------------------------------
    // gameObject AK_INVALID_GAME_OBJECT sets the global value.
    void SetRTPCValue(const FString& name, float value, AkGameObjectID gameObject = AK_INVALID_GAME_OBJECT);
    // The value last set (on the object, else globally), or defaultValue.
    float GetRTPCValue(const FString& name, AkGameObjectID gameObject, float defaultValue = 0.0f) const;
    void SetSwitch(const FString& group, const FString& state, AkGameObjectID gameObject);
    void PostTrigger(const FString& trigger, AkGameObjectID gameObject);
    void SetObjectObstructionAndOcclusion(AkGameObjectID gameObject, float obstruction, float occlusion);

    // ---- dynamic sequences -----------------------------------------------------------------
    AkPlayingID DynamicSequenceOpen(AkGameObjectID gameObject);
    void DynamicSequencePlay(AkPlayingID sequence);
    void DynamicSequenceStop(AkPlayingID sequence, int32 transitionMs);
    void DynamicSequenceClose(AkPlayingID sequence);
    void DynamicSequenceEnqueue(AkPlayingID sequence, const FString& item);

    // ---- monitor ---------------------------------------------------------------------------
    using FMonitorCallback = void (*)(EQAkMonitorLevel level, const FString& message);
    void SetLocalOutput(EQAkMonitorLevel level, FMonitorCallback callback);
    EQAkMonitorLevel GetLocalOutputLevel() const { return m_monitorLevel; }
    // Sends a message through the monitor callback when its level is let through.
    void Monitor(EQAkMonitorLevel level, const FString& message) const;

    // ---- what it was asked -----------------------------------------------------------------
    const TArray<FQAkSoundEngineCall>& GetCalls() const { return m_calls; }
    int32 CountCalls(const FString& kind, const FString& name = FString()) const;
    const FQAkSoundEngineCall* FindLastCall(const FString& kind, const FString& name = FString()) const;
    void ClearCalls() { m_calls.Reset(); }

private:
    struct FPlaying
    {
        AkPlayingID Id = AK_INVALID_PLAYING_ID;
        AkUniqueID EventId = 0;
        AkGameObjectID GameObject = AK_INVALID_GAME_OBJECT;
        FQAkEventCallback Callback;
        UObject* Cookie = nullptr;
        TWeakObjectPtr<UWorld> World;
        FTimerHandle EndTimer;
        bool bSequence = false;
    };

    struct FMarkerListener
    {
        AkUniqueID EventId = 0;
        AkGameObjectID GameObject = AK_INVALID_GAME_OBJECT;
        FQAkEventCallback Callback;
        UObject* Cookie = nullptr;
    };
    static FQAkCallbackInfo MakeMarkerInfo(const FMarkerListener& listener, AkPlayingID id, EAkCallbackType type, const FString& label);

    void Record(const char* kind, const FString& name, AkGameObjectID gameObject, AkPlayingID id = 0, float number = 0.0f,
                const FString& value = FString());
    void FinishPlaying(AkPlayingID id);

    bool m_initialized = false;
    FString m_bankDirectory;
    TMap<AkBankID, EQAkBankState> m_banks;
    TMap<AkGameObjectID, FQAkGameObject> m_gameObjects;
    TMap<AkPlayingID, FPlaying> m_playing;
    TMap<AkPlayingID, FMarkerListener> m_markerListeners;
    TMap<FString, float> m_globalRtpcs;
    TMap<FString, float> m_objectRtpcs;  // "<object>:<name>"
    AkPlayingID m_nextPlayingId = 1;
    EQAkMonitorLevel m_monitorLevel = EQAkMonitorLevel::None;
    FMonitorCallback m_monitorCallback = nullptr;
    TArray<FQAkSoundEngineCall> m_calls;
    // Lets a bank load that completes after this engine is gone see that it is gone.
    std::shared_ptr<bool> m_alive;
};
