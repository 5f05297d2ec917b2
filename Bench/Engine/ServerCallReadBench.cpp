// What reading a client's call costs the server when the call is full of object references it does
// not know: range(0) such references, read through the client connection's package map as a call's
// parameters are, again and again. The cost per reference must not grow with how many came before.
#include "BenchUtilities/LoopbackBenchSession.h"
#include "Core/Serialization/NetBitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Net/PackageMapClient.h"

#include <benchmark/benchmark.h>

static void BM_ServerReadsUnknownReferences(benchmark::State& state)
{
    FLoopbackBenchSession session("/Game/Maps/BenchCalls", 1, 5);
    UNetDriver* driver = session.Server()->GetNetDriver();
    if (!driver || driver->ClientConnections.IsEmpty())
    {
        state.SkipWithError("the client did not join");
        return;
    }
    UNetConnection* connection = driver->ClientConnections[0];
    const int32 count = static_cast<int32>(state.range(0));
    FNetBitWriter call(nullptr, 0, true);
    for (int32 i = 0; i < count; ++i)
    {
        FNetworkGUID guid = FNetworkGUID::MakeDynamic(1000000 + static_cast<uint32>(i));
        call << guid;
        uint8 bHasExport = 0;
        call.SerializeBits(&bHasExport, 1);
    }
    for (auto _ : state)
    {
        FNetBitReader reader(connection->PackageMap, call.GetData(), call.GetNumBits());
        UObject* object = nullptr;
        for (int32 i = 0; i < count; ++i) reader << object;
        benchmark::DoNotOptimize(object);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ids_kept"] = connection->PackageMap->GetTrackedUnmapped().Num();
}
BENCHMARK(BM_ServerReadsUnknownReferences)->Arg(1000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMicrosecond);
