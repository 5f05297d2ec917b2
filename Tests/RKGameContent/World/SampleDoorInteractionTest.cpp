// The shed door used through players' interaction sensors over the loopback server, with the sample
// game mode's player pawns and the sample door class: a player before the locked door is offered its
// lockpick, holding X picks the lock through the server for everyone, and of two players picking it the
// first trigger the server hears wins while the late one, now meaning another use, is refused; the
// server refuses a door the player cannot see for something standing between.
#include "Components/BoxComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Misc/Paths.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Physics/CollisionProfile.h"
#include "TestUtilities/InteractionSensorNet.h"
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/SampleMapWorld.h"
#include "TestUtilities/TempDirectory.h"
#include "TestUtilities/TestGeometry.h"
#include "World/BP_SampleDoorBase.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* SensorDoorGameModePath = "/Game/Blueprints/Game/BP_SampleGameInfo.BP_SampleGameInfo_C";
constexpr const char* SensorDoorClassPath = "/Game/Blueprints/World/BP_SampleDoor.BP_SampleDoor_C";

class SampleDoorSensorNetTest : public TInteractionSensorNet<FNetTestFixture>
{
protected:
    // The worlds read the project's collision profiles, as the real server and clients do: the
    // door's interaction box must answer the sensor's channel under them too.
    void SetUp() override
    {
        FConfigCacheIni::InitializeConfigSystem(FPaths::ProjectConfigDir(), FString(m_saved.Path().string()));
        UCollisionProfile::Reset(true);
        FNetTestFixture::SetUp();
        m_useGameMode = true;
    }
    void TearDown() override
    {
        FNetTestFixture::TearDown();
        UCollisionProfile::Reset();
        FConfigCacheIni::Reset();
    }
    FTempDirectory m_saved{"dav-door-saved"};
    // The shed door as the sample map places it, locked, in every world; the sample game mode.
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        AddTestFloor(*world->PersistentLevel);
        UClass* doorClass = LoadClass<ABP_SampleDoorBase>(nullptr, SensorDoorClassPath);
        ASSERT_NE(doorClass, nullptr);
        FActorSpawnParameters params;
        params.Name = FName("Door_Shed");
        params.bNoFail = true;
        const FVector at(1500.0f, 1500.0f, 0.0f);
        const FRotator facing(0.0f, 90.0f, 0.0f);
        ABP_SampleDoorBase* door = Cast<ABP_SampleDoorBase>(world->SpawnActor(doorClass, &at, &facing, params));
        ASSERT_NE(door, nullptr);
        door->bNetStartup = true;
        door->SetReplicates(true);
        door->m_lockState = QDLS_Locked;
        if (!bServer) return;
        AQWorldSettings* settings = SpawnTestWorldSettings(*world, LoadClass<AGameMode>(nullptr, SensorDoorGameModePath));
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(settings->DefaultGameMode.Get(), nullptr);
    }
    ABP_SampleDoorBase* DoorIn(UWorld* world) const { return FindActorNamed<ABP_SampleDoorBase>(world, "Door_Shed"); }
    // The server's door and each client's.
    TArray<ABP_SampleDoorBase*> Doors() const
    {
        TArray<ABP_SampleDoorBase*> doors = {DoorIn(ServerWorld())};
        for (int32 client = 0; client < NumClients(); ++client) doors.Add(DoorIn(ClientWorld(client)));
        return doors;
    }
    // The entry the client would use on X (null for none).
    const FQS_PossibleInteraction* Chosen(int32 client) const
    {
        const UQInteractionComponent* interaction = ClientSensor(client)->GetCurrentInteraction();
        return interaction ? interaction->GetPossibleInteraction(ClientSensor(client)->FindFirstPossibleInteractionForButton(QICK_X)) : nullptr;
    }
    // The player stands 120 units before the door's front (or behind it) on both machines, looking at the leaf.
    void StandBeforeDoor(int32 client, bool front)
    {
        const ABP_SampleDoorBase* door = DoorIn(ServerWorld());
        const FVector side = door->GetDoorMeshComponent()->GetComponentTransform().GetRotation().RotateVector(FVector(0.0f, front ? 1.0f : -1.0f, 0.0f));
        const FVector leaf = door->GetIconComponent()->GetComponentLocation();
        AQPawn* server = Cast<AQPawn>(ServerControllerOf(client)->GetPawn());
        FVector at = door->GetActorLocation() + side * 120.0f;
        at.Z = server->GetActorLocation().Z;
        server->SetActorLocation(at);
        ClientPawn(client)->SetActorLocation(at);
        TickFrames(3);
        SetView(client, (leaf - ClientEye(client)).Rotation());
        TickFrames(3);
    }
    // A wide panel that blocks the interaction channel only, halfway between a player standing before
    // the door's front and the door, parallel to the leaf, in the server's world alone: a component of
    // owner when given, else an actor of its own. Returns the panel's actor.
    AActor* AddServerPanelBeforeDoor(AActor* owner = nullptr)
    {
        const ABP_SampleDoorBase* door = DoorIn(ServerWorld());
        const FRotator leafRotation = door->GetDoorMeshComponent()->GetComponentRotation();
        const FVector front = leafRotation.RotateVector(FVector(0.0f, 1.0f, 0.0f));
        FVector at = door->GetActorLocation() + front * 60.0f;
        at.Z = Cast<AQPawn>(ServerControllerOf(0)->GetPawn())->GetPawnViewLocation().Z;
        AActor* actor = owner ? owner : ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), at, leafRotation);
        UBoxComponent* panel = NewObject<UBoxComponent>(actor, UBoxComponent::StaticClass(), FName("Panel"));
        panel->SetBoxExtent(FVector(300.0f, 2.0f, 300.0f), false);
        panel->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        panel->SetCollisionResponseToAllChannels(ECR_Ignore);
        panel->SetCollisionResponseToChannel(ECC_GameTraceChannel6, ECR_Block);
        if (owner) panel->SetupAttachment(owner->GetRootComponent());
        else actor->SetRootComponent(panel);
        panel->RegisterComponent();
        panel->SetWorldLocationAndRotation(at, leafRotation);
        return actor;
    }
};
}

TEST_F(SampleDoorSensorNetTest, ASensorBeforeTheLockedDoorOffersTheLockpickAndHoldingXPicksItForEveryone)
{
    StartServer(2);
    TickFrames(10);
    for (int32 client = 0; client < 2; ++client)
    {
        ASSERT_NE(ClientSensor(client), nullptr) << client;
        ASSERT_NE(ClientPawn(client), nullptr) << client;
    }
    ASSERT_EQ(Doors().Num(), 3);
    for (ABP_SampleDoorBase* door : Doors()) ASSERT_NE(door, nullptr);
    StandBeforeDoor(0, true);

    ABP_SampleDoorBase* ownDoor = DoorIn(ClientWorld(0));
    ASSERT_EQ(Search(0), ownDoor->GetInteractionComponent());
    const FQS_PossibleInteraction* chosen = Chosen(0);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->m_type, QICT_PickLockDoor);
    EXPECT_EQ(chosen->m_button, QICK_X);

    ClientSensor(0)->InteractKeyPressed_X();
    AdvanceSeconds(2.0f);
    for (ABP_SampleDoorBase* door : Doors()) EXPECT_EQ(door->m_lockState, QDLS_Locked) << "half the hold";
    AdvanceSeconds(2.3f);
    ClientSensor(0)->InteractKeyReleased_X();
    TickFrames(3);
    for (ABP_SampleDoorBase* door : Doors())
    {
        EXPECT_EQ(door->m_lockState, QDLS_NotLocked) << *door->GetWorld()->GetName();
        EXPECT_EQ(door->m_openState, QDOS_Closed) << "picking only unlocks";
    }
    ASSERT_EQ(Search(0), ownDoor->GetInteractionComponent());
    ASSERT_NE(Chosen(0), nullptr);
    EXPECT_EQ(Chosen(0)->m_type, QICT_OpenDoor) << "the unlocked door offers opening";
}

TEST_F(SampleDoorSensorNetTest, TwoPlayersPickingTheLockGetItInTheOrderTheServerHearsThemAndTheLateOneOpensNothing)
{
    StartServer(2);
    TickFrames(10);
    StandBeforeDoor(0, true);
    StandBeforeDoor(1, false);
    for (int32 client = 0; client < 2; ++client)
    {
        ASSERT_EQ(Search(client), DoorIn(ClientWorld(client))->GetInteractionComponent()) << client;
        ASSERT_NE(Chosen(client), nullptr);
        ASSERT_EQ(Chosen(client)->m_type, QICT_PickLockDoor) << client;
    }

    // the first player's hold ends first: the lock is theirs; the second one's trigger, heard after
    // it, would now mean opening, which is not what they held X for
    ClientSensor(0)->InteractKeyPressed_X();
    AdvanceSeconds(0.5f);
    ClientSensor(1)->InteractKeyPressed_X();
    AdvanceSeconds(3.8f);
    EXPECT_EQ(DoorIn(ServerWorld())->m_lockState, QDLS_NotLocked) << "the first hold is done";
    AdvanceSeconds(1.0f);
    ClientSensor(0)->InteractKeyReleased_X();
    ClientSensor(1)->InteractKeyReleased_X();
    TickFrames(3);
    for (ABP_SampleDoorBase* door : Doors())
    {
        EXPECT_EQ(door->m_lockState, QDLS_NotLocked) << *door->GetWorld()->GetName();
        EXPECT_EQ(door->m_openState, QDOS_Closed) << *door->GetWorld()->GetName();
        EXPECT_FLOAT_EQ(door->GetDoorMeshComponent()->RelativeRotation.Yaw, 0.0f) << *door->GetWorld()->GetName();
    }
    EXPECT_NE(ServerControllerOf(1)->GetNetConnection(), nullptr) << "a refused late trigger does not drop the player";
}

namespace
{
// What stands between the player and the door, and whether the server still takes the lockpick.
struct FDoorSightCase
{
    const char* m_name;
    int32 m_panel;  // 0 none, 1 an actor of its own, 2 an actor attached to the door, 3 a component of the door
    bool m_picked;
};
const FDoorSightCase DoorSightCases[] = {
    {"InTheOpen", 0, true},
    {"BehindAWall", 1, false},
    {"BehindSomethingAttachedToTheDoor", 2, true},
    {"BehindAPartOfTheDoor", 3, true},
};

class SampleDoorSightNetTest : public SampleDoorSensorNetTest, public testing::WithParamInterface<FDoorSightCase>
{
};
}

TEST_P(SampleDoorSightNetTest, TheServerTakesTheLockpickOnlyWhenNothingButTheDoorStandsInTheWay)
{
    const FDoorSightCase& c = GetParam();
    StartServer(1);
    TickFrames(10);
    StandBeforeDoor(0, true);
    ABP_SampleDoorBase* serverDoor = DoorIn(ServerWorld());
    ASSERT_EQ(Search(0), DoorIn(ClientWorld(0))->GetInteractionComponent()) << "the client sees no wall: it is the server's alone";
    if (c.m_panel == 3) AddServerPanelBeforeDoor(serverDoor);
    else if (c.m_panel > 0)
    {
        AActor* wall = AddServerPanelBeforeDoor();
        if (c.m_panel == 2) wall->AttachToActor(serverDoor, FAttachmentTransformRules::KeepWorldTransform);
    }

    m_log.Clear();
    ClientSensor(0)->InteractKeyPressed_X();
    AdvanceSeconds(4.3f);
    ClientSensor(0)->InteractKeyReleased_X();
    TickFrames(3);
    EXPECT_EQ(serverDoor->m_lockState, c.m_picked ? QDLS_NotLocked : QDLS_Locked);
    EXPECT_EQ(m_log.Contains("'Door_Shed' out of sight behind"), !c.m_picked) << testing::PrintToString(m_log.Texts());
    EXPECT_NE(ServerControllerOf(0)->GetNetConnection(), nullptr) << "a refusal does not drop the player";
}

INSTANTIATE_TEST_SUITE_P(Blockers, SampleDoorSightNetTest, testing::ValuesIn(DoorSightCases),
                         [](const testing::TestParamInfo<FDoorSightCase>& info) { return std::string(info.param.m_name); });
