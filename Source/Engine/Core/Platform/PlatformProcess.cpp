#include "Core/Platform/PlatformProcess.h"

#include "Core/Platform/EventPool.h"

#include <chrono>
#include <dlfcn.h>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>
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

namespace
{
std::mutex GDllDirectoriesLock;
std::vector<std::string> GDllDirectories;
thread_local std::string GDllError;
}

void FPlatformProcess::PushDllDirectory(const char* directory)
{
    if (!directory || !*directory) return;
    std::string folder(directory);
    if (folder.back() != '/') folder += '/';
    std::lock_guard<std::mutex> lock(GDllDirectoriesLock);
    GDllDirectories.push_back(folder);
}

void* FPlatformProcess::GetDllHandle(const char* fileName)
{
    GDllError.clear();
    if (!fileName || !*fileName)
    {
        GDllError = "no file name";
        return nullptr;
    }
    std::vector<std::string> candidates;
    if (!std::strchr(fileName, '/'))
    {
        std::lock_guard<std::mutex> lock(GDllDirectoriesLock);
        for (auto it = GDllDirectories.rbegin(); it != GDllDirectories.rend(); ++it) candidates.push_back(*it + fileName);
    }
    candidates.push_back(fileName);
    for (const std::string& candidate : candidates)
    {
        if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        const char* error = dlerror();
        GDllError = error ? error : "unknown error";
    }
    return nullptr;
}

void FPlatformProcess::FreeDllHandle(void* handle)
{
    if (handle) dlclose(handle);
}

void* FPlatformProcess::GetDllExport(void* handle, const char* procName)
{
    if (!handle || !procName) return nullptr;
    return dlsym(handle, procName);
}

const char* FPlatformProcess::GetDllError() { return GDllError.c_str(); }
