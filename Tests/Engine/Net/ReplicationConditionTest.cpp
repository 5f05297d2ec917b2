// Property replication through the in-process fixture: conditions, RepNotifies with old values,
// initial-only values for late joiners, custom conditions, roles.
#include "TestUtilities/NetTestFixture.h"

namespace
{
class ReplicationConditionTest : public FNetTestFixture
{
protected:
    // An actor owned by client 0's player controller, replicated to both clients.
    ANetTestActor* SpawnOwnedByClient0()
    {
        ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
        actor->SetOwner(ServerControllerOf(0));
        Tick();
        return actor;
    }
};
}

TEST_F(ReplicationConditionTest, ClientsJoinAndGetTheirControllerAsAutonomousProxy)
{
    StartServer(2);
    ASSERT_TRUE(Client(0)->HasJoined());
    ASSERT_TRUE(Client(1)->HasJoined());
    EXPECT_TRUE(m_log.Contains("Join succeeded: Player0", "LogNet"));
    EXPECT_TRUE(m_log.Contains("Join succeeded: Player1", "LogNet"));
    for (int32 client = 0; client < 2; ++client)
    {
        APlayerController* controller = ClientController(client);
        ASSERT_NE(controller, nullptr) << client;
        EXPECT_EQ(controller, FindClientCopy(client, ServerControllerOf(client)));
        EXPECT_EQ(controller->Role, ROLE_AutonomousProxy);
        EXPECT_EQ(controller->GetRemoteRole(), ROLE_Authority);
        EXPECT_EQ(controller->GetWorld(), ClientWorld(client));
        // another player's controller is only relevant to its owner
        EXPECT_EQ(FindClientCopy(client, ServerControllerOf(1 - client)), nullptr);
    }
    EXPECT_EQ(ClientWorld(0)->GetNetMode(), NM_Client);
}

TEST_F(ReplicationConditionTest, ConditionsDecideWhichConnectionsGetAPropertyAndTheirOnRepSeesTheOldValue)
{
    StartServer(2);
    ANetTestActor* actor = SpawnOwnedByClient0();
    actor->m_health = 50;
    actor->m_ownerSecret = 7;
    actor->m_publicInfo = 9;
    actor->m_autonomousOnly = 3;
    actor->m_simulatedOnly = 4;
    Tick();

    struct FCase
    {
        int32 client;
        int32 ownerSecret;
        int32 publicInfo;
        int32 simulatedOnly;
    };
    // client 0 owns the actor; it is a simulated proxy everywhere (its remote role is simulated)
    const FCase cases[] = {{0, 7, 0, 4}, {1, 0, 9, 4}};
    for (const FCase& c : cases)
    {
        ANetTestActor* copy = FindClientCopy(c.client, actor);
        ASSERT_NE(copy, nullptr) << c.client;
        EXPECT_EQ(copy->Role, ROLE_SimulatedProxy) << c.client;
        EXPECT_EQ(copy->m_health, 50) << c.client;
        EXPECT_EQ(copy->m_lastOldHealth, 100) << c.client;
        EXPECT_EQ(copy->CountEvents("Health 100->50"), 1) << c.client;
        EXPECT_EQ(copy->m_ownerSecret, c.ownerSecret) << c.client;
        EXPECT_EQ(copy->CountEvents("OwnerSecret"), c.ownerSecret ? 1 : 0) << c.client;
        EXPECT_EQ(copy->m_publicInfo, c.publicInfo) << c.client;
        EXPECT_EQ(copy->CountEvents("PublicInfo"), c.publicInfo ? 1 : 0) << c.client;
        EXPECT_EQ(copy->m_autonomousOnly, 0) << c.client;
        EXPECT_EQ(copy->m_simulatedOnly, c.simulatedOnly) << c.client;
    }
}

TEST_F(ReplicationConditionTest, InitialOnlyValuesGoWithTheFirstReplicationOnlyAndLateJoinersGetTheCurrentOne)
{
    StartServer(1);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    actor->m_spawnSeed = 42;
    Tick();
    ANetTestActor* early = FindClientCopy(0, actor);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->m_spawnSeed, 42);

    actor->m_spawnSeed = 43;
    actor->m_health = 10;
    TickFrames(3);
    EXPECT_EQ(early->m_spawnSeed, 42);
    EXPECT_EQ(early->m_health, 10);
    EXPECT_EQ(early->CountEvents("SpawnSeed"), 1);

    const int32 late = AddClient();
    ANetTestActor* lateCopy = FindClientCopy(late, actor);
    ASSERT_NE(lateCopy, nullptr);
    EXPECT_EQ(lateCopy->m_spawnSeed, 43);
    EXPECT_EQ(lateCopy->m_health, 10);
    actor->m_spawnSeed = 44;
    TickFrames(3);
    EXPECT_EQ(lateCopy->m_spawnSeed, 43);
    EXPECT_EQ(lateCopy->CountEvents("SpawnSeed"), 1);
}

TEST_F(ReplicationConditionTest, CustomConditionFollowsPreReplication)
{
    StartServer(1);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    actor->m_customActive = false;
    actor->m_custom = 1.5f;
    TickFrames(2);
    ANetTestActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_custom, 0.0f);

    actor->m_customActive = true;
    Tick();
    EXPECT_EQ(copy->m_custom, 1.5f);
    EXPECT_EQ(copy->CountEvents("Custom 1.5"), 1);

    // switched off again: later changes stay on the server
    actor->m_customActive = false;
    actor->m_custom = 2.5f;
    TickFrames(2);
    EXPECT_EQ(copy->m_custom, 1.5f);
}

TEST_F(ReplicationConditionTest, AnActiveOverrideHoldsBackAPropertyOfAnotherConditionToo)
{
    StartServer(2);
    ANetTestActor* actor = SpawnOwnedByClient0();
    actor->m_publicInfoActive = false;
    actor->m_publicInfo = 5;
    TickFrames(2);
    ANetTestActor* other = FindClientCopy(1, actor);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->m_publicInfo, 0);
    // switched on: its condition still holds, so the owner gets nothing
    actor->m_publicInfoActive = true;
    TickFrames(2);
    EXPECT_EQ(other->m_publicInfo, 5);
    EXPECT_EQ(FindClientCopy(0, actor)->m_publicInfo, 0);
    // a client joining while it is off does not get it
    actor->m_publicInfoActive = false;
    const int32 late = AddClient();
    TickFrames(2);
    ASSERT_NE(FindClientCopy(late, actor), nullptr);
    EXPECT_EQ(FindClientCopy(late, actor)->m_publicInfo, 0);
}

TEST_F(ReplicationConditionTest, OnChangedNotifiesOnlyWhenTheValueDiffersFromTheClientsButAlwaysNotifiesEveryReceipt)
{
    StartServer(1);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    Tick();
    ANetTestActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    copy->m_events.Reset();
    // the client already holds what the server will send
    copy->m_health = 60;
    copy->m_label = "same";
    actor->m_health = 60;
    actor->m_label = "same";
    Tick();
    EXPECT_EQ(copy->CountEvents("Health"), 0);
    EXPECT_EQ(copy->CountEvents("Label same"), 1);

    // a value that differs notifies once, and nothing is sent again while it does not change
    actor->m_health = 61;
    TickFrames(3);
    EXPECT_EQ(copy->CountEvents("Health 60->61"), 1);
    EXPECT_EQ(copy->CountEvents("Health"), 1);
    EXPECT_EQ(copy->CountEvents("Label"), 1);
}

TEST_F(ReplicationConditionTest, RepNotifiesRunInDeclarationOrderAfterTheWholeUpdateIsApplied)
{
    StartServer(1);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    Tick();
    ANetTestActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    copy->m_events.Reset();
    actor->m_label = "L";
    actor->m_health = 5;
    actor->m_publicInfo = 6;
    Tick();
    const TArray<FString> expected = {"Health 100->5", "PublicInfo 6", "Label L"};
    EXPECT_EQ(copy->m_events, expected);
}

TEST_F(ReplicationConditionTest, OwnershipChangeMovesOwnerOnlyValuesAndTheAutonomousRole)
{
    StartServer(2);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    actor->SetRemoteRole(ROLE_AutonomousProxy);
    actor->m_ownerSecret = 1;
    actor->m_autonomousOnly = 11;
    Tick();
    EXPECT_EQ(FindClientCopy(0, actor)->m_ownerSecret, 0);
    EXPECT_EQ(FindClientCopy(0, actor)->Role, ROLE_SimulatedProxy);

    actor->SetOwner(ServerControllerOf(1));
    actor->m_ownerSecret = 2;
    Tick();
    ANetTestActor* owner = FindClientCopy(1, actor);
    ANetTestActor* other = FindClientCopy(0, actor);
    EXPECT_EQ(owner->m_ownerSecret, 2);
    EXPECT_EQ(owner->Role, ROLE_AutonomousProxy);
    EXPECT_EQ(owner->m_autonomousOnly, 11);
    EXPECT_EQ(owner->GetOwner(), ClientController(1));
    EXPECT_EQ(other->m_ownerSecret, 0);
    EXPECT_EQ(other->Role, ROLE_SimulatedProxy);
    EXPECT_EQ(other->m_autonomousOnly, 0);
}

// A connection can be owned by an actor as well as by its player (a beacon's link is): an actor owned
// by that actor gets that connection's owner-only values, in flushes that also send to a connection
// without one; once the owning actor is let go, the values go to no one.
TEST_F(ReplicationConditionTest, AnActorOwningAConnectionMakesItsOwnedActorsOwnerOnlyValuesGoThere)
{
    StartServer(2);
    ANetTestActor* owner = SpawnReplicated<ANetTestActor>();
    ServerConnectionOf(1)->OwningActor = owner;
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    actor->SetOwner(owner);
    actor->m_ownerSecret = 11;
    Tick();
    ASSERT_NE(FindClientCopy(0, actor), nullptr);
    ASSERT_NE(FindClientCopy(1, actor), nullptr);
    EXPECT_EQ(FindClientCopy(0, actor)->m_ownerSecret, 0);
    EXPECT_EQ(FindClientCopy(1, actor)->m_ownerSecret, 11);

    ServerConnectionOf(1)->OwningActor = nullptr;
    actor->m_ownerSecret = 12;
    Tick();
    EXPECT_EQ(FindClientCopy(0, actor)->m_ownerSecret, 0);
    EXPECT_EQ(FindClientCopy(1, actor)->m_ownerSecret, 11);
}
