/*
 * Keeps the process-wide state behind FApp's static accessors. Mode flags and clock values are
 * separate atomics that setters overwrite and getters read from any thread, while the two
 * identifiers are created on first request and then stay fixed for the life of the process.
 */
#include "Core/Misc/App.h"



uint64 GFrameCounter = 0;
std::atomic<bool> GIsRequestingExit{false};
bool GIsServer = false;
bool GIsClient = false;
bool GIsEditor = false;

namespace
{
constexpr double DefaultDeltaTime = 1.0 / 30.0;

// Written by the game thread, read anywhere (a worker logging the frame time): atomics keep that clean.
std::atomic<double> GDeltaTime{DefaultDeltaTime};
// Relaxed access makes each value whole but does not tie it to its neighbours: a reader on another
// thread may see the new time together with the previous delta.
std::atomic<double> GCurrentTime{0.0};
std::atomic<bool> GDedicatedServer{false};
std::atomic<bool> GUnattended{false};
std::atomic<bool> GUseFixedTimeStep{false};
std::atomic<double> GFixedDeltaTime{DefaultDeltaTime};

}

bool FApp::IsRunningDedicatedServer() { return GDedicatedServer.load(std::memory_order_relaxed); }
void FApp::SetRunningDedicatedServer(bool bDedicatedServer) { GDedicatedServer.store(bDedicatedServer, std::memory_order_relaxed); }
bool FApp::IsUnattended() { return GUnattended.load(std::memory_order_relaxed); }
void FApp::SetUnattended(bool bUnattended) { GUnattended.store(bUnattended, std::memory_order_relaxed); }

double FApp::GetDeltaTime() { return GDeltaTime.load(std::memory_order_relaxed); }
void FApp::SetDeltaTime(double seconds) { GDeltaTime.store(seconds, std::memory_order_relaxed); }
double FApp::GetCurrentTime() { return GCurrentTime.load(std::memory_order_relaxed); }
void FApp::SetCurrentTime(double seconds) { GCurrentTime.store(seconds, std::memory_order_relaxed); }
bool FApp::UseFixedTimeStep() { return GUseFixedTimeStep.load(std::memory_order_relaxed); }
void FApp::SetUseFixedTimeStep(bool bUseFixedTimeStep) { GUseFixedTimeStep.store(bUseFixedTimeStep, std::memory_order_relaxed); }
double FApp::GetFixedDeltaTime() { return GFixedDeltaTime.load(std::memory_order_relaxed); }
void FApp::SetFixedDeltaTime(double seconds) { GFixedDeltaTime.store(seconds, std::memory_order_relaxed); }

const FGuid& FApp::GetSessionId()
{
    // Initialisation of a local static runs once even when threads race to the first call, and the
    // returned reference stays valid afterwards.
    static const FGuid id = FGuid::NewGuid();
    return id;
}

FString FApp::GetSessionIdString()
{
    return GetSessionId().ToString();
}

const FGuid& FApp::GetInstanceId()
{
    // Generated separately from the session id, so the two differ.
    static const FGuid id = FGuid::NewGuid();
    return id;
}

void FApp::ResetForTests()
{
    // The plain globals, such as GFrameCounter and GIsRequestingExit, are not reset here.
    SetDeltaTime(DefaultDeltaTime);
    SetCurrentTime(0.0);
    SetUseFixedTimeStep(false);
    SetFixedDeltaTime(DefaultDeltaTime);
    SetRunningDedicatedServer(false);
    SetUnattended(false);
}
