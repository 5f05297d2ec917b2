// The game's character movement on the sample map as a dedicated server runs it: 255 pawns steered
// by input (AI pawns take no input: AICheapMovementBench times theirs) placed on the navigable
// floor, each walking (back and forth every three seconds) with a speed
// modifier of its own. One iteration is one frame of the 255 movement ticks (the game's steps and
// the platform's walking with its floor sweeps); items per second are pawn movement ticks.
#include "Pawn/QPawn.h"
#include "Core/Math/RandomStream.h"
#include "Engine/World.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "RKGame/SampleMapWalkSpots.h"
#include "TestUtilities/SampleMapWorld.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 NumPawns = 255;
constexpr float Frame = 1.0f / 30.0f;
constexpr int32 FramesPerLeg = 90;

class FSampleMapWalkers
{
public:
    FSampleMapWalkers()
    {
        m_world = m_map.GetWorld();
        if (!m_world) return;
        const TArray<FVector> spots = FindSampleMapWalkSpots(m_world, FVector(2000.0f, 2000.0f, 0.0f), 3000.0f, NumPawns);
        FRandomStream stream(255);
        for (const FVector& spot : spots)
        {
            FActorSpawnParameters params;
            params.bNoFail = true;
            AQPawn* pawn = m_world->SpawnActor<AQPawn>(AQPawn::StaticClass(), spot + FVector(0, 0, 100), FRotator::ZeroRotator, params);
            UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
            if (!movement) continue;
            movement->bRunPhysicsWithNoController = true;
            movement->SetMovementMode(MOVE_Falling);
            movement->AddSpeedModifierInternal(stream.FRandRange(0.5f, 1.0f), QSMD_Forward, 0.0f, "Bench", false);
            m_movements.Add(movement);
            const float yaw = stream.FRandRange(0.0f, 360.0f);
            m_directions.Add(FRotator(0.0f, yaw, 0.0f).Vector());
        }
        // everyone lands on the floor; whole world frames, since the map's geometry enters the
        // physics scene at a frame's physics start
        for (int32 i = 0; i < 60; ++i) m_world->Tick(LEVELTICK_All, Frame);
        m_walkingAtStart = NumWalking();
    }

    // One frame of every pawn's movement.
    void Step()
    {
        const bool turn = (++m_frame % FramesPerLeg) == 0;
        for (int32 i = 0; i < m_movements.Num(); ++i)
        {
            if (turn) m_directions[i] = -m_directions[i];
            UQMovementComp_Character* movement = m_movements[i];
            movement->AddInputVector(m_directions[i]);
            movement->TickComponent(Frame, LEVELTICK_All, &movement->PrimaryComponentTick);
        }
    }
    int32 NumWalking() const
    {
        int32 walking = 0;
        for (const UQMovementComp_Character* movement : m_movements) walking += movement->IsMovingOnGround() ? 1 : 0;
        return walking;
    }
    int32 NumPawnsPlaced() const { return m_movements.Num(); }
    int32 NumWalkingAtStart() const { return m_walkingAtStart; }

private:
    FSampleMapWorld m_map;
    UWorld* m_world = nullptr;
    TArray<UQMovementComp_Character*> m_movements;
    TArray<FVector> m_directions;
    int32 m_frame = 0;
    int32 m_walkingAtStart = 0;
};
}

static void BM_CharacterMovementTick255PawnsOnSampleMap(benchmark::State& state)
{
    FSampleMapWalkers walkers;
    if (walkers.NumPawnsPlaced() != NumPawns)
    {
        state.SkipWithError("the sample map or its pawns could not be set up");
        return;
    }
    if (walkers.NumWalkingAtStart() != NumPawns)
    {
        state.SkipWithError("not every pawn stands on the sample map's floor");
        return;
    }
    for (auto _ : state) walkers.Step();
    state.SetItemsProcessed(state.iterations() * NumPawns);
    state.counters["pawns_walking"] = static_cast<double>(walkers.NumWalking());
}
BENCHMARK(BM_CharacterMovementTick255PawnsOnSampleMap)->Unit(benchmark::kMillisecond);
