// The feats' two hot paths on a dedicated server's world. TargetQueryPass: one pass of a source
// pawn's target queries (4 EFR effects, two of them with conditions) over 50, 100 and 200 AI pawns
// that stay in reach, each candidate with one context shared by the queries; the counter
// candidates_per_pass proves the pass saw the pawns. FeatTriggerPerHit: one Hit event handed to a
// pawn with 20 feats (each with a Hit trigger whose condition fails, and one of another type), the
// cost every hit of every pawn pays; triggers_per_second counts the feats that evaluated it.
#include "AI/Pawns/QPawnAI.h"
#include "DataTable/QDataTable.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "RPG/QFeat.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QFeatsDataTableRow.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 FeatBenchFeatsPerPawn = 20;

class FFeatsBenchWorld
{
public:
    FFeatsBenchWorld()
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/FeatsMap");
        m_world->SetNetMode(NM_DedicatedServer);
        m_world->InitializeActorsForPlay(FURL());
        m_world->BeginPlay();
        m_table = NewObject<UQDataTable>(GetTransientPackage());
        m_table->AddToRoot();
        m_table->SetRowStruct(FQS_FeatsDataTableRow::StaticStruct());
        AddRow("Leader", "OnAcquire()", "OnEnable()", "EFR(Reach0);EFR(Reach1|CC(Distance<=100000));EFR(Reach2);EFR(Reach3|CC(Distance>=0))");
        for (int32 i = 0; i < 4; ++i) AddRow(*FString::Printf("Reach%d", i), "ByRemote()", "Hit()", "");
        for (int32 i = 0; i < FeatBenchFeatsPerPawn; ++i)
            AddRow(*FString::Printf("Hitter%d", i), "OnAcquire()", "Kill();Hit(CC(Health>=100000))", "AM(PawnRageGainModifier +1%)");
    }
    ~FFeatsBenchWorld()
    {
        m_table->RemoveFromRoot();
        m_world->DestroyWorld();
        CollectGarbage();
    }
    AQPawnAI* SpawnPawn(const FVector& at)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPawnAI* pawn = m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), at, FRotator::ZeroRotator, params);
        if (!pawn) return nullptr;
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        // what content would list on the pawn class
        pawn->m_featsComponent->m_featsDataTablesToLookUp = {m_table};
        pawn->m_featsComponent->BuildFeatIndexTable();
        return pawn;
    }

private:
    void AddRow(const char* name, const char* enabling, const char* triggers, const char* effects)
    {
        FQS_FeatsDataTableRow row;
        row.m_enabling = enabling;
        row.m_triggers = triggers;
        row.m_effects = effects;
        m_table->AddRow(FName(name), row);
    }
    UWorld* m_world = nullptr;
    UQDataTable* m_table = nullptr;
};

void TargetQueryPass(benchmark::State& state)
{
    FFeatsBenchWorld world;
    AQPawnAI* source = world.SpawnPawn(FVector(0.0f, 0.0f, 100.0f));
    const int32 pawns = static_cast<int32>(state.range(0));
    for (int32 i = 0; i < pawns; ++i) world.SpawnPawn(FVector(200.0f * (i % 20) + 100.0f, 200.0f * (i / 20) + 100.0f, 100.0f));
    UQFeatsComponent* feats = source->m_featsComponent;
    if (!feats->AddFeat(FName("Leader")) || feats->GetTargetQueries().Num() != 4)
    {
        state.SkipWithError("the source's queries were not set up");
        return;
    }
    feats->TickTargetQueries(0.0f);  // the first pass enables the feats on everybody
    int64 candidates = 0;
    for (auto _ : state)
    {
        feats->m_forceTargetQueryUpdate = true;
        feats->TickTargetQueries(0.0f);
        candidates += feats->GetTargetQueries()[0].m_currentSet == 0 ? feats->GetTargetQueries()[0].m_firstSet.Num() : feats->GetTargetQueries()[0].m_secondSet.Num();
    }
    if (candidates == 0)
    {
        state.SkipWithError("no pawn was in reach");
        return;
    }
    state.counters["candidates_per_pass"] = benchmark::Counter(static_cast<double>(candidates) / static_cast<double>(state.iterations()));
    state.SetComplexityN(pawns);
}
BENCHMARK(TargetQueryPass)->Arg(50)->Arg(100)->Arg(200)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void FeatTriggerPerHit(benchmark::State& state)
{
    FFeatsBenchWorld world;
    AQPawnAI* pawn = world.SpawnPawn(FVector(0.0f, 0.0f, 100.0f));
    AQPawnAI* other = world.SpawnPawn(FVector(300.0f, 0.0f, 100.0f));
    UQFeatsComponent* feats = pawn->m_featsComponent;
    for (int32 i = 0; i < FeatBenchFeatsPerPawn; ++i) feats->AddFeat(FName(*FString::Printf("Hitter%d", i)));
    if (feats->NumFeats() != FeatBenchFeatsPerPawn)
    {
        state.SkipWithError("the feats were not added");
        return;
    }
    QGameplayContextInformation context;
    pawn->AddGameplayConextInfo(context, QGameplayNames::Attacker, pawn, other);
    other->AddGameplayConextInfo(context, QGameplayNames::Target, other, pawn);
    static const FName Hit("Hit");
    int64 evaluated = 0;
    for (auto _ : state)
    {
        feats->HandleFeatTrigger(Hit, &context, other);
        evaluated += feats->NumFeats();
    }
    state.counters["triggers_per_second"] = benchmark::Counter(static_cast<double>(evaluated), benchmark::Counter::kIsRate);
}
BENCHMARK(FeatTriggerPerHit)->Unit(benchmark::kMicrosecond);
}  // namespace
