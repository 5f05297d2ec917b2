// The server's frame on the sample map with 250 AI pawns walking, each under an AI controller with a
// path finder, asking its movement for a velocity of its own (back and forth every three seconds)
// the way path following does: once on the cheap movement along the navigation mesh (no capsule
// sweeps; pawn-to-pawn and blocking-box tests from the game state's indices), once on the full
// character movement (swept walking with its floor searches), in the same program on the same
// spots. One iteration is one whole world frame; items per second are pawn movement ticks.
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "Core/Math/RandomStream.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "RKGame/SampleMapWalkSpots.h"
#include "TestUtilities/ProjectConfigScope.h"
#include "TestUtilities/SampleMapWorld.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 NumAIPawns = 250;
constexpr float AIFrameTime = 1.0f / 30.0f;
constexpr int32 AIFramesPerLeg = 90;

class FSampleMapAICrowd
{
public:
    explicit FSampleMapAICrowd(bool cheap)
    {
        m_world = m_map.GetWorld();
        if (!m_world) return;
        AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(m_world->GetGameState());
        const TArray<FVector> spots = FindSampleMapWalkSpots(m_world, FVector(2000.0f, 2000.0f, 0.0f), 3000.0f, NumAIPawns);
        FRandomStream stream(250);
        FActorSpawnParameters params;
        params.bNoFail = true;
        for (const FVector& spot : spots)
        {
            AQPawnAI* pawn = m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), spot + FVector(0, 0, 100), FRotator::ZeroRotator, params);
            AQAIController* controller = m_world->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
            if (!pawn || !controller) continue;
            NewObject<UQAIPathFinderComponent>(controller, UQAIPathFinderComponent::StaticClass(), FName("PathFinder"))->RegisterComponent();
            controller->Possess(pawn);
            // the spawning's activation puts an AI pawn into the game state's pawn index
            if (gameState) gameState->RegisterPawn(pawn);
            pawn->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
            m_pawns.Add(pawn);
            m_velocities.Add(FRotator(0.0f, stream.FRandRange(0.0f, 360.0f), 0.0f).Vector() * stream.FRandRange(150.0f, 400.0f));
        }
        // everyone lands on the floor with the full movement first
        for (int32 i = 0; i < 60; ++i) m_world->Tick(LEVELTICK_All, AIFrameTime);
        m_walkingAtStart = NumWalking();
        for (AQPawnAI* pawn : m_pawns) pawn->SetUseCheapMovement(cheap);
        m_cheapAtStart = NumCheap();
    }

    // One server frame, every pawn's movement in it.
    void Step()
    {
        const bool turn = (++m_frame % AIFramesPerLeg) == 0;
        for (int32 i = 0; i < m_pawns.Num(); ++i)
        {
            if (turn) m_velocities[i] = -m_velocities[i];
            m_pawns[i]->GetCharacterMovement()->RequestDirectMove(m_velocities[i], false);
        }
        m_world->Tick(LEVELTICK_All, AIFrameTime);
    }
    int32 NumWalking() const
    {
        int32 walking = 0;
        for (const AQPawnAI* pawn : m_pawns) walking += pawn->GetCharacterMovement()->IsMovingOnGround() ? 1 : 0;
        return walking;
    }
    int32 NumCheap() const
    {
        int32 cheap = 0;
        for (const AQPawnAI* pawn : m_pawns) cheap += pawn->IsUsingCheapMovement() ? 1 : 0;
        return cheap;
    }
    // Mean horizontal speed of the pawns in the last frame.
    double MeanSpeed() const
    {
        double sum = 0.0;
        for (const AQPawnAI* pawn : m_pawns) sum += pawn->GetCharacterMovement()->Velocity.Size2D();
        return m_pawns.Num() > 0 ? sum / m_pawns.Num() : 0.0;
    }
    int32 NumPawnsPlaced() const { return m_pawns.Num(); }
    int32 NumWalkingAtStart() const { return m_walkingAtStart; }
    int32 NumCheapAtStart() const { return m_cheapAtStart; }

private:
    FProjectConfigScope m_config;  // the server's configuration names the game's navigation mesh
    FSampleMapWorld m_map;
    UWorld* m_world = nullptr;
    TArray<AQPawnAI*> m_pawns;
    TArray<FVector> m_velocities;
    int32 m_frame = 0;
    int32 m_walkingAtStart = 0;
    int32 m_cheapAtStart = 0;
};

void RunAICrowd(benchmark::State& state, bool cheap)
{
    FSampleMapAICrowd crowd(cheap);
    if (crowd.NumPawnsPlaced() != NumAIPawns)
    {
        state.SkipWithError("the sample map or its pawns could not be set up");
        return;
    }
    if (crowd.NumWalkingAtStart() != NumAIPawns)
    {
        state.SkipWithError("not every pawn stands on the sample map's floor");
        return;
    }
    if (crowd.NumCheapAtStart() != (cheap ? NumAIPawns : 0))
    {
        state.SkipWithError("the pawns do not move the way the case asks");
        return;
    }
    for (auto _ : state) crowd.Step();
    state.SetItemsProcessed(state.iterations() * NumAIPawns);
    state.counters["pawns_walking"] = static_cast<double>(crowd.NumWalking());
    state.counters["pawns_cheap"] = static_cast<double>(crowd.NumCheap());
    state.counters["mean_speed"] = crowd.MeanSpeed();
}
}

static void BM_AIMovement250PawnsCheapOnSampleMapNavMesh(benchmark::State& state) { RunAICrowd(state, true); }
static void BM_AIMovement250PawnsFullOnSampleMap(benchmark::State& state) { RunAICrowd(state, false); }
BENCHMARK(BM_AIMovement250PawnsCheapOnSampleMapNavMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AIMovement250PawnsFullOnSampleMap)->Unit(benchmark::kMillisecond);
