// The AI path finder's synchronous path query on the sample map's navigation mesh (the agent's own
// filter, the hazard check, the navigation system's query, the path kept) against what a caller of
// Detour alone does for the same start and end pairs (nearest polygons, findPath, the closest point
// when the goal is out of reach, findStraightPath). Both take turns in one run, each timed on its
// own, so the ratio (path finder over Detour) is read off one line; items per second are queries.
#include "BenchUtilities/DetourPathReference.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Engine/World.h"
#include "Navigation/RecastHelpers.h"
#include "RKGame/SampleMapWalkSpots.h"
#include "TestUtilities/ProjectConfigScope.h"
#include "TestUtilities/SampleMapWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr int32 PathBenchPairs = 100;

// The sample map on a server with one AI agent whose controller carries a path finder.
class FPathBenchWorld
{
public:
    FPathBenchWorld()
    {
        UWorld* world = m_map.GetWorld();
        if (!world) return;
        const TArray<FVector> spots = FindSampleMapWalkSpots(world, FVector(0.0f, 0.0f, 0.0f), 6000.0f, PathBenchPairs * 2);
        AQAIWorld* aiWorld = AQAIWorld::GetInstance(world);
        m_navMesh = aiWorld ? aiWorld->GetNavMesh(0) : nullptr;
        if (!m_navMesh || !m_navMesh->GetQueries().IsValid() || spots.Num() < 2) return;
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPawnAI* pawn = world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), spots[0] + FVector(0, 0, 100), FRotator::ZeroRotator, params);
        AQAIController* controller = world->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_finder = NewObject<UQAIPathFinderComponent>(controller, UQAIPathFinderComponent::StaticClass(), FName("PathFinder"));
        m_finder->RegisterComponent();
        controller->Possess(pawn);
        for (int32 i = 0; i + 1 < spots.Num(); i += 2) m_pairs.Add(TPair<FVector, FVector>(spots[i], spots[i + 1]));
        m_detour = std::make_unique<FDetourPathReference>(*m_navMesh->GetQueries());
    }
    bool IsReady() const { return m_finder && m_detour && m_pairs.Num() > 0; }

    void RunFinder()
    {
        for (const auto& pair : m_pairs)
        {
            m_finder->ClearPath();
            benchmark::DoNotOptimize(m_finder->FindPath(pair.Key, pair.Value, true));
        }
    }
    void RunDetour()
    {
        for (const auto& pair : m_pairs) benchmark::DoNotOptimize(FindDetourPath(*m_detour, pair.Key, pair.Value));
    }
    // The platform's own query on the same mesh with its default filter: what the game adds on top.
    void RunPlatform()
    {
        FNavMeshPath path;
        for (const auto& pair : m_pairs)
        {
            m_navMesh->GetQueries()->FindPath(pair.Key, pair.Value, path);
            benchmark::DoNotOptimize(path.PathPoints.Num());
        }
    }
    int32 NumPairs() const { return m_pairs.Num(); }

private:
    FProjectConfigScope m_config;
    FSampleMapWorld m_map;
    AQRecastNavMesh* m_navMesh = nullptr;
    UQAIPathFinderComponent* m_finder = nullptr;
    std::unique_ptr<FDetourPathReference> m_detour;
    TArray<TPair<FVector, FVector>> m_pairs;
};
}

static void BM_AIPathFinderVsDetourOnSampleMap(benchmark::State& state)
{
    FPathBenchWorld bench;
    if (!bench.IsReady())
    {
        state.SkipWithError("the sample map's navigation or agent could not be set up");
        return;
    }
    using FClock = std::chrono::steady_clock;
    FClock::duration finder{}, detour{};
    bool finderFirst = true;
    for (auto _ : state)
    {
        const FClock::time_point a = FClock::now();
        if (finderFirst) bench.RunFinder();
        else bench.RunDetour();
        const FClock::time_point b = FClock::now();
        if (finderFirst) bench.RunDetour();
        else bench.RunFinder();
        const FClock::time_point c = FClock::now();
        finder += finderFirst ? b - a : c - b;
        detour += finderFirst ? c - b : b - a;
        finderFirst = !finderFirst;
    }
    FClock::duration platform{};
    for (int32 i = 0; i < 50; ++i)
    {
        const FClock::time_point a = FClock::now();
        bench.RunPlatform();
        platform += FClock::now() - a;
    }
    state.counters["platform_ns"] = std::chrono::duration<double, std::nano>(platform).count() / (50.0 * bench.NumPairs());
    const double queries = static_cast<double>(state.iterations()) * bench.NumPairs();
    state.SetItemsProcessed(state.iterations() * bench.NumPairs());
    state.counters["pairs"] = bench.NumPairs();
    state.counters["finder_ns"] = std::chrono::duration<double, std::nano>(finder).count() / queries;
    state.counters["detour_ns"] = std::chrono::duration<double, std::nano>(detour).count() / queries;
    state.counters["ratio"] = std::chrono::duration<double>(finder).count() / std::chrono::duration<double>(detour).count();
}
BENCHMARK(BM_AIPathFinderVsDetourOnSampleMap)->Unit(benchmark::kMicrosecond);
