#include "Core/Misc/App.h"

#include <random>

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
std::atomic<double> GCurrentTime{0.0};
std::atomic<bool> GDedicatedServer{false};
std::atomic<bool> GUnattended{false};

std::array<uint32, 4> MakeSessionId()
{
    std::random_device device;
    std::array<uint32, 4> id{};
    // A session id of all zeros reads as "none" once it becomes a GUID.
    do
    {
        for (uint32& word : id) word = device();
    } while (id[0] == 0 && id[1] == 0 && id[2] == 0 && id[3] == 0);
    return id;
}
}

bool FApp::IsRunningDedicatedServer() { return GDedicatedServer.load(std::memory_order_relaxed); }
void FApp::SetRunningDedicatedServer(bool bDedicatedServer) { GDedicatedServer.store(bDedicatedServer, std::memory_order_relaxed); }
bool FApp::IsUnattended() { return GUnattended.load(std::memory_order_relaxed); }
void FApp::SetUnattended(bool bUnattended) { GUnattended.store(bUnattended, std::memory_order_relaxed); }

double FApp::GetDeltaTime() { return GDeltaTime.load(std::memory_order_relaxed); }
void FApp::SetDeltaTime(double seconds) { GDeltaTime.store(seconds, std::memory_order_relaxed); }
double FApp::GetCurrentTime() { return GCurrentTime.load(std::memory_order_relaxed); }
void FApp::SetCurrentTime(double seconds) { GCurrentTime.store(seconds, std::memory_order_relaxed); }

const std::array<uint32, 4>& FApp::GetSessionId()
{
    static const std::array<uint32, 4> id = MakeSessionId();
    return id;
}

FString FApp::GetSessionIdString()
{
    const std::array<uint32, 4>& id = GetSessionId();
    return FString::Printf("%08X%08X%08X%08X", id[0], id[1], id[2], id[3]);
}

void FApp::ResetForTests()
{
    SetDeltaTime(DefaultDeltaTime);
    SetCurrentTime(0.0);
    SetRunningDedicatedServer(false);
    SetUnattended(false);
}
