#include "Core/Platform/PlatformProcess.h"

#include "Core/Platform/EventPool.h"

#include <chrono>
#include <cstdlib>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>

const char* FPlatformProcess::ComputerName()
{
    static const std::string name = [] {
        char buffer[256] = {};
        if (gethostname(buffer, sizeof(buffer) - 1) != 0) return std::string();
        return std::string(buffer);
    }();
    return name.c_str();
}

const char* FPlatformProcess::ExecutableName()
{
    static const std::string name = [] {
        char buffer[4096] = {};
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (length <= 0) return std::string();
        const std::string path(buffer, static_cast<size_t>(length));
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }();
    return name.c_str();
}

const char* FPlatformProcess::UserName()
{
    static const std::string name = [] {
        passwd entry{};
        passwd* result = nullptr;
        char buffer[4096];
        if (getpwuid_r(geteuid(), &entry, buffer, sizeof(buffer), &result) == 0 && result && result->pw_name)
        {
            return std::string(result->pw_name);
        }
        const char* user = std::getenv("USER");
        return std::string(user ? user : "");
    }();
    return name.c_str();
}

uint32 FPlatformProcess::GetCurrentProcessId() { return static_cast<uint32>(getpid()); }

void FPlatformProcess::Sleep(float seconds)
{
    if (seconds <= 0.0f)
    {
        sched_yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

FEvent* FPlatformProcess::GetSynchEventFromPool(bool bIsManualReset) { return FEventPool::Get().Acquire(bIsManualReset); }

void FPlatformProcess::ReturnSynchEventToPool(FEvent* event) { FEventPool::Get().Release(event); }
