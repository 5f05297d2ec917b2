// FMemory: the engine allocator. Everything the engine hands to outside code that frees it through
// the engine (the telemetry codec's buffers) comes from here, so one count shows whether such blocks
// come back. Blocks are the C runtime's; any thread. The process starts with the C runtime's heap set
// to keep large blocks and the pages freed at its top (the engine gives them back after collections).
#pragma once

#include "Core/CoreTypes.h"

struct FMemory
{
    // nullptr for 0 bytes is allowed; alignment is the C runtime's (16 bytes on this platform).
    static void* Malloc(SIZE_T count, uint32 alignment = 0);
    // As realloc: null block allocates, 0 bytes frees and gives nullptr.
    static void* Realloc(void* block, SIZE_T count, uint32 alignment = 0);
    static void Free(void* block);
    // The usable size of a block from Malloc or Realloc (0 for nullptr).
    static SIZE_T GetAllocSize(void* block);

    // Blocks allocated and not yet freed, process-wide.
    static int64 GetLiveAllocationCount();
};
