// UQLootSpawner: turns a table of loot spawner rows into a list of loot definitions for one player.
// Each row names a loot pool table or a loot actor class, the chance that it contributes and how
// often; class rows are answered at once, table rows through the loot manager's evaluations.
// UQLootSpawnerEvaluator collects the definitions of one such run and reports when all are in.
#pragma once

#include "Engine/DataTableRowBase.h"
#include "Loot/QLootDefinition.h"

#include <functional>

class UQDataTable;
struct QLootEvaluationParams;

struct FQLootSpawnerDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQLootSpawnerDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    UObject* m_loot = nullptr;  // a loot pool table or a class; [opt]
    float m_chance = 1.0f;      // 1 or more: always; below 0: never
    int32 m_min = 1;
    int32 m_max = 1;            // below m_min: exactly m_min
};

class UQLootSpawnerEvaluator : public UObject
{
    DECLARE_CLASS(UQLootSpawnerEvaluator, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // One table evaluation is in: kept when its loot actor is an actor class; the last one completes.
    void OnLootEvaluated(const FQLootDefinition& definition);
    void Complete();

    TArray<FQLootDefinition> m_responses;  // reflected: the collector keeps their classes
    int32 m_pendingEvaluations = 0;
    std::function<void(UQLootSpawnerEvaluator*)> m_onEvaluated;
};

class UQLootSpawner : public UObject
{
    DECLARE_CLASS(UQLootSpawner, UObject)

public:
    using Super::Super;

    // Starts the run; it may complete before it returns. The evaluator's outer is the loot manager
    // that evaluates the table rows. params' player level is filled from the director when it is 0.
    static void EvaluateLootSpawnerForLevel(UQDataTable* table, QLootEvaluationParams& params, UQLootSpawnerEvaluator* evaluator);
    static bool IsSpawnerTable(const UQDataTable* table);
};
