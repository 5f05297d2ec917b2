// FQQuestStateValues: the small named truth values the quest and dialogue graphs keep per player,
// either per quest (in the player's quest item, FQS_QuestItem::SetQuestState) or globally for the
// player (a process-wide store by player controller, its map made on the first write). A value is
// kept as 0 or 1, any value but 0 being true, and 255 means "no value" (a reset): the owning client's
// copy, which the calls carry as the tri-state -1 / 0 / other, then always equals the server's.
// The server writes with replicate to tell the owner's machine (ClientSetStateQuest /
// ClientSetStateGlobal, to a remote client only); a client's global write asks the server
// (ServerSetStateGlobal), which takes it only from a cheat player.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Containers/Map.h"

class AQPlayerController;

struct FQQuestStateValues
{
    static constexpr uint8 NoValue = 255;
    // The calls' tri-state.
    static constexpr int8 NoState = -1;

    // [out] r_value: the player's global value of the id; false when it has none.
    static bool GetGlobalState(const AQPlayerController* player, FName stateId, uint8& r_value);
    // The player must be given (asserted).
    static void SetGlobalState(AQPlayerController* player, FName stateId, uint8 value, bool replicate);
    static void ResetGlobalState(AQPlayerController* player, FName stateId, bool replicate);
    // The player's values; with null every player's.
    static void ClearGlobalStates(const AQPlayerController* player);
    static int32 GetNumPlayersWithGlobalStates();

    // A call's tri-state on a map of values: -1 takes the id away, 0 stores false, any other true.
    static void ApplyCallState(TMap<FName, uint8>& r_values, FName stateId, int8 state);
    // The stored form of a value: 0 or 1 (255 is no value and is not stored).
    static uint8 Normalize(uint8 value) { return value != 0 ? 1 : 0; }
};
