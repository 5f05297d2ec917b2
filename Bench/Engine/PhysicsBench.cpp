#include "Core/Math/RandomStream.h"
#include "Physics/PhysScene.h"

#include <benchmark/benchmark.h>

namespace
{
// A level-like field of static boxes on a 2 km square floor, traces across it at head height.
struct FTraceField
{
    explicit FTraceField(int32 numBoxes)
    {
        FRandomStream random(1234);
        FBodyInstance body;
        body.SetCollisionProfileName(FName("BlockAll"));
        FKAggregateGeom floor;
        floor.BoxElems.Add(FKBoxElem::FromHalfExtent(FVector(100000, 100000, 50)));
        Scene.CreateBody(body, floor, FTransform(FVector(0, 0, -50)));
        for (int32 i = 0; i < numBoxes; ++i)
        {
            FKAggregateGeom box;
            box.BoxElems.Add(FKBoxElem::FromHalfExtent(FVector(random.FRandRange(20, 200), random.FRandRange(20, 200), random.FRandRange(50, 300))));
            body.OwnerActorId = static_cast<uint64>(i + 1);
            Scene.CreateBody(body, box, FTransform(FRotator(0, random.FRandRange(0, 360), 0), FVector(random.FRandRange(-100000, 100000) * 0.05f,
                                                                                                         random.FRandRange(-100000, 100000) * 0.05f, 100)));
        }
        Scene.Tick(1.f / 30.f);
        for (int32 i = 0; i < 1024; ++i)
        {
            const FVector start(random.FRandRange(-5000, 5000), random.FRandRange(-5000, 5000), 90);
            const FVector end = start + FVector(random.FRandRange(-1, 1), random.FRandRange(-1, 1), random.FRandRange(-0.1f, 0.1f)).GetSafeNormal() * 3000.f;
            Starts.Add(start);
            Ends.Add(end);
        }
    }

    FPhysScene Scene;
    TArray<FVector> Starts;
    TArray<FVector> Ends;
};
}

static void BM_LineTraceSingleByChannel(benchmark::State& state)
{
    FTraceField field(static_cast<int32>(state.range(0)));
    int32 index = 0;
    int32 hits = 0;
    for (auto _ : state)
    {
        FHitResult hit;
        hits += field.Scene.LineTraceSingleByChannel(hit, field.Starts[index], field.Ends[index], ECC_Visibility) ? 1 : 0;
        index = (index + 1) & 1023;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LineTraceSingleByChannel)->Arg(300)->Arg(1000);

static void BM_LineTraceMultiByChannel(benchmark::State& state)
{
    FTraceField field(static_cast<int32>(state.range(0)));
    int32 index = 0;
    TArray<FHitResult> hits;
    for (auto _ : state)
    {
        field.Scene.LineTraceMultiByChannel(hits, field.Starts[index], field.Ends[index], ECC_Visibility);
        index = (index + 1) & 1023;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineTraceMultiByChannel)->Arg(300);

static void BM_CapsuleSweepSingleByChannel(benchmark::State& state)
{
    FTraceField field(static_cast<int32>(state.range(0)));
    const FCollisionShape capsule = FCollisionShape::MakeCapsule(34.f, 88.f);
    int32 index = 0;
    for (auto _ : state)
    {
        FHitResult hit;
        const FVector start = field.Starts[index] + FVector(0, 0, 2);
        const FVector end = start + (field.Ends[index] - field.Starts[index]) * 0.1f;
        field.Scene.SweepSingleByChannel(hit, start, end, FQuat::Identity, ECC_Pawn, capsule);
        index = (index + 1) & 1023;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CapsuleSweepSingleByChannel)->Arg(300);
