/*
 * Tests how one client becomes the host of an actor's movement and how its records move the copies
 * on other machines. PromoteToHost opens a beacon on that client, its address reaches the server
 * through the player controller, and the server checks it and replicates it so that the other
 * machines can connect. A follower keeps its own physics until the first record arrives and gets
 * it back when the link fails or it becomes the host itself. A plain actor serves the address
 * tests, and a drone that counts its events serves the tests of the records. The rules for
 * addresses and records are also checked by direct calls.
 */
#include "Components/QBeaconMovementReplComponent.h"

#include "Components/SkeletalMeshComponent.h"
#include "Online/QBeaconManager.h"
#include "Online/QBeaconMovementReplData.h"
#include "Online/QBeaconMovementReplHostObject.h"
#include "Online/QBeaconMovementReplClient.h"
#include "Online/QBeaconMovementReplHost.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Online/BeaconNetTest.h"
#include "RKGameModule.h"
#include "Vehicle/QVehicleRCDrone.h"

#include <limits>

// An actor that carries the movement component.
class AQMovementReplTestActor : public AActor
{
    DECLARE_CLASS(AQMovementReplTestActor, AActor)

public:
    explicit AQMovementReplTestActor(const FObjectInitializer& init) : Super(init)
    {
        bReplicates = true;
        // Relevance must not depend on distance or owner, or a client might have no copy for
        // FindClientCopy to return.
        bAlwaysRelevant = true;
        // A default subobject has the same name on each machine, so a reference to the component
        // sent in a server call finds its counterpart there.
        m_movement = CreateDefaultSubobject<UQBeaconMovementReplComponent>("Movement");
    }
    UQBeaconMovementReplComponent* m_movement = nullptr;
};
IMPLEMENT_CLASS(AQMovementReplTestActor, "/Script/RKGameTests", CLASS_None)

// A drone that counts its script events and, like the drone's script class, explodes itself.
class AQCountingTestDrone : public AQVehicleRCDrone
{
    DECLARE_CLASS(AQCountingTestDrone, AQVehicleRCDrone)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c)
    {
        c.ImplementsScriptEvent("OnExplode");
        c.ImplementsScriptEvent("OnUpdated");
    }
    // as the drone's script class does: its explosion marks the drone exploded
    void OnExplode() override
    {
        // Counted before Explode runs, so the number tells how often the event was raised, not
        // merely whether the drone ended up exploded.
        ++m_explodes;
        Explode();
    }
    void OnUpdated() override { ++m_updates; }
    int32 m_explodes = 0;
    // Goes up with each record applied to the drone, so 0 proves that none got through.
    int32 m_updates = 0;
};
IMPLEMENT_CLASS(AQCountingTestDrone, "/Script/RKGameTests", CLASS_None)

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
        // The category is global, so its level is put back for the tests that follow.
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
    // The server's actor and the copy on client 0 are separate objects with separate components.
    // The test promotes the copy and then watches what reaches the others.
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
    // The expected host is the one the server sees on the connection, and the port is the one the
    // new beacon listens on. Equality shows that the address passed the server's check and was
    // stored.
    EXPECT_EQ(actor->m_movement->m_beaconHostAddress, expected);
    EXPECT_NE(actor->m_movement->m_beaconClient, nullptr);
    UQBeaconMovementReplComponent* onOther = FindClientCopy(1, actor)->m_movement;
    EXPECT_EQ(onOther->m_beaconHostAddress, expected);
    EXPECT_NE(onOther->m_beaconClient, nullptr);
    // the host's own copy of the address opens no client towards itself
    EXPECT_EQ(hostComponent->m_beaconClient, nullptr);
    // One client beacon for the server and one for client 1. A third would mean that the host had
    // connected to itself or that someone had connected twice.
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
    // The host must match the sender's connection, with or without the steam prefix, and a port
    // must follow. Ports 0 and 70000 lie outside 1 to 65535, a bare host has no port, and a map
    // after the port is refused too.
    const FCase cases[] = {
        {own + ":15000", true}, {"steam." + own + ":15000", true}, {other + ":15000", false}, {"10.1.2.3:15000", false},
        {own + ":0", false},    {own + ":70000", false},         {own, false},              {own + ":15000/Map", false},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(UQBeaconMovementReplComponent::IsOwnHostAddress(c.address, ServerConnectionOf(0)), c.bAccepted) << *c.address;
    }
    // Goes through the server call itself, to show that a refused address is neither stored nor
    // used to open a client.
    Cast<AQPlayerController>(ServerControllerOf(0))->ServerSetBeaconHostAddress(actor->m_movement, other + ":15000");
    EXPECT_TRUE(actor->m_movement->m_beaconHostAddress.IsEmpty());
    EXPECT_EQ(actor->m_movement->m_beaconClient, nullptr);
    EXPECT_TRUE(m_log.Contains("refused address " + other + ":15000", "LogQBeaconReplication", ELogVerbosity::Warning));

    // the form a client produces, whatever host it names, against what no client produces
    const FCase forms[] = {
        {"10.1.2.3:15000", true},       {"steam.192.168.0.7:7777", true}, {"host-name.lan:15000", true},
        {":15000", false},              {"10.1.2.3", false},              {"10.1.2.3:0", false},
        {"a b:15000", false},           {"10.1.2.3:15000/Map", false},   {FString::ChrN(254, 'x') + ":15000", false},
    };
    for (const FCase& c : forms) EXPECT_EQ(UQBeaconMovementReplComponent::IsWellFormedHostAddress(c.address), c.bAccepted) << *c.address;
}

TEST_F(QBeaconMovementReplComponentTest, AClientBehindARouterNamingItsOwnNetworksAddressIsRefusedButNotClosed)
{
    StartServer(1);
    AQMovementReplTestActor* actor = SpawnReplicated<AQMovementReplTestActor>();
    AdvanceSeconds(1.0f);
    // The call is made on the client's controller this time, so it travels over the network and
    // meets the driver's count of refused calls.
    AQPlayerController* remote = Cast<AQPlayerController>(ClientController(0));
    UQBeaconMovementReplComponent* component = FindClientCopy(0, actor)->m_movement;
    // each join names the address again; many more than the driver's bound stay uncounted
    for (int32 i = 0; i <= 2 * UNetDriver::DefaultMaxRefusedCalls; ++i) remote->ServerSetBeaconHostAddress(component, "192.168.0.7:15000");
    // Gives the calls time to arrive and a possible close time to take effect before the
    // connection is looked at.
    AdvanceSeconds(0.5f);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "an honest client behind a router keeps its connection";
    EXPECT_TRUE(actor->m_movement->m_beaconHostAddress.IsEmpty());
    EXPECT_TRUE(m_log.Contains("refused address 192.168.0.7:15000", "LogQBeaconReplication", ELogVerbosity::Warning));
}

TEST_F(QBeaconMovementReplComponentTest, TheHostsDroneRecordsMoveTheDroneElsewhereWhichKeepsItsPhysicsUntilTheyCome)
{
    StartServer(2);
    AQCountingTestDrone* drone = SpawnReplicated<AQCountingTestDrone>();
    AdvanceSeconds(1.0f);
    AQCountingTestDrone* onHost = FindClientCopy(0, drone);
    AQCountingTestDrone* onOther = FindClientCopy(1, drone);
    ASSERT_NE(onHost, nullptr);
    ASSERT_NE(onOther, nullptr);
    // every machine's drone simulates itself to begin with
    const TArray<AQCountingTestDrone*> followers = {drone, onOther};
    for (AQVehicleRCDrone* copy : {static_cast<AQVehicleRCDrone*>(drone), static_cast<AQVehicleRCDrone*>(onHost), static_cast<AQVehicleRCDrone*>(onOther)})
    {
        // Physics is switched on in all three copies, so that finding it off later can only be the
        // work of the records.
        copy->m_mesh->SetSimulatePhysics(true);
    }
    UQBeaconMovementReplComponent* hostComponent = onHost->m_beaconMovementRepl;
    ASSERT_TRUE(hostComponent->PromoteToHost(Cast<AQPlayerController>(ClientController(0))));
    // a host that sends nothing yet: the links stand, but no drone gives up its physics
    hostComponent->DemoteToClient(nullptr);
    AdvanceSeconds(1.0f);
    ASSERT_NE(hostComponent->m_beaconHostObject, nullptr);
    // The two peers are the server and client 1.
    EXPECT_EQ(hostComponent->m_beaconHostObject->m_clientActors.Num(), 2);
    for (AQCountingTestDrone* copy : followers)
    {
        ASSERT_NE(copy->m_beaconMovementRepl->m_beaconClient, nullptr);
        EXPECT_EQ(copy->m_beaconMovementRepl->m_beaconClient->GetConnectionState(), EBeaconConnectionState::Open);
        EXPECT_TRUE(copy->m_mesh->BodyInstance.bSimulatePhysics);
        EXPECT_FALSE(copy->m_beaconMovementRepl->m_followsRecords);
        EXPECT_EQ(copy->m_updates, 0);
    }

    // the host drives: its drone's state reaches the server and the other client
    hostComponent->Activate(false);
    // With its own physics running, the host's drone could drift away from the place set on the
    // next line before it is sent.
    onHost->m_mesh->SetSimulatePhysics(false);
    // Quantizing may round 200.4 to 200, which is 0.4 off and still within the tolerance of 0.5
    // used below.
    onHost->SetActorLocationAndRotation(FVector(200.4f, -300.0f, 400.0f), FRotator(0.0f, 90.0f, 0.0f));
    onHost->m_rotorSpeed = 55.0f;
    AdvanceSeconds(0.5f);
    for (AQCountingTestDrone* copy : followers)
    {
        // whole units at worst
        EXPECT_TRUE(copy->GetActorLocation().Equals(FVector(200.4f, -300.0f, 400.0f), 0.5f)) << *copy->GetActorLocation().ToString();
        EXPECT_NEAR(copy->GetActorRotation().Yaw, 90.0f, 0.01f);
        EXPECT_FLOAT_EQ(copy->m_rotorSpeed, 55.0f);
        EXPECT_GT(copy->m_updates, 0);
        EXPECT_EQ(copy->m_explodes, 0);
        // the records stand in for its physics now
        EXPECT_FALSE(copy->m_mesh->BodyInstance.bSimulatePhysics);
        EXPECT_TRUE(copy->m_beaconMovementRepl->m_followsRecords);
    }
    // the host's own drone follows nobody
    EXPECT_FALSE(hostComponent->m_followsRecords);
    // The host sends records but applies none to its own drone.
    EXPECT_EQ(onHost->m_updates, 0);

    // it blows up once, however many records say so
    onHost->m_isExploded = true;
    AdvanceSeconds(0.5f);
    for (AQCountingTestDrone* copy : followers)
    {
        EXPECT_TRUE(copy->IsExploded());
        EXPECT_EQ(copy->m_explodes, 1);
    }

    // a link that fails hands the drone back to its own physics
    drone->m_beaconMovementRepl->m_beaconClient->OnFailure();
    EXPECT_TRUE(drone->m_mesh->BodyInstance.bSimulatePhysics);
    EXPECT_FALSE(drone->m_beaconMovementRepl->m_followsRecords);
    // and so does becoming the host
    ASSERT_TRUE(onOther->m_beaconMovementRepl->PromoteToHost(Cast<AQPlayerController>(ClientController(1))));
    EXPECT_TRUE(onOther->m_mesh->BodyInstance.bSimulatePhysics);
    EXPECT_FALSE(onOther->m_beaconMovementRepl->m_followsRecords);
}

TEST_F(QBeaconMovementReplComponentTest, ARecordIsAppliedOnlyToADroneAndOnlyWithFiniteNumbersInsideTheWorld)
{
    StartServer(1);
    AQCountingTestDrone* drone = SpawnReplicated<AQCountingTestDrone>();
    AQMovementReplTestActor* plain = SpawnReplicated<AQMovementReplTestActor>();
    AdvanceSeconds(1.0f);
    FQBeaconMovementReplDataDrone record;
    record.m_location = FVector_NetQuantize(FVector(10.0f, 20.0f, 30.0f));
    record.m_rotorSpeed = 3.0f;
    // Each bad record is a copy of the good one with a single value spoilt, so the refusal can be
    // due to that value only.
    FQBeaconMovementReplDataDrone broken = record;
    broken.m_rotation.Yaw = std::numeric_limits<float>::quiet_NaN();
    FQBeaconMovementReplDataDrone wild = record;
    wild.m_rotorSpeed = std::numeric_limits<float>::infinity();
    FQBeaconMovementReplDataDrone faraway = record;
    // This number is finite, since a float reaches about 3.4e38, so a check for finiteness alone
    // would let it through. It is the bounds of the world that stop it.
    faraway.m_location.Z = 1.0e30f;

    UQBeaconMovementReplComponent* component = drone->m_beaconMovementRepl;
    component->ApplyMovementRecord(broken);
    component->ApplyMovementRecord(wild);
    component->ApplyMovementRecord(faraway);
    EXPECT_EQ(drone->m_updates, 0);
    // A dropped record must not switch the drone to following either, or it would lose its physics
    // without being moved.
    EXPECT_FALSE(component->m_followsRecords);
    EXPECT_EQ(m_log.Count("dropped a record with numbers that are not finite or a place outside the world", "LogQBeaconReplication", ELogVerbosity::Warning), 3);
    component->ApplyMovementRecord(record);
    EXPECT_EQ(drone->m_updates, 1);
    EXPECT_TRUE(drone->GetActorLocation().Equals(FVector(10.0f, 20.0f, 30.0f), 0.01f));
    // an owner that is no drone takes nothing
    plain->m_movement->ApplyMovementRecord(record);
    EXPECT_FALSE(plain->m_movement->m_followsRecords);
    EXPECT_TRUE(plain->GetActorLocation().Equals(FVector::ZeroVector, 0.01f));

    // records of a drone: its root and its state; nothing without one
    drone->m_rotorSpeed = 7.0f;
    drone->m_isExploded = true;
    const FQBeaconMovementReplDataDrone built = FQBeaconMovementReplDataDrone::FromDrone(drone);
    EXPECT_TRUE(FVector(built.m_location).Equals(FVector(10.0f, 20.0f, 30.0f), 0.01f));
    EXPECT_FLOAT_EQ(built.m_rotorSpeed, 7.0f);
    EXPECT_TRUE(built.m_isExploded);
    // A null drone gives a default record with zeros and no explosion, so callers need not check
    // first.
    const FQBeaconMovementReplDataDrone none = FQBeaconMovementReplDataDrone::FromDrone(nullptr);
    EXPECT_TRUE(FVector(none.m_location).IsZero());
    EXPECT_FLOAT_EQ(none.m_rotorSpeed, 0.0f);
    EXPECT_FALSE(none.m_isExploded);
}

TEST_F(QBeaconMovementReplComponentTest, APlayerMayNotHostTheMovementOfAnotherPlayersActor)
{
    StartServer(2);
    AQMovementReplTestActor* actor = SpawnReplicated<AQMovementReplTestActor>();
    AdvanceSeconds(1.0f);
    AQPlayerController* sender = Cast<AQPlayerController>(ServerControllerOf(0));
    // The address is valid for the sender in each case, which leaves the actor's owner as the only
    // thing that decides.
    const FString address = HostPart(ServerConnectionOf(0)->LowLevelGetRemoteAddress()) + ":15000";
    struct FCase
    {
        const char* what;
        AActor* owner;
        bool bAccepted;
    };
    // An actor without an owner may be hosted by whoever asks. One that has an owner may be hosted
    // by that player alone.
    const FCase cases[] = {
        {"another player's", ServerControllerOf(1), false},
        {"nobody's", nullptr, true},
        {"the sender's own", ServerControllerOf(0), true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        actor->SetOwner(c.owner);
        // Emptied before each call, or an address accepted in one case would make the next look
        // accepted as well.
        actor->m_movement->m_beaconHostAddress.Empty();
        m_log.Clear();
        sender->ServerSetBeaconHostAddress(actor->m_movement, address);
        EXPECT_EQ(actor->m_movement->m_beaconHostAddress == address, c.bAccepted);
        // The warning must appear exactly when the address is refused.
        EXPECT_EQ(m_log.Contains("which belongs to another player", "LogQBeaconReplication", ELogVerbosity::Warning), !c.bAccepted);
    }
}
