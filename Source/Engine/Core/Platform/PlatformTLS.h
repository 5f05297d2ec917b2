// Thread identity: the kernel's id of the calling thread, the same number `top -H` and gdb show.
#pragma once

#include "Core/CoreTypes.h"

struct FPlatformTLS
{
    static uint32 GetCurrentThreadId();
};
