// The statistics group of the loot steps, shared by the loot folder's sources.
#pragma once

#include "Core/Stats/Stats.h"

DECLARE_STATS_GROUP("QLoot", STATGROUP_QLoot, STATCAT_Advanced);
