// The quest system's stat group: its phases measure themselves in it.
#pragma once

#include "Core/Stats/Stats.h"

DECLARE_STATS_GROUP("Quest System", STATGROUP_QuestSystem, STATCAT_Advanced);
