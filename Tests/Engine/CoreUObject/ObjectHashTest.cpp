// The name index: lookups by outer and name, inners in creation order and bare-name lookups stay right
// while many objects share a name or an outer and come and go in any order.
#include "TestClasses.h"

#include <gtest/gtest.h>

namespace
{
TArray<UObject*> InnersOf(const UObject* outer)
{
    TArray<UObject*> inners;
    GetObjectsWithOuter(outer, inners, false);
    return inners;
}
}

TEST(ObjectHashTest, SharedNamesAndOutersStayFindableAsObjectsComeAndGo)
{
    // many outers with an inner of the same name, as every actor has its "Root"
    constexpr int32 NumOuters = 40;
    TArray<UTestComponent*> outers;
    TArray<UTestComponent*> roots;
    for (int32 i = 0; i < NumOuters; ++i)
    {
        UTestComponent* outer = NewObject<UTestComponent>();
        outer->AddToRoot();
        outers.Add(outer);
        roots.Add(NewObject<UTestComponent>(outer, FName("HashTestRoot")));
        outer->m_sibling = roots.Last();
    }
    // and one outer with many inners
    UTestComponent* shelf = NewObject<UTestComponent>();
    shelf->AddToRoot();
    TArray<UTestComponent*> items;
    for (int32 i = 0; i < 30; ++i) items.Add(NewObject<UTestComponent>(shelf, FName(*FString::Printf("Item%d", i))));
    UTestComponent* elsewhere = NewObject<UTestComponent>();
    elsewhere->AddToRoot();

    for (int32 i = 0; i < NumOuters; ++i) EXPECT_EQ(StaticFindObjectFast(nullptr, outers[i], FName("HashTestRoot")), roots[i]) << i;
    // a bare name answers the newest
    EXPECT_EQ(StaticFindObject(UTestComponent::StaticClass(), nullptr, "HashTestRoot"), roots.Last());

    // items leave the shelf from the front, the back and the middle; the rest keep their order
    TArray<UObject*> expected;
    for (int32 i = 0; i < items.Num(); ++i)
    {
        const bool leaves = i < 6 || i >= 24 || i % 3 == 0;
        if (leaves) ASSERT_TRUE(items[i]->Rename(nullptr, elsewhere));
        else expected.Add(items[i]);
    }
    EXPECT_EQ(InnersOf(shelf), expected);
    for (UTestComponent* item : items)
    {
        const bool onShelf = item->GetOuter() == shelf;
        EXPECT_EQ(StaticFindObjectFast(nullptr, shelf, item->GetFName()) == item, onShelf) << *item->GetName();
        EXPECT_EQ(StaticFindObjectFast(nullptr, elsewhere, item->GetFName()) == item, !onShelf) << *item->GetName();
    }
    // one more after the squeeze goes last
    UTestComponent* late = NewObject<UTestComponent>(shelf, FName("Late"));
    expected.Add(late);
    EXPECT_EQ(InnersOf(shelf), expected);
    // a name taken in the outer can not be had by renaming
    EXPECT_FALSE(late->Rename(*expected[0]->GetName()));
    EXPECT_EQ(StaticFindObjectFast(nullptr, shelf, FName("Late")), late);

    // half the outers go, with their roots: the other half still find theirs, by outer and by bare name
    for (int32 i = 0; i < NumOuters; i += 2) outers[i]->RemoveFromRoot();
    CollectGarbage();
    for (int32 i = 1; i < NumOuters; i += 2) EXPECT_EQ(StaticFindObjectFast(nullptr, outers[i], FName("HashTestRoot")), roots[i]) << i;
    EXPECT_EQ(StaticFindObject(UTestComponent::StaticClass(), nullptr, "HashTestRoot"), roots.Last());
    roots.Last()->Rename("HashTestRootRenamed");
    EXPECT_EQ(StaticFindObject(UTestComponent::StaticClass(), nullptr, "HashTestRoot"), roots[NumOuters - 3]);

    for (int32 i = 1; i < NumOuters; i += 2) outers[i]->RemoveFromRoot();
    shelf->RemoveFromRoot();
    elsewhere->RemoveFromRoot();
    CollectGarbage();
    EXPECT_EQ(StaticFindObject(UTestComponent::StaticClass(), nullptr, "HashTestRoot"), nullptr);
}

TEST(ObjectHashTest, ThousandsOfNamesStayFindableWhileTheyLeaveInAnyOrder)
{
    // enough keys to grow the tables several times, and enough leaving at once for a collection to
    // take them out as one batch; leaving in a scattered order moves many entries
    constexpr int32 NumObjects = 15000;
    UTestComponent* outer = NewObject<UTestComponent>();
    outer->AddToRoot();
    TArray<UTestComponent*> objects;
    for (int32 i = 0; i < NumObjects; ++i)
    {
        objects.Add(NewObject<UTestComponent>(outer, FName(*FString::Printf("Scattered%d", i))));
        objects.Last()->AddToRoot();
    }
    TArray<uint8> alive;
    alive.Init(1, NumObjects);
    uint32 state = 12345;
    for (int32 round = 0; round < 3; ++round)
    {
        for (int32 i = 0; i < NumObjects; ++i)
        {
            state = state * 1664525u + 1013904223u;
            if (!alive[i] || (state >> 16) % 3 != 0) continue;
            objects[i]->RemoveFromRoot();
            alive[i] = 0;
        }
        CollectGarbage();
        int32 inners = 0;
        for (int32 i = 0; i < NumObjects; ++i)
        {
            const FName name(*FString::Printf("Scattered%d", i));
            UObject* found = StaticFindObjectFast(nullptr, outer, name);
            ASSERT_EQ(found != nullptr, alive[i] != 0) << round << " " << i;
            if (alive[i]) EXPECT_EQ(found, objects[i]) << round << " " << i;
            EXPECT_EQ(StaticFindObject(UTestComponent::StaticClass(), nullptr, *name.ToString()) != nullptr, alive[i] != 0) << round << " " << i;
            inners += alive[i] ? 1 : 0;
        }
        EXPECT_EQ(InnersOf(outer).Num(), inners) << round;
        // the names come back as new objects, in the slots the old ones left
        for (int32 i = 0; i < NumObjects; i += 7)
        {
            if (alive[i]) continue;
            objects[i] = NewObject<UTestComponent>(outer, FName(*FString::Printf("Scattered%d", i)));
            objects[i]->AddToRoot();
            alive[i] = 1;
        }
    }
    for (int32 i = 0; i < NumObjects; ++i)
    {
        if (alive[i]) objects[i]->RemoveFromRoot();
    }
    outer->RemoveFromRoot();
    CollectGarbage();
    EXPECT_EQ(StaticFindObject(UTestComponent::StaticClass(), nullptr, "Scattered0"), nullptr);
}

// Benchmark sessions of one process name their objects as the first did; a name still taken in the
// outer is passed over as always.
TEST(ObjectHashTest, MadeNamesStartAgainAfterATestResetAndPassOverThoseStillTaken)
{
    UTestComponent* outer = NewObject<UTestComponent>();
    outer->AddToRoot();
    UTestComponent* other = NewObject<UTestComponent>();
    other->AddToRoot();
    const FString base = UTestComponent::StaticClass()->GetName();
    ResetUniqueObjectNamesForTests();
    EXPECT_EQ(NewObject<UTestComponent>(outer)->GetName(), base + "_0");
    EXPECT_EQ(NewObject<UTestComponent>(outer)->GetName(), base + "_1");
    ResetUniqueObjectNamesForTests();
    EXPECT_EQ(NewObject<UTestComponent>(other)->GetName(), base + "_0") << "free in another outer";
    EXPECT_EQ(NewObject<UTestComponent>(outer)->GetName(), base + "_2") << "_1 is still taken here";
    outer->RemoveFromRoot();
    other->RemoveFromRoot();
}
