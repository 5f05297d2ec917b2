// The spawn director at scale: 4 players, 200 spawn positions and 100 active AI pawns on a 8000 x 8000
// floor (physics and navigation) with a few walls. BM_SpawnDirectorPass is one director tick whose
// budget covers every position: each position near a player compares the threat around it (the live
// AI and the pending requests), traces the players' sight to it and sweeps its capsule before it asks
// the director for a request. Between iterations the positions are reset and the requests dropped, so
// each pass evaluates the same scene again. The director is the sample world's (its script permits the
// walkers the positions ask for) and the world settings name a spawning table with the walker's row,
// as the game's maps do: without either the director denies every request.
#include "BenchUtilities/AIBenchWorld.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnPosition.h"
#include "AI/Spawning/QAISpawningMode.h"
#include "AI/World/QAIWorldZone.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Game/BP_SampleSpawnDirector.h"
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 SpawnBenchPlayers = 4;
constexpr int32 SpawnBenchPositions = 200;
constexpr int32 SpawnBenchPawns = 100;

class FSpawnDirectorBenchWorld
{
public:
    FSpawnDirectorBenchWorld()
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/SpawnMap");
        m_world->SetNetMode(NM_DedicatedServer);
        m_world->InitializeActorsForPlay(FURL());
        m_world->BeginPlay();
        FActorSpawnParameters params = QAIBench::NoFail();
        AQWorldSettings* settings = SpawnTestWorldSettings(*m_world, AQGameInfo::StaticClass());
        if (settings)
        {
            settings->m_enableSpawnInvisiblyForSpawnPosition = true;
            UQDataTable* spawning = NewObject<UQDataTable>(GetTransientPackage(), UQDataTable::StaticClass(), FName("SpawnBenchSpawning"));
            spawning->SetRowStruct(FQS_SpawningDataTableRow::StaticStruct());
            spawning->AddRow(FName("QET_Walker"), FQS_SpawningDataTableRow());
            settings->m_aiSpawningDataTablePtr = spawning;
        }
        AQGameInfo* gameMode = m_world->SpawnActor<AQGameInfo>(AQGameInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_world->AuthorityGameMode = gameMode;
        m_aiWorld = QAIBench::AddAIWorld(m_world, gameMode);
        m_aiWorld->SetAIWorldZone(m_world->SpawnActor<AQAIWorldZone>(AQAIWorldZone::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params));
        m_director = m_world->SpawnActor<AQAISpawnDirector>(ABP_SampleSpawnDirector::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_director->m_world = m_world;
        m_director->m_AIWorld = m_aiWorld;
        m_director->m_maxSpawnActorChecksPerFrame = SpawnBenchPositions - 1;  // the budget is tested before it is spent
        m_director->m_defaultSpawnVisibilityRadius = 2500.0f;
        m_director->m_maxSpawnRadius = 10000.0f;
        m_director->m_enemyTypesUsingSpawnCategoryStandard = {QET_Walker};
        gameMode->m_spawnDirector = m_director;
        // walls across the floor that hide some positions from the players
        const TArray<FBox> walls = {FBox(FVector(-2000, -3000, 0), FVector(-1960, 0, 400)), FBox(FVector(1960, 0, 0), FVector(2000, 3000, 400)),
                                    FBox(FVector(-1000, 1960, 0), FVector(1000, 2000, 400)), FBox(FVector(-1000, -2000, 0), FVector(1000, -1960, 400))};
        QAIBench::BuildFloorWithWalls(m_world, 4000.0f, walls);

        // one player in each quarter, each looking out of the middle
        const FVector playerFeet[SpawnBenchPlayers] = {FVector(-2500, -2500, 0), FVector(2500, -2500, 0), FVector(2500, 2500, 0), FVector(-2500, 2500, 0)};
        for (int32 i = 0; i < SpawnBenchPlayers; ++i)
        {
            AQPlayerController* controller =
                m_world->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
            AQPawnPlayer* player = QAIBench::SpawnPlayerPawn(m_world, controller, playerFeet[i]);
            player->SetActorRotation(FRotator(0.0f, 90.0f * i + 225.0f, 0.0f));
            controller->SetControlRotation(FRotator(0.0f, 90.0f * i + 225.0f, 0.0f));
            m_players.Add(player);
        }
        // 100 zombies on a 10 x 10 grid east of the middle: the positions near them have threat enough
        for (int32 i = 0; i < SpawnBenchPawns; ++i)
        {
            const FVector feet(2300.0f + 150.0f * (i % 10), -700.0f + 150.0f * (i / 10), 0.0f);
            AQAIController* controller = QAIBench::SpawnAgent(m_world, feet);
            AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
            if (!pawn) continue;
            pawn->m_finishedSpawning = true;
            pawn->SetTeamIndex(QTI_TeamZombies);
            pawn->m_threatRating = 10.0f;
            m_pawns.Add(pawn);
        }
        // 20 x 10 positions over the floor, between and around the players
        for (int32 i = 0; i < SpawnBenchPositions; ++i)
        {
            const FVector at(-3800.0f + 400.0f * (i % 20), -3600.0f + 800.0f * (i / 20), 0.0f);
            AQAISpawnPosition* position =
                m_world->SpawnActor<AQAISpawnPosition>(AQAISpawnPosition::StaticClass(), at, FRotator::ZeroRotator, params);
            position->m_spawnEnemyType = QET_Walker;
            position->m_enableSpawnInvisibly = true;
            m_positions.Add(position);
        }
        m_aiWorld->InitializeSpawnActors();
        m_world->TimeSeconds = 100.0f;
    }
    ~FSpawnDirectorBenchWorld()
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    bool IsReady() const
    {
        return m_pawns.Num() == SpawnBenchPawns && m_aiWorld->GetAIControllerCount() == SpawnBenchPawns &&
               m_aiWorld->m_globalSpawnActorList.Num() == SpawnBenchPositions && m_aiWorld->GetNavMesh(0);
    }

    // One director tick over every position.
    void Pass()
    {
        m_world->TimeSeconds += 1.0f / 30.0f;
        m_director->TickSpawnTasks(1.0f / 30.0f);
    }
    // The scene as it was before the pass: positions waiting for a player, no requests.
    void Reset()
    {
        for (AQAISpawnPosition* position : m_positions) position->ResetSpawning();
        m_aiWorld->m_spawnRequests.Reset();
    }
    // Positions the last pass found a player close to.
    int32 PositionsEvaluated() const
    {
        int32 count = 0;
        for (const AQAISpawnPosition* position : m_positions) count += position->m_lastEvaluationTime > 0.0f ? 1 : 0;
        return count;
    }
    int32 PositionsFailedVisible() const
    {
        int32 count = 0;
        for (const AQAISpawnPosition* position : m_positions) count += position->m_lastEvaluationResult == "Fail: Visible." ? 1 : 0;
        return count;
    }
    int32 Requests() const { return m_aiWorld->m_spawnRequests.Num(); }
    // What the positions last said and how many of each, for a pass that measured nothing.
    FString SampleResult() const
    {
        TMap<FString, int32> results;
        for (const AQAISpawnPosition* position : m_positions) ++results.FindOrAdd(position->m_lastEvaluationResult);
        FString out;
        for (const auto& entry : results) out += FString::Printf("%d x %s; ", entry.Value, *entry.Key);
        return out;
    }

private:
    UWorld* m_world = nullptr;
    AQAIWorld* m_aiWorld = nullptr;
    AQAISpawnDirector* m_director = nullptr;
    TArray<AQPawnPlayer*> m_players;
    TArray<AQPawnAI*> m_pawns;
    TArray<AQAISpawnPosition*> m_positions;
};
}  // namespace

static void BM_SpawnDirectorPass(benchmark::State& state)
{
    GQAISpawningMode = QAISpawningMode_Normal;
    FSpawnDirectorBenchWorld bench;
    if (!bench.IsReady())
    {
        state.SkipWithError("the players, pawns, positions or navigation could not be set up");
        return;
    }
    int64 evaluated = 0;
    int64 requests = 0;
    int64 visible = 0;
    FString firstResult;
    for (auto _ : state)
    {
        bench.Pass();
        state.PauseTiming();
        evaluated += bench.PositionsEvaluated();
        requests += bench.Requests();
        visible += bench.PositionsFailedVisible();
        if (firstResult.IsEmpty()) firstResult = bench.SampleResult();
        bench.Reset();
        state.ResumeTiming();
    }
    if (evaluated == 0 || requests == 0)
    {
        const std::string why = "the pass evaluated no position or made no request (evaluated " + std::to_string(evaluated) + ", requests " +
                                std::to_string(requests) + ", positions: " + std::string(*firstResult) + ")";
        state.SkipWithError(why.c_str());
        return;
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["players"] = SpawnBenchPlayers;
    state.counters["positions"] = SpawnBenchPositions;
    state.counters["ai_pawns"] = SpawnBenchPawns;
    state.counters["positions_evaluated"] = static_cast<double>(evaluated) / passes;
    state.counters["requests"] = static_cast<double>(requests) / passes;
    state.counters["refused_visible"] = static_cast<double>(visible) / passes;
}
BENCHMARK(BM_SpawnDirectorPass)->Unit(benchmark::kMicrosecond);
