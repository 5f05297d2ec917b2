// When a connection's send budget does not fit every actor that is due, the server sends by net
// priority: the most urgent first, and what is left out grows more urgent with the time it waited,
// so that nothing waits for ever. Dormancy flushes and new channels that do not fit are kept for later.
#include "TestUtilities/NetTestFixture.h"

#include <limits>

namespace
{
class ReplicationPriorityTest : public FNetTestFixture
{
protected:
    // Actors in front of the viewers (who look along +X from the origin), already on every client.
    TArray<ANetTestActor*> SpawnRow(int32 count, float netPriority)
    {
        TArray<ANetTestActor*> actors;
        for (int32 i = 0; i < count; ++i)
        {
            ANetTestActor* actor = SpawnReplicated<ANetTestActor>(FVector(100.0f + 10.0f * static_cast<float>(m_spawned++), 0, 0));
            actor->NetPriority = netPriority;
            actors.Add(actor);
        }
        return actors;
    }
    // The bits one update of a single changed value costs on connection (its budget unlimited meanwhile).
    int64 MeasureOneUpdate(UNetConnection* connection, ANetTestActor* actor)
    {
        connection->CurrentNetSpeed = 0;
        const int64 before = connection->QueuedBits;
        actor->m_health += 1;
        Tick();
        return connection->QueuedBits - before;
    }
    // Gives connection a budget of about updates updates per frame.
    void LimitBudget(UNetConnection* connection, int64 updateBits, double updates)
    {
        connection->CurrentNetSpeed = static_cast<int32>(static_cast<double>(updateBits) * updates / (8.0 * FrameSeconds));
        connection->QueuedBits = 0;
    }

    int32 m_spawned = 0;
};

// A broken override: its urgency is not a number.
class AUnrankedTestActor : public ANetTestActor
{
    DECLARE_CLASS(AUnrankedTestActor, ANetTestActor)

public:
    using ANetTestActor::ANetTestActor;
    float GetNetPriority(const FVector&, const FVector&, AActor*, UActorChannel*, float, bool) const override
    {
        return std::numeric_limits<float>::quiet_NaN();
    }
};

// Notes each time it is ranked for a connection, and the wait it was ranked with.
class ARankCountingTestActor : public ANetTestActor
{
    DECLARE_CLASS(ARankCountingTestActor, ANetTestActor)

public:
    using ANetTestActor::ANetTestActor;
    float GetNetPriority(const FVector& viewPos, const FVector& viewDir, AActor* viewer, UActorChannel* channel, float time,
                         bool bLowBandwidth) const override
    {
        ++Rankings;
        LastWait = time;
        return ANetTestActor::GetNetPriority(viewPos, viewDir, viewer, channel, time, bLowBandwidth);
    }
    mutable int32 Rankings = 0;
    mutable float LastWait = 0.f;
};
}

IMPLEMENT_CLASS(AUnrankedTestActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ARankCountingTestActor, "/Script/EngineTests", CLASS_None)

TEST_F(ReplicationPriorityTest, AConnectionThatCanNotTakeEveryActorGetsTheUrgentOneFirstAndTheRestInTurn)
{
    StartServer(1);
    ANetTestActor* urgent = SpawnRow(1, 50.0f)[0];
    TArray<ANetTestActor*> ordinary = SpawnRow(8, 1.0f);
    Tick();
    UNetConnection* connection = ServerConnectionOf(0);
    const int64 updateBits = MeasureOneUpdate(connection, urgent);
    ASSERT_GT(updateBits, 0);
    LimitBudget(connection, updateBits, 2.5);

    TArray<int32> lastSeen;
    TArray<int32> longestWait;
    lastSeen.Init(0, ordinary.Num());
    longestWait.Init(0, ordinary.Num());
    bool bSomeLeftOut = false;
    constexpr int32 Frames = 60;
    for (int32 frame = 1; frame <= Frames; ++frame)
    {
        const int32 value = 1000 + frame;
        urgent->m_health = value;
        for (ANetTestActor* actor : ordinary) actor->m_health = value;
        Tick();
        EXPECT_EQ(FindClientCopy(0, urgent)->m_health, value) << frame;
        for (int32 i = 0; i < ordinary.Num(); ++i)
        {
            if (FindClientCopy(0, ordinary[i])->m_health == value) lastSeen[i] = frame;
            else bSomeLeftOut = true;
            longestWait[i] = FMath::Max(longestWait[i], frame - lastSeen[i]);
        }
    }
    EXPECT_TRUE(bSomeLeftOut);
    // about one and a half ordinary actors fit a frame: each of eight is sent at least every few frames
    for (int32 i = 0; i < ordinary.Num(); ++i) EXPECT_LE(longestWait[i], 12) << i;

    // once nothing changes, everything left out arrives
    TickFrames(10);
    for (ANetTestActor* actor : ordinary) EXPECT_EQ(FindClientCopy(0, actor)->m_health, 1000 + Frames);
}

TEST_F(ReplicationPriorityTest, NewActorsThatDoNotFitOpenLaterMostUrgentFirst)
{
    StartServer(1);
    UNetConnection* connection = ServerConnectionOf(0);
    TArray<ANetTestActor*> crowd = SpawnRow(12, 1.0f);
    ANetTestActor* urgent = SpawnRow(1, 50.0f)[0];
    // room for one open per frame: a frame's budget is used up by the first actor sent
    connection->CurrentNetSpeed = 1;
    connection->QueuedBits = 0;
    Tick();
    EXPECT_NE(FindClientCopy(0, urgent), nullptr);
    int32 arrived = 0;
    for (ANetTestActor* actor : crowd) arrived += FindClientCopy(0, actor) ? 1 : 0;
    EXPECT_EQ(arrived, 0);

    for (int32 frame = 1; frame <= crowd.Num(); ++frame)
    {
        connection->QueuedBits = 0;
        Tick();
        arrived = 0;
        for (ANetTestActor* actor : crowd) arrived += FindClientCopy(0, actor) ? 1 : 0;
        EXPECT_EQ(arrived, frame);
    }
}

TEST_F(ReplicationPriorityTest, ADormancyFlushThatFindsNoRoomIsSentWhenThereIs)
{
    StartServer(1);
    ANetTestActor* actor = SpawnRow(1, 1.0f)[0];
    actor->SetNetDormancy(DORM_DormantAll);
    Tick();
    ANetTestActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    actor->m_health = 5;
    actor->FlushNetDormancy();
    UNetConnection* connection = ServerConnectionOf(0);
    connection->CurrentNetSpeed = 1;
    connection->QueuedBits = int64(1) << 40;
    TickFrames(2);
    EXPECT_EQ(copy->m_health, 100);

    connection->CurrentNetSpeed = 0;
    Tick();
    EXPECT_EQ(copy->m_health, 5);
    // and dormant again after it
    actor->m_health = 6;
    TickFrames(2);
    EXPECT_EQ(copy->m_health, 5);
}

TEST_F(ReplicationPriorityTest, TheBudgetComesFromTheDriversClientRateAndRefillsEachFrame)
{
    StartServer(1);
    UNetConnection* connection = ServerConnectionOf(0);
    EXPECT_EQ(connection->CurrentNetSpeed, ServerDriver()->MaxClientRate);
    EXPECT_GT(connection->CurrentNetSpeed, 0);

    struct FCase
    {
        int32 speed;
        int64 queuedBefore;
        float seconds;
        int64 queuedAfter;
    };
    // a frame pays speed * 8 * seconds; no more than one frame's worth is kept
    const FCase cases[] = {
        {1000, 0, 0.5f, -4000},
        {1000, 10000, 0.5f, 6000},
        {1000, -4000, 0.5f, -4000},
        {0, 500, 0.5f, 500},
    };
    for (const FCase& c : cases)
    {
        connection->CurrentNetSpeed = c.speed;
        connection->QueuedBits = c.queuedBefore;
        connection->PaySendBudget(c.seconds);
        EXPECT_EQ(connection->QueuedBits, c.queuedAfter) << c.speed << " " << c.queuedBefore;
        EXPECT_EQ(connection->IsNetReady(), c.speed <= 0 || c.queuedAfter <= 0) << c.speed << " " << c.queuedBefore;
    }
}

// An actor whose priority is not a number waits behind every other while the budget is short, and
// still arrives once there is room; the order of the rest is unchanged.
TEST_F(ReplicationPriorityTest, AnActorWhosePriorityIsNotANumberWaitsBehindTheOthersAndStillArrives)
{
    StartServer(1);
    TArray<ANetTestActor*> crowd = SpawnRow(12, 1.0f);
    ANetTestActor* unranked = SpawnReplicated<AUnrankedTestActor>(FVector(100.0f + 10.0f * static_cast<float>(m_spawned++), 0, 0));
    TArray<ANetTestActor*> more = SpawnRow(12, 1.0f);
    crowd.Append(more);
    ANetTestActor* urgent = SpawnRow(1, 50.0f)[0];
    Tick();
    UNetConnection* connection = ServerConnectionOf(0);
    ASSERT_NE(FindClientCopy(0, unranked), nullptr);
    const int64 updateBits = MeasureOneUpdate(connection, urgent);
    ASSERT_GT(updateBits, 0);
    LimitBudget(connection, updateBits, 2.5);

    for (int32 frame = 1; frame <= 20; ++frame)
    {
        const int32 value = 2000 + frame;
        urgent->m_health = value;
        unranked->m_health = value;
        for (ANetTestActor* actor : crowd) actor->m_health = value;
        Tick();
        EXPECT_EQ(FindClientCopy(0, urgent)->m_health, value) << frame;
        EXPECT_NE(FindClientCopy(0, unranked)->m_health, value) << frame;
    }
    TickFrames(30);
    EXPECT_EQ(FindClientCopy(0, unranked)->m_health, 2020);
    for (ANetTestActor* actor : crowd) EXPECT_EQ(FindClientCopy(0, actor)->m_health, 2020);
}

// An actor with nothing new for a connection is not ranked among its updates, also while the
// connection has no room; its wait still starts again each frame, so once it changes it ranks as one
// just sent, not as one that waited all along. Its change reaches both clients in the frame it is made
// once there is room, and it is not ranked again while nothing new follows.
TEST_F(ReplicationPriorityTest, AnActorWithNothingNewIsNotRankedAndRanksAfreshOnceItChanges)
{
    StartServer(2);
    ARankCountingTestActor* quiet = SpawnReplicated<ARankCountingTestActor>(FVector(100.0f, 0, 0));
    TArray<ANetTestActor*> busy = SpawnRow(6, 1.0f);
    TickFrames(2);
    ASSERT_NE(FindClientCopy(0, quiet), nullptr);
    ASSERT_NE(FindClientCopy(1, quiet), nullptr);
    UNetConnection* connection = ServerConnectionOf(0);
    const int64 updateBits = MeasureOneUpdate(connection, busy[0]);
    ASSERT_GT(updateBits, 0);
    LimitBudget(connection, updateBits, 1.5);

    quiet->Rankings = 0;
    constexpr int32 Frames = 30;
    for (int32 frame = 1; frame <= Frames; ++frame)
    {
        for (ANetTestActor* actor : busy) actor->m_health = 3000 + frame;
        Tick();
    }
    EXPECT_EQ(quiet->Rankings, 0);

    LimitBudget(connection, updateBits, 100.0);
    quiet->m_health = 77;
    Tick();
    EXPECT_EQ(FindClientCopy(0, quiet)->m_health, 77);
    EXPECT_EQ(FindClientCopy(1, quiet)->m_health, 77);
    EXPECT_EQ(quiet->Rankings, 2);  // once per connection, in the frame it changed
    EXPECT_LE(quiet->LastWait, 2.0f * FrameSeconds);

    // nothing new again: not ranked again
    quiet->Rankings = 0;
    TickFrames(5);
    EXPECT_EQ(quiet->Rankings, 0);
}
