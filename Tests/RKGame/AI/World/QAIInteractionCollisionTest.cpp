// The AI world's interaction collision registry with hand-made components: which references an
// entry needs by its type, ids and the counter, points and plain components, removal by moving the
// last entry, and what the lazily rebuilt tree answers.
#include "AI/World/QAIWorld.h"
#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "Interaction/QInteractionComponent.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets an AI world of its own and fills its registry by hand, so the entries and their
// order are just those the test made.
class QAIInteractionCollisionTest : public ::testing::Test
{
protected:
    AQAIWorld* AIWorld() const { return m_nav.m_aiWorld; }

    // An actor whose root is a box of half size extent at location, blocking the interaction
    // channel when blocks.
    AActor* SpawnBoxActor(const FVector& location, const FVector& extent, bool blocks, UBoxComponent** outBox = nullptr)
    {
        AActor* actor = m_nav.SpawnMarker(location);
        UBoxComponent* box = NewObject<UBoxComponent>(actor, UBoxComponent::StaticClass(), FName("Box"));
        // The box hangs below the marker's root, so the owner has two primitives to look at, and
        // only the box's response is set here.
        box->SetupAttachment(actor->GetRootComponent());
        box->RegisterComponent();
        box->SetBoxExtent(extent, false);
        // The world location is set after attaching, which centres the box on location whatever
        // offset it took from its parent.
        box->SetWorldLocation(location);
        box->SetCollisionResponseToChannel(AQAIWorld::InteractionCollisionChannel, blocks ? ECR_Block : ECR_Overlap);
        if (outBox) *outBox = box;
        return actor;
    }
    static UQInteractionComponent* AddInteraction(AActor* actor)
    {
        // not registered: the registry is fed by hand here
        return NewObject<UQInteractionComponent>(actor, UQInteractionComponent::StaticClass(), FName("Interaction"));
    }
    // Asks the tree and sorts the ids, because its order of results is of no interest. The query
    // is not a mere read: it may rebuild the tree and drop dead entries from the registry.
    TArray<int32> FoundIds(const FBox& query)
    {
        TArray<FQS_AIInteractionCollisionData*> found;
        AIWorld()->GetCollidingInteractionObjects(query, found);
        TArray<int32> ids;
        for (const FQS_AIInteractionCollisionData* entry : found) ids.Add(entry->m_id);
        ids.Sort();
        return ids;
    }
    // Keeps the registry's own order, unlike FoundIds, since the removal test checks which place
    // each entry holds.
    TArray<int32> RegistryIds() const
    {
        TArray<int32> ids;
        for (const FQS_AIInteractionCollisionData& entry : AIWorld()->GetInteractionCollisionEntries()) ids.Add(entry.m_id);
        return ids;
    }

    FQAINavTestWorld m_nav;
};
}  // namespace

TEST_F(QAIInteractionCollisionTest, AnEntryIsValidWhileTheReferencesItsTypeNamesResolve)
{
    UBoxComponent* liveBox = nullptr;
    UBoxComponent* deadBox = nullptr;
    AActor* live = SpawnBoxActor(FVector::ZeroVector, FVector(10.0f), true, &liveBox);
    AActor* dead = SpawnBoxActor(FVector::ZeroVector, FVector(10.0f), true, &deadBox);
    UQInteractionComponent* liveInteraction = AddInteraction(live);
    UQInteractionComponent* deadInteraction = AddInteraction(dead);
    // The two components die in different ways, one destroyed and one marked as pending kill,
    // while their owners live on. A weak pointer resolves to null for both, which the assertions
    // confirm before the table relies on it.
    static_cast<UActorComponent*>(deadBox)->DestroyComponent();
    deadInteraction->MarkPendingKill();
    ASSERT_EQ(TWeakObjectPtr<UPrimitiveComponent>(deadBox).Get(), nullptr);
    ASSERT_EQ(TWeakObjectPtr<UQInteractionComponent>(deadInteraction).Get(), nullptr);

    struct FCase
    {
        QE_AIInteractionCollisionType type;
        bool primitive, interaction;  // which references are alive
        bool valid;
    };
    // A type naming one reference ignores the state of the other, and the type naming both needs
    // both alive. Invalid, MAX and the unnamed value 9 are refused even with both references
    // alive, so the type is checked as well.
    const FCase cases[] = {
        {QEAICT_OnlyPrimitiveComponent, true, false, true},   {QEAICT_OnlyPrimitiveComponent, false, true, false},
        {QEAICT_OnlyInteractionComponent, false, true, true}, {QEAICT_OnlyInteractionComponent, true, false, false},
        {QEAICT_BothValidComp, true, true, true},             {QEAICT_BothValidComp, true, false, false},
        {QEAICT_BothValidComp, false, true, false},           {QEAICT_Invalid, true, true, false},
        {QEAICT_MAX, true, true, false},                      {static_cast<QE_AIInteractionCollisionType>(9), true, true, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.type) << " primitive " << c.primitive << " interaction " << c.interaction);
        FQS_AIInteractionCollisionData entry;
        entry.m_collisionComponent = c.primitive ? liveBox : deadBox;
        entry.m_interactionComponent = c.interaction ? liveInteraction : deadInteraction;
        entry.m_interactionCollisionType = c.type;
        EXPECT_EQ(AQAIWorld::IsInteractionCollisionEntryValid(&entry), c.valid);
    }
    EXPECT_FALSE(AQAIWorld::IsInteractionCollisionEntryValid(nullptr));
}

TEST_F(QAIInteractionCollisionTest, EveryAttemptCountsAndAnOwnerWithoutBlockingComponentsAddsNothing)
{
    UBoxComponent* box = nullptr;
    AActor* actor = SpawnBoxActor(FVector(100.0f, 0.0f, 0.0f), FVector(20.0f, 30.0f, 40.0f), true, &box);
    UQInteractionComponent* interaction = AddInteraction(actor);
    const int32 first = AIWorld()->AddInteractionCollisionEntry(FBox(FVector(0.0f), FVector(1.0f)), nullptr, interaction);
    // With neither reference the entry is refused with -1, but the counter has already moved: if
    // the first id is 7, this attempt uses up 8 and the next entry gets 9.
    EXPECT_EQ(AIWorld()->AddInteractionCollisionEntry(FBox(FVector(0.0f), FVector(1.0f)), nullptr, nullptr), -1);
    const int32 third = AIWorld()->AddInteractionCollisionPoint(FVector(0.0f, 0.0f, 50.0f), 5.0f, box, nullptr);
    EXPECT_EQ(third, first + 2) << "the refused attempt used an id";

    // a component of an owner that blocks nothing: no entry, no id used
    AActor* soft = SpawnBoxActor(FVector(500.0f, 0.0f, 0.0f), FVector(10.0f), false);
    // No component of this owner blocks the interaction channel, so the call ends before an
    // attempt is made. The id third + 1 checked below proves that it used none.
    AIWorld()->AddInteractionComponent(AddInteraction(soft));
    EXPECT_EQ(AIWorld()->GetInteractionCollisionEntries().Num(), 2);
    AIWorld()->AddInteractionComponent(interaction);  // the marker root does not block; the box does
    const TArray<FQS_AIInteractionCollisionData>& entries = AIWorld()->GetInteractionCollisionEntries();
    ASSERT_EQ(entries.Num(), 3);
    EXPECT_EQ(entries[2].m_id, third + 1);
    EXPECT_EQ(entries[2].m_interactionCollisionType, QEAICT_BothValidComp);
    EXPECT_EQ(entries[0].m_interactionCollisionType, QEAICT_OnlyInteractionComponent);
    EXPECT_EQ(entries[1].m_interactionCollisionType, QEAICT_OnlyPrimitiveComponent);
    // A point becomes a cube with its radius as half size: 50 less and plus 5 gives z 45 to 55.
    EXPECT_EQ(entries[1].m_collisionBox, FBox(FVector(-5.0f, -5.0f, 45.0f), FVector(5.0f, 5.0f, 55.0f)));
    // The half size (20, 30, 40) around (100, 0, 0) gives x 80 to 120. The box was taken from the
    // component itself, as no box is passed with an interaction component.
    EXPECT_EQ(entries[2].m_collisionBox, FBox(FVector(80.0f, -30.0f, -40.0f), FVector(120.0f, 30.0f, 40.0f)));
    EXPECT_EQ(AQAIWorld::GetInteractionCollisionBox(box), entries[2].m_collisionBox);
}

TEST_F(QAIInteractionCollisionTest, RemovingMovesTheLastEntryIntoTheGapAndAPlainComponentIsRegisteredOnce)
{
    UBoxComponent* a = nullptr;
    UBoxComponent* b = nullptr;
    UBoxComponent* c = nullptr;
    SpawnBoxActor(FVector(0.0f), FVector(10.0f), true, &a);
    SpawnBoxActor(FVector(100.0f), FVector(10.0f), true, &b);
    SpawnBoxActor(FVector(200.0f), FVector(10.0f), true, &c);
    AIWorld()->AddInteractionCollisionComponent(a);
    AIWorld()->AddInteractionCollisionComponent(b);
    AIWorld()->AddInteractionCollisionComponent(c);
    AIWorld()->AddInteractionCollisionComponent(c);  // again: still one entry
    const TArray<int32> before = RegistryIds();
    ASSERT_EQ(before.Num(), 3);
    EXPECT_EQ(AIWorld()->GetInteractionCollisionEntries()[2].m_collisionComponent.Get(), c);

    AIWorld()->RemoveInteractionCollisionComponent(a);
    // Three entries [0, 1, 2] become [2, 1]: places in the registry change on removal, so only the
    // id identifies an entry for longer.
    EXPECT_EQ(RegistryIds(), (TArray<int32>{before[2], before[1]})) << "the last entry took the first's place";
    // The moved entry must still be found, so the tree may not go on using the places from before
    // the removal.
    EXPECT_EQ(FoundIds(FBox(FVector(-1000.0f), FVector(1000.0f))), (TArray<int32>{before[1], before[2]}));
    // Removing null matches no entry and leaves the remaining two alone.
    AIWorld()->RemoveInteractionCollisionComponent(nullptr);
    EXPECT_EQ(RegistryIds().Num(), 2);
}

TEST_F(QAIInteractionCollisionTest, TheTreeIsRebuiltAfterChangesAndADestroyedComponentIsDroppedAtTheNextQuery)
{
    TArray<UBoxComponent*> boxes;
    for (int32 i = 0; i < 100; ++i)
    {
        UBoxComponent* box = nullptr;
        // Boxes 100 apart with half size 50 share their faces: number 9 ends at x 950, number 10
        // covers 950 to 1050 and number 11 begins at 1050.
        SpawnBoxActor(FVector(i * 100.0f, 0.0f, 0.0f), FVector(50.0f), true, &box);
        AIWorld()->AddInteractionCollisionComponent(box);
        boxes.Add(box);
    }
    const FBox around(FVector(950.0f, -10.0f, -10.0f), FVector(1050.0f, 10.0f, 10.0f));  // touches 9 and 11 on their faces
    // The ids are copied before anything is removed, so ids[n] belongs to boxes[n] for the whole
    // test, even after entries have changed places.
    const TArray<int32> ids = RegistryIds();
    // Contact on a face counts as a hit, so both neighbours are found besides the box in the
    // middle.
    EXPECT_EQ(FoundIds(around), (TArray<int32>{ids[9], ids[10], ids[11]}));

    // Nobody tells the registry about this destruction; the query has to notice that the weak
    // reference no longer resolves.
    static_cast<UActorComponent*>(boxes[10])->DestroyComponent();
    boxes[10]->GetOwner()->Destroy();
    EXPECT_EQ(FoundIds(around), (TArray<int32>{ids[9], ids[11]})) << "filtered out of the answer";
    EXPECT_EQ(RegistryIds().Num(), 100) << "still registered until the rebuild";
    // The answer is the same as before, but this query is the one that shrinks the registry. Code
    // that counts entries directly can therefore still see a dead one after a single query.
    EXPECT_EQ(FoundIds(around), (TArray<int32>{ids[9], ids[11]}));
    EXPECT_EQ(RegistryIds().Num(), 99) << "the next query rebuilt without it";

    // an entry added after a query is found by the next one
    const int32 point = AIWorld()->AddInteractionCollisionPoint(FVector(1000.0f, 0.0f, 0.0f), 1.0f, boxes[20], nullptr);
    // The point comes last in the sorted list because ids only grow, and its entry shows that
    // adding also makes the tree out of date.
    EXPECT_EQ(FoundIds(around), (TArray<int32>{ids[9], ids[11], point}));
}
