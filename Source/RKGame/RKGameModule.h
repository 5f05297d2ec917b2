// The game module. Its classes register themselves when the module is linked; this file holds what
// belongs to the module as a whole: its log categories and the stat groups several areas share. Each area logs under its
// own category so that a server operator can raise or lower one area's verbosity from the command line.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Stats/Stats.h"

DECLARE_LOG_CATEGORY_EXTERN(LogRKGame, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQTeamGame, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQCharacterProfile, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQLocalPersistentData, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQStatistics, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQAI, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQAIGlobalQueryComponent, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQAchievements, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQPlayerController, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQContentPreloader, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQReplicationManager, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQPawn, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQPawnDyingMP, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQBodyParts, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQTrait, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQRagdoll, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQStability, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQFortification, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQMontage, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQAnim, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQClass, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQInventory, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQLootPool, Warning, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQLoot, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQCroupyer, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQChallenges, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQAISpawn, Display, All);
// the per-agent status lines of AQAIWorld (console variable ai.AgentStatusInterval)
DECLARE_LOG_CATEGORY_EXTERN(LogQAIAgentStatus, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQAISpawningDatatableRow, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQWeapon, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQBeacon, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQBeaconReplication, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQOnline, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQVehicle, Display, All);

DECLARE_STATS_GROUP("QPawn", STATGROUP_QPawn, STATCAT_Advanced);
DECLARE_STATS_GROUP("QGameplay", STATGROUP_QGameplay, STATCAT_Advanced);
DECLARE_STATS_GROUP("QWeaponSystem", STATGROUP_QWeaponSystem, STATCAT_Advanced);
DECLARE_STATS_GROUP("QAI", STATGROUP_QAI, STATCAT_Advanced);
DECLARE_STATS_GROUP("QAIHearing", STATGROUP_QAIHearing, STATCAT_Advanced);

// the behaviour trees' walk and execution
DECLARE_STATS_GROUP("Behavior", STATGROUP_Behavior, STATCAT_Advanced);
