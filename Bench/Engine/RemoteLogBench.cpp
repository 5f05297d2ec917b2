// The remote log output's cost per line: a distinct warning (render, compress, send one datagram to
// 127.0.0.1:12201) and a repeated one (one comparison, held back).
#include "Core/Config/ConfigCacheIni.h"
#include "Engine/QOutputDeviceUdpGelf.h"
#include "TestUtilities/EngineConfigScope.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Writes the server address into the scoped config. Both benchmarks call it before constructing
// their device, and the file name here has to match the one they give their FEngineConfigScope.
void RemoteLogBenchEnable(FEngineConfigScope& config)
{
    config.Config().SetString("Engine.QLogServer", "LogServerAddress", "127.0.0.1", "RemoteLogBenchEngine.ini");
}
}  // namespace

static void BM_RemoteLogDistinctWarning(benchmark::State& state)
{
    // Declared before the device so that it is destroyed after it: the device never outlives the
    // config it was set up with.
    FEngineConfigScope config("RemoteLogBenchEngine.ini");
    RemoteLogBenchEnable(config);
    FQOutputDeviceUdpGelf device;
    if (!device.HasSocket())
    {
        state.SkipWithError("the remote log output has no socket");
        return;
    }
    // a typical server warning; the counter makes each line differ from the one before
    std::string text = "AQPawn::TakeDamage: no damage type for hit on BP_SampleZombie_C_12 by BP_SampleAxeItem_0, using the default #";
    // Length of the fixed part. Each pass cuts the text back to it, so the lines end in #0, #1,
    // #2; without the cut they would grow as #0, #01, #012.
    const size_t prefix = text.size();
    int64 index = 0;
    for (auto _ : state)
    {
        text.resize(prefix);
        text += std::to_string(index++);
        device.Serialize(text.c_str(), ELogVerbosity::Warning, "LogQPawn");
    }
    // Totals over the whole run, not per line.
    state.counters["sent"] = static_cast<double>(device.GetSentCount());
    state.counters["dropped"] = static_cast<double>(device.GetDroppedCount());
    if (device.GetSentCount() == 0) state.SkipWithError("nothing was sent");
}
BENCHMARK(BM_RemoteLogDistinctWarning);

static void BM_RemoteLogRepeatedWarning(benchmark::State& state)
{
    FEngineConfigScope config("RemoteLogBenchEngine.ini");
    RemoteLogBenchEnable(config);
    FQOutputDeviceUdpGelf device;
    if (!device.IsEnabled())
    {
        state.SkipWithError("the remote log output is off");
        return;
    }
    const char* text = "AQAIController::Tick: no path to the target of BP_SampleZombie_C_12";
    // Sent once outside the timing, so that already the first timed line is a repeat.
    device.Serialize(text, ELogVerbosity::Warning, "LogQAI");
    for (auto _ : state) device.Serialize(text, ELogVerbosity::Warning, "LogQAI");
    state.counters["held_back"] = static_cast<double>(device.GetHeldBackCount());
    // A run that held nothing back did not measure the repeat path, so it is reported as an error.
    if (device.GetHeldBackCount() == 0) state.SkipWithError("no line was held back");
}
BENCHMARK(BM_RemoteLogRepeatedWarning);
