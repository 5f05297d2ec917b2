/*
 * Spawns doors with generated meshes in a test world and checks what laying them out leaves on
 * their mesh, boxes, frame and state fields. For a layout, a test assigns the door's fields after
 * Spawn and calls RerunConstructionScripts, which turns them into components and normalised
 * values. The setters for the door state and AI blocking are then tried on a door already laid
 * out. Most expected numbers come from one mesh box, so a change to it moves the centres, extents
 * and circles too.
 */
#include "AI/Components/QAIAttackTargetComponent.h"
#include "AI/PawnComponent/QAIBlockingComponent.h"
#include "Actor/QDoorActor.h"
#include "Components/BoxComponent.h"
#include "Components/QAudioObjectComponent.h"
#include "Components/QAudioRegionOpeningComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Materials/Material.h"
#include "Net/NetTypes.h"
#include "RKGame/Actor/WorldActorTestFixture.h"

namespace
{
class QDoorActorTest : public FQWorldActorTest
{
protected:
    void SetUp() override { StartWorld(); }

    // A door 100 wide, 10 deep and 200 high, from its hinge at the origin.
    UStaticMesh* MakeDoorMesh(bool withEndSocket = false)
    {
        UStaticMesh* mesh = NewObject<UStaticMesh>(GetTransientPackage());
        // Y runs from -5 to 5 and the other axes start at 0, so the size is (100, 10, 200) and the
        // centre (50, 0, 100). The layout tests expect exactly these.
        mesh->ExplicitBounds = FBox(FVector(0, -5, 0), FVector(100, 5, 200));
        FMeshSlotStandIn::AddSlots(mesh, 2);
        if (withEndSocket)
        {
            FMeshSocket socket;
            socket.SocketName = AQDoorActor::DoorEndSocketName;
            // Ten short of the mesh's edge at 100, so a width taken from the socket can't be
            // mistaken for one taken from the bounds.
            socket.RelativeLocation = FVector(90, 0, 0);
            mesh->Sockets.Add(socket);
        }
        return mesh;
    }

    // MakeDoorMesh can use this type above its declaration because member function bodies are
    // compiled once the class is complete.
    struct FMeshSlotStandIn
    {
        static void AddSlots(UStaticMesh* mesh, int32 count) { mesh->StaticMaterials.SetNum(count); }
    };

    static FQS_DoorDestructionStateData State(UStaticMesh* mesh, float health, bool blockVision = false)
    {
        FQS_DoorDestructionStateData state;
        state.m_staticMesh = mesh;
        state.m_health = health;
        state.m_blockVisionForAI = blockVision;
        return state;
    }

    // A door with an intact and a broken state and, optionally, a further state without a mesh.
    AQDoorActor* SpawnDoor(const FVector& location = FVector::ZeroVector, float yaw = 0.0f, bool mirrored = false)
    {
        AQDoorActor* door = Spawn<AQDoorActor>(location, FRotator(0, yaw, 0));
        // Each call of MakeDoorMesh gives a new object, so tests can tell by pointer which state's
        // mesh is shown. Only the first state blocks AI vision, which makes a change of state
        // visible in the collision response.
        door->m_doorStates = {State(MakeDoorMesh(), 100.0f, true), State(MakeDoorMesh(), 50.0f)};
        door->m_isMirrored = mirrored;
        // The states and the mirror flag are set after the spawn, so they need this run to reach
        // the components.
        door->RerunConstructionScripts();
        return door;
    }
};
}

TEST_F(QDoorActorTest, LayingOutNormalisesLockOpenAndStateIndex)
{
    struct FCase
    {
        EQDoorLockState lock;
        EQDoorOpenState open;
        int32 state;
        EQDoorLockState expectedLock;
        EQDoorOpenState expectedOpen;
        int32 expectedState;
    };
    // The first row covers three rules at once: a scripted lock becomes a plain one, a locked door
    // can't stand open, and index 7 is clamped to 2, the last of three states. The second keeps
    // its open state because the door is not locked, with -1 raised to 0. The third shows that a
    // door caught in motion is closed, and the fourth that a random lock keeps its value but still
    // closes the door.
    const FCase cases[] = {
        {QDLS_ScriptedLocked, QDOS_OpenToFront, 7, QDLS_Locked, QDOS_Closed, 2},
        {QDLS_NotLocked, QDOS_OpenToBack, -1, QDLS_NotLocked, QDOS_OpenToBack, 0},
        {QDLS_NotLocked, QDOS_Opening, 1, QDLS_NotLocked, QDOS_Closed, 1},
        {QDLS_RandomLocked, QDOS_OpenToFront, 2, QDLS_RandomLocked, QDOS_Closed, 2},
    };
    for (const FCase& c : cases)
    {
        AQDoorActor* door = Spawn<AQDoorActor>();
        door->m_doorStates = {State(MakeDoorMesh(), 100), State(MakeDoorMesh(), 50), State(MakeDoorMesh(), 10)};
        door->m_lockState = c.lock;
        door->m_openState = c.open;
        door->m_doorState = c.state;
        door->RerunConstructionScripts();
        EXPECT_EQ(door->m_lockState, c.expectedLock) << c.state;
        EXPECT_EQ(door->m_openState, c.expectedOpen) << c.state;
        EXPECT_EQ(door->m_doorState, c.expectedState) << c.state;
    }

    // a door without states is not laid out
    AQDoorActor* bare = Spawn<AQDoorActor>();
    bare->m_lockState = QDLS_ScriptedLocked;
    bare->RerunConstructionScripts();
    // The first case above turns this value into QDLS_Locked, so finding it unchanged shows that
    // normalising was skipped along with the measuring.
    EXPECT_EQ(bare->m_lockState, QDLS_ScriptedLocked);
    EXPECT_EQ(bare->m_doorBounds, FVector::ZeroVector);
}

TEST_F(QDoorActorTest, TheDoorLaysOutItsBoxesAndAIInteractionPoints)
{
    AQDoorActor* door = SpawnDoor(FVector(1000, 500, 0), 90.0f);
    EXPECT_EQ(door->m_doorBounds, FVector(100, 10, 200));
    EXPECT_EQ(door->NetDormancy, DORM_DormantAll);
    // boxes centred on the door, half its size
    for (UBoxComponent* box : {Cast<UBoxComponent>(door->GetAudioOpeningComponent()), door->GetInteractionBlockerComponent(),
                               Cast<UBoxComponent>(door->GetAttackTargetAIComponent()), Cast<UBoxComponent>(door->GetBlockAIComponent())})
    {
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->RelativeLocation.Equals(FVector(50, 0, 100), 0.01f)) << *box->GetName();
        EXPECT_EQ(box->GetUnscaledBoxExtent(), FVector(50, 5, 100)) << *box->GetName();
    }
    EXPECT_TRUE(door->GetAudioObjectComponent()->RelativeLocation.Equals(FVector(50, 0, 100), 0.01f));
    // the AI blocking circles follow the laid-out box: eleven of radius 5 across the door's width
    const TArray<FQS_CollisionPoint>& circles = door->GetBlockAIComponent()->GetCollisionPoints();
    ASSERT_EQ(circles.Num(), 11);
    // The first two entries are the door's ends, each moved in by the radius: 500 + 5 and 500 +
    // 100 - 5 along world Y.
    EXPECT_TRUE(circles[0].m_location.Equals(FVector(1000, 505, 150), 0.01f)) << *circles[0].m_location.ToString();
    EXPECT_TRUE(circles[1].m_location.Equals(FVector(1000, 595, 150), 0.01f)) << *circles[1].m_location.ToString();
    EXPECT_FLOAT_EQ(circles[0].m_radius, 5.0f);
    EXPECT_EQ(door->GetInteractionBlockerComponent()->GetCollisionProfileName(), FName("QInteractionOnly"));

    // front is local +Y, 43 out and 90 up, from the door's middle; the actor is turned by 90 degrees
    const FVector front = door->GetAIInteractionWorldLocationFront();
    const FVector back = door->GetAIInteractionWorldLocationBack();
    // The turn takes local (50, 43) to world (-43, 50), which puts the front point at (957, 550,
    // 90) and the back point at (1043, 550, 90).
    EXPECT_TRUE(front.Equals(FVector(1000 - 43, 500 + 50, 90), 0.01f)) << *front.ToString();
    EXPECT_TRUE(back.Equals(FVector(1000 + 43, 500 + 50, 90), 0.01f)) << *back.ToString();

    AActor* visitor = Spawn<AActor>();
    // A plain actor has no root component, and without one SetActorLocation has nothing to move.
    visitor->SetRootComponent(NewObject<USceneComponent>(visitor));
    visitor->SetActorLocation(front);
    EXPECT_TRUE(door->IsActorOnFront(visitor));
    visitor->SetActorLocation(back);
    EXPECT_FALSE(door->IsActorOnFront(visitor));
    EXPECT_FALSE(door->IsActorOnFront(nullptr));

    // exactly in the door's plane is not in front
    AQDoorActor* straight = SpawnDoor(FVector(0, 0, 0), 0.0f);
    // This door is not turned, so local Y is world Y: 0 lies in the plane and 1 is already in
    // front. The comparison is strict.
    visitor->SetActorLocation(FVector(70, 0, 30));
    EXPECT_FALSE(straight->IsActorOnFront(visitor));
    visitor->SetActorLocation(FVector(70, 1, 30));
    EXPECT_TRUE(straight->IsActorOnFront(visitor));
}

TEST_F(QDoorActorTest, AMirroredDoorFlipsItsMeshAndItsBoxesEndWhereTheUnmirroredOnesDo)
{
    AQDoorActor* plain = SpawnDoor();
    AQDoorActor* mirrored = SpawnDoor(FVector::ZeroVector, 0.0f, true);
    // A scale of -1 makes the mesh run from 0 to -100, and moving it by the door's width of 100
    // brings it back over 0 to 100. That is why the boxes below sit in the same place for both
    // doors.
    EXPECT_EQ(mirrored->GetDoorMeshComponent()->RelativeLocation, FVector(100, 0, 0));
    EXPECT_EQ(mirrored->GetDoorMeshComponent()->RelativeScale3D, FVector(-1, 1, 1));
    EXPECT_EQ(plain->GetDoorMeshComponent()->RelativeScale3D, FVector(1, 1, 1));
    EXPECT_EQ(mirrored->GetInteractionBlockerComponent()->RelativeLocation, plain->GetInteractionBlockerComponent()->RelativeLocation);
    EXPECT_EQ(mirrored->GetBlockAIComponent()->RelativeLocation, plain->GetBlockAIComponent()->RelativeLocation);

    // with a pivot offset both move by it
    for (AQDoorActor* door : {plain, mirrored})
    {
        door->m_usePivotOffset = true;
        door->m_pivotOffset = FVector(0, 20, 0);
        door->RerunConstructionScripts();
        EXPECT_EQ(door->GetInteractionBlockerComponent()->RelativeLocation, FVector(50, 20, 100));
    }
}

TEST_F(QDoorActorTest, TheDoorEndSocketGivesTheWidth)
{
    AQDoorActor* door = Spawn<AQDoorActor>();
    door->m_doorStates = {State(MakeDoorMesh(true), 100)};
    door->RerunConstructionScripts();
    // X comes from the socket's 90 instead of the mesh's 100, while depth and height still come
    // from the mesh bounds.
    EXPECT_EQ(door->m_doorBounds, FVector(90, 10, 200));
}

TEST_F(QDoorActorTest, AStateWithoutAMeshHidesTheDoorOnlyWhenItHasNoHealthLeft)
{
    AQDoorActor* door = SpawnDoor();
    UStaticMeshComponent* mesh = door->GetDoorMeshComponent();
    UStaticMesh* intact = mesh->GetStaticMesh();
    // the server's vision rule follows the state
    EXPECT_EQ(mesh->GetCollisionResponseToChannel(ECC_Visibility), ECR_Block);

    door->m_doorStates.Add(State(nullptr, 10.0f));
    door->SetDoorMeshForState(2);
    EXPECT_TRUE(mesh->IsVisible());
    EXPECT_TRUE(mesh->IsCollisionEnabled());
    // With health left and no mesh of its own, the state keeps the previous mesh on show, yet its
    // vision flag of false is applied all the same.
    EXPECT_EQ(mesh->GetStaticMesh(), intact);
    EXPECT_EQ(mesh->GetCollisionResponseToChannel(ECC_Visibility), ECR_Ignore);

    door->m_doorStates.Add(State(nullptr, 0.0f));
    door->SetDoorMeshForState(3);
    EXPECT_FALSE(mesh->IsVisible());
    EXPECT_FALSE(mesh->IsCollisionEnabled());

    // a state with a mesh brings the door back; an index outside the states does nothing
    door->SetDoorMeshForState(1);
    EXPECT_TRUE(mesh->IsVisible());
    EXPECT_TRUE(mesh->IsCollisionEnabled());
    EXPECT_EQ(mesh->GetStaticMesh(), door->m_doorStates[1].m_staticMesh);
    door->SetDoorMeshForState(9);
    door->SetDoorMeshForState(-1);
    EXPECT_EQ(mesh->GetStaticMesh(), door->m_doorStates[1].m_staticMesh);
}

TEST_F(QDoorActorTest, BlockingAIChangesTheMeshResponseAndTheBlockingBox)
{
    AQDoorActor* door = SpawnDoor();
    door->SetCollisionForAI(false);
    EXPECT_EQ(door->GetDoorMeshComponent()->GetCollisionResponseToChannel(AQDoorActor::AIBlockChannel), ECR_Ignore);
    EXPECT_FALSE(door->GetBlockAIComponent()->IsBlockingActive());
    door->SetCollisionForAI(true);
    EXPECT_EQ(door->GetDoorMeshComponent()->GetCollisionResponseToChannel(AQDoorActor::AIBlockChannel), ECR_Block);
    EXPECT_TRUE(door->GetBlockAIComponent()->IsBlockingActive());
    EXPECT_EQ(door->GetDoorMeshComponent()->GetCollisionResponseToChannel(AQDoorActor::DoorTraceChannel), ECR_Block);
}

TEST_F(QDoorActorTest, OnADedicatedServerOnlyTheFramesMaterialsAreApplied)
{
    UMaterial* doorPaint = NewObject<UMaterial>(GetTransientPackage());
    UMaterial* framePaint = NewObject<UMaterial>(GetTransientPackage());
    AQDoorActor* door = Spawn<AQDoorActor>();
    door->m_doorStates = {State(MakeDoorMesh(), 100)};
    door->m_doorMaterialOverrides = {doorPaint};
    door->m_frameMaterialOverrides = {framePaint};
    door->m_frameStaticMesh = MakeDoorMesh();
    door->RerunConstructionScripts();
    EXPECT_NE(door->GetDoorMeshComponent()->GetMaterial(0), doorPaint);
    UStaticMeshComponent* frame = door->GetFrameMeshComponent();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetMaterial(0), framePaint);
    EXPECT_EQ(frame->GetCollisionProfileName(), FName("BlockAll"));
    EXPECT_FLOAT_EQ(frame->LDMaxDrawDistance, 8000.0f);

    // every layout makes the frame anew; without a frame there is none
    door->RerunConstructionScripts();
    EXPECT_NE(door->GetFrameMeshComponent(), frame);
    // The old component is destroyed, so code that needs the frame after another layout must fetch
    // it again with GetFrameMeshComponent.
    EXPECT_TRUE(frame->IsBeingDestroyed());
    door->m_hasFrame = false;
    door->RerunConstructionScripts();
    EXPECT_EQ(door->GetFrameMeshComponent(), nullptr);
}

TEST_F(QDoorActorTest, PropertiesDecideTheLocalOpenFlagAndTheDrawDistance)
{
    AQDoorActor* door = Spawn<AQDoorActor>();
    EXPECT_FALSE(door->m_isLocallyOpen);
    EXPECT_FLOAT_EQ(door->GetDoorMeshComponent()->LDMaxDrawDistance, 8000.0f);
    door->m_openState = QDOS_OpenToBack;
    // Called again by hand because the flag is derived from the open state in this call, and the
    // state was changed after the spawn.
    door->PostInitProperties();
    EXPECT_TRUE(door->m_isLocallyOpen);
    EXPECT_TRUE(door->GetAudioObjectComponent()->m_isDefaultAudioObject);
    EXPECT_FLOAT_EQ(door->GetAudioOpeningComponent()->GetOpeningFactor(), 0.5f);
}
