// The ground fire's tick (the time column: milliseconds per frame) with 1,000 and 10,000 burning cells in a level,
// the same among 2,000 actors (pawns and crates) spread over and around the level, and with fire
// burning along the border between two levels (each border cell looks into the other grid).
// The burning cells neither spread nor go out here (no damage to neighbours, an endless lifetime), so
// every iteration sees the same work: ageing, neighbour and border damage records, the search for
// actors standing in fire, the sort and the application of the damage.
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "FireManager/QFireManager.h"
#include "Components/BoxComponent.h"
#include "Core/Math/RandomStream.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionProfile.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
class AQFireBenchGameState : public AQGameReplicationInfo
{
    DECLARE_CLASS(AQFireBenchGameState, AQGameReplicationInfo)
public:
    explicit AQFireBenchGameState(const FObjectInitializer& init) : Super(init)
    {
        m_fireManager = CreateDefaultSubobject<UQFireManager>("FireManager");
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
IMPLEMENT_CLASS(AQFireBenchGameState, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQFireBenchCrate, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQFireBenchPawn, "/Script/RKGameBench", CLASS_None)

namespace
{
constexpr float Frame = 1.0f / 30.0f;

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
    void Tick() { fire->TickComponent(Frame, LEVELTICK_All, nullptr); }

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

// arg: burning cells (a block in the middle of a 120 x 120 cell level), among 2,000 actors (one in
// ten a pawn) spread evenly over a square twice the level's width, centred on it
static void BM_FireTick_BurningCellsAmong2000Actors(benchmark::State& state)
{
    constexpr int32 Side = 120;
    constexpr int32 Actors = 2000;
    const int32 count = static_cast<int32>(state.range(0));
    int32 width = static_cast<int32>(FMath::Sqrt(static_cast<float>(count)));
    while (count % width != 0) --width;
    const int32 height = count / width;
    FFireBenchWorld bench(Side, Side);
    FQFireLevelGrid& grid = *bench.fire->GetLevelGrids()[0];
    const int32 x0 = (Side - width) / 2;
    const int32 y0 = (Side - height) / 2;
    bench.Light(grid, x0, x0 + width - 1, y0, y0 + height - 1);
    const float levelWidth = Side * QFireGrid::CellSize;
    FRandomStream random(1234);
    FActorSpawnParameters params;
    params.bNoFail = true;
    for (int32 i = 0; i < Actors; ++i)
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
    AQFireBenchCrate::s_burnt = 0;
    for (auto _ : state) bench.Tick();
    state.counters["burning"] = static_cast<double>(grid.m_burningCells.Num());
    state.counters["actors"] = static_cast<double>(Actors);
    state.counters["inFire"] = static_cast<double>(AQFireBenchCrate::s_burnt) / static_cast<double>(FMath::Max<int64>(1, state.iterations()));
}
BENCHMARK(BM_FireTick_BurningCellsAmong2000Actors)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
