// Path queries are measured beside raw Detour (BM_Detour*): the same mesh, the same pairs, found the
// way a caller of Detour alone would do it (nearest polygons, findPath, the closest point on the last
// polygon when the goal is out of reach, findStraightPath), so the ratio is read off one run.
#include "DetourCommon.h"

#include "BenchUtilities/DetourPathReference.h"
#include "Core/Math/RandomStream.h"
#include "Engine/MapLoader.h"
#include "Navigation/NavMeshBuilder.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastHelpers.h"
#include "Navigation/RecastNavMesh.h"
#include "Navigation/RecastNavMeshQueries.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <vector>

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

namespace
{

FDetourPathReference& GetBenchReference()
{
    static FDetourPathReference reference(GetBenchQueries());
    return reference;
}

using FPairs = TArray<TPair<FVector, FVector>>;

// The random pairs split by whether the goal can be reached (as Detour sees it).
const FPairs& GetBenchPairsByReach(bool bPartial)
{
    static const std::array<FPairs, 2> split = [] {
        FPairs reachable, partial;
        const TArray<FNavLocation>& points = GetBenchPairs();
        for (int32 i = 0; i + 1 < points.Num(); i += 2)
        {
            bool bIsPartial = false;
            if (GetBenchReference().FindPath(points[i].Location, points[i + 1].Location, bIsPartial) == 0) continue;
            (bIsPartial ? partial : reachable).Add(TPair<FVector, FVector>(points[i].Location, points[i + 1].Location));
        }
        return std::array<FPairs, 2>{reachable, partial};
    }();
    return split[bPartial ? 1 : 0];
}

// 100 pairs from anywhere to a goal out of reach (the island, the building's roof): the search
// explores everything it can reach before it settles for the closest point.
const FPairs& GetBenchPartialPairs()
{
    static const FPairs pairs = [] {
        FPairs result;
        FRandomStream stream(99);
        TArray<FVector> starts, goals;
        while (goals.Num() < 100 || starts.Num() < 100)
        {
            FNavLocation a, b;
            GetBenchQueries().GetRandomPoint(a, stream);
            GetBenchQueries().GetRandomPoint(b, stream);
            bool bPartial = false;
            if (GetBenchReference().FindPath(a.Location, b.Location, bPartial) == 0) continue;
            if (bPartial && goals.Num() < 100) goals.Add(b.Location);
            if (!bPartial && starts.Num() < 100) starts.Add(a.Location);
        }
        for (int32 i = 0; i < 100; ++i) result.Add(TPair<FVector, FVector>(starts[i], goals[i]));
        return result;
    }();
    return pairs;
}

void RunOurs(benchmark::State& state, const FPairs& pairs)
{
    const FRecastNavMeshQueries& queries = GetBenchQueries();
    FNavMeshPath path;
    for (auto _ : state)
    {
        for (const auto& pair : pairs)
        {
            queries.FindPath(pair.Key, pair.Value, path);
            benchmark::DoNotOptimize(path.PathPoints.Num());
        }
    }
    state.SetItemsProcessed(state.iterations() * pairs.Num());
    state.counters["pairs"] = pairs.Num();
}

void RunDetour(benchmark::State& state, const FPairs& pairs)
{
    FDetourPathReference& reference = GetBenchReference();
    for (auto _ : state)
    {
        for (const auto& pair : pairs)
        {
            bool bPartial = false;
            benchmark::DoNotOptimize(reference.FindPath(pair.Key, pair.Value, bPartial));
        }
    }
    state.SetItemsProcessed(state.iterations() * pairs.Num());
    state.counters["pairs"] = pairs.Num();
}

// Ours and Detour's taking turns on the same pairs, each timed on its own: a busy machine slows
// both alike, so the ratio (ours over Detour's) holds steadier than two separate runs give it.
void RunSideBySide(benchmark::State& state, const FPairs& pairs)
{
    using FClock = std::chrono::steady_clock;
    const FRecastNavMeshQueries& queries = GetBenchQueries();
    FDetourPathReference& reference = GetBenchReference();
    FNavMeshPath path;
    auto runOurs = [&] {
        for (const auto& pair : pairs)
        {
            queries.FindPath(pair.Key, pair.Value, path);
            benchmark::DoNotOptimize(path.PathPoints.Num());
        }
    };
    auto runDetour = [&] {
        for (const auto& pair : pairs)
        {
            bool bPartial = false;
            benchmark::DoNotOptimize(reference.FindPath(pair.Key, pair.Value, bPartial));
        }
    };
    FClock::duration ours{}, detour{};
    bool bOursFirst = true;
    for (auto _ : state)
    {
        const FClock::time_point a = FClock::now();
        if (bOursFirst) runOurs();
        else runDetour();
        const FClock::time_point b = FClock::now();
        if (bOursFirst) runDetour();
        else runOurs();
        const FClock::time_point c = FClock::now();
        ours += bOursFirst ? b - a : c - b;
        detour += bOursFirst ? c - b : b - a;
        bOursFirst = !bOursFirst;
    }
    const double queriesRun = static_cast<double>(state.iterations()) * pairs.Num();
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / queriesRun;
    state.counters["detour_ns"] = std::chrono::duration<double, std::nano>(detour).count() / queriesRun;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(detour).count();
}

FPairs AllBenchPairs()
{
    FPairs pairs;
    const TArray<FNavLocation>& points = GetBenchPairs();
    for (int32 i = 0; i + 1 < points.Num(); i += 2) pairs.Add(TPair<FVector, FVector>(points[i].Location, points[i + 1].Location));
    return pairs;
}
}

// Path queries over 100 random pairs (string pulled, partial where the island or the roof is
// involved); items per second is path queries per second.
static void BM_FindPath100RandomPairs(benchmark::State& state) { RunOurs(state, AllBenchPairs()); }
BENCHMARK(BM_FindPath100RandomPairs);
static void BM_DetourFindPath100RandomPairs(benchmark::State& state) { RunDetour(state, AllBenchPairs()); }
BENCHMARK(BM_DetourFindPath100RandomPairs);

// The same pairs, only those whose goal is reached.
static void BM_FindPathReachable(benchmark::State& state) { RunOurs(state, GetBenchPairsByReach(false)); }
BENCHMARK(BM_FindPathReachable);
static void BM_DetourFindPathReachable(benchmark::State& state) { RunDetour(state, GetBenchPairsByReach(false)); }
BENCHMARK(BM_DetourFindPathReachable);

// 100 pairs whose goal is out of reach.
static void BM_FindPathPartial(benchmark::State& state) { RunOurs(state, GetBenchPartialPairs()); }
BENCHMARK(BM_FindPathPartial);
static void BM_DetourFindPathPartial(benchmark::State& state) { RunDetour(state, GetBenchPartialPairs()); }
BENCHMARK(BM_DetourFindPathPartial);

// The three sets again, ours and Detour's in turns within each iteration (see RunSideBySide).
static void BM_PathsBesideDetour(benchmark::State& state)
{
    switch (state.range(0))
    {
    case 0: RunSideBySide(state, AllBenchPairs()); break;
    case 1: RunSideBySide(state, GetBenchPairsByReach(false)); break;
    default: RunSideBySide(state, GetBenchPartialPairs()); break;
    }
}
BENCHMARK(BM_PathsBesideDetour)->ArgName("random0_reachable1_partial2")->Arg(0)->Arg(1)->Arg(2);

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
