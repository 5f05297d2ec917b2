// FUdpSocketReceiver: a thread that waits on a UDP socket and hands each datagram, with its sender, to
// a delegate, so that a service can listen without blocking the game thread (the QoS ping client's
// "QQOS UDP Receiver"). By default the delegate runs on the game thread, posted through
// FGameThreadTasks, in arrival order; a service that must see datagrams the moment they arrive (to
// time them) asks for ReceiverThread delivery and does its own locking.
//
//   FUdpSocketReceiver receiver(socket, FTimespan::FromSeconds(1.0), "QQOS UDP Receiver");
//   receiver.OnDataReceived().BindRaw(this, &FMyService::OnDatagram);
//   receiver.Start();
//
// The receiver does not own the socket; destroy the receiver (or Stop it) before the socket. Stop and
// the destructor wait for the thread, at most about one wait time. With game-thread delivery, make,
// bind and destroy the receiver on the game thread: datagrams still queued when it is destroyed are
// dropped, never delivered to a dead object.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Misc/Timespan.h"
#include "Sockets/InternetAddr.h"

#include <atomic>
#include <memory>
#include <thread>

class FSocket;

DECLARE_DELEGATE_TwoParams(FOnSocketDataReceived, const TArray<uint8>& /*data*/, const FInternetAddr& /*sender*/);

enum class EUdpReceiverDelivery : uint8
{
    GameThread,
    ReceiverThread,
};

class FUdpSocketReceiver
{
public:
    // Largest datagram UDP over IPv4 can carry.
    static constexpr int32 DefaultMaxDatagramSize = 65507;

    FUdpSocketReceiver(FSocket* socket, const FTimespan& waitTime, const char* threadName,
                       EUdpReceiverDelivery delivery = EUdpReceiverDelivery::GameThread);
    ~FUdpSocketReceiver();
    FUdpSocketReceiver(const FUdpSocketReceiver&) = delete;
    FUdpSocketReceiver& operator=(const FUdpSocketReceiver&) = delete;

    // Bind before Start.
    FOnSocketDataReceived& OnDataReceived() { return m_onDataReceived; }
    // Datagrams longer than this are dropped with a log line. Before Start.
    void SetMaxDatagramSize(int32 bytes) { m_maxDatagramSize = bytes > 0 ? bytes : 1; }

    // False when already running or without a socket.
    bool Start();
    // Ends the thread and waits for it. Idempotent.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run();
    void Deliver(TArray<uint8>&& data, const FInternetAddr& sender);

    FSocket* m_socket;
    FTimespan m_waitTime;
    FString m_threadName;
    EUdpReceiverDelivery m_delivery;
    int32 m_maxDatagramSize = DefaultMaxDatagramSize;
    FOnSocketDataReceived m_onDataReceived;
    std::atomic<bool> m_bStopping{false};
    // Cleared by the destructor; tasks already posted to the game thread check it before calling in.
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
    std::thread m_thread;
};
