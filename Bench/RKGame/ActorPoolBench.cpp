// The actor pool's hot paths: taking and releasing across many pools, a garbage collection while
// many released actors are pending return, and filling a pool (a growth series).
#include "Actor/QActorPoolManager.h"
#include "Actor/QInterface_PooledActor.h"
#include "Core/Misc/CommandLine.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"

#include <benchmark/benchmark.h>

namespace
{
class AQPoolBenchActor : public AActor, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQPoolBenchActor, AActor)
public:
    explicit AQPoolBenchActor(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
};
}
IMPLEMENT_CLASS(AQPoolBenchActor, "/Script/RKGameBench", CLASS_None)

namespace
{
constexpr int32 NumClasses = 50;
constexpr int32 SlotsPerClass = 200;

// Pooled classes made at run time: one script class per pool, all spawning the bench actor.
TArray<UClass*>& BenchClasses()
{
    static TArray<UClass*> classes;
    return classes;
}

struct FBenchWorld
{
    FBenchWorld()
    {
        FCommandLine::Set("");
        world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/PoolMap", AQWorldSettings::StaticClass());
        world->SetNetMode(NM_DedicatedServer);
        FURL url(nullptr, "/Game/Bench/PoolMap", TRAVEL_Absolute);
        world->InitializeActorsForPlay(url);
        world->BeginPlay();
        gameState = world->SpawnActor<AQGameReplicationInfo>();
        manager = gameState->m_actorPoolManager;
    }
    ~FBenchWorld()
    {
        world->DestroyWorld();
        CollectGarbage();
    }
    // frameSeconds: the frames the pool fills over (its fill rate is per second of game time)
    void Fill(UClass* cls, int32 size, float frameSeconds = 1.0f)
    {
        manager->SetDynamicPoolSize(cls, size);
        while (manager->GetActorPool(cls)->m_actorPool.Num() < size) world->Tick(LEVELTICK_All, frameSeconds);
    }

    UWorld* world = nullptr;
    AQGameReplicationInfo* gameState = nullptr;
    UQActorPoolManager* manager = nullptr;
};

void BM_TakeAndReleaseAcrossPools(benchmark::State& state)
{
    FBenchWorld bench;
    TArray<UClass*>& classes = BenchClasses();
    while (classes.Num() < NumClasses)
    {
        const FString name = FString::Printf("BP_PoolBench%d", classes.Num());
        classes.Add(UClass::CreateScriptClass(AQPoolBenchActor::StaticClass(), "/Game/Bench/" + name, name + "_C"));
    }
    for (UClass* cls : classes) bench.Fill(cls, SlotsPerClass);
    // every pool half in use, so requests walk a real slot list
    TArray<AActor*> held;
    for (UClass* cls : classes)
    {
        for (int32 i = 0; i < SlotsPerClass / 2; ++i) held.Add(bench.manager->GetActor(cls, FTransform::Identity, false));
    }
    int32 next = 0;
    for (auto _ : state)
    {
        UClass* cls = classes[next++ % NumClasses];
        AActor* actor = bench.manager->GetActor(cls, FTransform::Identity, false);
        benchmark::DoNotOptimize(actor);
        bench.manager->ReleaseActor(actor);
    }
}
BENCHMARK(BM_TakeAndReleaseAcrossPools);

// Taking and releasing in one pool of N actors, all but one of them in use (the free one last in the
// pool, released again before every collection): the cost stays the same whatever N is (a growth series).
void BM_TakeAndReleaseInPoolOfN(benchmark::State& state)
{
    FBenchWorld bench;
    const int32 size = static_cast<int32>(state.range(0));
    UClass* cls = AQPoolBenchActor::StaticClass();
    bench.Fill(cls, size, static_cast<float>(size) / UQActorPoolManager::PoolFillRatePerSecond + 1.0f);
    TArray<AActor*> held;
    for (int32 i = 0; i < size - 1; ++i) held.Add(bench.manager->GetActor(cls, FTransform::Identity, false));
    for (auto _ : state)
    {
        AActor* actor = bench.manager->GetActor(cls, FTransform::Identity, false);
        benchmark::DoNotOptimize(actor);
        bench.manager->ReleaseActor(actor);
    }
    state.SetComplexityN(size);
    if (bench.manager->GetActorPool(cls)->m_actorPool.Num() != size) state.SkipWithError("the pool grew: its free actor was not found");
}
BENCHMARK(BM_TakeAndReleaseInPoolOfN)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity();

void BM_CollectGarbageWithPendingActors(benchmark::State& state)
{
    FBenchWorld bench;
    const int32 pending = static_cast<int32>(state.range(0));
    bench.Fill(AQPoolBenchActor::StaticClass(), pending);
    TArray<AActor*> taken;
    for (auto _ : state)
    {
        state.PauseTiming();
        taken.Reset();
        for (int32 i = 0; i < pending; ++i) taken.Add(bench.manager->GetActor(AQPoolBenchActor::StaticClass(), FTransform::Identity, false));
        for (AActor* actor : taken) bench.manager->ReleaseActor(actor);
        state.ResumeTiming();
        CollectGarbage();
    }
}
BENCHMARK(BM_CollectGarbageWithPendingActors)->Arg(1000)->Unit(benchmark::kMillisecond);

// Filling one pool with N actors through the manager's tick (each actor with its "Root" subobject),
// in one frame long enough for all of them, so that the time is the fill's and not the frames'.
void BM_FillPoolOfN(benchmark::State& state)
{
    const int32 size = static_cast<int32>(state.range(0));
    const float frameSeconds = static_cast<float>(size) / UQActorPoolManager::PoolFillRatePerSecond + 1.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            FBenchWorld bench;
            state.ResumeTiming();
            bench.Fill(AQPoolBenchActor::StaticClass(), size, frameSeconds);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(size);
}
BENCHMARK(BM_FillPoolOfN)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();
}
