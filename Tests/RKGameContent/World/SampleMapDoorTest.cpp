// The sample map's shed door as an interactable: what it offers in each state, its icon (a lock while
// locked; hidden on a player's machine until the HUD's check, never on the dedicated server), its
// place with the AI world although it was placed before the AI world existed, and its uses: picking
// the lock, opening away from the user, closing, and nothing while its interactions are off.
#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Interaction/QInterface_Interact.h"
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/SampleMapWorld.h"
#include "World/BP_SampleDoorBase.h"

#include <gtest/gtest.h>

#include <memory>

// Someone standing somewhere.
class ASampleDoorTestUser : public AActor
{
    // Written by hand together with IMPLEMENT_CLASS below, this gives the class the StaticClass()
    // that UserOn spawns from and the Super the constructor calls.
    DECLARE_CLASS(ASampleDoorTestUser, AActor)

public:
    // An actor takes its location from its root component. Without one, every user would report
    // the world origin, whatever spawn point was asked for, and front and back could not be told
    // apart.
    explicit ASampleDoorTestUser(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
};
IMPLEMENT_CLASS(ASampleDoorTestUser, "/Script/RKGameContentTests", CLASS_None)

namespace
{
// Each test calls Load itself, since the net mode decides how the icon starts out. Everything else
// works on the one shed door found there.
class SampleMapDoorTest : public ::testing::Test
{
protected:
    // Builds the map's world afresh and looks up the door and its interaction component. It
    // returns void because the ASSERT macros leave a function with a plain return.
    void Load(ENetMode netMode = NM_DedicatedServer)
    {
        m_map = std::make_unique<FSampleMapWorld>(false, netMode);
        ASSERT_NE(m_map->GetWorld(), nullptr) << *m_map->GetError();
        m_door = m_map->FindActor<ABP_SampleDoorBase>("Door_Shed");
        ASSERT_NE(m_door, nullptr);
        m_interaction = m_door->GetInteractionComponent();
        ASSERT_NE(m_interaction, nullptr);
    }
    // Destroys the world and the door with it. The two raw pointers need no clearing, as gtest
    // builds a new fixture object for each test.
    void TearDown() override { m_map.reset(); }
    // False means either that the door has no entry of this type or that the entry is switched
    // off; the two are not told apart.
    bool Offers(QE_InteractionType type) const
    {
        const FQS_PossibleInteraction* entry = m_interaction->GetPossibleInteraction(m_interaction->FindInteractionIndexByType(type));
        return entry && entry->m_enabled;
    }
    // A user on the door's front (its local +Y side) or back.
    ASampleDoorTestUser* UserOn(bool front)
    {
        // The side is taken from the door mesh, which is also what swings. Call this while the
        // door is closed: once the leaf has turned, its +Y no longer points out of the doorway.
        const FVector side = m_door->GetDoorMeshComponent()->GetComponentTransform().GetRotation().RotateVector(FVector(0.0f, front ? 1.0f : -1.0f, 0.0f));
        FActorSpawnParameters params;
        // Spawns the actor even where the spot collides with something, so the callers need no
        // null check.
        params.bNoFail = true;
        return m_map->GetWorld()->SpawnActor<ASampleDoorTestUser>(ASampleDoorTestUser::StaticClass(), m_door->GetActorLocation() + side * 150.0f,
                                                                  FRotator::ZeroRotator, params);
    }
    // Yaw relative to the mesh's parent, so the door's placement in the map plays no part: 0 is
    // closed, negative is open to the back, positive is open to the front.
    float LeafYaw() const { return m_door->GetDoorMeshComponent()->RelativeRotation.Yaw; }

    // Owns the world; the two pointers below are borrowed from it and hold until TearDown.
    std::unique_ptr<FSampleMapWorld> m_map;
    ABP_SampleDoorBase* m_door = nullptr;
    UQInteractionComponent* m_interaction = nullptr;
};
}

TEST_F(SampleMapDoorTest, TheLockedShedDoorOffersItsLockAndShowsALockIcon)
{
    Load();
    EXPECT_TRUE(UQInterface_Interact::Implements(m_door));
    EXPECT_EQ(m_door->m_lockState, QDLS_Locked);
    // An ASSERT, because the loop below would pass without checking anything if the list were
    // empty.
    ASSERT_EQ(m_interaction->m_interactions.Num(), 3);
    for (const FQS_PossibleInteraction& entry : m_interaction->m_interactions)
    {
        EXPECT_EQ(entry.m_button, QICK_X);
        EXPECT_TRUE(entry.m_allowPlayers);
    }
    EXPECT_TRUE(Offers(QICT_PickLockDoor));
    EXPECT_FALSE(Offers(QICT_OpenDoor));
    EXPECT_FALSE(Offers(QICT_CloseDoor));
    EXPECT_EQ(m_interaction->GetObjectName(), "door");

    UQInteractionIconComponent* icon = m_door->GetIconComponent();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(m_door->m_ingameIconIIC, icon);
    EXPECT_EQ(icon->GetAttachParent(), m_door->GetDoorMeshComponent());
    EXPECT_TRUE(icon->m_checkPlayerVisibility) << "the player sensor sees the door through its icon";
    EXPECT_EQ(icon->GetIconType(), EQInteractionIconType::Lock1);
    EXPECT_EQ(icon->GetLockpickLevel(), 1);
    // The counterpart is the standalone test further down, where the same icon starts hidden.
    EXPECT_TRUE(icon->IsVisible()) << "the dedicated server leaves it be";
}

TEST_F(SampleMapDoorTest, TheDoorJoinsTheAIWorldThoughItWasPlacedBeforeIt)
{
    Load();
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(m_map->GetWorld());
    ASSERT_NE(aiWorld, nullptr);
    EXPECT_TRUE(m_interaction->HasAnyAIInteraction());
    EXPECT_TRUE(m_interaction->IsRegisteredWithAIWorld());
    // The door may be entered once per collision component, so the entries are counted, not
    // assumed to be one. The box query below must then return exactly that number.
    int32 doorEntries = 0;
    for (const FQS_AIInteractionCollisionData& entry : aiWorld->GetInteractionCollisionEntries())
    {
        if (entry.m_interactionComponent.Get() != m_interaction) continue;
        ++doorEntries;
        const UPrimitiveComponent* primitive = entry.m_collisionComponent.Get();
        ASSERT_NE(primitive, nullptr);
        EXPECT_EQ(primitive->GetOwner(), m_door);
        EXPECT_EQ(primitive->GetCollisionResponseToChannel(AQAIWorld::InteractionCollisionChannel), ECR_Block);
    }
    EXPECT_GE(doorEntries, 1);
    // AIs may open the door but not pick its lock, so a locked door stays shut to them until
    // someone else has picked it.
    EXPECT_TRUE(m_interaction->m_interactions[m_interaction->FindInteractionIndexByType(QICT_OpenDoor)].m_allowAIs);
    EXPECT_FALSE(m_interaction->m_interactions[m_interaction->FindInteractionIndexByType(QICT_PickLockDoor)].m_allowAIs);

    // A cube of 600 units a side centred on the door. Equal counts mean that the door's entries
    // are all found, none twice, and that no other interactable reaches into the cube.
    const FBox aroundDoor(m_door->GetActorLocation() - FVector(300.0f), m_door->GetActorLocation() + FVector(300.0f));
    TArray<FQS_AIInteractionCollisionData*> found;
    aiWorld->GetCollidingInteractionObjects(aroundDoor, found);
    EXPECT_EQ(found.Num(), doorEntries);
}

TEST_F(SampleMapDoorTest, PickingTheLockThenOpeningSwingsTheDoorAwayFromTheUserAndClosingShutsIt)
{
    Load();
    ASampleDoorTestUser* front = UserOn(true);
    ASampleDoorTestUser* back = UserOn(false);
    // The opening directions below mean something only if the two users really stand on opposite
    // sides.
    ASSERT_TRUE(m_door->IsActorOnFront(front));
    ASSERT_FALSE(m_door->IsActorOnFront(back));

    EXPECT_FALSE(m_door->UseDoor(QICT_OpenDoor, front)) << "locked";
    EXPECT_EQ(m_door->m_openState, QDOS_Closed);

    // Goes in through the interact interface, unlike the UseDoor calls around it, so the path from
    // interface to lock state, offers and icon is covered too.
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(m_door, QICT_PickLockDoor, m_door, nullptr, nullptr);
    EXPECT_EQ(m_door->m_lockState, QDLS_NotLocked);
    EXPECT_TRUE(Offers(QICT_OpenDoor));
    EXPECT_FALSE(Offers(QICT_PickLockDoor));
    EXPECT_EQ(m_door->GetIconComponent()->GetIconType(), EQInteractionIconType::DoorOpen);
    EXPECT_EQ(m_door->GetIconComponent()->GetLockpickLevel(), 0);

    EXPECT_TRUE(m_door->UseDoor(QICT_OpenDoor, front));
    EXPECT_EQ(m_door->m_openState, QDOS_OpenToBack);
    // The sign carries the direction. With a maximum angle of 90, a user in front leaves the leaf
    // at -90, and one behind, further down, at +90.
    EXPECT_FLOAT_EQ(LeafYaw(), -static_cast<float>(m_door->m_maxOpeningAngle));
    EXPECT_TRUE(Offers(QICT_CloseDoor));
    EXPECT_FALSE(Offers(QICT_OpenDoor));
    // An open door refuses a second opening even from the other side; it has to be closed before
    // it can swing the other way.
    EXPECT_FALSE(m_door->UseDoor(QICT_OpenDoor, back)) << "already open";

    EXPECT_TRUE(m_door->UseDoor(QICT_CloseDoor, back));
    EXPECT_EQ(m_door->m_openState, QDOS_Closed);
    EXPECT_FLOAT_EQ(LeafYaw(), 0.0f);
    EXPECT_TRUE(m_door->UseDoor(QICT_OpenDoor, back));
    EXPECT_EQ(m_door->m_openState, QDOS_OpenToFront);
    EXPECT_FLOAT_EQ(LeafYaw(), static_cast<float>(m_door->m_maxOpeningAngle));

    // switched off (as loot availability does): nothing is offered and nothing happens
    UQInterface_Interact::Execute_SetIsInteractionEnabled(m_door, false);
    for (const FQS_PossibleInteraction& entry : m_interaction->m_interactions) EXPECT_FALSE(entry.m_enabled);
    EXPECT_FALSE(m_door->UseDoor(QICT_CloseDoor, back));
    // Switching off freezes the door as it stands; it does not shut it. Switching on again offers
    // what fits that state, which is closing.
    EXPECT_EQ(m_door->m_openState, QDOS_OpenToFront);
    UQInterface_Interact::Execute_SetIsInteractionEnabled(m_door, true);
    EXPECT_TRUE(Offers(QICT_CloseDoor));
    // Interactions are on again here, so the refusal comes from the type alone.
    EXPECT_FALSE(m_door->UseDoor(QICT_Swap, back)) << "not a door's";
}

TEST_F(SampleMapDoorTest, AnAgentBeforeTheUnlockedDoorOpensItThroughItsInteractionCheck)
{
    Load();
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(m_door, QICT_PickLockDoor, m_door, nullptr, nullptr);
    ASSERT_EQ(m_door->m_lockState, QDLS_NotLocked);
    ASSERT_EQ(m_door->m_openState, QDOS_Closed);
    UWorld* world = m_map->GetWorld();
    // The same front side that UserOn(true) uses, so the door has to end up open to the back.
    const FVector side = m_door->GetDoorMeshComponent()->GetComponentTransform().GetRotation().RotateVector(FVector(0.0f, 1.0f, 0.0f));
    const FVector feet = m_door->GetActorLocation() + side * 100.0f;
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* pawn = world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), feet + FVector(0, 0, 90), FRotator::ZeroRotator, params);
    AQAIController* controller = world->SpawnActor<AQAIController>(AQAIController::StaticClass(), feet, FRotator::ZeroRotator, params);
    // A component made with NewObject at run time is not registered by itself. This is done before
    // Possess, so the controller is complete when it takes the pawn.
    NewObject<UQAIPathFollowerComponent>(controller, UQAIPathFollowerComponent::StaticClass(), FName("PathFollower"))->RegisterComponent();
    controller->Possess(pawn);
    ASSERT_NE(controller->m_interactionSensor, nullptr);

    QAIInteractionProcedure interaction;
    // The procedure is driven by hand: bound to the controller first, then checked once. No world
    // tick runs in between, so this single check has to open the door.
    interaction.Bind(controller);
    interaction.CheckForInteractions();
    EXPECT_EQ(m_door->m_openState, QDOS_OpenToBack) << "opened away from the agent";
}

TEST_F(SampleMapDoorTest, OnAPlayersMachineTheDoorIconWaitsForTheHUDsCheck)
{
    Load(NM_Standalone);
    EXPECT_FALSE(m_door->GetIconComponent()->IsVisible());
}

// The sample door placed in the server's world and two players' worlds.
class SampleDoorNetTest : public FNetTestFixture
{
protected:
    // Runs for each world and ignores bServer: all get the door under the same name, at the same
    // spot and locked, so that server and clients start from the same state.
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        ABP_SampleDoorBase* door = PlaceActor<ABP_SampleDoorBase>(world, "Door_Shed", FVector(1500.0f, 1500.0f, 0.0f));
        ASSERT_NE(door, nullptr);
        door->m_lockState = QDLS_Locked;
    }
    ABP_SampleDoorBase* DoorIn(UWorld* world) const { return FindActorNamed<ABP_SampleDoorBase>(world, "Door_Shed"); }
    // Takes the door as an argument, since every world here has its own copy to ask.
    static bool Offers(const ABP_SampleDoorBase* door, QE_InteractionType type)
    {
        const UQInteractionComponent* interaction = door->GetInteractionComponent();
        const FQS_PossibleInteraction* entry = interaction->GetPossibleInteraction(interaction->FindInteractionIndexByType(type));
        return entry && entry->m_enabled;
    }
};

TEST_F(SampleDoorNetTest, TheServersUseOfTheDoorReachesEveryPlayer)
{
    StartServer(2);
    TickFrames(5);
    ABP_SampleDoorBase* server = DoorIn(ServerWorld());
    ASSERT_NE(server, nullptr);
    for (int32 client = 0; client < 2; ++client)
    {
        ASSERT_NE(DoorIn(ClientWorld(client)), nullptr);
        EXPECT_TRUE(Offers(DoorIn(ClientWorld(client)), QICT_PickLockDoor)) << client;
    }

    // the using player's machine runs the trigger at once; the server's answer reaches the others
    EXPECT_TRUE(DoorIn(ClientWorld(0))->UseDoor(QICT_PickLockDoor, nullptr));
    // Client 0 has picked only his own copy's lock, and client 1 has done nothing. The opening on
    // both, and the unlocking on client 1, can therefore come only from the server.
    EXPECT_TRUE(server->UseDoor(QICT_PickLockDoor, nullptr));
    // With no user there is no side to open away from, so the checks below compare with the
    // server's state and yaw instead of naming a direction.
    EXPECT_TRUE(server->UseDoor(QICT_OpenDoor, nullptr));
    TickFrames(3);
    for (int32 client = 0; client < 2; ++client)
    {
        const ABP_SampleDoorBase* door = DoorIn(ClientWorld(client));
        EXPECT_EQ(door->m_lockState, QDLS_NotLocked) << client;
        EXPECT_EQ(door->m_openState, server->m_openState) << client;
        EXPECT_TRUE(Offers(door, QICT_CloseDoor)) << client;
        EXPECT_FALSE(Offers(door, QICT_OpenDoor)) << client;
        EXPECT_FLOAT_EQ(door->GetDoorMeshComponent()->RelativeRotation.Yaw, server->GetDoorMeshComponent()->RelativeRotation.Yaw) << client;
    }
    // The state and yaw checks above only show that the copies agree; this one shows that the
    // server's door did open.
    EXPECT_NE(server->m_openState, QDOS_Closed);
}
