// Property replication through the in-process fixture: conditions, RepNotifies with old values,
// initial-only values for late joiners, custom conditions, roles.
#include "NetTestFixture.h"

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
