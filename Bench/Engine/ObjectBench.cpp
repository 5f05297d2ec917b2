// Object model costs: making and collecting objects, spawning and destroying actors. The growth series run the
// same work at several sizes, so the growth (the complexity fit) is read off one run.
#include "CoreUObject/CoreUObject.h"
#include "Engine/ActorComponent.h"
#include "Engine/SceneComponent.h"
#include "Engine/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

// A component that ticks: it waits for its actor's tick (a prerequisite), as components do.
class UBenchTickingComponent : public UActorComponent
{
    DECLARE_CLASS(UBenchTickingComponent, UActorComponent)
public:
    explicit UBenchTickingComponent(const FObjectInitializer& init) : Super(init) { PrimaryComponentTick.bCanEverTick = true; }
};

// A component that ticks in the middle group, as much of the game's do, after its actor's tick.
class UBenchDuringPhysicsComponent : public UActorComponent
{
    DECLARE_CLASS(UBenchDuringPhysicsComponent, UActorComponent)
public:
    explicit UBenchDuringPhysicsComponent(const FObjectInitializer& init) : Super(init)
    {
        PrimaryComponentTick.bCanEverTick = true;
        PrimaryComponentTick.TickGroup = TG_DuringPhysics;
    }
};

// A gameplay actor: it ticks, has a root and a ticking component, and may live on a life span timer.
class ABenchTickingActor : public AActor
{
    DECLARE_CLASS(ABenchTickingActor, AActor)
public:
    explicit ABenchTickingActor(const FObjectInitializer& init) : Super(init)
    {
        PrimaryActorTick.bCanEverTick = true;
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        CreateDefaultSubobject<UBenchTickingComponent>("Ticking");
    }
};
}
IMPLEMENT_CLASS(UBenchObject, "/Script/Bench", CLASS_None)
IMPLEMENT_CLASS(ABenchSpawnActor, "/Script/Bench", CLASS_None)
IMPLEMENT_CLASS(UBenchTickingComponent, "/Script/Bench", CLASS_None)
IMPLEMENT_CLASS(ABenchTickingActor, "/Script/Bench", CLASS_None)
IMPLEMENT_CLASS(UBenchDuringPhysicsComponent, "/Script/Bench", CLASS_None)

// Reading N weak pointers to live objects (a slot and serial check and the object's flags each), in
// the order they were made; the time is per read.
static void BM_WeakObjectPtrGetN(benchmark::State& state)
{
    const int32 count = static_cast<int32>(state.range(0));
    TArray<UBenchObject*> objects;
    TArray<TWeakObjectPtr<UBenchObject>> weak;
    for (int32 i = 0; i < count; ++i)
    {
        UBenchObject* object = NewObject<UBenchObject>();
        object->AddToRoot();
        objects.Add(object);
        weak.Add(object);
    }
    for (auto _ : state)
    {
        for (const TWeakObjectPtr<UBenchObject>& ptr : weak) benchmark::DoNotOptimize(ptr.Get());
    }
    state.SetItemsProcessed(state.iterations() * count);
    for (UBenchObject* object : objects) object->RemoveFromRoot();
    CollectGarbage();
}
BENCHMARK(BM_WeakObjectPtrGetN)->Arg(1000)->Arg(100000);

// One world frame of N ticking actors, each with a ticking component of its own group that waits on
// the actor: the tick task manager's walk of every group, the ticks themselves doing little.
static void BM_WorldTickNActors(benchmark::State& state)
{
    const int32 count = static_cast<int32>(state.range(0));
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/TickMap");
    for (int32 i = 0; i < count; ++i)
    {
        AActor* actor = world->SpawnActor<ABenchTickingActor>();
        UBenchDuringPhysicsComponent* component = NewObject<UBenchDuringPhysicsComponent>(actor);
        component->RegisterComponent();
    }
    for (auto _ : state) world->Tick(LEVELTICK_All, 1.0f / 30.0f);
    state.SetItemsProcessed(state.iterations() * count);
    world->DestroyWorld();
    CollectGarbage();
}
BENCHMARK(BM_WorldTickNActors)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

namespace
{
struct FBenchCountingTick : public FTickFunction
{
    void ExecuteTick(float, ELevelTick) override { ++Ticks; }
    int64 Ticks = 0;
};
}

// One world frame with N registered tick functions of which a fixed 256, spread over the groups, are
// switched on, as when most of a level's actors sleep: the walks should cost what ticks, not N.
static void BM_WorldTickFewDueOfN(benchmark::State& state)
{
    constexpr int32 NumDue = 256;
    const int32 count = static_cast<int32>(state.range(0));
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/TickMap");
    std::vector<std::unique_ptr<FBenchCountingTick>> ticks;
    const int32 stride = count / NumDue;
    for (int32 i = 0; i < count; ++i)
    {
        auto tick = std::make_unique<FBenchCountingTick>();
        tick->bCanEverTick = true;
        tick->TickGroup = static_cast<ETickingGroup>(i % TG_NewlySpawned);
        if (i % stride != 0) tick->SetTickFunctionEnable(false);
        tick->RegisterTickFunction(world->PersistentLevel);
        ticks.push_back(std::move(tick));
    }
    for (auto _ : state) world->Tick(LEVELTICK_All, 1.0f / 30.0f);
    int64 ran = 0;
    for (const auto& tick : ticks) ran += tick->Ticks;
    state.counters["ticks_per_frame"] = static_cast<double>(ran) / static_cast<double>(state.iterations());
    state.SetComplexityN(count);
    ticks.clear();
    world->DestroyWorld();
    CollectGarbage();
}
BENCHMARK(BM_WorldTickFewDueOfN)->Arg(4096)->Arg(16384)->Arg(65536)->Unit(benchmark::kMicrosecond)->Complexity();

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

namespace
{
enum class EDestroyOrder
{
    OldestFirst,
    NewestFirst,
};

void SpawnTickingActors(UWorld* world, int32 count, bool bLifeSpan, TArray<AActor*>& outActors)
{
    outActors.Reset();
    for (int32 i = 0; i < count; ++i)
    {
        AActor* actor = world->SpawnActor<ABenchTickingActor>();
        if (bLifeSpan) actor->SetLifeSpan(60.0f);
        outActors.Add(actor);
    }
}

void DestroyActors(UWorld* world, const TArray<AActor*>& actors, EDestroyOrder order)
{
    for (int32 i = 0; i < actors.Num(); ++i)
    {
        AActor* actor = actors[order == EDestroyOrder::OldestFirst ? i : actors.Num() - 1 - i];
        benchmark::DoNotOptimize(world->DestroyActor(actor));
    }
}
}

// Spawning N ticking actors into one world, then destroying them all, oldest first; the world's
// making and collection are outside the timing.
static void BM_SpawnThenDestroyNActors(benchmark::State& state, bool bLifeSpan)
{
    const int32 count = static_cast<int32>(state.range(0));
    TArray<AActor*> actors;
    for (auto _ : state)
    {
        state.PauseTiming();
        UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/DestroyMap");
        state.ResumeTiming();
        SpawnTickingActors(world, count, bLifeSpan, actors);
        DestroyActors(world, actors, EDestroyOrder::OldestFirst);
        state.PauseTiming();
        world->DestroyWorld();
        CollectGarbage();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK_CAPTURE(BM_SpawnThenDestroyNActors, Ticking, false)
    ->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_CAPTURE(BM_SpawnThenDestroyNActors, TickingWithLifeSpan, true)
    ->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

// Only the destruction of N ticking actors, newest first (the other end of the level's list).
static void BM_DestroyNActorsNewestFirst(benchmark::State& state)
{
    const int32 count = static_cast<int32>(state.range(0));
    TArray<AActor*> actors;
    for (auto _ : state)
    {
        state.PauseTiming();
        UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/DestroyMap");
        SpawnTickingActors(world, count, false, actors);
        state.ResumeTiming();
        DestroyActors(world, actors, EDestroyOrder::NewestFirst);
        state.PauseTiming();
        world->DestroyWorld();
        CollectGarbage();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_DestroyNActorsNewestFirst)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();
