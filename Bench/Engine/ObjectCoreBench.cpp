// The object model's hottest questions: is this object of that class, which component of a class an
// actor has, and which actor owns a component. Each is asked many thousand times a server frame.
#include "CoreUObject/CoreUObject.h"
#include "Engine/Actor.h"
#include "Engine/ActorComponent.h"
#include "Engine/World.h"

#include <benchmark/benchmark.h>

namespace
{
// A chain of classes as deep as the game's pawns and movement components.
class UCoreBenchLevel1 : public UActorComponent
{
    DECLARE_CLASS(UCoreBenchLevel1, UActorComponent)
public:
    using Super::Super;
};
class UCoreBenchLevel2 : public UCoreBenchLevel1
{
    DECLARE_CLASS(UCoreBenchLevel2, UCoreBenchLevel1)
public:
    using Super::Super;
};
class UCoreBenchLevel3 : public UCoreBenchLevel2
{
    DECLARE_CLASS(UCoreBenchLevel3, UCoreBenchLevel2)
public:
    using Super::Super;
};
class UCoreBenchLevel4 : public UCoreBenchLevel3
{
    DECLARE_CLASS(UCoreBenchLevel4, UCoreBenchLevel3)
public:
    using Super::Super;
};
class UCoreBenchLevel5 : public UCoreBenchLevel4
{
    DECLARE_CLASS(UCoreBenchLevel5, UCoreBenchLevel4)
public:
    using Super::Super;
};
// a sibling branch: asked for, never found
class UCoreBenchOther : public UActorComponent
{
    DECLARE_CLASS(UCoreBenchOther, UActorComponent)
public:
    using Super::Super;
};
class ACoreBenchActor : public AActor
{
    DECLARE_CLASS(ACoreBenchActor, AActor)
public:
    using Super::Super;
};
}
IMPLEMENT_CLASS(UCoreBenchLevel1, "/Script/Bench", CLASS_None)
IMPLEMENT_CLASS(UCoreBenchLevel2, "/Script/Bench", CLASS_None)
IMPLEMENT_CLASS(UCoreBenchLevel3, "/Script/Bench", CLASS_None)
IMPLEMENT_CLASS(UCoreBenchLevel4, "/Script/Bench", CLASS_None)
IMPLEMENT_CLASS(UCoreBenchLevel5, "/Script/Bench", CLASS_None)
IMPLEMENT_CLASS(UCoreBenchOther, "/Script/Bench", CLASS_None)
IMPLEMENT_CLASS(ACoreBenchActor, "/Script/Bench", CLASS_None)

// IsA of a deep object against a near class, a far one and one it is not; the time is per question.
static void BM_IsA(benchmark::State& state)
{
    UObject* object = NewObject<UCoreBenchLevel5>();
    object->AddToRoot();
    UClass* asked[] = {UCoreBenchLevel4::StaticClass(), UActorComponent::StaticClass(), UCoreBenchOther::StaticClass(), AActor::StaticClass()};
    for (auto _ : state)
    {
        for (UClass* cls : asked)
        {
            benchmark::DoNotOptimize(cls);
            benchmark::DoNotOptimize(object->IsA(cls));
        }
    }
    state.SetItemsProcessed(state.iterations() * 4);
    object->RemoveFromRoot();
    CollectGarbage();
}
BENCHMARK(BM_IsA);

// An actor with eight components, asked for the last one's class and for one it does not have.
static void BM_FindComponentByClass(benchmark::State& state)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/CoreMap");
    AActor* actor = world->SpawnActor<ACoreBenchActor>();
    for (int32 i = 0; i < 7; ++i) NewObject<UCoreBenchLevel1>(actor)->RegisterComponent();
    NewObject<UCoreBenchLevel5>(actor)->RegisterComponent();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(actor->FindComponentByClass<UCoreBenchLevel5>());
        benchmark::DoNotOptimize(actor->FindComponentByClass<UCoreBenchOther>());
    }
    state.SetItemsProcessed(state.iterations() * 2);
    world->DestroyWorld();
    CollectGarbage();
}
BENCHMARK(BM_FindComponentByClass);

// The owner of each of N components, in the order they were made; the time is per component.
static void BM_ComponentGetOwnerN(benchmark::State& state)
{
    const int32 count = static_cast<int32>(state.range(0));
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/CoreOwnerMap");
    TArray<UActorComponent*> components;
    for (int32 i = 0; i < count; ++i)
    {
        AActor* actor = world->SpawnActor<ACoreBenchActor>();
        UActorComponent* component = NewObject<UCoreBenchLevel3>(actor);
        component->RegisterComponent();
        components.Add(component);
    }
    for (auto _ : state)
    {
        for (UActorComponent* component : components) benchmark::DoNotOptimize(component->GetOwner());
    }
    state.SetItemsProcessed(state.iterations() * count);
    world->DestroyWorld();
    CollectGarbage();
}
BENCHMARK(BM_ComponentGetOwnerN)->Arg(1000)->Arg(10000);
