// The quest system's small shared enumerations: who shares a quest, what kind of quest it is and how
// it comes back from a saved profile. Content stores their numbers, so the values never move.
#pragma once

#include "CoreUObject/CoreUObject.h"

// Who shares a quest.
enum class EQQuestItemScope : uint8
{
    QQIS_Player = 0,  // only the owner
    QQIS_Team = 1,    // every player on the owner's team
    QQIS_All = 2,     // every player
    QQIS_Group = 3,   // the members of the quest's group (the node's m_groupName)
};
DECLARE_ENUM(EQQuestItemScope)

enum class EQQuestItemCategory : uint8
{
    None = 0,
    Defend,
    Kill,
    Destroy,
    Goto,
    TalkTo,
    Collect,
    Bring,
    Community,
};
DECLARE_ENUM(EQQuestItemCategory)

enum class EQQuestItemDifficultyLevel : uint8
{
    None = 0,
    Star1,
    Star2,
    Star3,
    Star4,
    Star5,
};
DECLARE_ENUM(EQQuestItemDifficultyLevel)

enum class EQQuestType : uint8
{
    Default = 0,
    Hidden = 1,       // never counts as the quest a player pursues
    BacklogOnly = 2,  // never in process
};
DECLARE_ENUM(EQQuestType)

// What a saved profile gives back of a quest.
enum class EQQuestPersistenceRestoreType : uint8
{
    Default = 0,         // FullState for a player quest, StatisticsOnly for a shared one
    StatisticsOnly = 1,  // the amount completed only
    FullState = 2,
    None = 3,
};
DECLARE_ENUM(EQQuestPersistenceRestoreType)

enum class EQQuestNodeTimerType : uint8
{
    PerPlayer = 0,
    Shared = 1,
};
DECLARE_ENUM(EQQuestNodeTimerType)

enum class EQUiQuestChannel : uint8
{
    Main = 0,
    Private = 1,
    Event = 2,
    PVP = 3,
};
DECLARE_ENUM(EQUiQuestChannel)
