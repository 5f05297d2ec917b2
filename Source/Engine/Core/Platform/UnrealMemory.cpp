#include "Core/Platform/UnrealMemory.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>

namespace
{
std::atomic<int64> GMemoryLiveBlocks{0};
}

namespace EngineHeapPolicy
{
// The C runtime's heap starts where it ends up after a few large blocks were freed (blocks up to
// 32 MB from the heap, at most 64 MB at its top kept), instead of mapping each block over 128 KB on
// its own and giving the top back on every free: a world's teardown then frees its large arrays
// without handing their pages to the system, for the next map to fault them in again. The engine
// hands free pages back itself after each collection (ReleaseFreeHeapMemory).
constexpr int LargeBlockBytes = 32 * 1024 * 1024;
constexpr int KeptTopBytes = 64 * 1024 * 1024;

struct FApply
{
    FApply()
    {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
        mallopt(M_TRIM_THRESHOLD, KeptTopBytes);
#endif
    }
};
const FApply GApplied;
}

void* FMemory::Malloc(SIZE_T count, uint32 alignment)
{
    void* block = std::malloc(count > 0 ? count : 1);
    if (block) ++GMemoryLiveBlocks;
    return block;
}

void* FMemory::Realloc(void* block, SIZE_T count, uint32 alignment)
{
    if (!block) return Malloc(count, alignment);
    if (count == 0)
    {
        Free(block);
        return nullptr;
    }
    return std::realloc(block, count);  // a failure leaves the old block, still counted
}

void FMemory::Free(void* block)
{
    if (!block) return;
    --GMemoryLiveBlocks;
    std::free(block);
}

SIZE_T FMemory::GetAllocSize(void* block) { return block ? malloc_usable_size(block) : 0; }

int64 FMemory::GetLiveAllocationCount() { return GMemoryLiveBlocks.load(); }
