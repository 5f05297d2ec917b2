// The game state's KD trees as a frame uses them: the pawn tree rebuilt from scratch, then queried by
// the AI's collision candidates, triggers and threat checks. Pawns stand in a 40 m square, about as
// tall as a capsule; query boxes are a few metres across.
#include "CoreGame/QKDTree.h"

#include "Core/Math/RandomStream.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
struct FPawnStandIn
{
    FBox Box;
};

constexpr float WorldHalfSize = 2000.f;
constexpr int32 QueriesPerFrame = 1000;

std::vector<FPawnStandIn> MakePawns(int32 count)
{
    FRandomStream random(17);
    std::vector<FPawnStandIn> pawns(static_cast<size_t>(count));
    for (FPawnStandIn& pawn : pawns)
    {
        const FVector at(random.FRandRange(-WorldHalfSize, WorldHalfSize), random.FRandRange(-WorldHalfSize, WorldHalfSize), 90.f);
        pawn.Box = FBox::BuildAABB(at, FVector(35.f, 35.f, 90.f));
    }
    return pawns;
}

std::vector<FBox> MakeQueries()
{
    FRandomStream random(23);
    std::vector<FBox> queries(QueriesPerFrame);
    for (FBox& query : queries)
    {
        const FVector at(random.FRandRange(-WorldHalfSize, WorldHalfSize), random.FRandRange(-WorldHalfSize, WorldHalfSize), 90.f);
        query = FBox::BuildAABB(at, FVector(250.f, 250.f, 200.f));
    }
    return queries;
}

void BuildTree(QKDTree<FPawnStandIn>& tree, std::vector<FPawnStandIn>& pawns)
{
    tree.Reset();
    for (FPawnStandIn& pawn : pawns) tree.Add(pawn.Box, &pawn);
    tree.Build(3);
}

void BM_KDTreeRebuild(benchmark::State& state)
{
    std::vector<FPawnStandIn> pawns = MakePawns(static_cast<int32>(state.range(0)));
    QKDTree<FPawnStandIn> tree;
    for (auto _ : state)
    {
        BuildTree(tree, pawns);
        benchmark::DoNotOptimize(tree.GetNodes().Num());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_KDTreeThousandQueries(benchmark::State& state)
{
    std::vector<FPawnStandIn> pawns = MakePawns(static_cast<int32>(state.range(0)));
    const std::vector<FBox> queries = MakeQueries();
    QKDTree<FPawnStandIn> tree;
    BuildTree(tree, pawns);
    TArray<FPawnStandIn*> found;
    int64 hits = 0;
    for (auto _ : state)
    {
        for (const FBox& query : queries)
        {
            found.Reset();
            tree.Query(found, query);
            hits += found.Num();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hitsPerQuery"] = benchmark::Counter(static_cast<double>(hits) / (static_cast<double>(state.iterations()) * QueriesPerFrame));
}
}

BENCHMARK(BM_KDTreeRebuild)->Arg(64)->Arg(256)->Arg(1000);
BENCHMARK(BM_KDTreeThousandQueries)->Arg(64)->Arg(256)->Arg(1000);
