// Every benchmark program's entry point: the one of the benchmark library, on the heap the server runs
// on, so that what is measured is what a host pays.
#include <benchmark/benchmark.h>

#include "Core/Platform/PlatformMemory.h"

int main(int argc, char** argv)
{
    FPlatformMemory::RestartWithHeapOnHugePages(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
