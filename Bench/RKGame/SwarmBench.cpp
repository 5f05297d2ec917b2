// One swarm step (AQSwarmActor::TickSwarm) with 100 and 1,000 members and two attractors: the two
// k-d tree builds, a nearest-mate and a nearest-attractor query per member, steering and the teleport.
#include "Actor/QSwarmActor.h"
#include "Core/Math/UnrealMathUtility.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <benchmark/benchmark.h>

namespace
{
// Times a swarm's step in a world built for each run and torn down after it. One bare actor class
// serves as both the swarm's members and the volumes behind its attractors. Members are attached
// and attractors added before the swarm is reset, and only the stepping loop is timed.
class AQSwarmBenchMember : public AActor
{
    DECLARE_CLASS(AQSwarmBenchMember, AActor)
public:
    explicit AQSwarmBenchMember(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
};
}
IMPLEMENT_CLASS(AQSwarmBenchMember, "/Script/RKGameBench", CLASS_None)

namespace
{
void BM_SwarmStep(benchmark::State& state)
{
    const int32 members = static_cast<int32>(state.range(0));
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/SwarmMap");
    FActorSpawnParameters params;
    AQSwarmActor* swarm = world->SpawnActor<AQSwarmActor>(AQSwarmActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // The fixed seed repeats the same positions and headings, keeping runs of one size comparable.
    FMath::RandInit(5);
    for (int32 i = 0; i < members; ++i)
    {
        const FVector at(FMath::FRand() * 3000.0f, FMath::FRand() * 3000.0f, FMath::FRand() * 500.0f);
        const FRotator heading(0.0f, FMath::FRand() * 360.0f, 0.0f);
        AActor* member = world->SpawnActor<AQSwarmBenchMember>(AQSwarmBenchMember::StaticClass(), at, heading, params);
        member->AttachRootComponentToActor(swarm, NAME_None, EAttachLocation::KeepWorldPosition);
    }
    // The attractors sit at opposite corners of the box the members are scattered in.
    for (const FVector& at : {FVector(0, 0, 0), FVector(3000, 3000, 500)})
    {
        AActor* volume = world->SpawnActor<AQSwarmBenchMember>(AQSwarmBenchMember::StaticClass(), at, FRotator::ZeroRotator, params);
        swarm->SwarmAttractors.Add(UQKismetFunctionLibrary::CreateSwarmAttractor(volume, 1.0f, FALLOFF_LINEAR));
    }
    swarm->ResetSwarm();
    swarm->ChildActorHit(swarm->GetSwarmEntities()[0].Actor.Get());
    // Nothing is reset between iterations, so each step starts from the state the previous one
    // left.
    for (auto _ : state) swarm->TickSwarm(1.0f / 30.0f);
    // An item is one member's step: 50 iterations with 1,000 members count as 50,000.
    state.SetItemsProcessed(state.iterations() * members);
    world->DestroyWorld();
    CollectGarbage();
}
BENCHMARK(BM_SwarmStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
}
