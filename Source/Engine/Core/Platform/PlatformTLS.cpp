/*
 * Asks the kernel once per thread, then answers from a thread-local copy.
 */
#include "Core/Platform/PlatformTLS.h"

#include <sys/syscall.h>
#include <unistd.h>

uint32 FPlatformTLS::GetCurrentThreadId()
{
    static thread_local const uint32 id = static_cast<uint32>(syscall(SYS_gettid));
    return id;
}
