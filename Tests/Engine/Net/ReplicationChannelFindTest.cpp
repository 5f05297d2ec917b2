// The server's flush finds an actor's channel on each connection through the actor's record, not the
// connection's table: every way a channel goes (relevance lost, closed by hand, the actor destroyed,
// collected, the connection closed) must leave no channel there that the flush would use again.
#include "TestUtilities/NetTestFixture.h"

#include "Net/ActorChannel.h"

#include <functional>

namespace
{
class ReplicationChannelFindTest : public FNetTestFixture
{
protected:
    // The actor's channel on the client's connection, when its client has the copy and both agree on the value.
    void ExpectSentTo(int32 client, ANetTestActor* actor, int32 health, const char* what)
    {
        UNetConnection* connection = ServerConnectionOf(client);
        ASSERT_NE(connection, nullptr) << what;
        UActorChannel* channel = connection->FindActorChannel(actor);
        ASSERT_NE(channel, nullptr) << what;
        EXPECT_EQ(channel->GetActor(), actor) << what;
        ANetTestActor* copy = FindClientCopy(client, actor);
        ASSERT_NE(copy, nullptr) << what;
        EXPECT_FALSE(copy->IsPendingKillPending()) << what;
        EXPECT_EQ(copy->m_health, health) << what;
    }
};
}

// A channel that went while its actor stays is not used again: the actor, relevant again, gets a new
// channel and its client a new copy with what the actor holds now. The old channels are collected
// in between, so that a flush that still held one would read freed memory.
TEST_F(ReplicationChannelFindTest, AnActorWhoseChannelWentGetsANewOneWhenItIsRelevantAgain)
{
    struct FCase
    {
        const char* name;
        std::function<void(ANetTestActor*)> end;
    };
    const FCase cases[] = {
        {"relevance lost past the timeout",
         [this](ANetTestActor* actor) {
             actor->SetActorLocation(FVector(50000, 0, 0));  // beyond the cull distance
             AdvanceSeconds(1.5f);
             actor->SetActorLocation(FVector(100, 0, 0));
         }},
        {"closed by hand",
         [this](ANetTestActor* actor) {
             for (int32 client = 0; client < NumClients(); ++client)
             {
                 ServerConnectionOf(client)->FindActorChannel(actor)->Close(EChannelCloseReason::NotRelevant);
             }
         }},
        {"marked for the collector",
         [this](ANetTestActor* actor) {
             // the collector clears the connection's reference; the channel leaves its table without a close
             for (int32 client = 0; client < NumClients(); ++client) ServerConnectionOf(client)->FindActorChannel(actor)->MarkPendingKill();
         }},
    };
    StartServer(2);
    ServerDriver()->RelevantTimeout = 1.0f;
    for (const FCase& c : cases)
    {
        ANetTestActor* actor = SpawnReplicated<ANetTestActor>(FVector(100, 0, 0));
        actor->m_health = 1;
        TickFrames(2);
        TArray<UActorChannel*> oldChannels;
        for (int32 client = 0; client < NumClients(); ++client)
        {
            ExpectSentTo(client, actor, 1, c.name);
            oldChannels.Add(ServerConnectionOf(client)->FindActorChannel(actor));
        }
        c.end(actor);
        CollectGarbage();
        for (int32 client = 0; client < NumClients(); ++client)
        {
            UActorChannel* now = ServerConnectionOf(client)->FindActorChannel(actor);
            EXPECT_TRUE(now == nullptr || now != oldChannels[client]) << c.name;
        }
        actor->m_health = 2;
        TickFrames(3);
        for (int32 client = 0; client < NumClients(); ++client) ExpectSentTo(client, actor, 2, c.name);
        // and it keeps being sent on the new channel
        actor->m_health = 3;
        TickFrames(2);
        for (int32 client = 0; client < NumClients(); ++client) ExpectSentTo(client, actor, 3, c.name);
        actor->Destroy();
        TickFrames(2);
    }
}

// A destroyed actor's channels go with it; an actor made later in its object slot (after the
// collection freed the channels) opens channels of its own on every connection.
TEST_F(ReplicationChannelFindTest, AnActorInADestroyedActorsObjectSlotOpensItsOwnChannels)
{
    StartServer(2);
    // what earlier tests left is freed first, so that the next collection frees little beside the gone actor
    CollectGarbage();
    ANetTestBareActor* gone = SpawnReplicated<ANetTestBareActor>();
    gone->m_value = 9;
    TickFrames(2);
    for (int32 client = 0; client < NumClients(); ++client) ASSERT_NE(FindClientCopy(client, gone), nullptr);
    ANetTestBareActor* newcomer = SpawnInTheSlotOf(gone);
    ASSERT_NE(newcomer, nullptr) << "no new actor took the freed object slot";
    newcomer->m_value = 3;
    TickFrames(2);
    for (int32 client = 0; client < NumClients(); ++client)
    {
        UActorChannel* channel = ServerConnectionOf(client)->FindActorChannel(newcomer);
        ASSERT_NE(channel, nullptr) << client;
        EXPECT_EQ(channel->GetActor(), newcomer) << client;
        ANetTestBareActor* copy = FindClientCopy(client, newcomer);
        ASSERT_NE(copy, nullptr) << client;
        EXPECT_EQ(copy->m_value, 3) << client;
    }
}

// A connection that closes takes its channels with it: a client joining after it (in its place among
// the connections the records keep) is sent every actor anew, and the others keep theirs.
TEST_F(ReplicationChannelFindTest, AClientJoiningAfterAClosedConnectionIsSentEveryActor)
{
    StartServer(2);
    TArray<ANetTestActor*> actors;
    for (int32 i = 0; i < 3; ++i)
    {
        actors.Add(SpawnReplicated<ANetTestActor>(FVector(100.0f * static_cast<float>(i), 0, 0)));
        actors.Last()->m_health = 10 + i;
    }
    TickFrames(2);
    for (int32 i = 0; i < actors.Num(); ++i) ExpectSentTo(0, actors[i], 10 + i, "before the close");
    UActorChannel* keptChannel = ServerConnectionOf(1)->FindActorChannel(actors[0]);

    DisconnectClient(0);
    TickFrames(2);
    CollectGarbage();
    const int32 joined = AddClient("Name=Latecomer");
    ASSERT_TRUE(Client(joined)->HasJoined());
    for (int32 i = 0; i < actors.Num(); ++i) actors[i]->m_health = 20 + i;
    TickFrames(3);
    for (int32 i = 0; i < actors.Num(); ++i)
    {
        ExpectSentTo(joined, actors[i], 20 + i, "the latecomer");
        ExpectSentTo(1, actors[i], 20 + i, "the one who stayed");
    }
    EXPECT_EQ(ServerConnectionOf(1)->FindActorChannel(actors[0]), keptChannel);
}

// More clients than the records keep channels for: the rest find theirs in their tables, and one that
// takes a column freed later finds there the channels it has, to keep, to close and to open anew.
TEST_F(ReplicationChannelFindTest, ClientsBeyondTheRecordedOnesAreSentAlikeAndFindTheirChannelsOnceRecorded)
{
    constexpr int32 NumClientsBeyond = 2;
    StartServer(4 + NumClientsBeyond);
    ServerDriver()->RelevantTimeout = 1.0f;
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>(FVector(100, 0, 0));
    actor->m_health = 1;
    TickFrames(2);
    for (int32 client = 0; client < NumClients(); ++client) ExpectSentTo(client, actor, 1, "all joined");
    const int32 last = NumClients() - 1;
    UActorChannel* lastChannel = ServerConnectionOf(last)->FindActorChannel(actor);
    ANetTestActor* lastCopy = FindClientCopy(last, actor);

    // two recorded ones leave: the clients beyond take their columns
    DisconnectClient(0);
    DisconnectClient(1);
    TickFrames(2);
    CollectGarbage();
    actor->m_health = 2;
    TickFrames(2);
    for (int32 client = 2; client < NumClients(); ++client) ExpectSentTo(client, actor, 2, "after two left");
    EXPECT_EQ(ServerConnectionOf(last)->FindActorChannel(actor), lastChannel);
    EXPECT_EQ(FindClientCopy(last, actor), lastCopy);

    // out of range: every channel closes after the timeout, those made before the column was taken too
    actor->SetActorLocation(FVector(50000, 0, 0));
    AdvanceSeconds(1.5f);
    for (int32 client = 2; client < NumClients(); ++client)
    {
        EXPECT_EQ(ServerConnectionOf(client)->FindActorChannel(actor), nullptr) << client;
        EXPECT_EQ(FindClientCopy(client, actor), nullptr) << client;
    }

    // back in range: a new channel each
    CollectGarbage();
    actor->SetActorLocation(FVector(100, 0, 0));
    actor->m_health = 3;
    TickFrames(3);
    for (int32 client = 2; client < NumClients(); ++client) ExpectSentTo(client, actor, 3, "back in range");
}
