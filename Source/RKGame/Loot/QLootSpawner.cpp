/*
 * Rolls the rows of a spawner table into loot definitions gathered by one evaluator. Class rows
 * are added to its responses at once; table rows are collected first and then handed to the loot
 * manager, whose answers come back through OnLootEvaluated. The last answer calls Complete, which
 * reports once. Runs that fail early also complete when there is an evaluator, so the one waiting
 * for it still hears back.
 */
#include "Loot/QLootSpawner.h"

#include "Core/Stats/Stats.h"
#include "DataTable/QDataTable.h"
#include "Engine/Actor.h"
#include "Loot/QLootManager.h"
#include "Loot/QLootRandom.h"
#include "Loot/QLootStats.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQLootSpawnerDataTableRow, "/Script/RKGame")
IMPLEMENT_CLASS(UQLootSpawnerEvaluator, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQLootSpawner, "/Script/RKGame", CLASS_None)

DECLARE_CYCLE_STAT("EvaluateLootSpawner", QSTAT_EvaluateLootSpawner, STATGROUP_QLoot);

void FQLootSpawnerDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_loot", &FQLootSpawnerDataTableRow::m_loot, CPF_Edit);
    c.Property("m_chance", &FQLootSpawnerDataTableRow::m_chance, CPF_Edit);
    c.Property("m_min", &FQLootSpawnerDataTableRow::m_min, CPF_Edit);
    c.Property("m_max", &FQLootSpawnerDataTableRow::m_max, CPF_Edit);
}

void UQLootSpawnerEvaluator::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_responses", &UQLootSpawnerEvaluator::m_responses, CPF_Transient);
}

namespace QLootSpawnerPrivate
{
constexpr int32 MaxItemsPerRow = 100;

bool HasActorLoot(const FQLootDefinition& definition)
{
    const UClass* actor = definition.m_lootActor.Get();
    return actor && actor->IsChildOf(AActor::StaticClass());
}
}  // namespace QLootSpawnerPrivate

void UQLootSpawnerEvaluator::OnLootEvaluated(const FQLootDefinition& definition)
{
    // An answer without an actor class is dropped from the responses but still counted below, or
    // the run would wait for it forever.
    if (QLootSpawnerPrivate::HasActorLoot(definition)) m_responses.Add(definition);
    if (--m_pendingEvaluations <= 0) Complete();
}

void UQLootSpawnerEvaluator::Complete()
{
    // The handler is moved out before it is called, so it can destroy the evaluator without
    // destroying the function that is running.
    m_pendingEvaluations = 0;
    // reports once; the handler may release this evaluator
    std::function<void(UQLootSpawnerEvaluator*)> onEvaluated = std::move(m_onEvaluated);
    m_onEvaluated = nullptr;
    if (onEvaluated) onEvaluated(this);
}

bool UQLootSpawner::IsSpawnerTable(const UQDataTable* table)
{
    return UQDataTable::IsOfType<FQLootSpawnerDataTableRow>(table);
}

void UQLootSpawner::EvaluateLootSpawnerForLevel(UQDataTable* table, QLootEvaluationParams& params, UQLootSpawnerEvaluator* evaluator)
{
    SCOPE_CYCLE_COUNTER(QSTAT_EvaluateLootSpawner);
    if (!table)
    {
        UE_LOG(LogQLoot, Error, "UQLootSpawner::EvaluateLootSpawnerForLevel: no data table!");
        if (evaluator) evaluator->Complete();
        return;
    }
    if (!evaluator)
    {
        UE_LOG(LogQLoot, Error, "UQLootSpawner::EvaluateLootSpawnerForLevel: no evaluator object!");
        return;
    }
    const UQLootDirectorComponent* director = params.m_lootDirector.Get();
    if (!director)
    {
        UE_LOG(LogQLoot, Error, "UQLootSpawner::EvaluateLootSpawnerForLevel: no loot director!");
        evaluator->Complete();
        return;
    }
    evaluator->m_responses.Reset();
    if (params.m_playerLevel == 0) params.m_playerLevel = director->GetPlayerLevel();

    // Tables are gathered before any evaluation starts, because the pending count must be known
    // first. A table rolled three times stands here three times.
    TArray<UQDataTable*> tables;
    for (const FName& rowName : table->GetRowNames())
    {
        const FQLootSpawnerDataTableRow* row = table->FindRowOverride<FQLootSpawnerDataTableRow>(rowName, FString(), false);
        if (!row) continue;
        if (!row->m_loot)
        {
            UE_LOG(LogQLoot, Error, "Loot spawner '%s' contains empty loot info", *table->GetName());
            continue;
        }
        // The draw becomes 0..1 with both ends included. With a chance of 0.25, draws up to 8191
        // pass and 8192 (0.25001) does not.
        const float r1 = static_cast<float>(QLootRandom::Rand()) * (1.0f / 32767.0f);
        if (r1 > row->m_chance) continue;
        UQDataTable* lootTable = Cast<UQDataTable>(row->m_loot);
        UClass* lootClass = lootTable ? nullptr : Cast<UClass>(row->m_loot);
        int64 count = row->m_min;
        // With min 2 and max 4 the span is 3, and a draw of 16384 gives 2 + int(1.5) = 3. Dividing
        // by 32768 keeps the largest draw, 32767, at 4. A max below min leaves the span at 0 or
        // less, so the count stays at min and no second number is drawn.
        const int64 span = static_cast<int64>(row->m_max) - row->m_min + 1;  // no overflow at the int32 ends
        if (span > 0)
        {
            const double r2 = static_cast<double>(QLootRandom::Rand());
            count = row->m_min + static_cast<int64>(r2 / 32768.0 * static_cast<double>(span));
        }
        // a row of content asking for millions would hold the game thread and its memory
        if (count > QLootSpawnerPrivate::MaxItemsPerRow)
        {
            UE_LOG(LogQLoot, Error, "Loot spawner '%s' row '%s' asks for %lld items; %d given", *table->GetName(), *rowName.ToString(),
                   static_cast<long long>(count), QLootSpawnerPrivate::MaxItemsPerRow);
            count = QLootSpawnerPrivate::MaxItemsPerRow;
        }
        // A negative count gives no items.
        for (int64 i = 0; i < count; ++i)
        {
            if (lootTable)
            {
                tables.Add(lootTable);
                continue;
            }
            if (lootClass)
            {
                FQLootDefinition definition;
                definition.m_isLootAvailable = true;
                definition.SetLootActorAsset(lootClass);
                if (QLootSpawnerPrivate::HasActorLoot(definition)) evaluator->m_responses.Add(definition);
                continue;
            }
            UE_LOG(LogQLoot, Error, "UQLootSpawner::EvaluateLootSpawner: Unable to get loot asset: %s", *row->m_loot->GetName());
        }
    }
    if (tables.IsEmpty())
    {
        evaluator->Complete();
        return;
    }
    UQLootManager* manager = Cast<UQLootManager>(evaluator->GetOuter());
    if (!manager)
    {
        // a programming error, answered with what the class rows gave
        UE_LOG(LogQLoot, Error, "UQLootSpawner::EvaluateLootSpawnerForLevel: lootManager");
        evaluator->Complete();
        return;
    }
    // Set before the first request, since an answer may come back inside the call and would
    // otherwise bring the count to zero too early.
    evaluator->m_pendingEvaluations = tables.Num();
    // Held weakly, so an answer that arrives after the evaluator is gone is dropped.
    const TWeakObjectPtr<UQLootSpawnerEvaluator> weakEvaluator(evaluator);
    for (UQDataTable* lootTable : tables)
    {
        manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(lootTable), params,
                                            FQLootDefinitionCreatedDelegate::CreateLambda([weakEvaluator](const FQLootDefinition& definition) {
                                                if (UQLootSpawnerEvaluator* target = weakEvaluator.Get()) target->OnLootEvaluated(definition);
                                            }));
    }
}
