// The game state's KD trees as a frame uses them: the pawn tree rebuilt from scratch, then queried by
// the AI's collision candidates, triggers and threat checks. Two sets of boxes (the second argument):
// 0, pawns standing in a 40 m square, about as tall as a capsule; 1, boxes of every size from 2 cm
// to 8 m scattered through a 40 m cube, as blockers, triggers and interactables come. Query boxes
// are a few metres across.
//
// Bullet's btDbvt answers the same queries on the same boxes in the same program (BM_Dbvt*), so the
// ratio is read off one run: both trees count the same hits per query.
#include <btBulletCollisionCommon.h>

#include "Utilities/QKDTree.h"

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

std::vector<FPawnStandIn> MakePawns(int32 count, int64 kind)
{
    FRandomStream random(17);
    std::vector<FPawnStandIn> pawns(static_cast<size_t>(count));
    for (FPawnStandIn& pawn : pawns)
    {
        if (kind == 0)
        {
            const FVector at(random.FRandRange(-WorldHalfSize, WorldHalfSize), random.FRandRange(-WorldHalfSize, WorldHalfSize), 90.f);
            pawn.Box = FBox::BuildAABB(at, FVector(35.f, 35.f, 90.f));
            continue;
        }
        const FVector at(random.FRandRange(-WorldHalfSize, WorldHalfSize), random.FRandRange(-WorldHalfSize, WorldHalfSize),
                         random.FRandRange(-WorldHalfSize, WorldHalfSize));
        const FVector half(random.FRandRange(1.f, 400.f), random.FRandRange(1.f, 400.f), random.FRandRange(1.f, 400.f));
        pawn.Box = FBox::BuildAABB(at, half);
    }
    return pawns;
}

std::vector<FBox> MakeQueries(int64 kind)
{
    FRandomStream random(23);
    std::vector<FBox> queries(QueriesPerFrame);
    for (FBox& query : queries)
    {
        const float z = kind == 0 ? 90.f : random.FRandRange(-WorldHalfSize, WorldHalfSize);
        const FVector at(random.FRandRange(-WorldHalfSize, WorldHalfSize), random.FRandRange(-WorldHalfSize, WorldHalfSize), z);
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

btDbvtVolume ToVolume(const FBox& box)
{
    return btDbvtVolume::FromMM(btVector3(box.Min.X, box.Min.Y, box.Min.Z), btVector3(box.Max.X, box.Max.Y, box.Max.Z));
}

// Bullet's tree over the same boxes, top-down optimised: the best tree it makes from a list.
void BuildDbvt(btDbvt& tree, std::vector<FPawnStandIn>& pawns)
{
    tree.clear();
    for (FPawnStandIn& pawn : pawns) tree.insert(ToVolume(pawn.Box), &pawn);
    tree.optimizeTopDown();
}

struct FDbvtCollector : btDbvt::ICollide
{
    void Process(const btDbvtNode* leaf) override { Found->push_back(static_cast<FPawnStandIn*>(leaf->data)); }
    std::vector<FPawnStandIn*>* Found = nullptr;
};

void BM_KDTreeRebuild(benchmark::State& state)
{
    std::vector<FPawnStandIn> pawns = MakePawns(static_cast<int32>(state.range(0)), state.range(1));
    QKDTree<FPawnStandIn> tree;
    for (auto _ : state)
    {
        BuildTree(tree, pawns);
        benchmark::DoNotOptimize(tree.GetNodes().Num());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DbvtRebuild(benchmark::State& state)
{
    std::vector<FPawnStandIn> pawns = MakePawns(static_cast<int32>(state.range(0)), state.range(1));
    btDbvt tree;
    for (auto _ : state)
    {
        BuildDbvt(tree, pawns);
        benchmark::DoNotOptimize(tree.m_root);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_KDTreeThousandQueries(benchmark::State& state)
{
    std::vector<FPawnStandIn> pawns = MakePawns(static_cast<int32>(state.range(0)), state.range(1));
    const std::vector<FBox> queries = MakeQueries(state.range(1));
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

void BM_DbvtThousandQueries(benchmark::State& state)
{
    std::vector<FPawnStandIn> pawns = MakePawns(static_cast<int32>(state.range(0)), state.range(1));
    std::vector<btDbvtVolume> queries;
    for (const FBox& query : MakeQueries(state.range(1))) queries.push_back(ToVolume(query));
    btDbvt tree;
    BuildDbvt(tree, pawns);
    std::vector<FPawnStandIn*> found;
    FDbvtCollector collector;
    collector.Found = &found;
    int64 hits = 0;
    for (auto _ : state)
    {
        for (const btDbvtVolume& query : queries)
        {
            found.clear();
            tree.collideTV(tree.m_root, query, collector);
            hits += static_cast<int64>(found.size());
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hitsPerQuery"] = benchmark::Counter(static_cast<double>(hits) / (static_cast<double>(state.iterations()) * QueriesPerFrame));
}

void TreeSizes(benchmark::internal::Benchmark* bench)
{
    for (const int64 kind : {0, 1})
    {
        for (const int64 size : {64, 250, 500, 1000, 2500, 5000, 10000}) bench->Args({size, kind});
    }
}
}

BENCHMARK(BM_KDTreeRebuild)->Apply(TreeSizes);
BENCHMARK(BM_DbvtRebuild)->Apply(TreeSizes);
BENCHMARK(BM_KDTreeThousandQueries)->Apply(TreeSizes);
BENCHMARK(BM_DbvtThousandQueries)->Apply(TreeSizes);
