#include "Sockets/UdpSocketReceiver.h"

#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"

#include <pthread.h>

namespace
{
// Datagrams taken per wake-up before looking at the stop flag again.
constexpr int32 MaxDatagramsPerWake = 256;
}

FUdpSocketReceiver::FUdpSocketReceiver(FSocket* socket, const FTimespan& waitTime, const char* threadName, EUdpReceiverDelivery delivery)
    : m_socket(socket), m_waitTime(waitTime), m_threadName(threadName ? threadName : "UdpReceiver"), m_delivery(delivery)
{
}

FUdpSocketReceiver::~FUdpSocketReceiver()
{
    Stop();
    m_alive->store(false);
}

bool FUdpSocketReceiver::Start()
{
    if (!m_socket || m_thread.joinable()) return false;
    m_bStopping = false;
    m_thread = std::thread([this] { Run(); });
    // Linux keeps 15 characters of a thread's name.
    pthread_setname_np(m_thread.native_handle(), m_threadName.Left(15).GetStd().c_str());
    return true;
}

void FUdpSocketReceiver::Stop()
{
    m_bStopping = true;
    if (m_thread.joinable()) m_thread.join();
}

void FUdpSocketReceiver::Run()
{
    // One byte more than allowed: a datagram that fills it was longer than allowed (the system cuts it).
    TArray<uint8> buffer;
    buffer.AddZeroed(m_maxDatagramSize + 1);
    // Never wait longer than the stop flag may go unseen, nor spin on a zero wait.
    const FTimespan wait = m_waitTime.GetTicks() > 0 ? m_waitTime : FTimespan::FromMilliseconds(1.0);
    while (!m_bStopping)
    {
        if (!m_socket->Wait(ESocketWaitConditions::WaitForRead, wait)) continue;
        int32 received = 0;
        for (; received < MaxDatagramsPerWake && !m_bStopping; ++received)
        {
            uint32 pending = 0;
            if (!m_socket->HasPendingData(pending)) break;
            int32 bytesRead = 0;
            FInternetAddr sender;
            if (!m_socket->RecvFrom(buffer.GetData(), buffer.Num(), bytesRead, sender)) break;
            if (bytesRead > m_maxDatagramSize)
            {
                UE_LOG(LogSockets, Warning, "%s: dropped a datagram from %s longer than %d bytes", *m_threadName, *sender.ToString(true),
                       m_maxDatagramSize);
                continue;
            }
            Deliver(TArray<uint8>(buffer.GetData(), bytesRead), sender);
        }
        // Woken with nothing to read (an error report, a closed socket): do not spin on it.
        if (received == 0) FPlatformProcess::Sleep(0.001f);
    }
}

void FUdpSocketReceiver::Deliver(TArray<uint8>&& data, const FInternetAddr& sender)
{
    if (m_delivery == EUdpReceiverDelivery::ReceiverThread)
    {
        m_onDataReceived.ExecuteIfBound(data, sender);
        return;
    }
    FGameThreadTasks::Post([this, alive = m_alive, data = std::move(data), sender]() {
        if (alive->load()) m_onDataReceived.ExecuteIfBound(data, sender);
    });
}
