// The player interaction sensor's view search: 4 players, each with its controller's sensor, among
// 2,000 interactables on a floor (spread on a grid, or packed around the players). One iteration is
// the frame in which all four sensors search (the sensor searches every 0.2 s, so at 60 frames per
// second that frame comes once in 12); items per second are single searches.
#include "Components/BoxComponent.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionSensorPlayerComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/TestGeometry.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 NumBenchPlayers = 4;
constexpr int32 NumBenchInteractables = 2000;

// An interactable as the game's are made: one box answering the sensor's channel, one entry.
class AQBenchInteractable : public AActor
{
    DECLARE_CLASS(AQBenchInteractable, AActor)

public:
    explicit AQBenchInteractable(const FObjectInitializer& init) : Super(init)
    {
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
        SetRootComponent(box);
        box->SetBoxExtent(FVector(8.0f, 8.0f, 8.0f), false);
        box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        box->SetCollisionResponseToAllChannels(ECR_Ignore);
        box->SetCollisionResponseToChannel(ECC_GameTraceChannel6, ECR_Overlap);
        UQInteractionComponent* interaction = CreateDefaultSubobject<UQInteractionComponent>("Interaction");
        FQS_PossibleInteraction entry;
        entry.m_type = QICT_PickUp;
        interaction->m_interactions.Add(entry);
    }
};

class FInteractionBenchWorld
{
public:
    // spacing: grid step of the interactables (units); the players stand in the grid's middle.
    explicit FInteractionBenchWorld(float spacing)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/InteractionSensorMap");
        m_world->SetNetMode(NM_Standalone);
        AddTestFloor(*m_world->PersistentLevel);
        FActorSpawnParameters params;
        params.bNoFail = true;
        const int32 side = 45;  // 45 x 45 > 2000
        const float half = spacing * side * 0.5f;
        for (int32 i = 0; i < NumBenchInteractables; ++i)
        {
            const FVector at(-half + spacing * (i % side), -half + spacing * (i / side), 60.0f);
            m_world->SpawnActor<AQBenchInteractable>(AQBenchInteractable::StaticClass(), at, FRotator::ZeroRotator, params);
        }
        for (int32 i = 0; i < NumBenchPlayers; ++i)
        {
            AQPlayerController* controller = m_world->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector,
                                                                                     FRotator::ZeroRotator, params);
            AQPawnPlayer* pawn = m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(i * 37.0f, i * 23.0f, 0.0f),
                                                                   FRotator::ZeroRotator, params);
            if (!controller || !pawn) continue;
            controller->Possess(pawn);
            controller->SetControlRotation(FRotator(-10.0f, i * 90.0f + 20.0f, 0.0f));
            if (controller->m_interactionSensor) m_sensors.Add(controller->m_interactionSensor);
        }
        for (int32 i = 0; i < 10; ++i) m_world->Tick(LEVELTICK_All, 1.0f / 60.0f);
    }
    ~FInteractionBenchWorld()
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    int32 SearchAll()
    {
        int32 found = 0;
        for (UQInteractionSensorPlayerComponent* sensor : m_sensors)
        {
            sensor->CheckForInteractions();
            found += sensor->GetCurrentInteraction() ? 1 : 0;
        }
        return found;
    }
    int32 NumSensors() const { return m_sensors.Num(); }

private:
    UWorld* m_world = nullptr;
    TArray<UQInteractionSensorPlayerComponent*> m_sensors;
};

void RunSearchBench(benchmark::State& state, float spacing)
{
    FInteractionBenchWorld world(spacing);
    if (world.NumSensors() != NumBenchPlayers)
    {
        state.SkipWithError("the players did not come up");
        return;
    }
    int32 found = 0;
    for (auto _ : state) benchmark::DoNotOptimize(found = world.SearchAll());
    state.counters["offered"] = found;
    state.SetItemsProcessed(state.iterations() * NumBenchPlayers);
}
}  // namespace

IMPLEMENT_CLASS(AQBenchInteractable, "/Script/RKGameBench", CLASS_None)

// 2,000 on a 50-unit grid: a few within each player's reach.
static void BM_InteractionSensor_4Players2000Spread(benchmark::State& state) { RunSearchBench(state, 50.0f); }
BENCHMARK(BM_InteractionSensor_4Players2000Spread)->Unit(benchmark::kMicrosecond);

// 2,000 on a 6-unit grid: dozens inside each search capsule, every one traced.
static void BM_InteractionSensor_4Players2000Packed(benchmark::State& state) { RunSearchBench(state, 6.0f); }
BENCHMARK(BM_InteractionSensor_4Players2000Packed)->Unit(benchmark::kMicrosecond);
