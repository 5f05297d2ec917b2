/*
 * Answers questions about the process and its host, and loads shared libraries at run time. The
 * names are read once into function statics, so the returned pointers stay good until static
 * destruction. Library loading works on a folder list shared by all threads under one mutex, while
 * the text of the last load failure is kept per thread. Events are passed straight to and from
 * FEventPool.
 */
#include "Core/Platform/PlatformProcess.h"

#include "Core/Platform/EventPool.h"

#include <chrono>
#include <dlfcn.h>
#include <mutex>
#include <cstdlib>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include <unistd.h>

const char* FPlatformProcess::ComputerName()
{
    static const std::string name = [] {
        char buffer[256] = {};
        // One byte is held back from the zeroed buffer, so a name cut short still ends in a
        // terminator.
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
        // readlink writes no terminator; its returned length marks the end of the path.
        const std::string path(buffer, static_cast<size_t>(length));
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }();
    return name.c_str();
}

const char* FPlatformProcess::BaseDir()
{
    static const std::string dir = [] {
        char buffer[4096] = {};
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (length <= 0) return std::string();
        const std::string path(buffer, static_cast<size_t>(length));
        const size_t slash = path.find_last_of('/');
        // The trailing slash is kept so a file name can be appended directly: "/opt/game/server"
        // gives "/opt/game/", where ExecutableName gives "server".
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }();
    return dir.c_str();
}

namespace
{
std::mutex GDllDirectoriesMutex;
// A function static is built on first use, so folders can be pushed even from another file's
// static initialiser. Callers hold GDllDirectoriesMutex while they use the reference.
std::vector<std::string>& DllDirectories()
{
    static std::vector<std::string> directories;
    return directories;
}
// Per thread, so a failure on one thread can't replace the text another is about to read. The
// pointer from GetDllError is good until the same thread calls GetDllHandle again.
thread_local std::string GLastDllError;
}

void FPlatformProcess::PushDllDirectory(const char* directory)
{
    if (!directory || !*directory) return;
    std::lock_guard lock(GDllDirectoriesMutex);
    DllDirectories().push_back(directory);
}

// Removes the latest push of this exact text, so nested pushes of one folder unwind in order; a
// folder that was not pushed changes nothing.
void FPlatformProcess::PopDllDirectory(const char* directory)
{
    if (!directory) return;
    std::lock_guard lock(GDllDirectoriesMutex);
    std::vector<std::string>& directories = DllDirectories();
    for (auto it = directories.rbegin(); it != directories.rend(); ++it)
    {
        if (*it != directory) continue;
        // erase takes a forward iterator, and base() points one past the reverse iterator's
        // element, hence the step on. For [a, b, a], popping "a" erases index 2.
        directories.erase(std::next(it).base());
        return;
    }
}

void* FPlatformProcess::GetDllHandle(const char* fileName)
{
    GLastDllError.clear();
    if (!fileName || !*fileName)
    {
        GLastDllError = "no file name";
        return nullptr;
    }
    // Candidates are copied out so that the mutex is free again before dlopen, which runs the
    // library's initialisers; one of those may push a folder itself. The folder pushed last is
    // tried first.
    std::vector<std::string> candidates;
    if (std::string_view(fileName).find('/') == std::string_view::npos)
    {
        std::lock_guard lock(GDllDirectoriesMutex);
        const std::vector<std::string>& directories = DllDirectories();
        for (auto it = directories.rbegin(); it != directories.rend(); ++it)
        {
            std::string path = *it;
            if (!path.empty() && path.back() != '/') path += '/';
            candidates.push_back(path + fileName);
        }
    }
    candidates.push_back(fileName);
    for (const std::string& candidate : candidates)
    {
        // Only paths are checked for existence; a bare name goes to dlopen, which searches the
        // system's places. The first file that exists decides: if it won't load, the search ends
        // there and its own error is kept.
        if (candidate.find('/') != std::string::npos && access(candidate.c_str(), F_OK) != 0) continue;
        if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        const char* error = dlerror();
        GLastDllError = error ? error : "the loader refused it";
        return nullptr;
    }
    GLastDllError = std::string("no such file: ") + fileName;
    return nullptr;
}

void* FPlatformProcess::GetDllExport(void* dllHandle, const char* procName)
{
    if (!dllHandle || !procName) return nullptr;
    return dlsym(dllHandle, procName);
}

void FPlatformProcess::FreeDllHandle(void* dllHandle)
{
    if (dllHandle) dlclose(dllHandle);
}

const char* FPlatformProcess::GetDllError()
{
    return GLastDllError.c_str();
}

const char* FPlatformProcess::UserName()
{
    static const std::string name = [] {
        passwd entry{};
        passwd* result = nullptr;
        char buffer[4096];
        // No matching entry also returns 0, but with a null result. The name points into the local
        // buffer, so it is copied before returning.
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
