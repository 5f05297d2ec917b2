// The running process and its host: names for logs and telemetry, sleeping, and the pool of
// synchronisation events that threads wait on.
#pragma once

#include "Core/CoreTypes.h"

class FEvent;

struct FPlatformProcess
{
    // The host's name ("" when it cannot be had). Read once.
    static const char* ComputerName();
    // The effective user's login name, from the password database or $USER ("" when neither says).
    static const char* UserName();
    static uint32 GetCurrentProcessId();
    // The running executable's file name without its folder ("DAVadiDevezo"); "" when unknown.
    static const char* ExecutableName();

    // At least this long; 0 gives the rest of the time slice to another thread.
    static void Sleep(float seconds);
    static void SleepNoStats(float seconds) { Sleep(seconds); }

    // shared libraries loaded at run time
    // Adds a folder that GetDllHandle searches, before the system's own places, for a bare file name.
    static void PushDllDirectory(const char* directory);
    // Loads the library (a path, or a bare name looked up in the pushed folders first), resolving
    // all its symbols now; nullptr when it cannot be loaded (GetDllError says why).
    static void* GetDllHandle(const char* fileName);
    static void FreeDllHandle(void* handle);
    // nullptr when the handle or the symbol is missing.
    static void* GetDllExport(void* handle, const char* procName);
    // The last load failure's text ("" when none).
    static const char* GetDllError();

    // Events are recycled, as thread pools make and drop them often. Give each back exactly once.
    static FEvent* GetSynchEventFromPool(bool bIsManualReset = false);
    static void ReturnSynchEventToPool(FEvent* event);
};
