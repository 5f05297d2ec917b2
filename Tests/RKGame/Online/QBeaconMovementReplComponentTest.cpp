#include "Components/QBeaconMovementReplComponent.h"

#include "Online/QBeaconManager.h"
#include "Online/QBeaconMovementReplClient.h"
#include "Online/QBeaconMovementReplHost.h"
#include "QPlayerController.h"
#include "RKGame/Online/BeaconNetTest.h"
#include "RKGameModule.h"

// An actor that carries the movement component.
class AQMovementReplTestActor : public AActor
{
    DECLARE_CLASS(AQMovementReplTestActor, AActor)

public:
    explicit AQMovementReplTestActor(const FObjectInitializer& init) : Super(init)
    {
        bReplicates = true;
        bAlwaysRelevant = true;
        m_movement = CreateDefaultSubobject<UQBeaconMovementReplComponent>("Movement");
    }
    UQBeaconMovementReplComponent* m_movement = nullptr;
};
IMPLEMENT_CLASS(AQMovementReplTestActor, "/Script/RKGameTests", CLASS_None)

namespace
{
class QBeaconMovementReplComponentTest : public FBeaconNetTest
{
protected:
    void SetUp() override
    {
        FBeaconNetTest::SetUp();
        LogQBeaconReplication.SetVerbosity(ELogVerbosity::Log);
    }
    void TearDown() override
    {
        LogQBeaconReplication.SetVerbosity(ELogVerbosity::Display);
        FBeaconNetTest::TearDown();
    }
};
}

TEST_F(QBeaconMovementReplComponentTest, AClientPromotedToHostIsJoinedByTheServerAndTheOtherClients)
{
    StartServer(2);
    AQMovementReplTestActor* actor = SpawnReplicated<AQMovementReplTestActor>();
    AdvanceSeconds(1.0f);
    AQMovementReplTestActor* onHost = FindClientCopy(0, actor);
    ASSERT_NE(onHost, nullptr);
    UQBeaconMovementReplComponent* hostComponent = onHost->m_movement;

    // another player's controller can not make this machine the host
    EXPECT_FALSE(hostComponent->PromoteToHost(Cast<AQPlayerController>(ServerControllerOf(1))));
    EXPECT_EQ(hostComponent->m_beaconHost, nullptr);

    AQPlayerController* own = Cast<AQPlayerController>(ClientController(0));
    ASSERT_TRUE(hostComponent->PromoteToHost(own));
    ASSERT_TRUE(hostComponent->PromoteToHost(own));  // once is enough; again is still true
    EXPECT_EQ(m_log.Count("This machine is already the host Beacon", "LogQBeaconReplication"), 1);
    EXPECT_TRUE(hostComponent->IsHostBeacon());
    AdvanceSeconds(1.0f);

    // the server keeps the address, opens a movement client, and so does the other client
    const FString expected = HostPart(ServerConnectionOf(0)->LowLevelGetRemoteAddress()) + FString::Printf(":%d", hostComponent->m_beaconHost->ListenPort);
    EXPECT_EQ(actor->m_movement->m_beaconHostAddress, expected);
    EXPECT_NE(actor->m_movement->m_beaconClient, nullptr);
    UQBeaconMovementReplComponent* onOther = FindClientCopy(1, actor)->m_movement;
    EXPECT_EQ(onOther->m_beaconHostAddress, expected);
    EXPECT_NE(onOther->m_beaconClient, nullptr);
    // the host's own copy of the address opens no client towards itself
    EXPECT_EQ(hostComponent->m_beaconClient, nullptr);
    EXPECT_EQ(m_log.Count("Creating Client Beacon", "LogQBeaconReplication"), 2);
}

TEST_F(QBeaconMovementReplComponentTest, TheServerRefusesAnAddressThatIsNotTheSendersOwn)
{
    StartServer(2);
    AQMovementReplTestActor* actor = SpawnReplicated<AQMovementReplTestActor>();
    AdvanceSeconds(1.0f);
    const FString own = HostPart(ServerConnectionOf(0)->LowLevelGetRemoteAddress());
    const FString other = HostPart(ServerConnectionOf(1)->LowLevelGetRemoteAddress());
    struct FCase
    {
        FString address;
        bool bAccepted;
    };
    const FCase cases[] = {
        {own + ":15000", true}, {"steam." + own + ":15000", true}, {other + ":15000", false}, {"10.1.2.3:15000", false},
        {own + ":0", false},    {own + ":70000", false},         {own, false},              {own + ":15000/Map", false},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(UQBeaconMovementReplComponent::IsOwnHostAddress(c.address, ServerConnectionOf(0)), c.bAccepted) << *c.address;
    }
    Cast<AQPlayerController>(ServerControllerOf(0))->ServerSetBeaconHostAddress(actor->m_movement, other + ":15000");
    EXPECT_TRUE(actor->m_movement->m_beaconHostAddress.IsEmpty());
    EXPECT_EQ(actor->m_movement->m_beaconClient, nullptr);
    EXPECT_TRUE(m_log.Contains("ServerSetBeaconHostAddress: refused address", "LogQBeaconReplication", ELogVerbosity::Warning));
}
