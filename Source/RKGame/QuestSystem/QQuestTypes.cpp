/*
 * Registers the quest enumerations with the reflection system. The names stand in the order of the
 * header's values, so a value added there needs its name here at the same place.
 */
#include "QuestSystem/QQuestTypes.h"

IMPLEMENT_ENUM(EQQuestItemScope, "/Script/RKGame", QQIS_Player, QQIS_Team, QQIS_All, QQIS_Group)
IMPLEMENT_ENUM(EQQuestItemCategory, "/Script/RKGame", None, Defend, Kill, Destroy, Goto, TalkTo, Collect, Bring, Community)
IMPLEMENT_ENUM(EQQuestItemDifficultyLevel, "/Script/RKGame", None, Star1, Star2, Star3, Star4, Star5)
IMPLEMENT_ENUM(EQQuestType, "/Script/RKGame", Default, Hidden, BacklogOnly)
IMPLEMENT_ENUM(EQQuestPersistenceRestoreType, "/Script/RKGame", Default, StatisticsOnly, FullState, None)
IMPLEMENT_ENUM(EQQuestNodeTimerType, "/Script/RKGame", PerPlayer, Shared)
IMPLEMENT_ENUM(EQUiQuestChannel, "/Script/RKGame", Main, Private, Event, PVP)
