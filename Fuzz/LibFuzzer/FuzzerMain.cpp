// The libFuzzer program of one target (DAV_FUZZ_TARGET, set by the build). The readers log every
// refusal, which at thousands of runs a second would bury libFuzzer's own output, so log lines go
// nowhere unless DAV_FUZZ_LOG is set; a fatal one still stops the run (and so counts as a crash).
#include "FuzzTargets.h"

#include "Core/Logging/OutputDevice.h"

#include <cstdio>
#include <cstdlib>

namespace
{
class FDiscardLog final : public FOutputDevice
{
public:
    void Serialize(const char*, ELogVerbosity::Type, const char*) override {}
};

const DavFuzz::FFuzzTarget* GTarget = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    DavFuzz::InitFuzzProcess();
    GTarget = DavFuzz::FindFuzzTarget(DAV_FUZZ_TARGET);
    if (!GTarget)
    {
        std::fprintf(stderr, "no fuzz target named %s\n", DAV_FUZZ_TARGET);
        std::abort();
    }
    const char* log = std::getenv("DAV_FUZZ_LOG");
    if (!log || !*log)
    {
        static FDiscardLog discard;
        GLog->AddOutputDevice(&discard);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return GTarget->Run(data, size);
}
