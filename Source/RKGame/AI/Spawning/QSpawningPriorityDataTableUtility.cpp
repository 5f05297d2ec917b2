/*
 * Reads spawn capacities from the priority table by turning each priority into its enumerator name
 * and looking up the row of that name. Missing data counts as capacity 0.
 */
#include "AI/Spawning/QSpawningPriorityDataTableUtility.h"

#include "AI/Spawning/QS_SpawningPriorityDataTableRow.h"
#include "DataTable/QDataTable.h"

IMPLEMENT_CLASS(UQSpawningPriorityDataTableUtility, "/Script/RKGame", CLASS_None)

TMap<EQSpawningPriority, int32> UQSpawningPriorityDataTableUtility::BuildPriorityMap(UQDataTable* table)
{
    TMap<EQSpawningPriority, int32> capacities;
    // The loop ends at Test2, so a priority added after it needs a new bound here to get into the
    // map.
    for (int32 priority = 0; priority <= static_cast<int32>(EQSpawningPriority::Test2); ++priority)
    {
        const EQSpawningPriority key = static_cast<EQSpawningPriority>(priority);
        capacities.Add(key, GetPriorityCapacity(table, key));
    }
    return capacities;
}

int32 UQSpawningPriorityDataTableUtility::GetPriorityCapacity(UQDataTable* table, EQSpawningPriority priority)
{
    // Looked up once, on the first call, so the enum must be registered by then.
    static UEnum* const priorityEnum = FindObject<UEnum>(nullptr, "RKGame.EQSpawningPriority");
    if (!table || !priorityEnum) return 0;
    const FName rowName(priorityEnum->GetNameStringByValue(static_cast<int64>(priority)));
    const FQS_SpawningPriorityDataTableRow* row = table->FindRowOverride<FQS_SpawningPriorityDataTableRow>(rowName, FString(), false);
    return row ? row->m_capacity : 0;
}
