// The cost of a telemetry event on the game thread: the largest player request built, sampled and
// handed to a library that only counts it, and the codec's encode and decode of such a request.
#include "AnalyticsGDS.h"
#include "Core/Misc/CommandLine.h"
#include "GDSValue.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// At namespace scope because the ProcessRequest lambda captures nothing: this is how it hands its
// count and its last encoded bytes to the benchmarks.
int64 GBenchRequests = 0;
std::vector<uint8_t> GBenchLastRequest;

FGDSClientApi CountingApi()
{
    FGDSClientApi api;
    api.InitAdv = [](const char*, const char*, const char*, const char*, int) { return 0; };
    api.DoFrame = [] {};
    api.Cleanup = [] {};
    api.GetChance = [](uint32_t) { return 0; };
    // The session id and the tick time are constants, so they add no difference between one
    // request and the next.
    api.GetSessionId = []() -> int64_t { return 77; };
    api.GetTickTime = []() -> int32_t { return 1000; };
    api.ProcessRequest = [](GDS_value* values, int count, GDS_completion_fn, intptr_t, intptr_t, intptr_t) {
        ++GBenchRequests;
        // The size is asked for first, since the buffer must be large enough before the encoder
        // writes into it. A count of zero or less leaves the buffer empty and skips encoding.
        // Requests of equal size reuse the buffer's capacity, so only the first one pays for an
        // allocation. This encoding runs inside the timed call of BM_PlayerSnapshotEvent.
        const int bytes = GDS_value_encoded_byte_count(values, count);
        GBenchLastRequest.resize(bytes > 0 ? bytes : 0);
        if (bytes > 0) GDS_value_encode_values(values, count, GBenchLastRequest.data());
        return 0;
    };
    return api;
}

FQAnalyticsPlayerInfo BenchFullPlayer()
{
    FQAnalyticsPlayerInfo player;
    // Each list gets 64 entries, its numbers in a thousand of their own: 1000 to 1063 for the
    // first, 2000 to 2063 for the second.
    for (int32 i = 0; i < 64; ++i)
    {
        player.m_inventory.m_moddedWeapons.Add({static_cast<uint32>(1000 + i), i, 3, {}});
        player.m_inventory.m_stackableWeapons.Add({static_cast<uint32>(2000 + i), i});
        player.m_inventory.m_ammo.Add({static_cast<uint32>(3000 + i), 120});
        player.m_inventory.m_recipeCrcs.Add(4000 + i);
        player.m_inventory.m_craftingItems.Add({static_cast<uint32>(5000 + i), 9});
        player.m_inventory.m_consumables.Add({static_cast<uint32>(6000 + i), 2});
        player.m_activeQuestCrcs.Add(7000 + i);
        player.m_learnedSkillCrcs.Add(8000 + i);
    }
    player.m_position.m_location = FVector(1234.5f, -678.25f, 90.0f);
    return player;
}

// The module with telemetry on, its calls going to the counting stand-in.
FAnalyticsGDS& BenchModule()
{
    // Static because the module is given its address and calls through it after this function has
    // returned.
    static const FGDSClientApi api = CountingApi();
    FCommandLine::Set("-QAnalytics");
    FAnalyticsGDS& module = FAnalyticsGDS::Get();
    module.StartupModule();
    module.SetClientApiForTests(&api);
    return module;
}

void BM_PlayerSnapshotEvent(benchmark::State& state)
{
    FAnalyticsGDS& module = BenchModule();
    const FQAnalyticsPlayerInfo player = BenchFullPlayer();
    // The library may call this function several times with different iteration counts, so the
    // counter starts again for each run.
    GBenchRequests = 0;
    for (auto _ : state) module.RecordPlayerSnapshot(42, player);
    module.SetClientApiForTests(nullptr);
    state.counters["requests"] = static_cast<double>(GBenchRequests);
    if (GBenchRequests == 0) state.SkipWithError("no request reached the library");
}
BENCHMARK(BM_PlayerSnapshotEvent);

void BM_DecodePlayerSnapshot(benchmark::State& state)
{
    FAnalyticsGDS& module = BenchModule();
    module.RecordPlayerSnapshot(42, BenchFullPlayer());
    module.SetClientApiForTests(nullptr);
    const std::vector<uint8_t> bytes = GBenchLastRequest;
    std::vector<GDS_value> values(400);
    int64 decoded = 0;
    for (auto _ : state)
    {
        // Decoding moves the cursor forward, so each iteration starts again at the first byte; the
        // distance moved is the number of bytes consumed.
        const uint8_t* cursor = bytes.data();
        GDS_value_decode_values(&cursor, static_cast<int>(bytes.size()), values.data(), static_cast<int>(values.size()));
        decoded += cursor - bytes.data();
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    if (decoded == 0) state.SkipWithError("nothing decoded");
}
BENCHMARK(BM_DecodePlayerSnapshot);
}  // namespace
