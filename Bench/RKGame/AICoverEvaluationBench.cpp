// Cover evaluation at scale: 50 human agents on a 4000 x 4000 floor (physics and navigation) with a
// few walls, one combat zone over it holding 500 cover points, all in combat with one player. Each
// agent's take-cover component rates the zone's points against the player: a path test, the pawns
// standing on the point and a visibility trace per point. BM_CoverEvaluationFrame is one server frame
// of the 50 components (each rates its budget + 1 points; the argument is the budget, 1 the game's
// default); BM_CoverEvaluationFullPass is one whole pass over the 500 points for every agent.
#include "BenchUtilities/AIBenchWorld.h"
#include "AI/Covers/QAITakeCoverComponent.h"
#include "AI/Covers/QCoverEvaluationComponent.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 CoverBenchAgents = 50;
constexpr int32 CoverBenchPoints = 500;

class FCoverBenchWorld
{
public:
    explicit FCoverBenchWorld(int32 budget)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/CoverMap");
        m_world->SetNetMode(NM_DedicatedServer);
        m_world->InitializeActorsForPlay(FURL());
        m_world->BeginPlay();
        FActorSpawnParameters params = QAIBench::NoFail();
        AQGameInfo* gameMode = m_world->SpawnActor<AQGameInfo>(AQGameInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_world->AuthorityGameMode = gameMode;
        m_aiWorld = QAIBench::AddAIWorld(m_world, gameMode);
        const TArray<FBox> walls = {FBox(FVector(400, -900, 0), FVector(440, -300, 300)), FBox(FVector(400, 300, 0), FVector(440, 900, 300)),
                                    FBox(FVector(-200, -1500, 0), FVector(200, -1460, 300)), FBox(FVector(-200, 1460, 0), FVector(200, 1500, 300))};
        QAIBench::BuildFloorWithWalls(m_world, 2000.0f, walls);
        m_zone = QAIBench::SpawnCombatZone(m_world, FBox(FVector(-2000.0f, -2000.0f, -500.0f), FVector(2000.0f, 2000.0f, 500.0f)));

        AQPlayerController* playerController =
            m_world->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        const FVector playerAt(1500.0f, 0.0f, 90.0f);
        AQPawnPlayer* player = QAIBench::SpawnPlayerPawn(m_world, playerController, FVector(playerAt.X, playerAt.Y, 0.0f));

        // 25 x 20 points between the agents and the player, most facing the player
        for (int32 i = 0; i < CoverBenchPoints; ++i)
        {
            const FVector at(-900.0f + 75.0f * (i % 25), -1800.0f + 190.0f * (i / 25), 0.0f);
            const float yaw = FMath::RadiansToDegrees(FMath::Atan2(playerAt.Y - at.Y, playerAt.X - at.X)) + float((i * 53) % 160 - 80);
            m_aiWorld->AddCoverPoint(at, FRotator(0.0f, yaw, 0.0f), QE_AICoverType::CoverHorizontal);
        }

        FQS_CharacterDataTableRow row;
        row.m_combatDistanceFallback = 300.0f;
        row.m_ratingCoverTargetIsVisible = 10.0f;
        row.m_ratingCoverDistToCover = 5.0f;
        row.m_ratingCoverFacingTarget = 3.0f;
        row.m_ratingCoverCurrentCover = 2.0f;
        row.m_coverSpotFaceAngle = 60.0f;
        row.m_coverDistanceRating = 2000.0f;
        row.m_combatDistanceCoverMin = 500.0f;
        row.m_combatDistanceCoverMax = 2500.0f;
        row.m_maxCoverCombatDistanceCantReachTarget = 3000.0f;
        row.m_numCoverToRatePerTick = budget;
        // a 5 x 10 grid west of the points
        for (int32 i = 0; i < CoverBenchAgents; ++i)
        {
            const FVector feet(-1850.0f + 200.0f * (i % 5), -1800.0f + 400.0f * (i / 5), 0.0f);
            AQAIController* controller = QAIBench::SpawnAgent(m_world, feet);
            AQPawnAI* pawn = controller->GetPawnAI();
            pawn->m_finishedSpawning = true;
            controller->SetCharacterData(row);
            NewObject<UQCoverEvaluationComponent>(pawn, UQCoverEvaluationComponent::StaticClass(), FName("CoverEvaluation"))->RegisterComponent();
            UQAITakeCoverComponent* takeCover =
                NewObject<UQAITakeCoverComponent>(pawn, UQAITakeCoverComponent::StaticClass(), FName("TakeCover"));
            takeCover->RegisterComponent();
            takeCover->UpdateFromCharacterData(row);
            takeCover->m_coverEvaluationComponent->UpdateFromCharacterData(row);
            takeCover->m_isTargetReachable = true;
            takeCover->m_lastReachabilityCheckTime = 1e30f;  // the reachability's own search is not measured here
            pawn->SetStanceInternal(QAIS_InCombat);
            pawn->m_currentAttackTarget = player;
            m_takeCover.Add(takeCover);
        }
        m_world->TimeSeconds = 10.0f;
    }
    ~FCoverBenchWorld()
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    bool IsReady() const { return m_takeCover.Num() == CoverBenchAgents && m_zone && m_zone->GetCoverPointCount() == CoverBenchPoints; }

    // One frame of every agent's cover evaluation.
    void Frame()
    {
        m_world->TimeSeconds += 1.0f / 60.0f;
        for (UQAITakeCoverComponent* takeCover : m_takeCover) takeCover->TickComponent(1.0f / 60.0f, LEVELTICK_All, nullptr);
    }
    // A whole pass for every agent.
    void FullPass()
    {
        for (UQAITakeCoverComponent* takeCover : m_takeCover)
        {
            takeCover->StartCoverEvaluation();
            while (takeCover->EvaluateCoverStep())
            {
            }
        }
    }
    // Agents whose last finished pass left a pending cover.
    int32 AgentsWithPendingCover() const
    {
        int32 count = 0;
        for (const UQAITakeCoverComponent* takeCover : m_takeCover) count += takeCover->GetPendingCover() ? 1 : 0;
        return count;
    }

private:
    UWorld* m_world = nullptr;
    AQAIWorld* m_aiWorld = nullptr;
    AQAICombatZone* m_zone = nullptr;
    TArray<UQAITakeCoverComponent*> m_takeCover;
};
}  // namespace

static void BM_CoverEvaluationFrame(benchmark::State& state)
{
    FCoverBenchWorld bench(static_cast<int32>(state.range(0)));
    if (!bench.IsReady())
    {
        state.SkipWithError("the agents or cover points could not be set up");
        return;
    }
    for (auto _ : state) bench.Frame();
    state.counters["agents"] = CoverBenchAgents;
    state.counters["cover_points"] = CoverBenchPoints;
    state.counters["points_per_agent_frame"] = static_cast<double>(state.range(0) + 1);
}
BENCHMARK(BM_CoverEvaluationFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

static void BM_CoverEvaluationFullPass(benchmark::State& state)
{
    FCoverBenchWorld bench(1);
    if (!bench.IsReady())
    {
        state.SkipWithError("the agents or cover points could not be set up");
        return;
    }
    for (auto _ : state) bench.FullPass();
    state.counters["agents_with_pending_cover"] = bench.AgentsWithPendingCover();
    state.counters["ratings_per_pass"] = CoverBenchAgents * CoverBenchPoints;
}
BENCHMARK(BM_CoverEvaluationFullPass)->Unit(benchmark::kMillisecond);
