// Pawn movement replication on the server: 255 pawns with slot ids, every one moving each frame, and
// 4 clients joined over the loopback transport, each viewing from a plain pawn that holds no id. The
// benchmark times the server's frame (the pawns' tick, their movement gathering, the movement
// replication handler and the net driver's send) and reports the bytes each connection gets per
// frame; the clients apply outside the timing.
// It also reports what a movement record costs: every bit the clients are sent per record they
// receive, against the bits of the record's own fields (its change mask and the parts it names),
// and the net driver's part of the frame (sending actors: replication_ms, replication_share). The
// last argument switches the driver's skipping of unchanged values and actors (1 on, 0 off: every
// value serialized and every part compared per connection each frame), for the ratio in one run.
#include "AI/Pawns/QPawnAI.h"
#include "BenchUtilities/LoopbackBenchSession.h"
#include "RKGame/SavedGamesIsolation.h"
#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "AI/Replication/QPlayerMovementReplicationComponent.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Serialization/NetBitWriter.h"
#include "CoreGame/QGameInfo.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetTestHooks.h"
#include "Net/NetTransportFactory.h"
#include "Net/PendingNetGame.h"
#include "Net/ServerNetworkNotify.h"
#include "Net/Transport/LoopbackNetwork.h"
#include "GameFramework/PlayerController.h"
#include "PlayerController/QPlayerController.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr const char* MapName = "/Game/Maps/PawnMovementBench";

// A pawn moved by the benchmark: its movement component does not tick.
class AQBenchMovingPawn : public AQPawnAI
{
    DECLARE_CLASS(AQBenchMovingPawn, AQPawnAI)

public:
    using Super::Super;
    void BeginPlay() override
    {
        Super::BeginPlay();
        if (GetCharacterMovement()) GetCharacterMovement()->SetComponentTickEnabled(false);
    }
};

// ... whose records reach a player every frame up close and less often farther away.
class AQBenchPacedPawn : public AQBenchMovingPawn
{
    DECLARE_CLASS(AQBenchPacedPawn, AQBenchMovingPawn)

public:
    explicit AQBenchPacedPawn(const FObjectInitializer& init) : Super(init)
    {
        const float distances[] = {0.0f, 600.0f, 1200.0f, 1800.0f};
        const int32 frequencies[] = {0, 10, 4, 2};
        for (int32 i = 0; i < 4; ++i)
        {
            FQActorReplicationLODData entry;
            entry.m_distance = distances[i];
            entry.m_updateFrequency = frequencies[i];
            m_replicationLOD.Add(entry);
        }
    }
};

// Ticks last in the server's frame, after the movement handler filled the players' arrays and before
// the net driver sends them: sums the field bits of the records the players are about to get.
class AQBenchRecordProbe : public AActor
{
    DECLARE_CLASS(AQBenchRecordProbe, AActor)

public:
    explicit AQBenchRecordProbe(const FObjectInitializer& init) : Super(init)
    {
        PrimaryActorTick.bCanEverTick = true;
        PrimaryActorTick.TickGroup = TG_LastDemotable;
    }
    void Tick(float deltaSeconds) override
    {
        Super::Tick(deltaSeconds);
        for (const UQPlayerMovementReplicationComponent* component : m_components)
        {
            if (component) AddFieldBits(*component);
        }
    }
    TArray<UQPlayerMovementReplicationComponent*> m_components;
    int64 m_fieldBits = 0;

private:
    void AddFieldBits(const UQPlayerMovementReplicationComponent& component)
    {
        for (const FQAIReplicationData& item : component.m_movementData.m_items)
        {
            uint8 bits = item.m_flagSerialized & QReplicatedMovementAllBits;
            if (bits == 0) continue;
            m_writer.Reset();
            m_writer.SerializeBits(&bits, QReplicatedMovementMaskBits);
            FQReplicatedMovementData record = item.m_movementData;
            bool bOk = true;
            record.NetSerialize(m_writer, nullptr, bOk, bits);
            m_fieldBits += m_writer.GetNumBits();
        }
    }
    FNetBitWriter m_writer{nullptr, 0, true};
};

class AQBenchMovementGameInfo : public AQGameInfo
{
    DECLARE_CLASS(AQBenchMovementGameInfo, AQGameInfo)

public:
    explicit AQBenchMovementGameInfo(const FObjectInitializer& init) : Super(init) { GameStateClass = AQGameReplicationInfo::StaticClass(); }
};

class FPawnMovementSession : private FSessionSavedGames, public FLoopbackBenchSession
{
public:
    // bPaced: the pawns' records are paced by distance (AQBenchPacedPawn), else sent every frame.
    FPawnMovementSession(int32 numPawns, int32 numClients, bool bPaced = false)
        : FLoopbackBenchSession(MapName, numClients, 5, AQBenchMovementGameInfo::StaticClass())
    {
        UWorld* server = Server();
        // Each player views the pawns from a pawn of its own, in the middle of the crowd. A plain
        // pawn, which holds no slot id: every one of the 255 ids is left to the crowd.
        for (AController* controller : server->GetControllers())
        {
            APlayerController* player = Cast<APlayerController>(controller);
            if (!player) continue;
            FActorSpawnParameters params;
            params.bNoFail = true;
            APawn* view = server->SpawnActor<APawn>(APawn::StaticClass(), FVector(1600.0f, 1600.0f, 100.0f), FRotator::ZeroRotator, params);
            player->Possess(view);
        }
        UClass* pawnClass = bPaced ? AQBenchPacedPawn::StaticClass() : AQBenchMovingPawn::StaticClass();
        AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(server->GetGameState());
        for (int32 i = 0; i < numPawns && gameState && gameState->GetSpawnReplicationIds().NumFree() > 0; ++i)
        {
            const FVector location(static_cast<float>(i % 16) * 200.0f + 100.0f, static_cast<float>(i / 16) * 200.0f + 100.0f, 100.0f);
            FActorSpawnParameters params;
            params.bNoFail = true;
            AQBenchMovingPawn* pawn = server->SpawnActor<AQBenchMovingPawn>(pawnClass, location, FRotator::ZeroRotator, params);
            pawn->SetReplicates(true);
            pawn->SetReplicationID(gameState->AcquireSpawnReplicationId());
            // a pawn sends no movement before its spawn steps end
            pawn->m_spawningState = QE_DecidedSpawningState::Runtime;
            pawn->SetIsActive();
            m_pawns.Add(pawn);
        }
        // until every client has every pawn (the first channels wait for the send budget)
        for (int32 frame = 0; frame < MaxWarmUpFrames && !EveryClientHasEveryPawn(); ++frame) Tick();
        for (int32 frame = 0; frame < 5; ++frame) Tick();
        m_probe = server->SpawnActor<AQBenchRecordProbe>();
        for (AController* controller : server->GetControllers())
        {
            AQPlayerController* player = Cast<AQPlayerController>(controller);
            if (m_probe && player && player->m_movementReplicationComponent) m_probe->m_components.Add(player->m_movementReplicationComponent);
        }
    }
    bool EveryClientHasEveryPawn() const
    {
        for (UWorld* world : ClientWorlds())
        {
            TArray<AQBenchMovingPawn*> pawns;
            world->GetActorsOfClass(pawns);
            if (pawns.Num() < m_pawns.Num()) return false;
        }
        return true;
    }
    int64 FieldBitsToClients() const { return m_probe ? m_probe->m_fieldBits : 0; }
    // Every pawn walks a little and turns a little.
    void MovePawns(int32 frame)
    {
        for (AQBenchMovingPawn* pawn : m_pawns)
        {
            pawn->SetActorLocationAndRotation(pawn->GetActorLocation() + FVector((frame & 1) ? 3.0f : -3.0f, 1.0f, 0.0f),
                                              FRotator(0.0f, static_cast<float>(frame % 360), 0.0f));
        }
    }
    int32 NumPawns() const { return m_pawns.Num(); }
    // How many movement records the first client (or every client) has received in all.
    int32 ReceivedOnFirstClient() const { return ClientWorlds().IsEmpty() ? 0 : ReceivedOn(ClientWorlds()[0]); }
    int64 ReceivedOnClients() const
    {
        int64 received = 0;
        for (UWorld* world : ClientWorlds()) received += ReceivedOn(world);
        return received;
    }
    static int32 ReceivedOn(const UWorld* world)
    {
        int32 received = 0;
        for (int32 id = 0; id < Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT; ++id) received += UQAIMovementReplicationHandler::GetReceivedCount(world, static_cast<uint8>(id));
        return received;
    }

private:
    static constexpr int32 MaxWarmUpFrames = 600;
    TArray<AQBenchMovingPawn*> m_pawns;
    AQBenchRecordProbe* m_probe = nullptr;
};
}

IMPLEMENT_CLASS(AQBenchMovingPawn, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQBenchPacedPawn, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQBenchRecordProbe, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQBenchMovementGameInfo, "/Script/RKGameBench", CLASS_None)

// The server's frame with 255 moving pawns and 4 connections.
static void BM_PawnTickAndMovementGathering(benchmark::State& state)
{
    FPawnMovementSession session(static_cast<int32>(state.range(0)), static_cast<int32>(state.range(1)));
    session.Driver()->bSkipUnchangedObjects = state.range(2) != 0;
    const double replicationBefore = session.Driver()->ReplicationSeconds;
    double serverSeconds = 0.0;
    const uint64 bytesBefore = session.BytesToClients();
    const int64 fieldBitsBefore = session.FieldBitsToClients();
    const int32 receivedBefore = session.ReceivedOnFirstClient();
    const int64 allReceivedBefore = session.ReceivedOnClients();
    int32 frame = 0;
    int64 frames = 0;
    for (auto _ : state)
    {
        session.MovePawns(frame++);
        const double start = FPlatformTime::Seconds();
        session.TickServer();
        serverSeconds += FPlatformTime::Seconds() - start;
        state.PauseTiming();
        session.TickClients();
        state.ResumeTiming();
        ++frames;
    }
    const double bytes = static_cast<double>(session.BytesToClients() - bytesBefore);
    // records come at least twice a second: two seconds of frames without one is a broken bench
    if (frames >= 60 && session.ReceivedOnClients() == allReceivedBefore) state.SkipWithError("no movement record reached a client");
    const int32 connections = session.NumConnections();
    state.counters["pawns"] = session.NumPawns();
    state.counters["connections"] = connections;
    state.counters["bytes_per_connection_frame"] = frames > 0 && connections > 0 ? bytes / (static_cast<double>(frames) * connections) : 0.0;
    state.counters["records_per_frame_first_client"] =
        frames > 0 ? static_cast<double>(session.ReceivedOnFirstClient() - receivedBefore) / static_cast<double>(frames) : 0.0;
    const double records = static_cast<double>(session.ReceivedOnClients() - allReceivedBefore);
    state.counters["wire_bits_per_record"] = records > 0 ? bytes * 8.0 / records : 0.0;
    const double fieldBits = static_cast<double>(session.FieldBitsToClients() - fieldBitsBefore);
    state.counters["field_bits_per_record"] = records > 0 ? fieldBits / records : 0.0;
    // what the wire costs per record over the record's own bits (the goal is 1.3 at most)
    state.counters["wire_to_field_ratio"] = fieldBits > 0.0 ? bytes * 8.0 / fieldBits : 0.0;
    const double replication = session.Driver()->ReplicationSeconds - replicationBefore;
    state.counters["replication_ms"] = frames > 0 ? replication * 1000.0 / static_cast<double>(frames) : 0.0;
    state.counters["replication_share"] = serverSeconds > 0.0 ? replication / serverSeconds : 0.0;
}
BENCHMARK(BM_PawnTickAndMovementGathering)->ArgNames({"pawns", "clients", "skip_unchanged"})->Args({255, 4, 1})->Args({255, 4, 0})->Unit(benchmark::kMicrosecond);

// What a movement record costs on the wire when the pawns are paced by distance: 255 moving pawns
// with slot ids around 4 players, each record sent every frame to a player close by and 10, 4 or 2
// times a second farther away, so a frame carries a scattered part of the ids. Reports every byte
// the clients are sent (records, their framing, packets and the pawns' own channels) per record
// received, against the record's own bits; the goal is at most 1.3 times.
static void BM_MovementRecordWireCost(benchmark::State& state)
{
    FPawnMovementSession session(static_cast<int32>(state.range(0)), static_cast<int32>(state.range(1)), true);
    const uint64 bytesBefore = session.BytesToClients();
    const int64 fieldBitsBefore = session.FieldBitsToClients();
    const int64 receivedBefore = session.ReceivedOnClients();
    int32 frame = 0;
    int64 frames = 0;
    for (auto _ : state)
    {
        session.MovePawns(frame++);
        session.TickServer();
        state.PauseTiming();
        session.TickClients();
        state.ResumeTiming();
        ++frames;
    }
    const double bytes = static_cast<double>(session.BytesToClients() - bytesBefore);
    const double records = static_cast<double>(session.ReceivedOnClients() - receivedBefore);
    const double fieldBits = static_cast<double>(session.FieldBitsToClients() - fieldBitsBefore);
    if (frames >= 60 && records <= 0.0) state.SkipWithError("no movement record reached a client");
    state.counters["pawns"] = session.NumPawns();
    state.counters["connections"] = session.NumConnections();
    state.counters["records_per_connection_frame"] =
        frames > 0 && session.NumConnections() > 0 ? records / (static_cast<double>(frames) * session.NumConnections()) : 0.0;
    state.counters["wire_bits_per_record"] = records > 0 ? bytes * 8.0 / records : 0.0;
    state.counters["field_bits_per_record"] = records > 0 ? fieldBits / records : 0.0;
    state.counters["wire_to_field_ratio"] = fieldBits > 0.0 ? bytes * 8.0 / fieldBits : 0.0;
}
BENCHMARK(BM_MovementRecordWireCost)->ArgNames({"pawns", "clients"})->Args({255, 4})->Unit(benchmark::kMicrosecond);
