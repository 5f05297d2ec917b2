// The log category and statistics group of the gameplay-data module's text data tables, shared by the
// table, its manager and the .tablesrc reader.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Stats/Stats.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQDataTable, Log, All);

DECLARE_STATS_GROUP("QDataTable", STATGROUP_QDataTable, STATCAT_Advanced);
