// Object model costs: making and collecting objects, and spawning actors. The growth series run the
// same work at several sizes, so the growth (the complexity fit) is read off one run.
#include "CoreUObject/CoreUObject.h"
#include "Engine/SceneComponent.h"
#include "Engine/World.h"

#include <benchmark/benchmark.h>

namespace
{
class UBenchObject : public UObject
{
    DECLARE_CLASS(UBenchObject, UObject)
public:
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_next", &UBenchObject::m_next); }
    UBenchObject* m_next = nullptr;
};

// A plain actor with a root subobject, as most actors have: every instance has one named "Root".
class ABenchSpawnActor : public AActor
{
    DECLARE_CLASS(ABenchSpawnActor, AActor)
public:
    explicit ABenchSpawnActor(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
};
}
IMPLEMENT_CLASS(UBenchObject, "/Script/Bench", CLASS_None)
IMPLEMENT_CLASS(ABenchSpawnActor, "/Script/Bench", CLASS_None)

// Making 100,000 objects, half of them chained to a root, then one full collection.
static void BM_CreateAndCollect100k(benchmark::State& state)
{
    for (auto _ : state)
    {
        UBenchObject* root = NewObject<UBenchObject>();
        root->AddToRoot();
        UBenchObject* tail = root;
        for (int32 i = 0; i < 100000; ++i)
        {
            UBenchObject* object = NewObject<UBenchObject>();
            if (i % 2 == 0)
            {
                tail->m_next = object;
                tail = object;
            }
        }
        CollectGarbage();
        root->RemoveFromRoot();
        CollectGarbage();
    }
}
BENCHMARK(BM_CreateAndCollect100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// One collection that frees half of N objects (the other half chained to a root); only the collection
// is timed.
static void BM_CollectHalfOfN(benchmark::State& state)
{
    const int32 count = static_cast<int32>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        UBenchObject* root = NewObject<UBenchObject>();
        root->AddToRoot();
        UBenchObject* tail = root;
        for (int32 i = 0; i < count; ++i)
        {
            UBenchObject* object = NewObject<UBenchObject>();
            if (i % 2 == 0)
            {
                tail->m_next = object;
                tail = object;
            }
        }
        state.ResumeTiming();
        CollectGarbage();
        state.PauseTiming();
        root->RemoveFromRoot();
        CollectGarbage();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_CollectHalfOfN)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

// Spawning N actors into one world, each with its "Root" subobject; the world's making and
// collection are outside the timing.
static void BM_SpawnNActors(benchmark::State& state)
{
    const int32 count = static_cast<int32>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/SpawnMap");
        state.ResumeTiming();
        for (int32 i = 0; i < count; ++i) benchmark::DoNotOptimize(world->SpawnActor<ABenchSpawnActor>());
        state.PauseTiming();
        world->DestroyWorld();
        CollectGarbage();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_SpawnNActors)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();
