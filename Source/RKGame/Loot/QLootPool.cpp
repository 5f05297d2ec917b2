/*
 * Draws one row from a weighted loot table, follows it into nested pools, and turns the outcome
 * into a loot definition. CreateLootDefinition calls EvaluateLootPool, whose worker weighs the
 * rows through GetSpawnWeight and EvaluateExcludeConditions, rolls once per pool and recurses
 * through ProcessResult. All of them share one params object, so a level or rarity changed on the
 * way stays changed for what follows. An evaluation with a snapshot reads the director's answers
 * from it, and GatherDirectorAnswers must have collected them beforehand. GetLootTheme is a
 * separate weighted draw among the theme volumes around a location.
 */
#include "Loot/QLootPool.h"

#include "AI/Volumes/QThemeVolume.h"
#include "Core/Stats/Stats.h"
#include "CoreGame/QDemoType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreTypes/QLootRarity.h"
#include "CoreUObject/Package.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "Engine/World.h"
#include "Inventory/QItemRandomizer.h"
#include "Inventory/QPickup.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootEvaluationLog.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootRandom.h"
#include "Loot/QLootStats.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestItem.h"
#include "RKGameModule.h"

#include <iterator>

IMPLEMENT_CLASS(UQLootPool, "/Script/RKGame", CLASS_None)

DECLARE_CYCLE_STAT("LootPool_Evaluate_Public", QSTAT_LootPoolEvaluatePublic, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootPool_Evaluate", QSTAT_LootPoolEvaluate, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootPool_GetPoolData", QSTAT_LootPoolGetPoolData, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootPool_FindRarity", QSTAT_LootPoolFindRarity, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootPool_CacheWeights", QSTAT_LootPoolCacheWeights, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootPool_FindResult", QSTAT_LootPoolFindResult, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootPool_ProcessResult", QSTAT_LootPoolProcessResult, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootPool_GetSpawnWeight", QSTAT_LootPoolGetSpawnWeight, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootPool_EvaluateExcludeConditions", QSTAT_LootPoolEvaluateExcludeConditions, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootPool_CreateLootDefinition", QSTAT_LootPoolCreateLootDefinition, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("GetLootThemeVolume", QSTAT_GetLootThemeVolume, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateLootNeed_LowHealth", QSTAT_EvaluateLootNeedLowHealth, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateLootNeed_LowAmmo", QSTAT_EvaluateLootNeedLowAmmo, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateLootNeed_PlayerClass", QSTAT_EvaluateLootNeedPlayerClass, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateLootNeed_Item", QSTAT_EvaluateLootNeedItem, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateLootNeed_Equipped", QSTAT_EvaluateLootNeedEquipped, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateLootNeed_Quest", QSTAT_EvaluateLootNeedQuest, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateLootNeed_Theme", QSTAT_EvaluateLootNeedTheme, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateLootNeed_Luck", QSTAT_EvaluateLootNeedLuck, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateExcludeConditions_PlayerClass", QSTAT_ExcludePlayerClass, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateExcludeConditions_LevelName", QSTAT_ExcludeLevelName, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateExcludeConditions_Demo", QSTAT_ExcludeDemo, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateExcludeConditions_Theme", QSTAT_ExcludeTheme, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateExcludeConditions_ItemCarried", QSTAT_ExcludeItemCarried, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("EvaluateExcludeConditions_PreviousItem", QSTAT_ExcludePreviousItem, STATGROUP_QLoot);

// A message to LogQLootPool and, when the parameters carry one, to their evaluation log at the same
// verbosity and depth; formatted only when one of them takes it.
#define QLOOTPOOL_LOG(Params, Verbosity, Depth, Format, ...)                                       \
    do                                                                                             \
    {                                                                                              \
        FQLootEvaluationLog* const lootLog_ = (Params).m_evaluationLog.Get();                      \
        if (lootLog_ || UE_LOG_ACTIVE(LogQLootPool, Verbosity))                                    \
        {                                                                                          \
            const FString lootLine_ = FString::Printf(Format, ##__VA_ARGS__);                      \
            UE_LOG(LogQLootPool, Verbosity, "%s", *lootLine_);                                     \
            if (lootLog_) lootLog_->AddLine(ELogVerbosity::Verbosity, lootLine_, Depth);           \
        }                                                                                          \
    } while (0)

namespace
{
// The words of Demo conditions, in the order of FQDemoType.
const FName GLootPoolDemoWords[] = {FName("NoDemo"), FName("EventDemo"), FName("TechnicalAlpha"), FName("MilestoneDemo")};

// An item argument "Name" or "Name&Rarity": false when it holds no part at all.
bool SplitLootItemArgument(FName argument, FName& r_item, uint8& r_rarity)
{
    // Empty parts are culled, so "&" alone gives no part. "Sword&rare" gives the item Sword with
    // rarity 2, "Sword" gives it with QLR_None, and parts after the second are ignored.
    TArray<FString> parts;
    argument.ToString().ParseIntoArray(parts, "&", true);
    // The None name prints as the text "None", which would parse as one part, so it needs its own
    // test.
    if (argument.IsNone() || parts.Num() == 0) return false;
    r_item = FName(*parts[0]);
    r_rarity = parts.Num() > 1 ? static_cast<uint8>(QGetRarityFromString(parts[1])) : static_cast<uint8>(QLR_None);
    return true;
}

// Whether the director's player has the quest item active and not completed.
bool IsLootQuestActive(const UQLootDirectorComponent* director, FName questName)
{
    // The quest state hangs on the controller, so the way goes from component to owning pawn to
    // controller; a break anywhere along it counts as not active.
    const AQPawnPlayer* pawn = director ? Cast<AQPawnPlayer>(director->GetOwner()) : nullptr;
    const AQPlayerController* controller = pawn ? pawn->GetControllingPlayerController() : nullptr;
    const FQS_QuestItem* item = controller ? UQQuestStateComponent::GetQuestItem(controller, questName) : nullptr;
    return item && item->IsActive() && !item->IsCompleted();
}

// A name the Theme and Quest needs accept as their argument.
bool IsLootNeedArgument(FName name)
{
    return name.IsValid() && !name.IsNone();
}
}  // namespace

namespace QLootPoolPrivate
{
// What the rows ask of the director: the live component on the game thread, or in a task the answers
// read at dispatch (a task touches no component).
class QDirectorView
{
public:
    // Picks the source once for the lifetime of the view. At most one of the two pointers is set.
    explicit QDirectorView(const QLootEvaluationParams& params)
    {
        // A snapshot decides alone: when it was taken without a director both pointers stay null,
        // and the weak component pointer is not even resolved.
        if (params.m_snapshot)
            m_answers = params.m_snapshot->m_hasDirector ? &params.m_snapshot->m_director : nullptr;
        else
            m_live = params.m_lootDirector.Get();
    }
    // Must be tested before any question is asked, because without a live component the getters
    // dereference m_answers. Only Name copes with neither.
    explicit operator bool() const { return m_live || m_answers; }

    FString Name() const { return m_live ? m_live->GetName() : m_answers ? m_answers->m_directorName : FString("None"); }
    // In a task the location is ignored: the answer was already computed for the location given to
    // GatherDirectorAnswers.
    float HealthNeed(const FVector& location) const { return m_live ? m_live->GetHealthNeed(location) : m_answers->m_healthNeed; }
    float LuckNeed() const { return m_live ? m_live->GetLuckNeed() : m_answers->m_luckNeed; }
    float AmmoNeed(const FVector& location, FName ammo) const
    {
        // The neutral answer of the needs is 1, a factor that leaves a row's weight as it is.
        return m_live ? m_live->GetAmmoNeed(location, ammo) : Answer(m_answers->m_ammoNeeds, ammo, 1.0f, "LowAmmo");
    }
    float PlayerClassNeed(FName className) const
    {
        return m_live ? m_live->GetPlayerClassNeed(className) : Answer(m_answers->m_playerClassNeeds, className, 1.0f, "PlayerClass");
    }
    // Takes the argument both whole and split: the live component wants item and rarity, while the
    // gathered answers are keyed by the whole text, so "Sword" and "Sword&rare" are two entries.
    float ItemCarriedNeed(FName argument, FName item, uint8 rarity) const
    {
        return m_live ? m_live->GetItemCarriedNeed(item, rarity) : Answer(m_answers->m_itemCarriedNeeds, argument, 1.0f, "ItemCarried");
    }
    float EquippedNeed(FName item) const { return m_live ? m_live->GetEquippedNeed(item) : Answer(m_answers->m_equippedNeeds, item, 1.0f, "Equipped"); }
    // The neutral answer here is false, so a quest without an answer does not apply its modifier.
    bool QuestActive(FName quest) const { return m_live ? IsLootQuestActive(m_live, quest) : Answer(m_answers->m_activeQuests, quest, false, "QuestActive"); }
    bool IsPlayerClass(FName className) const
    {
        return m_live ? m_live->IsPlayerClass(className) : Answer(m_answers->m_isPlayerClass, className, false, "PlayerClass condition");
    }
    bool HasItem(FName argument, FName item, uint8 rarity) const
    {
        // With false as the neutral answer, a missing entry does not exclude the row.
        return m_live ? m_live->HasItem(item, rarity) : Answer(m_answers->m_hasItem, argument, false, "ItemCarried condition");
    }

private:
    // every question of the reachable rows is answered at dispatch: a miss is a fault of the gathering
    template <typename T>
    static T Answer(const TMap<FName, T>& answers, FName key, T neutral, const char* what)
    {
        if (const T* found = answers.Find(key)) return *found;
        UE_LOG(LogQLootPool, Warning, "UQLootPool: no %s answer was read at dispatch for '%s'", what, *key.ToString());
        return neutral;
    }

    // Both pointers are borrowed, and m_answers points into the snapshot of the params, so a view
    // must not outlive the params it was made from.
    const UQLootDirectorComponent* m_live = nullptr;
    const QLootDirectorAnswers* m_answers = nullptr;
};
}  // namespace QLootPoolPrivate

// Turns a rarity word into its number, for example "rare" into 2. Names compare without regard to
// case, so "Rare" gives 2 as well; an unknown or empty word gives QLR_None.
int32 QGetRarityFromString(const FString& text)
{
    // The index of a word is returned as the rarity, so the order of this list is part of the
    // result.
    static const FName Words[] = {FName("common"), FName("uncommon"), FName("rare"), FName("unique"), FName("legendary")};
    const FName word(*text);
    for (int32 i = 0; i < static_cast<int32>(std::size(Words)); ++i)
        if (!word.IsNone() && word == Words[i]) return i;
    return QLR_None;
}

// ---------------------------------------------------------------------------------------------
// UQLootPool::EvaluateLootPool
// ---------------------------------------------------------------------------------------------
void UQLootPool::EvaluateLootPool(UQDataTable* table, QLootEvaluationParams& params, FQLootPoolResult& r_result, int32& depth)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootPoolEvaluatePublic);
    // Level 0 counts as not set and is filled from the live director. With a snapshot it stays as
    // it is, since a task may not touch the component.
    if (params.m_playerLevel == 0 && !params.m_snapshot)
    {
        if (const UQLootDirectorComponent* director = params.m_lootDirector.Get()) params.m_playerLevel = director->GetPlayerLevel();
    }
    // The worker calls itself for nested pools, so the level is filled in only once, here, before
    // the first of them.
    EvaluateLootPool_Worker(table, params, r_result, depth);
}

// ---------------------------------------------------------------------------------------------
// UQLootPool::EvaluateLootPool_Worker
// ---------------------------------------------------------------------------------------------
void UQLootPool::EvaluateLootPool_Worker(UQDataTable* table, QLootEvaluationParams& params, FQLootPoolResult& r_result, int32& depth)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootPoolEvaluate);
    // This and the other early returns leave r_result untouched, which a caller that passed in a
    // fresh result reads as "nothing".
    if (!table) return;
    QLOOTPOOL_LOG(params, Log, depth, "LOOT POOL EVAULATION: %s", *table->GetPathName());
    // Pools that name each other in a circle have no other end than this: each step inwards adds 1
    // to the depth, and the first one past the limit gives up with an empty result.
    if (depth > MaxRecursionDepth)
    {
        const QLootPoolPrivate::QDirectorView director(params);
        QLOOTPOOL_LOG(params, Error, depth, "UQLootPool::EvaluateLootPool_Worker: Reached max recursion depth for %s. Aborting", *director.Name());
        return;
    }

    TArray<TPair<FName, const FQItemPoolTableRow*>> rows;
    GetPoolData(table, rows);
    if (rows.Num() == 0) return;

    // Looks for one row with a weight for the wanted rarity before anything is rolled. Common
    // needs no such look, as it is itself the fallback.
    const int32 requestedRarity = params.GetLootRarity();
    if (requestedRarity != QLR_Common)
    {
        SCOPE_CYCLE_COUNTER(QSTAT_LootPoolFindRarity);
        bool anyWeight = false;
        for (const TPair<FName, const FQItemPoolTableRow*>& entry : rows)
        {
            // This looks at the table's bare weights only. When the rows it finds are later ruled
            // out by level, condition or need, the pool gives nothing and does not fall back to
            // common.
            if (entry.Value && entry.Value->GetSpawnWeight(static_cast<EQLootRarity>(requestedRarity)) > 0.0f)
            {
                anyWeight = true;
                break;
            }
        }
        if (!anyWeight)
        {
            QLOOTPOOL_LOG(params, Error, depth,
                          "UQLootPool::EvaluateLootPool_Worker: No weights for loot rarity %i in datatable %s (will use QLR_Common weights).",
                          requestedRarity, *table->GetName());
            // Written into the shared params, so the fallback also holds for the nested pools and
            // for an item randomizer that runs afterwards with the same params.
            params.SetLootRarity(QLR_Common);
            params.m_lootRarityModifier = 0;
        }
    }

    // (index into rows, weight) in the order the weights were computed
    TArray<TPair<int32, float>> weighted;
    // Only rows with a positive weight enter the list. The index leads back to the name and row in
    // the row list, and the order of the table is kept.
    weighted.Reserve(rows.Num());
    float sum = 0.0f;
    {
        SCOPE_CYCLE_COUNTER(QSTAT_LootPoolCacheWeights);
        // The comparison is unsigned, so a negative player level turns into a huge number and
        // falls outside ordinary ranges. A maximum of -1 becomes 4294967295 and so works as no
        // upper limit.
        const uint32 level = static_cast<uint32>(params.m_playerLevel);
        for (int32 i = 0; i < rows.Num(); ++i)
        {
            const FName rowName = rows[i].Key;
            const FQItemPoolTableRow* row = rows[i].Value;
            // A name without a row is passed over, so the index of a null row never gets into the
            // weighted list.
            if (!row) continue;
            checkf(row->IsParsed(), "row->IsParsed()");
            // The minimum is included and the maximum is not: a row with 5 and 10 is open to
            // levels 5 to 9.
            if (level < static_cast<uint32>(row->m_minLevel) || !(level < static_cast<uint32>(row->m_maxLevel)))
            {
                QLOOTPOOL_LOG(params, Verbose, depth, "%s : Weight 0 (player out of level range %d-%d)", *rowName.ToString(), row->m_minLevel,
                              row->m_maxLevel);
                continue;
            }
            // The extra depth only indents the log lines of the row's needs and conditions below
            // those of the pool.
            const float weight = GetSpawnWeight(*row, params, depth + 1, rowName);
            // a sum that would leave the finite numbers could draw beyond every running total
            if (weight > 0.0f && !FMath::IsFinite(sum + weight))
            {
                // Only the row that would push the sum over the limit is dropped. With two weights
                // of 3e38 the first stays in the draw and the second is left out, since a float
                // ends near 3.4e38.
                UE_LOG(LogQLootPool, Warning, "UQLootPool::EvaluateLootPool_Worker: weight %g of row %s in %s overflows the sum: counted as 0", weight,
                       *rowName.ToString(), *table->GetName());
                continue;
            }
            if (weight > 0.0f)
            {
                QLOOTPOOL_LOG(params, Verbose, depth, "%s : Weight %.02f", *rowName.ToString(), weight);
                weighted.Add(TPair<int32, float>(i, weight));
                sum += weight;
            }
            else
            {
                QLOOTPOOL_LOG(params, Verbose, depth, "%s : Weight 0", *rowName.ToString());
            }
        }
    }
    // Returns before the roll, so a pool without candidates takes no number from the random
    // stream.
    if (weighted.Num() == 0)
    {
        QLOOTPOOL_LOG(params, Verbose, depth, "No weighted rows: empty result");
        return;
    }

    int32 chosen = INDEX_NONE;
    float roll = 0.0f;
    {
        SCOPE_CYCLE_COUNTER(QSTAT_LootPoolFindResult);
        // Scales the random number to the range from 0 to the sum. One number is drawn for each
        // pool that has candidates, so an extra draw here would shift every later result of the
        // same stream.
        roll = static_cast<float>(QLootRandom::Rand()) * (1.0f / static_cast<float>(FMath::RandMax)) * sum;
        float runningTotal = 0.0f;
        // Walks the running total up to the roll. With weights 1 and 3 the sum is 4: a roll of 0.8
        // stops at the first row, a roll of 2.5 passes the total 1 and stops at the second with 4.
        for (const TPair<int32, float>& entry : weighted)
        {
            runningTotal += entry.Value;
            // Equality counts as reached, so a roll of 0 takes the first weighted row. Zero
            // weights were kept out of the list, so that row is one that may drop.
            if (runningTotal >= roll)
            {
                chosen = entry.Key;
                break;
            }
        }
        // rounding may leave the last total a hair below the roll: the last row is the one reached then
        if (chosen == INDEX_NONE) chosen = weighted.Last().Key;
    }

    const FName rowName = rows[chosen].Key;
    const FQItemPoolTableRow* row = rows[chosen].Value;
    if (!row)
    {
        QLOOTPOOL_LOG(params, Error, depth, "Unable to find row %s: empty result", *rowName.ToString());
        return;
    }
    QLOOTPOOL_LOG(params, Log, depth, "Rolling 0-%.02f: %.02f: Chosen row '%s' with value '%s'", sum, roll, *rowName.ToString(),
                  row->m_item ? *row->m_item->GetName() : *row->m_itemRaw);
    // A row with an object may lead into another pool, so it goes through ProcessResult, which
    // writes the result or recurses.
    if (row->m_item)
    {
        ProcessResult(row->m_item, r_result, params, rowName, depth);
        return;
    }
    // A row without an object hands on its raw text. The object of the result stays unset, and the
    // reader of the result must deal with the text.
    r_result.m_value = row->m_itemRaw;
    r_result.m_rowName = rowName;
}

// ---------------------------------------------------------------------------------------------
// UQLootPool::ProcessResult
// ---------------------------------------------------------------------------------------------
void UQLootPool::ProcessResult(UObject* object, FQLootPoolResult& r_result, QLootEvaluationParams& params, FName rowName, int32& depth)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootPoolProcessResult);
    UQDataTable* nested = Cast<UQDataTable>(object);
    // Only tables with pool rows are followed. A table of another row type, such as an item
    // randomizer, is itself the result and goes into m_object.
    if (nested && UQDataTable::IsOfType<FQItemPoolTableRow>(nested))
    {
        // The depth is counted in a copy, so the caller's own depth is the same after the nested
        // pool returns.
        int32 nestedDepth = depth + 1;
        // The nested pool writes straight into the same result, so the row name that comes out is
        // that of the innermost row, not of the row that led there. If the nested pool gives
        // nothing, the whole result stays empty: the outer pool does not roll again.
        EvaluateLootPool_Worker(nested, params, r_result, nestedDepth);
        return;
    }
    r_result.m_object = object;
    r_result.m_rowName = rowName;
}

// ---------------------------------------------------------------------------------------------
// UQLootPool::GetPoolData
// ---------------------------------------------------------------------------------------------
void UQLootPool::GetPoolData(UQDataTable* table, TArray<TPair<FName, const FQItemPoolTableRow*>>& r_rows)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootPoolGetPoolData);
    // The list is emptied first, so a null table gives no rows instead of those of an earlier
    // call.
    r_rows.Reset();
    if (!table) return;
    TArray<FName> names;
    table->GetRowNames(names);
    r_rows.Reserve(names.Num());
    // The rows keep the order of the names, which the draw depends on: the same roll over another
    // order picks another row. A name whose lookup gives null still gets an entry, so readers must
    // test the pointer.
    for (const FName& name : names)
        r_rows.Add(TPair<FName, const FQItemPoolTableRow*>(name, table->FindRowOverride<FQItemPoolTableRow>(name, FString(), true)));
}

// ---------------------------------------------------------------------------------------------
// UQLootPool::GetSpawnWeight
// ---------------------------------------------------------------------------------------------
float UQLootPool::GetSpawnWeight(const FQItemPoolTableRow& row, QLootEvaluationParams& params, int32 depth, FName rowName)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootPoolGetSpawnWeight);
    // Conditions come first, so an excluded row costs no questions to the director about its
    // needs.
    if (!EvaluateExcludeConditions(row, params, depth, rowName)) return 0.0f;
    // Uses the rarity as it stands in the params now, which is common after the worker's fallback.
    const float base = row.GetSpawnWeight(static_cast<EQLootRarity>(params.GetLootRarity()));
    // "1e999" in a table reads as infinity: such a weight would make the draw meaningless
    if (!FMath::IsFinite(base))
    {
        UE_LOG(LogQLootPool, Warning, "UQLootPool::GetSpawnWeight: row %s has a weight that is no finite number: counted as 0", *rowName.ToString());
        return 0.0f;
    }
    const QLootPoolPrivate::QDirectorView director(params);
    // Without a director the needs are skipped altogether, the Theme need included although it
    // reads only the params, and the weight is not compared with MinimumWeight.
    if (!director) return base;
    checkf(row.IsParsed(), "row.IsParsed()");

    // The needs multiply: a base of 2 with a health need of 1.5 and a matching theme modifier of 2
    // gives 6. A single factor of 0 takes the row out of the draw.
    float factor = 1.0f;
    // A director's factor that is 1 changes nothing and is not logged.
    auto applyDirectorFactor = [&](float need, const char* format) {
        // Next to 1 floats lie further apart than 1e-8, so in effect only an exact 1 is skipped. A
        // need that is not a number fails this test, spoils the factor and is caught by the finite
        // check at the end.
        if (FMath::Abs(need - 1.0f) < 1e-8f) return;
        QLOOTPOOL_LOG(params, Verbose, depth, format, need);
        factor *= need;
    };
    for (const FQItemNeed& need : row.GetNeeds())
    {
        switch (need.m_needType)
        {
            case EQItemNeedType::LowHealth:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_EvaluateLootNeedLowHealth);
                applyDirectorFactor(director.HealthNeed(params.m_location), "LowHealthNeed: %.02f");
                break;
            }
            case EQItemNeedType::LowAmmo:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_EvaluateLootNeedLowAmmo);
                applyDirectorFactor(director.AmmoNeed(params.m_location, need.m_value), "AmmoNeed: %.02f");
                break;
            }
            case EQItemNeedType::PlayerClass:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_EvaluateLootNeedPlayerClass);
                applyDirectorFactor(director.PlayerClassNeed(need.m_value), "PlayerClassNeed: %.02f");
                break;
            }
            case EQItemNeedType::ItemCarried:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_EvaluateLootNeedItem);
                FName item;
                uint8 rarity = QLR_None;
                // A need without a usable item is logged and left out; the row keeps its weight
                // and its other needs still count.
                if (!SplitLootItemArgument(need.m_value, item, rarity))
                {
                    UE_LOG(LogQLootPool, Error, "No blueprint specified for blueprint need!");
                    break;
                }
                applyDirectorFactor(director.ItemCarriedNeed(need.m_value, item, rarity), "ItemCarriedNeed: %.02f");
                break;
            }
            case EQItemNeedType::Equipped:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_EvaluateLootNeedEquipped);
                applyDirectorFactor(director.EquippedNeed(need.m_value), "EquippedNeed: %.02f");
                break;
            }
            case EQItemNeedType::QuestActive:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_EvaluateLootNeedQuest);
                // The director only says whether the quest is active; the factor itself comes from
                // the row. A negative modifier is ignored, while 0 is allowed and removes the row
                // as long as the quest is active.
                if (need.m_modifier >= 0.0f && IsLootNeedArgument(need.m_value) && director.QuestActive(need.m_value))
                {
                    QLOOTPOOL_LOG(params, Verbose, depth, "QuestNeed: %.02f", need.m_modifier);
                    factor *= need.m_modifier;
                }
                break;
            }
            case EQItemNeedType::Theme:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_EvaluateLootNeedTheme);
                // Compares with the theme in the params, so it works the same in a task and on the
                // game thread. A row for another theme is not punished: its factor stays 1.
                if (need.m_modifier >= 0.0f && IsLootNeedArgument(need.m_value) && need.m_value == params.GetLootTheme())
                {
                    QLOOTPOOL_LOG(params, Verbose, depth, "ThemeNeed: %.02f", need.m_modifier);
                    factor *= need.m_modifier;
                }
                break;
            }
            case EQItemNeedType::Luck:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_EvaluateLootNeedLuck);
                applyDirectorFactor(director.LuckNeed(), "LuckNeed: %.02f");
                break;
            }
            case EQItemNeedType::None:
                break;
        }
    }
    // The checks above cover the base only; finite values can still overflow when multiplied, so
    // the product is tested again.
    const float weight = base * factor;
    // an infinite modifier (or 0 x infinity) is no weight a draw can use
    if (!FMath::IsFinite(weight))
    {
        UE_LOG(LogQLootPool, Warning, "UQLootPool::GetSpawnWeight: the needs of row %s give a weight that is no finite number: counted as 0",
               *rowName.ToString());
        return 0.0f;
    }
    // Weights at or below the minimum become exactly 0, and so do negative ones, which would make
    // the running total of the draw go down.
    return weight > MinimumWeight ? weight : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// UQLootPool::EvaluateExcludeConditions
// ---------------------------------------------------------------------------------------------
bool UQLootPool::EvaluateExcludeConditions(const FQItemPoolTableRow& row, QLootEvaluationParams& params, int32 depth, FName rowName)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootPoolEvaluateExcludeConditions);
    checkf(row.IsParsed(), "row.IsParsed()");
    const QLootPoolPrivate::QDirectorView director(params);
    // The conditions are joined by "or": the first one that holds takes the row out and the rest
    // are not looked at. The function returns true for a row that stays.
    for (const FQItemExclusion& exclusion : row.GetExclusions())
    {
        // Comparing an answer with isEqual covers both directions. For a player of the named
        // class, "equal" gives true == true and excludes the row, while "not equal" gives true ==
        // false and keeps it.
        const bool isEqual = exclusion.m_operator == EQItemExclusionOperator::Equal;
        bool holds = false;
        // Set when a condition could not be judged. Such a condition is logged and skipped, so it
        // does not exclude the row.
        bool failed = false;
        switch (exclusion.m_exclusionType)
        {
            case EQItemExclusionType::PlayerClass:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_ExcludePlayerClass);
                // The director is tested first, so without one neither "equal" nor "not equal"
                // excludes the row.
                holds = director && director.IsPlayerClass(exclusion.m_value) == isEqual;
                break;
            }
            case EQItemExclusionType::LevelName:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_ExcludeLevelName);
                FString levelName;
                // The snapshot carries the level name, so that a task does not have to follow the
                // world context object.
                if (params.m_snapshot)
                    levelName = params.m_snapshot->m_levelName;
                else
                {
                    const UObject* context = params.m_worldContextObject.Get();
                    if (!context)
                    {
                        failed = true;
                        break;
                    }
                    // The name is that of the outermost package holding the context object.
                    const UPackage* package = context->GetOutermost();
                    levelName = package ? package->GetName() : FString();
                }
                // Without a name the "not equal" form would hold for every level and exclude the
                // row everywhere, so the condition is dropped with a warning instead.
                if (levelName.IsEmpty() || levelName.Equals("None", ESearchCase::IgnoreCase))
                {
                    UE_LOG(LogQLootPool, Warning, "Could not retrieve persistent level name while parsing exclude conditions");
                    break;
                }
                // Matches any part of the package name, whatever its case: "town" is found in
                // "/Game/Maps/OldTown_P". A short word can therefore match more levels than
                // intended.
                holds = levelName.Contains(exclusion.m_value.ToString(), ESearchCase::IgnoreCase) == isEqual;
                break;
            }
            case EQItemExclusionType::Demo:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_ExcludeDemo);
                // Looked up before the branches because the result serves as an index into
                // m_isDemo and as the FQDemoType of the live question.
                const int32 demoType = GetDemoTypeOfWord(exclusion.m_value);
                if (params.m_snapshot)
                {
                    // INDEX_NONE must not reach the array. An unknown word never excludes the row,
                    // not even in its "not equal" form.
                    if (demoType == INDEX_NONE) break;
                    holds = params.m_snapshot->m_isDemo[demoType] == isEqual;
                    break;
                }
                const UObject* context = params.m_worldContextObject.Get();
                if (!context)
                {
                    failed = true;
                    break;
                }
                if (demoType == INDEX_NONE) break;
                holds = AQGameReplicationInfo::IsDemo(context, static_cast<FQDemoType>(demoType)) == isEqual;
                break;
            }
            case EQItemExclusionType::Theme:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_ExcludeTheme);
                // A theme can only be compared, so the call form is logged and has no effect on
                // the row.
                if (exclusion.m_operator == EQItemExclusionOperator::Call)
                {
                    UE_LOG(LogQLootPool, Error, "EvaluateExcludeConditions: Unknown opType when parsing theme condition");
                    break;
                }
                holds = (params.GetLootTheme() == exclusion.m_value) == isEqual;
                break;
            }
            case EQItemExclusionType::ItemCarried:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_ExcludeItemCarried);
                // The reverse of the theme condition: a carried item is only asked for in the call
                // form, and a comparison counts as failed.
                if (exclusion.m_operator != EQItemExclusionOperator::Call)
                {
                    UE_LOG(LogQLootPool, Error, "EvaluateExcludeConditions: Unknown opType when parsing item condition");
                    failed = true;
                    break;
                }
                FName item;
                uint8 rarity = QLR_None;
                if (!SplitLootItemArgument(exclusion.m_value, item, rarity))
                {
                    UE_LOG(LogQLootPool, Error, "No blueprint specified for blueprint need!");
                    failed = true;
                    break;
                }
                // There is no negated form here: the row is excluded exactly when the player has
                // the item. The whole argument goes along as the key of the gathered answers.
                holds = director && director.HasItem(exclusion.m_value, item, rarity);
                break;
            }
            case EQItemExclusionType::PreviousItem:
            {
                SCOPE_CYCLE_COUNTER(QSTAT_ExcludePreviousItem);
                const FQLootPoolResult* previous = params.FindPreviousResult(exclusion.m_previousItemName);
                // Compares the row name that the earlier evaluation ended on. When there is no
                // result under that name the condition does not hold for either operator.
                holds = previous && (previous->m_rowName == exclusion.m_value) == isEqual;
                break;
            }
            case EQItemExclusionType::None:
                break;
        }
        // The break statements above leave only the switch, so the failure is carried out in the
        // flag and handled here for all types.
        if (failed)
        {
            UE_LOG(LogQLootPool, Error, "Failed to evaluate exclude condition '%s'", *exclusion.m_condition);
            continue;
        }
        if (holds)
        {
            QLOOTPOOL_LOG(params, Verbose, depth, "Excluding row %s due to condition %s", *rowName.ToString(), *exclusion.m_condition);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// UQLootPool::CreateLootDefinition
// ---------------------------------------------------------------------------------------------
void UQLootPool::CreateLootDefinition(UQDataTable* table, QLootEvaluationParams& params, FQLootDefinition& r_definition, int32 logDepth)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootPoolCreateLootDefinition);
    if (params.m_playerLevel == 0 && !params.m_snapshot)
    {
        if (const UQLootDirectorComponent* director = params.m_lootDirector.Get()) params.m_playerLevel = director->GetPlayerLevel();
    }
    QLOOTPOOL_LOG(params, Display, logDepth, "CREATE LOOT DEFINITION: source pool %s", table ? *table->GetPathName() : "None");
    FQLootPoolResult result;
    // The pool starts at depth 1, one level below the lines this function writes when it is called
    // with log depth 0.
    int32 depth = 1;
    EvaluateLootPool(table, params, result, depth);
    QLOOTPOOL_LOG(params, Display, logDepth, "CREATE LOOT DEFINITION: Loot pool result: %s", *result.ToString());

    // An empty draw is a valid outcome. The definition gets the log and is otherwise left as the
    // caller passed it in.
    if (!result.m_object && result.m_value.IsEmpty())
    {
        r_definition.m_evaluationLog = params.m_evaluationLog;
        return;
    }
    UClass* actorClass = Cast<UClass>(result.m_object);
    // Tables are handled before the actor path. Nested pools were already resolved during the
    // draw, so a table arriving here is of another row type.
    if (UQDataTable* resultTable = Cast<UQDataTable>(result.m_object))
    {
        if (UQItemRandomizer::IsRandomizerTable(resultTable))
        {
            // The randomizer fills the definition from the same params, so the player level and a
            // rarity fallback from the pool apply to it too.
            UQItemRandomizer::GetRandomizedItemData(resultTable, params, r_definition, logDepth + 1);
            r_definition.m_evaluationLog = params.m_evaluationLog;
            return;
        }
        const UScriptStruct* rowStruct = resultTable->GetRowStruct();
        QLOOTPOOL_LOG(params, Error, logDepth, "UQLootPool::CreateLootDefinition: Unknown datatable type: %s: %s",
                      rowStruct ? *rowStruct->GetName() : "None", *resultTable->GetName());
        return;
    }
    // Reached by a result that is only raw text, and by an object that is neither a table nor a
    // class. The error is logged and the definition then gets a null actor class.
    if (!actorClass)
    {
        QLOOTPOOL_LOG(params, Error, logDepth, "UQLootPool::CreateLootDefinition: Unable to load actor class from asset %s",
                      result.m_object ? *result.m_object->GetName() : "None");
    }
    r_definition.SetLootActorAsset(actorClass);
    // The item count is read from the class's default object, so no actor has to be spawned for
    // it. The clamp keeps the cast to 16 bits honest: 70000 would wrap to 4464 but becomes 65535,
    // and 0 becomes 1.
    if (const AQPickup* pickup = actorClass ? Cast<AQPickup>(actorClass->GetDefaultObject()) : nullptr)
        r_definition.m_lootItemSetup.m_itemCount = static_cast<uint16>(FMath::Clamp(pickup->GetItemCount(), 1, 65535));
    r_definition.m_evaluationLog = params.m_evaluationLog;
}

// ---------------------------------------------------------------------------------------------
// UQLootPool::GatherDirectorAnswers
// ---------------------------------------------------------------------------------------------
void UQLootPool::GatherDirectorAnswers(UQDataTable* table, const UQLootDirectorComponent& director, const FVector& location, QLootDirectorAnswers& r_answers)
{
    // Starts from defaults, so answers from an earlier use of the struct cannot leak into this
    // evaluation.
    r_answers = QLootDirectorAnswers();
    r_answers.m_directorName = director.GetName();
    bool asksHealth = false;
    bool asksLuck = false;
    // Reads an answer only for a key that is new, so an argument used by many rows is asked of the
    // director once. The keys must be the same names that QDirectorView looks up later.
    auto answer = [](auto& answers, FName key, auto&& read) {
        if (!answers.Contains(key)) answers.Add(key, read());
    };
    // every table the evaluation may reach: nested pools, randomizers and the pools their rows name
    TSet<const UQDataTable*> visited;
    TArray<UQDataTable*> open;
    open.Add(table);
    while (open.Num() > 0)
    {
        UQDataTable* current = open.Pop();
        // The visited set ends the walk when pools name each other in a circle, and saves reading
        // a pool again that several rows share.
        if (!current || visited.Contains(current)) continue;
        visited.Add(current);
        // the rows as they stand, read without a lookup each: this runs for every request
        if (UQItemRandomizer::IsRandomizerTable(current))
        {
            TArray<FQItemRandomizerDataTableRow*> rows;
            current->GetAllRows(FString(), rows);
            // A randomizer row asks the director nothing here, but the table it names may be a
            // pool with needs of its own.
            for (const FQItemRandomizerDataTableRow* row : rows)
                if (UQDataTable* named = row ? Cast<UQDataTable>(row->m_value) : nullptr) open.Add(named);
            continue;
        }
        // Tables of other row types hold neither needs nor exclusions, so they end their branch of
        // the walk.
        if (!UQDataTable::IsOfType<FQItemPoolTableRow>(current)) continue;
        TArray<FQItemPoolTableRow*> rows;
        current->GetAllRows(FString(), rows);
        // Every row is asked about, whatever its level range, rarity weights or conditions,
        // because which pools get reached is only known once the rolls are made. A new need or
        // condition that asks the director must be added both here and in the evaluation.
        for (const FQItemPoolTableRow* row : rows)
        {
            if (!row || !row->IsParsed()) continue;
            if (UQDataTable* named = Cast<UQDataTable>(row->m_item)) open.Add(named);
            for (const FQItemNeed& need : row->GetNeeds())
            {
                const FName argument = need.m_value;
                FName item;
                uint8 rarity = QLR_None;
                switch (need.m_needType)
                {
                    case EQItemNeedType::LowHealth: asksHealth = true; break;
                    case EQItemNeedType::Luck: asksLuck = true; break;
                    case EQItemNeedType::LowAmmo:
                        answer(r_answers.m_ammoNeeds, argument, [&] { return director.GetAmmoNeed(location, argument); });
                        break;
                    case EQItemNeedType::PlayerClass:
                        answer(r_answers.m_playerClassNeeds, argument, [&] { return director.GetPlayerClassNeed(argument); });
                        break;
                    case EQItemNeedType::ItemCarried:
                        // The same split decides here and in GetSpawnWeight, so an argument that
                        // is skipped here is also never looked up there. The key is the unsplit
                        // argument.
                        if (SplitLootItemArgument(argument, item, rarity))
                            answer(r_answers.m_itemCarriedNeeds, argument, [&] { return director.GetItemCarriedNeed(item, rarity); });
                        break;
                    case EQItemNeedType::Equipped:
                        answer(r_answers.m_equippedNeeds, argument, [&] { return director.GetEquippedNeed(argument); });
                        break;
                    case EQItemNeedType::QuestActive:
                        // The same test stands before the quest question in GetSpawnWeight, so
                        // names refused here need no answer.
                        if (IsLootNeedArgument(argument))
                            answer(r_answers.m_activeQuests, argument, [&] { return IsLootQuestActive(&director, argument); });
                        break;
                    // The theme is taken from the params during the evaluation, so there is
                    // nothing to ask the director.
                    case EQItemNeedType::Theme:
                    case EQItemNeedType::None:
                        break;
                }
            }
            for (const FQItemExclusion& exclusion : row->GetExclusions())
            {
                const FName argument = exclusion.m_value;
                FName item;
                uint8 rarity = QLR_None;
                // The other exclusion types are judged from the params, their snapshot or earlier
                // results. An item condition is gathered only in its call form, the one form that
                // the evaluation puts to the director.
                if (exclusion.m_exclusionType == EQItemExclusionType::PlayerClass)
                    answer(r_answers.m_isPlayerClass, argument, [&] { return director.IsPlayerClass(argument); });
                else if (exclusion.m_exclusionType == EQItemExclusionType::ItemCarried && exclusion.m_operator == EQItemExclusionOperator::Call &&
                         SplitLootItemArgument(argument, item, rarity))
                    answer(r_answers.m_hasItem, argument, [&] { return director.HasItem(item, rarity); });
            }
        }
    }
    // Health and luck have one answer for the whole evaluation, so they are read once after the
    // walk, and only if some row asks. Otherwise the fields keep their defaults.
    if (asksHealth) r_answers.m_healthNeed = director.GetHealthNeed(location);
    if (asksLuck) r_answers.m_luckNeed = director.GetLuckNeed();
}

// ---------------------------------------------------------------------------------------------
// UQLootPool::GetLootTheme
// ---------------------------------------------------------------------------------------------
AQThemeVolume* UQLootPool::GetLootTheme(UWorld* world, const FVector& location)
{
    SCOPE_CYCLE_COUNTER(QSTAT_GetLootThemeVolume);
    if (!world) return nullptr;
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    if (!gameState)
    {
        UE_LOG(LogQLootPool, Error, "UQLootPool::GetLootTheme: no GRI!");
        return nullptr;
    }
    TArray<AQThemeVolume*> volumes;
    gameState->GetEncompassingThemeVolumes(volumes, location);
    if (volumes.Num() == 0) return nullptr;
    // A single volume wins whatever its priority and weight, and no random number is used up.
    if (volumes.Num() == 1) return volumes[0];

    // Holds the volumes of the lowest priority number met so far, all with the same number, and
    // weightSum is the sum of their weights.
    TArray<AQThemeVolume*> kept;
    float weightSum = 0.0f;
    for (AQThemeVolume* volume : volumes)
    {
        if (kept.Num() > 0 && volume->m_priority > kept[0]->m_priority) continue;
        // A lower number beats all that were kept. With priorities 2, 1, 1, 3 the first is kept,
        // then thrown out by the second, the third joins it, and the fourth is passed over.
        if (kept.Num() > 0 && volume->m_priority < kept[0]->m_priority)
        {
            kept.Reset();
            weightSum = 0.0f;
        }
        kept.Add(volume);
        weightSum += volume->m_weight;
    }
    // The same kind of draw as in the pool: with weights 1 and 1 a roll of 0.7 gives the first
    // volume and a roll of 1.4 the second. If all weights are 0 the roll is 0 and the first kept
    // volume is returned.
    const float roll = static_cast<float>(QLootRandom::Rand()) * (1.0f / static_cast<float>(FMath::RandMax)) * weightSum;
    float runningTotal = 0.0f;
    for (AQThemeVolume* volume : kept)
    {
        runningTotal += volume->m_weight;
        if (runningTotal >= roll) return volume;
    }
    // weights that are no numbers leave no total at the roll: the last kept volume
    return kept.Last();
}

// Gives the position of the word in GLootPoolDemoWords, which callers cast to FQDemoType or use as
// an index into the snapshot's m_isDemo. Changing the order of the words therefore changes what
// the Demo conditions mean. For a word outside the list it returns INDEX_NONE, which callers must
// test before indexing.
int32 UQLootPool::GetDemoTypeOfWord(FName word)
{
    for (int32 i = 0; i < static_cast<int32>(std::size(GLootPoolDemoWords)); ++i)
        if (word == GLootPoolDemoWords[i]) return i;
    return INDEX_NONE;
}

#undef QLOOTPOOL_LOG
