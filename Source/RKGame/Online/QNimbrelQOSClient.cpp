/*
 * Times UDP echoes from a list of hosts and turns them into a table sorted by mean round trip. A
 * request fills the table on the game thread and starts a worker, which pings the entries round by
 * round while a receiver thread books the echoes. After a round's wait the worker adds a failure
 * to entries still without an echo, so replies plus failures equal the rounds closed. The worker
 * then posts the finishing step to the game thread, which joins it, sorts and delivers.
 * m_scoreTableLock guards the counters that worker and receiver share.
 */
#include "Online/QNimbrelQOSClient.h"

#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Platform/ScopeLock.h"
#include "Core/Platform/TaskGraph.h"
#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"
#include "Sockets/UdpSocketBuilder.h"
#include "Sockets/UdpSocketReceiver.h"
#include "RKGameModule.h"

#include <pthread.h>

QNimbrelQOSClient::~QNimbrelQOSClient()
{
    StopThread();
}

// Blocks until the worker has left Run, because that thread uses this object's members. The flag
// is looked at only in WaitRound, so a host lookup in progress delays the join.
void QNimbrelQOSClient::StopThread()
{
    if (!m_thread) return;
    {
        // Setting the flag under the mutex keeps the worker from missing the signal between
        // testing the flag and going to sleep.
        std::lock_guard lock(m_stopMutex);
        m_bStopping = true;
    }
    m_stopSignal.notify_all();
    if (m_thread->joinable()) m_thread->join();
    m_thread.reset();
    m_bStopping = false;
}

void QNimbrelQOSClient::RequestQOSScoreTableCalculation(const TArray<TPair<FString, FString>>& regionsAndHosts)
{
    // m_thread stays set until the finishing step has run on the game thread, so a table that is
    // measured but not yet delivered also refuses a new request.
    if (m_thread)
    {
        UE_LOG(LogQOnline, Warning, "Failed to request QOS table calculation. Already in progress");
        return;
    }
    m_scoreTable.Empty();
    if (regionsAndHosts.Num() > MaxEntries)
    {
        UE_LOG(LogQOnline, Warning, "QOS: %d endpoints listed; measuring the first %d", regionsAndHosts.Num(), MaxEntries);
    }
    for (int32 i = 0; i < regionsAndHosts.Num() && i < MaxEntries; ++i)
    {
        FQNimbrelQOSScore& entry = m_scoreTable.Emplace_GetRef();
        entry.m_region = regionsAndHosts[i].Key;
        entry.m_hostName = regionsAndHosts[i].Value;
    }
    TWeakPtr<QNimbrelQOSClient> weakThis = AsShared();
    m_bStopping = false;
    m_thread = std::make_unique<std::thread>([this, weakThis] {
        Run();
        // the finishing step runs on the game thread and only while the client still exists
        FGameThreadTasks::Post([weakThis] {
            if (TSharedPtr<QNimbrelQOSClient> client = weakThis.Pin()) client->FinalizeQOSScoreTableCalculation();
        });
    });
    pthread_setname_np(m_thread->native_handle(), "QQOS Client");
}

bool QNimbrelQOSClient::WaitRound(float seconds)
{
    std::unique_lock lock(m_stopMutex);
    // wait_for returns the predicate's value: false after a full wait, true once stopping.
    // Spurious wake-ups go back to waiting.
    return !m_stopSignal.wait_for(lock, std::chrono::duration<float>(seconds), [this] { return m_bStopping.load(); });
}

uint32 QNimbrelQOSClient::Run()
{
    FSocket* socket = FUdpSocketBuilder("QOS").Build();
    if (!socket)
    {
        // nothing can be measured: every endpoint fails every round
        UE_LOG(LogQOnline, Error, "QOS: Failed to create the ping socket");
        // No replies exist yet, so entries end with 5 failures and score 1000; the finishing step
        // still delivers this table.
        FScopeLock lock(&m_scoreTableLock);
        for (FQNimbrelQOSScore& entry : m_scoreTable) entry.m_failCount = RoundCount - entry.m_replyCount;
        return 0;
    }
    {
        // The inner scope ends the receiver before the socket is closed and destroyed below, since
        // its thread reads from that socket.
        FUdpSocketReceiver receiver(socket, FTimespan::FromSeconds(1.0), "QQOS UDP Receiver", EUdpReceiverDelivery::ReceiverThread);
        receiver.OnDataReceived().BindLambda([this](const TArray<uint8>& data, const FInternetAddr&) { OnDataReceived_ServerPong(data); });
        receiver.Start();
        for (int32 round = 1; round <= RoundCount; ++round)
        {
            for (int32 index = 0; index < m_scoreTable.Num(); ++index) PingServer(socket, index, static_cast<uint8>(round));
            if (!WaitRound(RoundSeconds)) break;
            FScopeLock lock(&m_scoreTableLock);
            for (FQNimbrelQOSScore& entry : m_scoreTable)
            {
                // An entry with 1 failure and 1 reply at the end of round 3 has a sum of 2, so it
                // gains a failure and the sum is 3 again.
                if (round != entry.m_failCount + entry.m_replyCount)
                {
                    ++entry.m_failCount;
                    UE_LOG(LogQOnline, Warning, "QOS: Check failed to %s", *entry.m_region);
                }
                if (round != entry.m_failCount + entry.m_replyCount) UE_LOG(LogQOnline, Warning, "Invalid region score try count");
            }
        }
        receiver.Stop();
    }
    socket->Close();
    if (ISocketSubsystem* sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)) sockets->DestroySocket(socket);
    else delete socket;
    return 0;
}

void QNimbrelQOSClient::WritePing(uint8 (&out)[PingSize], uint32 sendCycles, uint8 round, uint8 index)
{
    // The send time goes out low byte first: 0x12345678 becomes 78 56 34 12.
    // OnDataReceived_ServerPong reads the same layout.
    out[0] = 0xFF;
    out[1] = 0xFF;
    out[2] = static_cast<uint8>(sendCycles);
    out[3] = static_cast<uint8>(sendCycles >> 8);
    out[4] = static_cast<uint8>(sendCycles >> 16);
    out[5] = static_cast<uint8>(sendCycles >> 24);
    out[6] = round;
    out[7] = index;
}

void QNimbrelQOSClient::PingServer(FSocket* socket, int32 index, uint8 round)
{
    if (!socket) return;
    ISocketSubsystem* sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
    if (!sockets)
    {
        UE_LOG(LogQOnline, Warning, "QOS: Socket subsystem is null");
        return;
    }
    // only this thread touches the host names and addresses while measuring
    FQNimbrelQOSScore& entry = m_scoreTable[index];
    // Without an address no ping leaves, the round counts as failed, and the lookup is tried again
    // next round. The table lock is not held here, so a slow lookup does not hold up the receiver.
    if (!entry.m_address.IsValid())
    {
        TSharedRef<FInternetAddr> address = sockets->CreateInternetAddr();
        if (entry.m_hostName.IsEmpty() || sockets->GetHostByName(*entry.m_hostName, *address) != SE_NO_ERROR)
        {
            UE_LOG(LogQOnline, Warning, "QOS: Failed to resolve hostname: %s", *entry.m_hostName);
            return;
        }
        address->SetPort(PingPort);
        entry.m_address = address;
    }
    uint8 ping[PingSize];
    WritePing(ping, FPlatformTime::Cycles(), round, static_cast<uint8>(index));
    int32 sent = 0;
    socket->SendTo(ping, PingSize, sent, *entry.m_address);
}

void QNimbrelQOSClient::OnDataReceived_ServerPong(const TArray<uint8>& data)
{
    const uint32 nowCycles = FPlatformTime::Cycles();
    if (data.Num() < PingSize)
    {
        UE_LOG(LogQOnline, Error, "QOS: OnDataReceived_ServerPong: Malformed packet");
        return;
    }
    // Widening to uint32 comes before the shift; a byte promoted to int could be shifted into the
    // sign bit.
    const uint32 sentCycles = uint32(data[2]) | (uint32(data[3]) << 8) | (uint32(data[4]) << 16) | (uint32(data[5]) << 24);
    const int32 round = data[6];
    const int32 index = data[7];
    FScopeLock lock(&m_scoreTableLock);
    if (index >= m_scoreTable.Num() || round < 1 || round > RoundCount)
    {
        UE_LOG(LogQOnline, Error, "QOS: OnDataReceived_ServerPong: Malformed packet");
        return;
    }
    FQNimbrelQOSScore& entry = m_scoreTable[index];
    // The sum is the number of rounds already settled for this entry. With a sum of 2, an echo of
    // round 2 is late or a duplicate and is dropped, while one of round 3 counts.
    if (round <= entry.m_failCount + entry.m_replyCount)
    {
        UE_LOG(LogQOnline, Log, "QOS: OnDataReceived_ServerPong: Rejecting packet from different batch");
        return;
    }
    // Unsigned subtraction survives a wrap of the counter: sent at 0xFFFFFFF0 and received at 0x10
    // gives 0x20 cycles. Fractions of a millisecond are cut off.
    const int32 ms = static_cast<int32>(static_cast<float>(static_cast<double>(nowCycles - sentCycles) * FPlatformTime::GetSecondsPerCycle() * 1000.0));
    if (ms > OldPacketMs)
    {
        UE_LOG(LogQOnline, Log, "QOS: OnDataReceived_ServerPong: Rejecting old packet");
        return;
    }
    ++entry.m_replyCount;
    entry.m_totalPingMs += ms;
    UE_LOG(LogQOnline, Log, "QOS: OnDataReceived_ServerPong: [%d] %s -> %d (Fails: %d)", round, *entry.m_region, entry.GetScore(), entry.m_failCount);
}

void QNimbrelQOSClient::FinalizeQOSScoreTableCalculation()
{
    if (!m_thread) return;  // ended by the destructor's path already
    // Posting this step is the worker's last act, so the join is short. It is still needed:
    // destroying a joinable std::thread terminates the program.
    if (m_thread->joinable()) m_thread->join();
    m_thread.reset();
    // The worker and receiver are finished by now, so the table is sorted without the lock.
    m_scoreTable.Sort([](const FQNimbrelQOSScore& a, const FQNimbrelQOSScore& b) { return a.GetScore() < b.GetScore(); });
    m_scoreTableReadyDelegate.ExecuteIfBound(m_scoreTable);
}
