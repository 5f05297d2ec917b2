// Trait replication on the server: 250 pawns, each running the sample world's gesture trait over and
// over (a start, two phase changes as runtime records and the server's finish every 3 s, staggered so
// that the pawns do not change in step), with clients joined over the loopback transport. The
// benchmark times the server's frame (the pawns' and traits' tick, the restarts, the net driver's
// send) and reports the bytes each client gets per second and the trait calls the server makes; the
// clients apply outside the timing. The second argument switches the traits off (0: the same pawns
// idle), for the part of the bytes that is the traits'.
#include "BenchUtilities/BenchFrames.h"
#include "BenchUtilities/LoopbackBenchSession.h"
#include "RKGame/SavedGamesIsolation.h"
#include "Core/Platform/PlatformTime.h"
#include "CoreGame/QGameInfo.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Pawn/QPawn.h"
#include "Traits/BP_SamplePointAt.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr const char* TraitMapName = "/Game/Maps/TraitReplicationBench";
// frames over which the first starts are spread (one gesture lasts 90 frames)
constexpr int32 TraitStaggerFrames = 90;

// A pawn that carries the gesture and stands still: its movement does not tick.
class AQBenchGesturePawn : public AQPawn
{
    DECLARE_CLASS(AQBenchGesturePawn, AQPawn)

public:
    explicit AQBenchGesturePawn(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UBP_SamplePointAt::StaticClass()}; }
    void BeginPlay() override
    {
        Super::BeginPlay();
        if (GetCharacterMovement()) GetCharacterMovement()->SetComponentTickEnabled(false);
    }
};

class AQBenchTraitGameInfo : public AQGameInfo
{
    DECLARE_CLASS(AQBenchTraitGameInfo, AQGameInfo)

public:
    explicit AQBenchTraitGameInfo(const FObjectInitializer& init) : Super(init) { GameStateClass = AQGameReplicationInfo::StaticClass(); }
};

class FTraitReplicationSession : private FSessionSavedGames, public FLoopbackBenchSession
{
public:
    FTraitReplicationSession(int32 numPawns, int32 numClients) : FLoopbackBenchSession(TraitMapName, numClients, 9, AQBenchTraitGameInfo::StaticClass())
    {
        UWorld* server = Server();
        FActorSpawnParameters params;
        params.bNoFail = true;
        // each player views the middle of the crowd, so that every pawn is relevant to it
        for (AController* controller : server->GetControllers())
        {
            APlayerController* player = Cast<APlayerController>(controller);
            if (!player) continue;
            APawn* view = server->SpawnActor<AQBenchGesturePawn>(AQBenchGesturePawn::StaticClass(), FVector(1600.0f, 1600.0f, 100.0f), FRotator::ZeroRotator, params);
            player->Possess(view);
        }
        // the pawns' movement goes through the game's movement slots, as the AI's does
        AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(server->GetGameState());
        for (int32 i = 0; i < numPawns && gameState && gameState->GetSpawnReplicationIds().NumFree() > 0; ++i)
        {
            const FVector location(static_cast<float>(i % 16) * 200.0f + 100.0f, static_cast<float>(i / 16) * 200.0f + 100.0f, 100.0f);
            AQBenchGesturePawn* pawn = server->SpawnActor<AQBenchGesturePawn>(AQBenchGesturePawn::StaticClass(), location, FRotator::ZeroRotator, params);
            pawn->SetReplicates(true);
            pawn->SetReplicationID(gameState->AcquireSpawnReplicationId());
            m_pawns.Add(pawn);
        }
        for (int32 frame = 0; frame < MaxWarmUpFrames && !EveryClientHasEveryPawn(); ++frame) Tick();
        for (int32 frame = 0; frame < 5; ++frame) Tick();
    }
    bool EveryClientHasEveryPawn() const
    {
        for (UWorld* world : ClientWorlds())
        {
            TArray<AQBenchGesturePawn*> pawns;
            world->GetActorsOfClass(pawns);
            if (pawns.Num() < m_pawns.Num() + NumConnections()) return false;
        }
        return true;
    }
    // Starts the gestures that are due: during the first TraitStaggerFrames a share of the pawns,
    // later every pawn whose gesture ended. Each points at its neighbour.
    void StartDueTraits(int32 frame)
    {
        for (int32 i = 0; i < m_pawns.Num(); ++i)
        {
            if (frame < TraitStaggerFrames && i % TraitStaggerFrames != frame) continue;
            UBP_SamplePointAt* trait = Cast<UBP_SamplePointAt>(m_pawns[i]->GetTraitByName(FName("BP_SamplePointAt")));
            if (!trait || trait->IsTraitRunning()) continue;
            if (trait->StartPointAt(m_pawns[(i + 1) % m_pawns.Num()])) ++m_starts;
        }
    }
    int32 NumPawns() const { return m_pawns.Num(); }
    int32 RunningOnFirstClient() const
    {
        if (ClientWorlds().IsEmpty()) return 0;
        TArray<AQBenchGesturePawn*> pawns;
        ClientWorlds()[0]->GetActorsOfClass(pawns);
        int32 running = 0;
        for (const AQBenchGesturePawn* pawn : pawns) running += pawn->IsTraitRunningOnPawn(FName("BP_SamplePointAt")) ? 1 : 0;
        return running;
    }
    int64 m_starts = 0;

private:
    static constexpr int32 MaxWarmUpFrames = 600;
    TArray<AQBenchGesturePawn*> m_pawns;
};
}

IMPLEMENT_CLASS(AQBenchGesturePawn, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQBenchTraitGameInfo, "/Script/RKGameBench", CLASS_None)

static void BM_TraitReplicationServerFrame(benchmark::State& state)
{
    FTraitReplicationSession session(static_cast<int32>(state.range(0)), static_cast<int32>(state.range(1)));
    const bool traitsOn = state.range(2) != 0;
    const uint64 bytesBefore = session.BytesToClients();
    double serverSeconds = 0.0;
    int32 frame = 0;
    int64 frames = 0;
    int32 runningSamples = 0;
    int64 runningSum = 0;
    for (auto _ : state)
    {
        const double start = FPlatformTime::Seconds();
        if (traitsOn) session.StartDueTraits(frame);
        session.TickServer();
        serverSeconds += FPlatformTime::Seconds() - start;
        state.PauseTiming();
        session.TickClients();
        if (frame % 30 == 29)
        {
            runningSum += session.RunningOnFirstClient();
            ++runningSamples;
        }
        state.ResumeTiming();
        ++frame;
        ++frames;
    }
    const double seconds = static_cast<double>(frames) * FLoopbackBenchSession::FrameSeconds;
    const double bytes = static_cast<double>(session.BytesToClients() - bytesBefore);
    const int32 connections = session.NumConnections();
    state.counters["pawns"] = session.NumPawns();
    state.counters["connections"] = connections;
    state.counters["server_ms_per_frame"] = frames > 0 ? serverSeconds * 1000.0 / static_cast<double>(frames) : 0.0;
    state.counters["bytes_per_second_per_client"] = seconds > 0.0 && connections > 0 ? bytes / (seconds * connections) : 0.0;
    state.counters["starts_per_second"] = seconds > 0.0 ? static_cast<double>(session.m_starts) / seconds : 0.0;
    state.counters["running_on_first_client"] = runningSamples > 0 ? static_cast<double>(runningSum) / runningSamples : 0.0;
}
BENCHMARK(BM_TraitReplicationServerFrame)
    ->ArgNames({"pawns", "clients", "traits"})
    ->Args({250, 1, 1})
    ->Args({250, 2, 1})
    ->Args({250, 1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(3.0));
