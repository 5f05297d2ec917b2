// The QoS ping client against a real echo on 127.0.0.1:3075 (five rounds, a second apart), and its
// echo handler fed hostile datagrams directly, standing in for the receiver thread.
#include "Online/QNimbrelQOSClient.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Platform/TaskGraph.h"
#include "RKGame/Online/OnlineLogScope.h"
#include "RKGame/Online/QosEchoPeer.h"

#include <gtest/gtest.h>

namespace QosClientTestHelpers
{
// The five rounds take about five seconds; the rest is room for a slow machine, so that a lost
// delivery fails the test instead of hanging it.
constexpr double QosWaitLimitSeconds = 15.0;

// Looks an entry up by name because the delivered table is ordered by score. The pointer goes into
// the caller's table and is null when the region is missing.
const FQNimbrelQOSScore* FindRegion(const TArray<FQNimbrelQOSScore>& table, const char* region)
{
    for (const FQNimbrelQOSScore& entry : table)
    {
        if (entry.m_region.Equals(region, ESearchCase::CaseSensitive)) return &entry;
    }
    return nullptr;
}

// Builds the packet with the client's own WritePing, so it follows the real layout and a test can
// spoil just the time, the round or the index.
TArray<uint8> Echo(uint32 sentCycles, uint8 round, uint8 index)
{
    uint8 ping[QNimbrelQOSClient::PingSize];
    QNimbrelQOSClient::WritePing(ping, sentCycles, round, index);
    TArray<uint8> data;
    for (uint8 byte : ping) data.Add(byte);
    return data;
}
}  // namespace QosClientTestHelpers
using namespace QosClientTestHelpers;

TEST(QNimbrelQOSClientTest, FiveRoundsScoreEachEndpointByItsAcceptedEchoesAndDeliverTheTableBestFirstOnTheGameThread)
{
    // The index is the endpoint's place in the list below and rounds count from 1. The delays set
    // the expected means: Fast gets (20+30+40+50+60)/5 = 40, and Lossy (20+40)/2 = 30 from the two
    // rounds it answers.
    FQosEchoPeer echo([](int index, int round) {
        FQosEchoPeer::FAnswer answer;
        switch (index)
        {
        case 0: answer.delayMs = 10 + 10 * round; break;  // 20, 30, 40, 50, 60
        case 1:
            answer.delayMs = round == 1 ? 20 : 40;
            answer.bSilent = round > 2;
            break;
        case 2: answer.bSilent = true; break;
        // Just over one second, so the echo is not accepted and the endpoint scores like a silent
        // one.
        case 3: answer.delayMs = 1001; break;
        case 4:
            answer.delayMs = 10;
            // The second copy must not count, or this endpoint would show more than five replies.
            answer.bTwice = true;
            break;
        default: answer.bSilent = true;
        }
        return answer;
    });
    ASSERT_TRUE(echo.IsBound()) << "127.0.0.1:3075 is taken";
    FOnlineLogScope verbose;
    FLogCapture log;
    TSharedPtr<QNimbrelQOSClient> client = MakeShared<QNimbrelQOSClient>();
    TArray<FQNimbrelQOSScore> delivered;
    int32 deliveries = 0;
    bool bOnGameThread = false;
    client->m_scoreTableReadyDelegate.BindLambda([&](const TArray<FQNimbrelQOSScore>& table) {
        delivered = table;
        ++deliveries;
        // Recorded inside the delegate, since the thread it runs on can't be told afterwards.
        bOnGameThread = IsInGameThread();
    });
    TArray<TPair<FString, FString>> endpoints;
    for (const char* region : {"Fast", "Lossy", "Silent", "Late", "Echoed twice"}) endpoints.Add(TPair<FString, FString>(region, "127.0.0.1"));
    endpoints.Add(TPair<FString, FString>("Nowhere", ""));  // never resolves
    client->RequestQOSScoreTableCalculation(endpoints);
    EXPECT_TRUE(client->IsMeasuring());
    // The second request is refused with a warning and leaves the running measurement alone.
    client->RequestQOSScoreTableCalculation(endpoints);
    EXPECT_TRUE(log.Contains("Failed to request QOS table calculation. Already in progress", "LogQOnline", ELogVerbosity::Warning));

    const double deadline = FPlatformTime::Seconds() + QosWaitLimitSeconds;
    while (deliveries == 0 && FPlatformTime::Seconds() < deadline)
    {
        // The table is delivered by a game-thread task, so without pumping it would never arrive.
        FGameThreadTasks::Pump();
        FPlatformProcess::Sleep(0.01f);
    }
    ASSERT_EQ(deliveries, 1);
    EXPECT_TRUE(bOnGameThread);
    EXPECT_FALSE(client->IsMeasuring());
    ASSERT_EQ(delivered.Num(), 6);
    // A lower score is better, so the scores must not fall from one entry to the next.
    for (int32 i = 1; i < delivered.Num(); ++i) EXPECT_LE(delivered[i - 1].GetScore(), delivered[i].GetScore()) << "best first";

    struct FExpected
    {
        const char* region;
        int32 score;  // the echo's own delay; the loopback adds a little
        int32 replies;
        int32 fails;
    };
    // A round without an accepted echo counts as a fail but stays out of the mean: Lossy keeps 30
    // with three fails. An endpoint with no reply at all scores 1000.
    const FExpected expected[] = {
        {"Echoed twice", 10, 5, 0}, {"Lossy", 30, 2, 3}, {"Fast", 40, 5, 0}, {"Silent", 1000, 0, 5}, {"Late", 1000, 0, 5}, {"Nowhere", 1000, 0, 5},
    };
    for (const FExpected& e : expected)
    {
        const FQNimbrelQOSScore* entry = FindRegion(delivered, e.region);
        ASSERT_NE(entry, nullptr) << e.region;
        // An echo can't come back before its own delay, so the expected score is also the lower
        // bound.
        EXPECT_GE(entry->GetScore(), e.score) << e.region;
        // a loaded machine's loopback adds a few milliseconds; the scores stay apart by 10
        EXPECT_LE(entry->GetScore(), e.score == 1000 ? 1000 : e.score + 9) << e.region;
        EXPECT_EQ(entry->m_replyCount, e.replies) << e.region;
        EXPECT_EQ(entry->m_failCount, e.fails) << e.region;
    }
    EXPECT_GE(log.Count("QOS: OnDataReceived_ServerPong: Rejecting packet from different batch", "LogQOnline"), 5) << "the second copies";
    // One warning for each of the five rounds.
    EXPECT_EQ(log.Count("QOS: Check failed to Silent", "LogQOnline", ELogVerbosity::Warning), 5);
    EXPECT_TRUE(log.Contains("QOS: Failed to resolve hostname: ", "LogQOnline", ELogVerbosity::Warning));
    EXPECT_FALSE(log.Contains("Invalid region score try count"));
    // the address resolved once and carries the echo's port
    const FQNimbrelQOSScore* fast = FindRegion(delivered, "Fast");
    // Fatal, because the next line reads through the address.
    ASSERT_TRUE(fast->m_address.IsValid());
    EXPECT_EQ(fast->m_address->GetPort(), 3075);
}

TEST(QNimbrelQOSClientTest, AnEmptyListDeliversAnEmptyTableAfterItsRounds)
{
    TSharedPtr<QNimbrelQOSClient> client = MakeShared<QNimbrelQOSClient>();
    int32 deliveries = 0;
    // Starts at -1, so that a delivered empty table (0) differs from no delivery.
    int32 delivered = -1;
    client->m_scoreTableReadyDelegate.BindLambda([&](const TArray<FQNimbrelQOSScore>& table) {
        ++deliveries;
        delivered = table.Num();
    });
    client->RequestQOSScoreTableCalculation({});
    const double deadline = FPlatformTime::Seconds() + QosWaitLimitSeconds;
    while (deliveries == 0 && FPlatformTime::Seconds() < deadline)
    {
        FGameThreadTasks::Pump();
        FPlatformProcess::Sleep(0.01f);
    }
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(delivered, 0);
}

// The receiver thread's handler called directly with what a hostile or broken endpoint could send,
// while a measurement runs (its endpoints never resolve, so no real echo comes).
TEST(QNimbrelQOSClientTest, EchoesThatNameNoEntryOrRoundAreDroppedAndAClientDestroyedMidMeasurementDeliversNothing)
{
    FOnlineLogScope verbose;
    FLogCapture log;
    int32 deliveries = 0;
    {
        TSharedPtr<QNimbrelQOSClient> client = MakeShared<QNimbrelQOSClient>();
        client->m_scoreTableReadyDelegate.BindLambda([&](const TArray<FQNimbrelQOSScore>&) { ++deliveries; });
        // The empty address never resolves, yet the entry exists: index 0 is valid, and the
        // packets below are the only ones the handler gets.
        client->RequestQOSScoreTableCalculation({TPair<FString, FString>("Only", "")});
        const uint32 now = FPlatformTime::Cycles();
        // A little more than one second in cycles, enough to make an otherwise good echo too old.
        const uint32 oneSecondAndAMillisecond = static_cast<uint32>(1.001 / FPlatformTime::GetSecondsPerCycle());

        client->OnDataReceived_ServerPong(TArray<uint8>({0xFF, 0xFF, 1, 2}));
        client->OnDataReceived_ServerPong(Echo(now, 1, 1));  // no entry 1
        client->OnDataReceived_ServerPong(Echo(now, 0, 0));  // no round 0
        client->OnDataReceived_ServerPong(Echo(now, 6, 0));  // no round 6
        // Four packets, four errors: the stray bytes, an index past the only entry, and a round on
        // either side of 1 to 5.
        EXPECT_EQ(log.Count("QOS: OnDataReceived_ServerPong: Malformed packet", "LogQOnline", ELogVerbosity::Error), 4);

        // Round and index are valid here, so only the age can reject it. The unsigned subtraction
        // also holds when the cycle counter wraps around.
        client->OnDataReceived_ServerPong(Echo(now - oneSecondAndAMillisecond, 1, 0));
        EXPECT_TRUE(log.Contains("QOS: OnDataReceived_ServerPong: Rejecting old packet", "LogQOnline"));
        client->OnDataReceived_ServerPong(Echo(FPlatformTime::Cycles(), 1, 0));
        EXPECT_TRUE(log.Contains("QOS: OnDataReceived_ServerPong: [1] Only -> ", "LogQOnline"));
        // The same round was just answered for this entry, so the repeat is dropped instead of
        // being counted twice.
        client->OnDataReceived_ServerPong(Echo(FPlatformTime::Cycles(), 1, 0));
        EXPECT_TRUE(log.Contains("QOS: OnDataReceived_ServerPong: Rejecting packet from different batch", "LogQOnline"));
        // The measurement has to be running still, or leaving the block would not destroy the
        // client in the middle of it.
        ASSERT_TRUE(client->IsMeasuring());
    }
    // gone mid-measurement: its thread ended with it and its finishing step finds nobody
    for (int32 i = 0; i < 5; ++i) FGameThreadTasks::Pump();
    EXPECT_EQ(deliveries, 0);

    // more endpoints than an index byte names: the first 256 are measured
    TArray<TPair<FString, FString>> many;
    for (int32 i = 0; i < 300; ++i) many.Add(TPair<FString, FString>(FString::Printf("R%d", i), ""));
    TSharedPtr<QNimbrelQOSClient> crowded = MakeShared<QNimbrelQOSClient>();
    crowded->RequestQOSScoreTableCalculation(many);
    EXPECT_TRUE(log.Contains("QOS: 300 endpoints listed; measuring the first 256", "LogQOnline", ELogVerbosity::Warning));
    // An index byte goes from 0 to 255, so 256 of the 300 endpoints fit.
    EXPECT_EQ(crowded->GetScoreTable().Num(), 256);
    // Uses the highest index to show that the last kept entry, R255, can still be answered.
    crowded->OnDataReceived_ServerPong(Echo(FPlatformTime::Cycles(), 1, 255));
    EXPECT_TRUE(log.Contains("QOS: OnDataReceived_ServerPong: [1] R255 -> ", "LogQOnline"));
}
