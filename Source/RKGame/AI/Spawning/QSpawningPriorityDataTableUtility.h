// UQSpawningPriorityDataTableUtility: the capacities of the spawning priorities, read from the
// priority table (rows FQS_SpawningPriorityDataTableRow).
#pragma once

#include "AI/Spawning/QSpawningPriority.h"

class UQDataTable;

class UQSpawningPriorityDataTableUtility : public UObject
{
    DECLARE_CLASS(UQSpawningPriorityDataTableUtility, UObject)

public:
    using UObject::UObject;

    // Every priority with its capacity (0 for a priority without a row).
    static TMap<EQSpawningPriority, int32> BuildPriorityMap(UQDataTable* table);
    // The capacity of the priority's row; 0 without a row or a table.
    static int32 GetPriorityCapacity(UQDataTable* table, EQSpawningPriority priority);
};
