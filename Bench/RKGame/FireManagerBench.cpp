// The ground fire's tick (the time column: milliseconds per frame) with 1,000 and 10,000 burning cells in a level,
// the same among 2,000 actors (pawns and crates) spread over and around the level, and with fire
// burning along the border between two levels (each border cell looks into the other grid). The
// search for actors standing in fire is also timed alone, among the same 2,000 actors, in the
// manager's way (the bounds of the bodies around the burning cells) and in two earlier ways kept
// here for comparison: every actor of the world, and a shape overlap of the box around the cells.
// The burning cells neither spread nor go out here (no damage to neighbours, an endless lifetime), so
// every iteration sees the same work: ageing, neighbour and border damage records, the search for
// actors standing in fire, the sort and the application of the damage.
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "FireManager/QFireManager.h"
#include "Components/BoxComponent.h"
#include "GameFramework/Controller.h"
#include "Physics/CollisionObjectQueryParams.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionShape.h"
#include "Core/Math/RandomStream.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionProfile.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
enum class EFireActorSearch
{
    AllActors,     // every actor of the world against the burning cells
    ShapeOverlap,  // a full overlap of the box around the burning cells
    Bounds,        // the manager's own: the bounds of the bodies around the burning cells
};

// The fire manager with the earlier actor searches beside its own, on the same filters.
class UQFireBenchManager : public UQFireManager
{
    DECLARE_CLASS(UQFireBenchManager, UQFireManager)
public:
    using Super::Super;

    void SearchActors(EFireActorSearch search, UWorld* world, FQFireLevelGrid& grid, TArray<FQFireActorDamageParams>& records)
    {
        records.Reset();
        switch (search)
        {
        case EFireActorSearch::AllActors:
            world->GetAllActors(m_actors);
            for (AActor* actor : m_actors) CollectActorInFire(grid, actor, records);
            break;
        case EFireActorSearch::ShapeOverlap:
        {
            const FBox box = GetBurningStandingBox(grid);
            if (!box.IsValid) return;
            FCollisionObjectQueryParams objectTypes(FCollisionObjectQueryParams::AllObjects);
            objectTypes.AddObjectTypesToQuery(ECC_GameTraceChannel1);
            world->OverlapMultiByObjectType(m_overlaps, box.GetCenter(), FQuat::Identity, objectTypes, FCollisionShape::MakeBox(box.GetExtent()),
                                            FCollisionQueryParams(FName("FireActorDamage"), false));
            AActor* previous = nullptr;
            for (const FOverlapResult& overlap : m_overlaps)
            {
                if (overlap.GetActor() == previous) continue;
                previous = overlap.GetActor();
                CollectActorInFire(grid, previous, records);
            }
            break;
        }
        case EFireActorSearch::Bounds:
            CollectActorDamage(world, grid, records);
            break;
        }
    }

private:
    TArray<AActor*> m_actors;
    TArray<FOverlapResult> m_overlaps;
};

class AQFireBenchGameState : public AQGameReplicationInfo
{
    DECLARE_CLASS(AQFireBenchGameState, AQGameReplicationInfo)
public:
    explicit AQFireBenchGameState(const FObjectInitializer& init) : Super(init)
    {
        m_fireManager = CreateDefaultSubobject<UQFireBenchManager>("FireManager");
    }
};

// A crate: something that takes up room and can be damaged.
class AQFireBenchCrate : public AActor
{
    DECLARE_CLASS(AQFireBenchCrate, AActor)
public:
    explicit AQFireBenchCrate(const FObjectInitializer& init) : Super(init)
    {
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
        box->SetBoxExtent(FVector(30.0f, 30.0f, 30.0f), false);
        box->SetCollisionProfileName(UCollisionProfile::BlockAllDynamic_ProfileName);
        RootComponent = box;
    }
    float TakeDamage(float damageAmount, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override
    {
        ++s_burnt;
        return damageAmount;
    }
    static int64 s_burnt;  // crates and pawns burnt, for the counters
};
int64 AQFireBenchCrate::s_burnt = 0;
// A pawn whose burning costs nothing here: the bench measures the search, not the burning.
class AQFireBenchPawn : public AQPawn
{
    DECLARE_CLASS(AQFireBenchPawn, AQPawn)
public:
    using Super::Super;
    void StartBurning(float damagePerSecond, float duration, AController* EventInstigator) override { ++AQFireBenchCrate::s_burnt; }
};
}
IMPLEMENT_CLASS(UQFireBenchManager, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQFireBenchGameState, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQFireBenchCrate, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQFireBenchPawn, "/Script/RKGameBench", CLASS_None)

namespace
{
constexpr float FireFrame = 1.0f / 30.0f;

TArray<FVector> Ground(int32 x0, int32 x1, int32 y0, int32 y1)
{
    TArray<FVector> ground;
    for (int32 x = x0; x <= x1; ++x)
    {
        for (int32 y = y0; y <= y1; ++y) ground.Add(GetQFireCellCentre({static_cast<int16>(x), static_cast<int16>(y)}));
    }
    return ground;
}

struct FFireBenchWorld
{
    // The persistent level's ground is the key rectangle [0, columns) x [0, rows); eastColumns > 0 adds
    // a streamed level east of it with that many columns.
    FFireBenchWorld(int32 columns, int32 rows, int32 eastColumns = 0)
    {
        world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/FireMap");
        world->SetNetMode(NM_DedicatedServer);
        world->PersistentLevel->BurnableGroundInstances = Ground(0, columns - 1, 0, rows - 1);
        world->InitializeActorsForPlay(FURL(nullptr, "/Game/Bench/FireMap", TRAVEL_Absolute));
        world->BeginPlay();
        gameState = world->SpawnActor<AQFireBenchGameState>();
        fire = gameState->m_fireManager;
        fire->m_hitPoints = 100.0f;
        fire->m_damagePerSecond = 0.0f;  // records are made and applied, nothing ignites
        fire->m_burningLifetime = 1e9f;
        fire->m_burningVfxTime = 1e9f;
        fire->m_instigationNetSendInterval = 0.5f;
        fire->m_pawnDamagePerSecond = 20.0f;
        if (eastColumns > 0)
        {
            ULevel* east = NewObject<ULevel>(CreatePackage(nullptr, "/Game/Bench/FireMap_East"), FName("PersistentLevel"));
            east->BurnableGroundInstances = Ground(columns, columns + eastColumns - 1, 0, rows - 1);
            world->AddToWorld(east);
        }
        for (FQFireLevelGrid* grid : fire->GetLevelGrids()) BuildQFireLevelGrid(*grid, grid->m_gridLevel->BurnableGroundInstances, 100.0f);
    }
    ~FFireBenchWorld()
    {
        world->DestroyWorld();
        CollectGarbage();
    }
    // Lights the cells of the key rectangle in the grid of the level, with a reach that covers the neighbours.
    void Light(FQFireLevelGrid& grid, int32 x0, int32 x1, int32 y0, int32 y1)
    {
        for (int32 x = x0; x <= x1; ++x)
        {
            for (int32 y = y0; y <= y1; ++y)
            {
                const int32 cell = grid.FindCell({static_cast<int16>(x), static_cast<int16>(y)});
                if (cell >= 0) fire->IgniteCell(grid, cell, 500.0f, nullptr, 0.0f);
            }
        }
    }
    void Tick() { fire->TickComponent(FireFrame, LEVELTICK_All, nullptr); }

    UWorld* world = nullptr;
    AQFireBenchGameState* gameState = nullptr;
    UQFireManager* fire = nullptr;
};

}

// arg: burning cells (a square block in the middle of intact ground)
static void BM_FireTick_BurningCells(benchmark::State& state)
{
    // the block: the widest divisor of the count up to its square root, so exactly that many burn
    const int32 count = static_cast<int32>(state.range(0));
    int32 width = static_cast<int32>(FMath::Sqrt(static_cast<float>(count)));
    while (count % width != 0) --width;
    const int32 height = count / width;
    FFireBenchWorld bench(width + 8, height + 8);
    FQFireLevelGrid& grid = *bench.fire->GetLevelGrids()[0];
    bench.Light(grid, 4, 4 + width - 1, 4, 4 + height - 1);
    for (auto _ : state) bench.Tick();
    state.counters["burning"] = static_cast<double>(grid.m_burningCells.Num());
}
BENCHMARK(BM_FireTick_BurningCells)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

namespace
{
constexpr int32 CrowdSide = 120;
constexpr int32 CrowdActors = 2000;

// A block of count burning cells in the middle of a 120 x 120 cell level, among 2,000 actors (one in
// ten a pawn) spread evenly over a square twice the level's width, centred on it.
void LightAmongTheCrowd(FFireBenchWorld& bench, int32 count)
{
    int32 width = static_cast<int32>(FMath::Sqrt(static_cast<float>(count)));
    while (count % width != 0) --width;
    const int32 height = count / width;
    FQFireLevelGrid& grid = *bench.fire->GetLevelGrids()[0];
    const int32 x0 = (CrowdSide - width) / 2;
    const int32 y0 = (CrowdSide - height) / 2;
    bench.Light(grid, x0, x0 + width - 1, y0, y0 + height - 1);
    const float levelWidth = CrowdSide * QFireGrid::CellSize;
    FRandomStream random(1234);
    FActorSpawnParameters params;
    params.bNoFail = true;
    for (int32 i = 0; i < CrowdActors; ++i)
    {
        const FVector at(random.FRandRange(-0.5f, 1.5f) * levelWidth, random.FRandRange(-0.5f, 1.5f) * levelWidth, 0.0f);
        if (i % 10 == 0)
        {
            AQFireBenchPawn* pawn = bench.world->SpawnActor<AQFireBenchPawn>(AQFireBenchPawn::StaticClass(), at + FVector(0, 0, 90), FRotator::ZeroRotator, params);
            if (pawn && pawn->GetCharacterMovement()) pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        }
        else
        {
            bench.world->SpawnActor<AQFireBenchCrate>(AQFireBenchCrate::StaticClass(), at + FVector(0, 0, 30), FRotator::ZeroRotator, params);
        }
    }
}
}

// arg: burning cells among 2,000 actors (LightAmongTheCrowd)
static void BM_FireTick_BurningCellsAmong2000Actors(benchmark::State& state)
{
    const int32 Actors = CrowdActors;
    FFireBenchWorld bench(CrowdSide, CrowdSide);
    FQFireLevelGrid& grid = *bench.fire->GetLevelGrids()[0];
    LightAmongTheCrowd(bench, static_cast<int32>(state.range(0)));
    AQFireBenchCrate::s_burnt = 0;
    for (auto _ : state) bench.Tick();
    state.counters["burning"] = static_cast<double>(grid.m_burningCells.Num());
    state.counters["actors"] = static_cast<double>(Actors);
    state.counters["inFire"] = static_cast<double>(AQFireBenchCrate::s_burnt) / static_cast<double>(FMath::Max<int64>(1, state.iterations()));
}
BENCHMARK(BM_FireTick_BurningCellsAmong2000Actors)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// arg: burning cells among 2,000 actors (LightAmongTheCrowd); only the search for the actors standing
// in fire, in the way named; "inFire" is what it found (the same for every way)
static void BM_FireActorSearchAmong2000Actors(benchmark::State& state, EFireActorSearch search)
{
    FFireBenchWorld bench(CrowdSide, CrowdSide);
    FQFireLevelGrid& grid = *bench.fire->GetLevelGrids()[0];
    LightAmongTheCrowd(bench, static_cast<int32>(state.range(0)));
    UQFireBenchManager* fire = static_cast<UQFireBenchManager*>(bench.fire);
    TArray<FQFireActorDamageParams> records;
    for (auto _ : state)
    {
        fire->SearchActors(search, bench.world, grid, records);
        benchmark::DoNotOptimize(records.GetData());
    }
    state.counters["burning"] = static_cast<double>(grid.m_burningCells.Num());
    state.counters["inFire"] = static_cast<double>(records.Num());
}
BENCHMARK_CAPTURE(BM_FireActorSearchAmong2000Actors, AllActors, EFireActorSearch::AllActors)
    ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FireActorSearchAmong2000Actors, ShapeOverlap, EFireActorSearch::ShapeOverlap)
    ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FireActorSearchAmong2000Actors, Bounds, EFireActorSearch::Bounds)
    ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// arg: rows of the border between two levels of 8 columns each; the two columns on each side of the
// border burn, and the border cells among them reach into the other level's grid
static void BM_FireTick_AcrossALevelBorder(benchmark::State& state)
{
    constexpr int32 Columns = 8;
    const int32 rows = static_cast<int32>(state.range(0));
    FFireBenchWorld bench(Columns, rows, Columns);
    FQFireLevelGrid& west = *bench.fire->GetLevelGrids()[0];
    FQFireLevelGrid& east = *bench.fire->GetLevelGrids()[1];
    bench.Light(west, Columns - 2, Columns - 1, 0, rows - 1);
    bench.Light(east, Columns, Columns + 1, 0, rows - 1);
    for (auto _ : state) bench.Tick();
    state.counters["burning"] = static_cast<double>(west.m_burningCells.Num() + east.m_burningCells.Num());
    state.counters["border"] = static_cast<double>(west.m_borderCells.Num() + east.m_borderCells.Num());
}
BENCHMARK(BM_FireTick_AcrossALevelBorder)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
