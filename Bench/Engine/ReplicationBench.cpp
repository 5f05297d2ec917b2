// Replication cost: a server world with 250 replicated actors and 4 clients joined over the
// loopback transport in this process. Each frame a share of the actors (range 2, in percent) changes
// one property and a tenth of them move; the benchmark times the server's frame, reports the net
// driver's part of it (replication_ms) and the bytes each connection gets per frame. The last
// argument switches the driver's skipping of unchanged values and actors (0: every value serialized
// and every part compared per connection each frame). A second one measures fast-array delta bytes
// per changed item in a 100-item array.
#include "BenchUtilities/LoopbackBenchSession.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Engine/SceneComponent.h"
#include "Engine/World.h"
#include "Net/FastArraySerializer.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetTestHooks.h"
#include "Net/NetTransportFactory.h"
#include "Net/PendingNetGame.h"
#include "Net/ServerNetworkNotify.h"
#include "Net/Transport/LoopbackNetwork.h"
#include "Net/UnrealNetwork.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
class ABenchRepActor : public AActor
{
    DECLARE_CLASS(ABenchRepActor, AActor)

public:
    explicit ABenchRepActor(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        bReplicates = true;
        bReplicateMovement = true;
    }
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_health", &ABenchRepActor::m_health);
        c.Property("m_ammo", &ABenchRepActor::m_ammo);
        c.Property("m_speed", &ABenchRepActor::m_speed);
        c.Property("m_name", &ABenchRepActor::m_name);
        c.Property("m_flag", &ABenchRepActor::m_flag);
    }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        DOREPLIFETIME(ABenchRepActor, m_health);
        DOREPLIFETIME(ABenchRepActor, m_ammo);
        DOREPLIFETIME(ABenchRepActor, m_speed);
        DOREPLIFETIME_CONDITION(ABenchRepActor, m_name, COND_InitialOnly);
        DOREPLIFETIME(ABenchRepActor, m_flag);
    }
    int32 m_health = 100;
    int32 m_ammo = 30;
    float m_speed = 0.0f;
    FString m_name = "bench actor";
    bool m_flag = false;
};

struct FBenchItem : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FBenchItem, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_id", &FBenchItem::m_id);
        c.Property("m_count", &FBenchItem::m_count);
        c.Property("m_durability", &FBenchItem::m_durability);
    }
    int32 m_id = 0;
    int32 m_count = 0;
    float m_durability = 1.0f;
};

struct FBenchArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FBenchArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_items", &FBenchArray::m_items); }
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FBenchItem>(m_items, parms, *this); }
    TArray<FBenchItem> m_items;
};

// The loopback session with the benchmark's replicated actors.
class FBenchSession : public FLoopbackBenchSession
{
public:
    FBenchSession(int32 numActors, int32 numClients) : FLoopbackBenchSession("/Game/Maps/Bench", numClients, 3)
    {
        for (int32 i = 0; i < numActors; ++i)
        {
            const FVector location(static_cast<float>(i % 50) * 100.0f, static_cast<float>(i / 50) * 100.0f, 0.0f);
            ABenchRepActor* actor = Server()->SpawnActor<ABenchRepActor>(ABenchRepActor::StaticClass(), location, FRotator::ZeroRotator);
            m_actors.Add(actor);
        }
        // until every client has every actor (the first channels wait for the send budget)
        for (int32 frame = 0; frame < MaxWarmUpFrames && !EveryClientHasEveryActor(); ++frame) Tick();
        Tick();
    }
    bool EveryClientHasEveryActor() const
    {
        for (UWorld* world : ClientWorlds())
        {
            TArray<ABenchRepActor*> actors;
            world->GetActorsOfClass(actors);
            if (actors.Num() < m_actors.Num()) return false;
        }
        return true;
    }
    void ChangeActors(int32 frame, int32 changingPercent)
    {
        for (int32 i = 0; i < m_actors.Num(); ++i)
        {
            ABenchRepActor* actor = m_actors[i];
            if ((i * 37 + frame) % 100 < changingPercent) actor->m_health = (actor->m_health + 1) % 1000;
            if ((i + frame) % 10 == 0) actor->AddActorWorldOffset(FVector(1.0f, 0.0f, 0.0f));
        }
    }

private:
    static constexpr int32 MaxWarmUpFrames = 600;
    TArray<ABenchRepActor*> m_actors;
};
}

IMPLEMENT_CLASS(ABenchRepActor, "/Script/EngineBench", CLASS_None)
IMPLEMENT_STRUCT(FBenchItem, "/Script/EngineBench")
IMPLEMENT_STRUCT(FBenchArray, "/Script/EngineBench")

// The server's frame with 250 changing actors and 4 connections (the clients apply outside the timing).
static void BM_ReplicateActorsToConnections(benchmark::State& state)
{
    FBenchSession session(static_cast<int32>(state.range(0)), static_cast<int32>(state.range(1)));
    session.Driver()->bSkipUnchangedObjects = state.range(3) != 0;
    const double replicationBefore = session.Driver()->ReplicationSeconds;
    const int32 changingPercent = static_cast<int32>(state.range(2));
    const uint64 bytesBefore = session.BytesToClients();
    int32 frame = 0;
    int64 frames = 0;
    for (auto _ : state)
    {
        session.ChangeActors(frame++, changingPercent);
        session.TickServer();
        state.PauseTiming();
        session.TickClients();
        state.ResumeTiming();
        ++frames;
    }
    const double bytes = static_cast<double>(session.BytesToClients() - bytesBefore);
    state.counters["connections"] = session.NumConnections();
    state.counters["bytes_per_connection_frame"] = frames > 0 && session.NumConnections() > 0 ? bytes / (static_cast<double>(frames) * session.NumConnections()) : 0.0;
    const double replication = session.Driver()->ReplicationSeconds - replicationBefore;
    state.counters["replication_ms"] = frames > 0 ? replication * 1000.0 / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_ReplicateActorsToConnections)
    ->ArgNames({"actors", "clients", "changing_percent", "skip_unchanged"})
    ->ArgsProduct({{250}, {4}, {100, 10}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

// Delta bytes of a 100-item fast array when range(0) items changed since the connection's state.
static void BM_FastArrayDeltaBytesPerChangedItem(benchmark::State& state)
{
    FBenchArray array;
    for (int32 i = 0; i < 100; ++i)
    {
        FBenchItem& item = array.m_items.Emplace_GetRef();
        item.m_id = i;
        item.m_count = i * 2;
        array.MarkItemDirty(item);
    }
    FFastArrayDeltaState baseline;
    {
        FNetBitWriter writer(nullptr, 0, true);
        FNetDeltaSerializeInfo parms;
        parms.Writer = &writer;
        parms.NewState = &baseline;
        array.NetDeltaSerialize(parms);
    }
    const int32 changed = static_cast<int32>(state.range(0));
    int64 bytes = 0;
    int64 runs = 0;
    FNetBitWriter writer(nullptr, 0, true);
    for (auto _ : state)
    {
        for (int32 i = 0; i < changed; ++i)
        {
            FBenchItem& item = array.m_items[(i * 7) % 100];
            item.m_count++;
            array.MarkItemDirty(item);
        }
        writer.Reset();
        FFastArrayDeltaState next;
        FNetDeltaSerializeInfo parms;
        parms.Writer = &writer;
        parms.OldState = &baseline;
        parms.NewState = &next;
        array.NetDeltaSerialize(parms);
        bytes += writer.GetNumBytes();
        ++runs;
        baseline = std::move(next);
    }
    state.counters["bytes"] = runs ? static_cast<double>(bytes) / runs : 0.0;
    state.counters["bytes_per_changed_item"] = runs && changed ? static_cast<double>(bytes) / (runs * changed) : 0.0;
}
BENCHMARK(BM_FastArrayDeltaBytesPerChangedItem)->Arg(1)->Arg(10)->Arg(100);

// One item of range(0) changes each frame and goes to range(1) connections: the replication layer's
// pass over the array, then each connection's delta against what it was sent last.
static void BM_FastArrayChangeToConnections(benchmark::State& state)
{
    const int32 numItems = static_cast<int32>(state.range(0));
    const int32 numConnections = static_cast<int32>(state.range(1));
    FBenchArray array;
    for (int32 i = 0; i < numItems; ++i)
    {
        FBenchItem& item = array.m_items.Emplace_GetRef();
        item.m_id = i;
        array.MarkItemDirty(item);
    }
    TArray<FFastArrayDeltaState> sent;
    sent.SetNum(numConnections);
    FNetBitWriter writer(nullptr, 0, true);
    const auto writeAll = [&](bool bFirst) {
        FNetDeltaSerializeInfo identities;
        array.NetDeltaSerialize(identities);
        for (FFastArrayDeltaState& connection : sent)
        {
            writer.Reset();
            FFastArrayDeltaState next;
            FNetDeltaSerializeInfo parms;
            parms.Writer = &writer;
            parms.OldState = bFirst ? nullptr : &connection;
            parms.NewState = &next;
            array.NetDeltaSerialize(parms);
            connection = std::move(next);
        }
    };
    writeAll(true);
    int32 next = 0;
    for (auto _ : state)
    {
        FBenchItem& item = array.m_items[next];
        next = (next + 7) % numItems;
        item.m_count++;
        array.MarkItemDirty(item);
        writeAll(false);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FastArrayChangeToConnections)->ArgNames({"items", "connections"})->ArgsProduct({{1000, 10000}, {1, 4, 16}})->Unit(benchmark::kMicrosecond);
