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
    // The running executable's folder, absolute and ending in '/'; "" when unknown.
    static const char* BaseDir();

    // Libraries loaded at run time. A file name without a folder is looked for in the pushed
    // folders, the last pushed first, then as the system's loader finds it. GetDllHandle gives
    // nullptr when the file does not load; GetDllError says why (this thread's last failure).
    static void PushDllDirectory(const char* directory);
    static void PopDllDirectory(const char* directory);
    static void* GetDllHandle(const char* fileName);
    static void* GetDllExport(void* dllHandle, const char* procName);
    static void FreeDllHandle(void* dllHandle);
    static const char* GetDllError();

    // At least this long; 0 gives the rest of the time slice to another thread.
    static void Sleep(float seconds);
    static void SleepNoStats(float seconds) { Sleep(seconds); }

    // Events are recycled, as thread pools make and drop them often. Give each back exactly once.
    static FEvent* GetSynchEventFromPool(bool bIsManualReset = false);
    static void ReturnSynchEventToPool(FEvent* event);
};
