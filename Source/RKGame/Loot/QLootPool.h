// UQLootPool: draws one result from a loot pool table (rows FQItemPoolTableRow) for one player at one
// place, and turns it into a loot definition. The rows are filtered by the player's level window and
// their exclude conditions, weighed by the requested rarity's column and the player's needs (the loot
// director's factors), one is drawn by weight on the engine's 15-bit generator, and a chosen row that
// names another pool is followed into it (at most 20 levels deep).
//
// Stateless: every input travels in QLootEvaluationParams, whose optional log receives a line for every
// step. Evaluations run on the caller's thread; the loot manager's run on worker threads with their
// own copy of the parameters and the director's answers read at dispatch. Rows are parsed when their table loads, so a draw compares only numbers
// and names.
//
// Demo conditions ("Demo=EventDemo") name a demo type with the words of the -QDemoType= switch:
// "NoDemo" (no demo), "EventDemo", "TechnicalAlpha", "MilestoneDemo" (any case); another word never holds.
#pragma once

#include "Core/Math/Vector.h"
#include "CoreUObject/CoreUObject.h"

class AQThemeVolume;
class UQDataTable;
class UQLootDirectorComponent;
class UWorld;
struct FQItemPoolTableRow;
struct FQLootDefinition;
struct FQLootPoolResult;
struct QLootDirectorAnswers;
struct QLootEvaluationParams;

// A rarity word of a pool's need or condition: "common" 0 .. "legendary" 4 (any case, as a name, not
// trimmed); 5 (QLR_None) for anything else, quietly.
int32 QGetRarityFromString(const FString& text);

class UQLootPool : public UObject
{
    DECLARE_CLASS(UQLootPool, UObject)

public:
    using Super::Super;

    // Nesting deeper than this stops that branch with an error.
    static constexpr int32 MaxRecursionDepth = 20;
    // A weight not above this counts as none once needs are applied.
    static constexpr float MinimumWeight = 0.0001f;

    // ---- evaluation ----------------------------------------------------------------------------
    // Fills r_result from the table [opt] (left as it was when nothing is chosen). The player level is
    // taken from the director first when params holds 0. depth: the nesting level, 0 (or 1) to start.
    static void EvaluateLootPool(UQDataTable* table, QLootEvaluationParams& params, FQLootPoolResult& r_result, int32& depth);
    // The recursive draw itself.
    static void EvaluateLootPool_Worker(UQDataTable* table, QLootEvaluationParams& params, FQLootPoolResult& r_result, int32& depth);
    // Evaluates the pool and fills r_definition from the result: a loot actor class (a pickup's item and
    // count with it), or an item-randomizer table's item. logDepth only indents the log lines.
    static void CreateLootDefinition(UQDataTable* table, QLootEvaluationParams& params, FQLootDefinition& r_definition, int32 logDepth);

    // ---- the steps -----------------------------------------------------------------------------
    // The row's weight for this evaluation: 0 when an exclude condition removes it; else the rarity's
    // column times the need factors (with a director). A weight or factor that is no finite number
    // counts as 0, with a warning.
    static float GetSpawnWeight(const FQItemPoolTableRow& row, QLootEvaluationParams& params, int32 depth, FName rowName);
    // True when the row stays in the draw (no condition holds).
    static bool EvaluateExcludeConditions(const FQItemPoolTableRow& row, QLootEvaluationParams& params, int32 depth, FName rowName);
    // A nested pool is evaluated one level deeper; any other object becomes the result.
    static void ProcessResult(UObject* object, FQLootPoolResult& r_result, QLootEvaluationParams& params, FName rowName, int32& depth);
    // [out] r_rows: every row of the table in table order (a name without a row has null).
    static void GetPoolData(UQDataTable* table, TArray<TPair<FName, const FQItemPoolTableRow*>>& r_rows);

    // ---- dispatch ------------------------------------------------------------------------------
    // Game thread: asks the director every question the rows of the table, and of every table its rows
    // name (nested pools, randomizers and their pools), put to it, so a task reads the answers instead.
    static void GatherDirectorAnswers(UQDataTable* table, const UQLootDirectorComponent& director, const FVector& location, QLootDirectorAnswers& r_answers);

    // ---- places --------------------------------------------------------------------------------
    // The theme volume deciding the location [opt result]: among the volumes that contain it, the
    // smallest m_priority wins, and volumes of equal priority share a draw by m_weight. Null without a
    // world, without the game's game state (an error) or without a volume there.
    static AQThemeVolume* GetLootTheme(UWorld* world, const FVector& location);

    // The demo type (FQDemoType) a Demo condition's word names; INDEX_NONE for another word.
    static int32 GetDemoTypeOfWord(FName word);
};
