#include "Core/Math/RandomStream.h"
#include "Engine/MapLoader.h"
#include "Navigation/NavMeshBuilder.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastNavMesh.h"
#include "Navigation/RecastNavMeshQueries.h"

#include <benchmark/benchmark.h>

namespace
{
// The navigation tests' map: a 40 m floor with a building in the middle, a platform up a ramp and an
// island out of reach.
FNavMeshBuildInput MakeBenchMap()
{
    FNavMeshBuildInput input;
    input.AddQuad(FVector(-2000, -2000, 0), FVector(2000, -2000, 0), FVector(2000, 2000, 0), FVector(-2000, 2000, 0));
    input.AddBox(FBox(FVector(-400, -400, 0), FVector(400, 400, 400)));
    input.AddBox(FBox(FVector(1200, -300, 0), FVector(1800, 300, 200)));
    input.AddQuad(FVector(600, -300, 0), FVector(1200, -300, 200), FVector(1200, 300, 200), FVector(600, 300, 0));
    input.AddQuad(FVector(3000, -300, 0), FVector(3600, -300, 0), FVector(3600, 300, 0), FVector(3000, 300, 0));
    return input;
}

const FRecastNavMeshQueries& GetBenchQueries()
{
    static FRecastNavMeshQueries queries(FNavMeshBuilder::Build(MakeBenchMap(), FNavMeshBuildSettings()));
    return queries;
}

// 100 random pairs of points on the mesh, the same every run.
const TArray<FNavLocation>& GetBenchPairs()
{
    static TArray<FNavLocation> points = [] {
        TArray<FNavLocation> result;
        FRandomStream stream(2024);
        for (int32 i = 0; i < 200; ++i)
        {
            FNavLocation location;
            GetBenchQueries().GetRandomPoint(location, stream);
            result.Add(location);
        }
        return result;
    }();
    return points;
}
}

// Path queries over 100 random pairs (string pulled, partial where the island is involved);
// items per second is path queries per second.
static void BM_FindPath100RandomPairs(benchmark::State& state)
{
    const FRecastNavMeshQueries& queries = GetBenchQueries();
    const TArray<FNavLocation>& points = GetBenchPairs();
    FNavMeshPath path;
    for (auto _ : state)
    {
        for (int32 i = 0; i + 1 < points.Num(); i += 2)
        {
            queries.FindPath(points[i].Location, points[i + 1].Location, path);
            benchmark::DoNotOptimize(path.PathPoints.Num());
        }
    }
    state.SetItemsProcessed(state.iterations() * (points.Num() / 2));
}
BENCHMARK(BM_FindPath100RandomPairs);

static void BM_RaycastAndProject100(benchmark::State& state)
{
    const FRecastNavMeshQueries& queries = GetBenchQueries();
    const TArray<FNavLocation>& points = GetBenchPairs();
    for (auto _ : state)
    {
        for (int32 i = 0; i + 1 < points.Num(); i += 2)
        {
            FVector hit;
            benchmark::DoNotOptimize(queries.Raycast(points[i].Location, points[i + 1].Location, hit));
            FNavLocation projected;
            benchmark::DoNotOptimize(queries.ProjectPoint(points[i].Location + FVector(0, 0, 50), projected, INVALID_NAVEXTENT));
        }
    }
    state.SetItemsProcessed(state.iterations() * (points.Num() / 2));
}
BENCHMARK(BM_RaycastAndProject100);

static void BM_BuildBenchMap(benchmark::State& state)
{
    const FNavMeshBuildInput input = MakeBenchMap();
    for (auto _ : state) benchmark::DoNotOptimize(FNavMeshBuilder::Build(input, FNavMeshBuildSettings()).Get());
}
BENCHMARK(BM_BuildBenchMap)->Unit(benchmark::kMillisecond);

namespace
{
// The checkout's sample map with its streamed yard, navigation built (not cached: the benchmark
// leaves no files behind).
UWorld* GetSampleWorld()
{
    static UWorld* world = [] {
        FMapLoader::Install();
        FString error;
        UWorld* loaded = FMapLoader::LoadWorld("/Game/Maps/Sample", EWorldType::Game, error);
        if (!loaded) return loaded;
        loaded->UpdateLevelStreaming();
        UNavigationSystem* navSys = UNavigationSystem::CreateNavigationSystem(loaded);
        navSys->bUseNavCache = false;
        navSys->Build();
        return loaded;
    }();
    return world;
}

// 100 pairs of random points on the sample map's mesh, the same every run: some inside buildings
// or on the island, whose paths come back partial.
const TArray<FNavLocation>& GetSamplePairs()
{
    static TArray<FNavLocation> points = [] {
        TArray<FNavLocation> result;
        UWorld* world = GetSampleWorld();
        ANavigationData* navData = world ? world->GetNavigationSystem()->GetMainNavData() : nullptr;
        if (!navData || !navData->HasNavData()) return result;
        FRandomStream stream(7);
        for (int32 i = 0; i < 200; ++i)
        {
            FNavLocation location;
            navData->GetQueries()->GetRandomPoint(location, stream);
            result.Add(location);
        }
        return result;
    }();
    return points;
}
}

// Path queries through the world's navigation system on the sample map; items per second is path
// queries per second.
static void BM_SampleMapFindPathSync100RandomPairs(benchmark::State& state)
{
    UWorld* world = GetSampleWorld();
    const TArray<FNavLocation>& points = GetSamplePairs();
    if (!world || points.Num() == 0)
    {
        state.SkipWithError("the sample map could not be loaded and built");
        return;
    }
    UNavigationSystem* navSys = world->GetNavigationSystem();
    ANavigationData& navData = *navSys->GetMainNavData();
    FNavPathSharedPtr path = MakeShared<FNavMeshPath>();
    for (auto _ : state)
    {
        for (int32 i = 0; i + 1 < points.Num(); i += 2)
        {
            const FPathFindingQuery query(nullptr, navData, points[i].Location, points[i + 1].Location, nullptr, path);
            benchmark::DoNotOptimize(navSys->FindPathSync(query).Result);
        }
    }
    state.SetItemsProcessed(state.iterations() * (points.Num() / 2));
}
BENCHMARK(BM_SampleMapFindPathSync100RandomPairs);

static void BM_SampleMapNavigationBuild(benchmark::State& state)
{
    UWorld* world = GetSampleWorld();
    if (!world)
    {
        state.SkipWithError("the sample map could not be loaded");
        return;
    }
    UNavigationSystem* navSys = world->GetNavigationSystem();
    for (auto _ : state) benchmark::DoNotOptimize(navSys->Build());
}
BENCHMARK(BM_SampleMapNavigationBuild)->Unit(benchmark::kMillisecond);

// Line traces per second against the sample map's collision: random downward and sideways rays over
// the map, so some hit buildings and walls and some the ground.
static void BM_SampleMapLineTraces(benchmark::State& state)
{
    UWorld* world = GetSampleWorld();
    if (!world)
    {
        state.SkipWithError("the sample map did not load");
        return;
    }
    world->Tick(LEVELTICK_All, 0.0f);  // the level geometry reaches the physics scene
    FRandomStream stream(1234);
    TArray<TPair<FVector, FVector>> rays;
    for (int32 i = 0; i < 1024; ++i)
    {
        const FVector start(stream.FRandRange(-4000.0f, 4000.0f), stream.FRandRange(-4000.0f, 4000.0f), stream.FRandRange(50.0f, 600.0f));
        const FVector end = (i % 2 == 0) ? start - FVector(0.0f, 0.0f, 2000.0f)
                                         : start + FVector(stream.FRandRange(-3000.0f, 3000.0f), stream.FRandRange(-3000.0f, 3000.0f), 0.0f);
        rays.Add(TPair<FVector, FVector>(start, end));
    }
    int32 hits = 0;
    int32 index = 0;
    for (auto _ : state)
    {
        const auto& ray = rays[index++ & 1023];
        FHitResult hit;
        hits += world->LineTraceSingleByChannel(hit, ray.Key, ray.Value, ECC_Visibility) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SampleMapLineTraces);
