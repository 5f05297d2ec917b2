// Helpers for the socket tests: bounded waits that pump the game thread's tasks, and sockets bound to
// 127.0.0.1 on a port the system picks.
#pragma once

#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"

#include <functional>
#include <memory>

namespace SocketTest
{
constexpr double WaitLimitSeconds = 10.0;

// Pumps the game thread until done() holds; false when the limit passed first.
inline bool PumpUntil(const std::function<bool()>& done)
{
    const double deadline = FPlatformTime::Seconds() + WaitLimitSeconds;
    while (FPlatformTime::Seconds() < deadline)
    {
        FGameThreadTasks::Pump();
        if (done()) return true;
        FPlatformProcess::Sleep(0.001f);
    }
    return false;
}

// Waits, without pumping, until done() holds.
inline bool WaitUntil(const std::function<bool()>& done)
{
    const double deadline = FPlatformTime::Seconds() + WaitLimitSeconds;
    while (FPlatformTime::Seconds() < deadline)
    {
        if (done()) return true;
        FPlatformProcess::Sleep(0.001f);
    }
    return false;
}

inline FInternetAddr Loopback(int32 port)
{
    FInternetAddr address;
    address.SetLoopbackAddress();
    address.SetPort(port);
    return address;
}

inline std::unique_ptr<FSocket> MakeBound(const FName& type, const char* description)
{
    std::unique_ptr<FSocket> socket(ISocketSubsystem::Get()->CreateSocket(type, description));
    if (socket && !socket->Bind(Loopback(0))) socket.reset();
    return socket;
}

// A listening TCP socket on 127.0.0.1.
inline std::unique_ptr<FSocket> MakeListener()
{
    std::unique_ptr<FSocket> socket = MakeBound(NAME_Stream, "test listener");
    if (socket && !socket->Listen(8)) socket.reset();
    return socket;
}

// A port with nobody listening: bound once, then released.
inline int32 FindClosedPort()
{
    std::unique_ptr<FSocket> socket = MakeBound(NAME_Stream, "probe");
    return socket ? socket->GetPortNo() : 1;
}

inline TArray<uint8> Bytes(const char* text)
{
    TArray<uint8> data;
    for (const char* c = text; *c; ++c) data.Add(static_cast<uint8>(*c));
    return data;
}
}
