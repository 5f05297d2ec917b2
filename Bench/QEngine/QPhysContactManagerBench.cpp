// Finding a world's contact manager, as every hard physics impact does, in worlds of a growing number
// of other actors.
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "PhysContact/QPhysContactManager.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_FindPhysContactManager(benchmark::State& state)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/ContactMap");
    for (int64 i = 0; i < state.range(0); ++i) world->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    world->SpawnActor<AQPhysContactManager>(AQPhysContactManager::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    for (auto _ : state) benchmark::DoNotOptimize(AQPhysContactManager::GetPhysContactManager(world));
    world->DestroyWorld();
    CollectGarbage();
}
BENCHMARK(BM_FindPhysContactManager)->ArgName("actors")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
}
