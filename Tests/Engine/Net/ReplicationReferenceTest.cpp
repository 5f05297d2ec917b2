// Object references in replicated values: dynamic actors the client does not have yet, placed actors
// both sides loaded, classes by path, components.
#include "TestUtilities/NetTestFixture.h"

#include "Engine/SceneComponent.h"

namespace
{
// Checks that an object reference written on the server reaches a client as that client's own
// counterpart of the object, or as null until the counterpart exists. Server and client worlds
// each place their own door, and the tests write properties on server actors, tick, then compare
// the copies from FindClientCopy with pointers taken from the same client's world. ARefTestActor
// adds a class, an array and a component reference to what its base replicates.
class ARefTestActor : public ANetTestActor
{
    DECLARE_CLASS(ARefTestActor, ANetTestActor)

public:
    using ANetTestActor::ANetTestActor;
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_class", &ARefTestActor::m_class);
        c.Property("m_targets", &ARefTestActor::m_targets);
        c.Property("m_rootRef", &ARefTestActor::m_rootRef);
    }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        DOREPLIFETIME(ARefTestActor, m_class);
        DOREPLIFETIME(ARefTestActor, m_targets);
        DOREPLIFETIME(ARefTestActor, m_rootRef);
    }
    TSubclassOf<AActor> m_class;
    TArray<AActor*> m_targets;
    USceneComponent* m_rootRef = nullptr;
};

class ReplicationReferenceTest : public FNetTestFixture
{
protected:
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        ANetTestActor* door = PlaceActor<ANetTestActor>(world, "Door_3", FVector(100, 0, 0));
        // The two sides start with different labels, so a client door that reads "server door" can
        // only have got it by replication.
        door->m_label = bServer ? "server door" : "client door";
    }
    ANetTestActor* FindPlaced(UWorld* world) const
    {
        return Cast<ANetTestActor>(StaticFindObjectFast(nullptr, world->PersistentLevel, FName("Door_3")));
    }
};
}

IMPLEMENT_CLASS(ARefTestActor, "/Script/EngineTests", CLASS_None)

TEST_F(ReplicationReferenceTest, AReferenceToAnActorTheClientDoesNotHaveYetResolvesWhenItArrives)
{
    StartServer(2);
    ANetTestActor* holder = SpawnReplicated<ANetTestActor>();
    ANetTestActor* target = SpawnReplicated<ANetTestActor>();
    // hidden without collision: not relevant, so the reference goes out first
    target->bHidden = true;
    target->SetActorEnableCollision(false);
    holder->m_target = target;
    TickFrames(3);
    ANetTestActor* holderCopy = FindClientCopy(0, holder);
    ASSERT_NE(holderCopy, nullptr);
    EXPECT_EQ(FindClientCopy(0, target), nullptr);
    // Until it resolves, the reference reads as null and raises no notify, so the single "Target"
    // event counted later belongs to the resolution.
    EXPECT_EQ(holderCopy->m_target, nullptr);
    EXPECT_EQ(holderCopy->CountEvents("Target"), 0);

    target->bHidden = false;
    target->SetActorEnableCollision(true);
    // Nothing on holder is written again: the arrival of target alone has to fill in the
    // reference.
    Tick();
    for (int32 client = 0; client < 2; ++client)
    {
        ANetTestActor* copy = FindClientCopy(client, holder);
        ANetTestActor* targetCopy = FindClientCopy(client, target);
        ASSERT_NE(targetCopy, nullptr) << client;
        EXPECT_EQ(copy->m_target, targetCopy) << client;
        EXPECT_EQ(copy->CountEvents("Target " + targetCopy->GetName()), 1) << client;
        EXPECT_EQ(copy->m_lastOldTarget, nullptr) << client;
    }
}

TEST_F(ReplicationReferenceTest, PlacedActorsAreFoundInTheClientsOwnMapNotSpawned)
{
    StartServer(1);
    ANetTestActor* serverDoor = FindPlaced(ServerWorld());
    ANetTestActor* clientDoor = FindPlaced(ClientWorld(0));
    ASSERT_NE(serverDoor, nullptr);
    ASSERT_NE(clientDoor, nullptr);
    // Were both worlds to share one door, the checks below would hold without any replication.
    ASSERT_NE(serverDoor, clientDoor);
    EXPECT_EQ(FindClientCopy(0, serverDoor), clientDoor);
    EXPECT_EQ(clientDoor->m_label, "server door");
    EXPECT_EQ(clientDoor->Role, ROLE_SimulatedProxy);

    ANetTestActor* holder = SpawnReplicated<ANetTestActor>();
    holder->m_target = serverDoor;
    serverDoor->m_health = 3;
    Tick();
    EXPECT_EQ(FindClientCopy(0, holder)->m_target, clientDoor);
    EXPECT_EQ(clientDoor->m_health, 3);
    TArray<ANetTestActor*> doors;
    ClientWorld(0)->GetActorsOfClass(doors);
    // The name filter leaves out holder's copy, which has the same class; a second door under such
    // a name would make this 2.
    EXPECT_EQ(doors.FilterByPredicate([](ANetTestActor* a) { return a->GetName().StartsWith("Door"); }).Num(), 1);
}

TEST_F(ReplicationReferenceTest, ClassesArraysAndComponentsTravelAsReferences)
{
    StartServer(1);
    ARefTestActor* actor = SpawnReplicated<ARefTestActor>();
    ANetTestActor* other = SpawnReplicated<ANetTestActor>();
    actor->m_class = ANetTestActor::StaticClass();
    // The null sits in the middle to show that an empty element keeps its place: three elements
    // arrive, with the door still at index 2.
    actor->m_targets = {other, nullptr, FindPlaced(ServerWorld())};
    // This component belongs to other, not to actor, so the client must end up with the one on its
    // own copy of other.
    actor->m_rootRef = other->GetRootComponent();
    Tick();
    ARefTestActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_class.Get(), ANetTestActor::StaticClass());
    ASSERT_EQ(copy->m_targets.Num(), 3);
    EXPECT_EQ(copy->m_targets[0], FindClientCopy(0, other));
    EXPECT_EQ(copy->m_targets[1], nullptr);
    EXPECT_EQ(copy->m_targets[2], FindPlaced(ClientWorld(0)));
    // Had other no copy, the check of m_targets[0] would pass as null against null; this rules
    // that out and guards the dereference below.
    ASSERT_NE(FindClientCopy(0, other), nullptr);
    EXPECT_EQ(copy->m_rootRef, FindClientCopy(0, other)->GetRootComponent());
}
