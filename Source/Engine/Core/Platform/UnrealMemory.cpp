#include "Core/Platform/UnrealMemory.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>

namespace
{
std::atomic<int64> GMemoryLiveBlocks{0};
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
