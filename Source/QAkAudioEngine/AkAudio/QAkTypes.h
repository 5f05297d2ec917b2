// The sound engine's plain types as the audio module uses them: ids, callback kinds and the callback
// an event post may carry.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"

class UObject;

using AkUInt32 = uint32;
using AkUniqueID = uint32;    // events, banks, parameters, switches: the hash of their name
using AkPlayingID = uint32;   // one playback of an event; 0 = none
using AkGameObjectID = uint64;
using AkBankID = uint32;

inline constexpr AkPlayingID AK_INVALID_PLAYING_ID = 0;
inline constexpr AkGameObjectID AK_INVALID_GAME_OBJECT = ~0ull;

// What a post wants to hear about (bits of the post's callback flags).
enum EAkCallbackType : uint32
{
    AK_EndOfEvent = 0x0001,
    AK_EndOfDynamicSequenceItem = 0x0002,
    AK_Marker = 0x0004,
    AK_Duration = 0x0008,
    AK_MusicSyncBeat = 0x0100,
    AK_MusicSyncBar = 0x0200,
};

// Message levels of the sound engine's monitor output.
enum class EQAkMonitorLevel : uint8
{
    None = 0,
    Error = 1,
    All = 3,  // errors and messages
};

struct FQAkCallbackInfo
{
    EAkCallbackType Type = AK_EndOfEvent;
    AkPlayingID PlayingId = AK_INVALID_PLAYING_ID;
    AkUniqueID EventId = 0;
    AkGameObjectID GameObjectId = AK_INVALID_GAME_OBJECT;
    UObject* Cookie = nullptr;  // what the poster passed (the component when it passed none)
    float Duration = 0.0f;      // AK_Duration: the event's length in seconds
    FString MarkerLabel;        // AK_Marker
};

DECLARE_DELEGATE_OneParam(FQAkEventCallback, const FQAkCallbackInfo&);
