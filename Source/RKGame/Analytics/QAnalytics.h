// QAnalytics: turns game objects into the compact records the telemetry module takes: 32-bit CRCs
// of names instead of names, 64-bit player ids, positions with a rotation matrix, an inventory
// digest, the server's state. Every helper writes only what it has; missing data gives the
// documented zero or a false result, never invented values.
#pragma once

#include "QAnalyticsRecords.h"

class AActor;
class AQPawnPlayer;
class AQPlayerController;
class UObject;
class UWorld;

DECLARE_LOG_CATEGORY_EXTERN(LogQAnalytics, Display, All);

namespace QAnalytics
{
// ---- identifiers ---------------------------------------------------------------------------------
// CRC-32 of the lower-cased text, four bytes per character; 0 for empty text.
uint32 Crc32FromLowerCaseString(const FString& text);
// A Blueprint object by its class name, a world, level or class by its own name ("Default__" cut);
// native objects, Blueprint skeleton classes ("SKEL_") and null give 0.
uint32 Crc32FromObject(const UObject* object);
// The name's plain text without its number.
uint32 Crc32FromName(FName name);
// The first 8 bytes of the actor's player state's unique id, little-endian; 0 without one.
uint64 GetPlayerUniqueId64(const AActor* actor);
// The same for local user 0 of the default online subsystem.
uint64 GetLocalPlayerUniqueId64();

// ---- records -------------------------------------------------------------------------------------
// For a player pawn (or a vehicle's driver); false for other actors or without a world.
bool GetPlayerPositionData(const AActor* actor, FQAnalyticsPositionData& r_out);
// The whole player record; false (the record left as it was) unless the player has a player state,
// health and skills, a selected class, an inventory with items and a world.
bool FillPlayerInfo(const AActor* actor, FQAnalyticsPlayerInfo& r_out);
// The inventory digest; false without a player state or items.
bool FillInventoryInfo(const AQPawnPlayer* pawn, FQAnalyticsInventoryInfo& r_out);
// Appends the names of the controller's active quests (completed ones included).
void GetActiveQuestNames(const AQPlayerController* controller, TArray<FName>& r_names);
// Player and AI locations; false, with the player list filled, when the game state is not the
// game's. The world must be given.
bool GatherServerStatus(const UWorld* currentWorld, FQAnalyticsServerStatus& r_out);

// The rotation matrix of pitch, yaw and roll in degrees (Yaw x Pitch x Roll, row vectors).
FMatrix MakeRotationMatrix(const FRotator& rotation);
}  // namespace QAnalytics
