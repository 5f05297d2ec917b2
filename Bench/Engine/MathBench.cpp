/*
 * Times small math operations one at a time: random numbers, rotation, transform composition and
 * the quantized vector's network write. Results are summed, fed back or passed to DoNotOptimize,
 * so that the compiler cannot drop the work.
 */
#include "Core/CoreMinimal.h"
#include "Core/Math/UnrealMath.h"

#include <benchmark/benchmark.h>

static void BM_Rand(benchmark::State& state)
{
    int32 sum = 0;
    for (auto _ : state) sum += FMath::Rand();
    benchmark::DoNotOptimize(sum);
}
// Run with one thread and then with four calling at once, which shows what sharing the generator
// costs.
BENCHMARK(BM_Rand)->Threads(1)->Threads(4);

static void BM_RandomStreamFraction(benchmark::State& state)
{
    FRandomStream stream(12345);
    float sum = 0.f;
    for (auto _ : state) sum += stream.GetFraction();
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RandomStreamFraction);

static void BM_RotatorToQuatAndRotate(benchmark::State& state)
{
    FRotator rotation(10.f, 20.f, 30.f);
    FVector v(1.f, 2.f, 3.f);
    for (auto _ : state)
    {
        // The changing yaw forces a new quaternion for every iteration, and each rotation starts
        // from the previous result.
        rotation.Yaw += 0.1f;
        v = rotation.Quaternion().RotateVector(v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_RotatorToQuatAndRotate);

static void BM_TransformCompose(benchmark::State& state)
{
    const FTransform parent(FRotator(10.f, 50.f, -20.f), FVector(100.f, -50.f, 30.f), FVector(2.f));
    FTransform child(FRotator(-30.f, 10.f, 40.f), FVector(5.f, 6.f, 7.f), FVector(1.f));
    for (auto _ : state)
    {
        FTransform world = child * parent;
        benchmark::DoNotOptimize(world);
    }
}
BENCHMARK(BM_TransformCompose);

static void BM_NetQuantize10Write(benchmark::State& state)
{
    struct FCountingArchive : public FArchive
    {
        FCountingArchive() { SetIsSaving(true); }
        void Serialize(void*, int64 numBytes) override { bits += numBytes * 8; }
        // Counts the bits without storing them: a max of 20 adds 5, as 2^5 = 32 is the first power
        // of two to reach it.
        void SerializeInt(uint32& value, uint32 max) override { bits += FMath::CeilLogTwo(max); }
        int64 bits = 0;
    };
    FCountingArchive ar;
    FVector_NetQuantize10 v(FVector(1234.56f, -789.01f, 23.45f));
    bool bSuccess = false;
    for (auto _ : state) v.NetSerialize(ar, nullptr, bSuccess);
    benchmark::DoNotOptimize(ar.bits);
}
BENCHMARK(BM_NetQuantize10Write);
