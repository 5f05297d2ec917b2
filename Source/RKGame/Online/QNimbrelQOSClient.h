// QNimbrelQOSClient: measures the round trip from this machine to the allocation service's regions.
// Given (region, host) pairs it sends five rounds of 8-byte UDP pings to port 3075 of each host, one
// second apart, on its measurement thread "QQOS Client"; the receiver thread "QQOS UDP Receiver"
// matches the echoes. The table, sorted best first, reaches m_scoreTableReadyDelegate on the game
// thread. Echoes are outside input: an echo that names no entry or round is dropped.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Platform/CriticalSection.h"
#include "Core/Templates/SharedPointer.h"
#include "Sockets/InternetAddr.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class FSocket;

struct FQNimbrelQOSScore
{
    static constexpr int32 NoReplyScore = 1000;

    FString m_region;
    FString m_hostName;
    int32 m_totalPingMs = 0;
    int32 m_replyCount = 0;
    int32 m_failCount = 0;
    TSharedPtr<FInternetAddr> m_address;  // resolved at the first ping that resolves, with the port

    // Mean round trip in ms; NoReplyScore without replies. Lower is better.
    int32 GetScore() const { return m_replyCount > 0 ? m_totalPingMs / m_replyCount : NoReplyScore; }
};

DECLARE_DELEGATE_OneParam(FOnQOSScoreTableReady, const TArray<FQNimbrelQOSScore>&);

class QNimbrelQOSClient : public TSharedFromThis<QNimbrelQOSClient>
{
public:
    static constexpr int32 PingPort = 3075;
    static constexpr int32 RoundCount = 5;
    static constexpr float RoundSeconds = 1.0f;
    static constexpr int32 OldPacketMs = 1000;
    // The entry index of a ping is one byte.
    static constexpr int32 MaxEntries = 256;
    static constexpr int32 PingSize = 8;

    QNimbrelQOSClient() = default;
    // Ends a running measurement (its table is never delivered).
    ~QNimbrelQOSClient();
    QNimbrelQOSClient(const QNimbrelQOSClient&) = delete;
    QNimbrelQOSClient& operator=(const QNimbrelQOSClient&) = delete;

    // Game thread. Refused (a warning) while a measurement runs.
    void RequestQOSScoreTableCalculation(const TArray<TPair<FString, FString>>& regionsAndHosts);
    bool IsMeasuring() const { return m_thread != nullptr; }

    // The receiver's handler of one echo (the receiver thread).
    void OnDataReceived_ServerPong(const TArray<uint8>& data);

    // The 8-byte ping: marker 0xFFFF, send time (low 32 bits of the cycle counter), round, entry index.
    static void WritePing(uint8 (&out)[PingSize], uint32 sendCycles, uint8 round, uint8 index);

    FOnQOSScoreTableReady m_scoreTableReadyDelegate;

    // The table being measured; after delivery the sorted result. Read only while not measuring.
    const TArray<FQNimbrelQOSScore>& GetScoreTable() const { return m_scoreTable; }

private:
    uint32 Run();
    void PingServer(FSocket* socket, int32 index, uint8 round);
    void FinalizeQOSScoreTableCalculation();
    // Waits up to seconds; false when the client is going away.
    bool WaitRound(float seconds);
    void StopThread();

    TArray<FQNimbrelQOSScore> m_scoreTable;
    FCriticalSection m_scoreTableLock;
    std::unique_ptr<std::thread> m_thread;
    std::atomic<bool> m_bStopping{false};
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
};
