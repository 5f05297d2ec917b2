#include "Core/CoreMinimal.h"

#include <gtest/gtest.h>

TEST(ArrayTest, AddFindRemoveKeepOrder)
{
    TArray<int32> a{5, 3, 5, 9};
    EXPECT_EQ(a.Add(7), 4);
    EXPECT_EQ(a.Find(5), 0);
    EXPECT_EQ(a.FindLast(5), 2);
    EXPECT_EQ(a.Find(42), INDEX_NONE);
    EXPECT_EQ(a.AddUnique(3), 1);
    EXPECT_EQ(a.Remove(5), 2);
    EXPECT_EQ(a, (TArray<int32>{3, 9, 7}));
    a.RemoveAtSwap(0);
    EXPECT_EQ(a, (TArray<int32>{7, 9}));
    a.Insert(1, 1);
    EXPECT_EQ(a, (TArray<int32>{7, 1, 9}));
    EXPECT_EQ(a.RemoveAll([](int32 v) { return v > 5; }), 2);
    EXPECT_EQ(a, (TArray<int32>{1}));
}

TEST(ArrayTest, SortOfPointersComparesPointees)
{
    int32 values[] = {3, 1, 2};
    TArray<int32*> pointers{&values[0], &values[1], &values[2]};
    pointers.Sort();
    EXPECT_EQ(*pointers[0], 1);
    EXPECT_EQ(*pointers[2], 3);
    pointers.Sort([](const int32& a, const int32& b) { return a > b; });
    EXPECT_EQ(*pointers[0], 3);
}

TEST(MapTest, InsertionOrderSurvivesRemoval)
{
    TMap<FString, int32> map;
    map.Add("b", 1);
    map.Add("a", 2);
    map.Add("c", 3);
    map.Add("B", 4);  // FString keys ignore case: replaces "b"
    EXPECT_EQ(map.Num(), 3);
    EXPECT_EQ(map.FindRef("b"), 4);
    EXPECT_EQ(map.Remove("A"), 1);
    TArray<FString> keys;
    map.GetKeys(keys);
    ASSERT_EQ(keys.Num(), 2);
    EXPECT_STREQ(*keys[0], "b");
    EXPECT_STREQ(*keys[1], "c");
    EXPECT_EQ(map.FindRef("missing"), 0);
    EXPECT_EQ(map.Find("missing"), nullptr);

    for (auto it = map.CreateIterator(); it; ++it)
    {
        if (it.Value() == 4) it.RemoveCurrent();
    }
    EXPECT_EQ(map.Num(), 1);
    EXPECT_TRUE(map.Contains("C"));
}

TEST(SetTest, UnionIntersectDifference)
{
    TSet<int32> a{1, 2, 3};
    TSet<int32> b{3, 4};
    EXPECT_EQ(a.Union(b).Array(), (TArray<int32>{1, 2, 3, 4}));
    EXPECT_EQ(a.Intersect(b).Array(), (TArray<int32>{3}));
    EXPECT_EQ(a.Difference(b).Array(), (TArray<int32>{1, 2}));
    bool present = false;
    a.Add(2, &present);
    EXPECT_TRUE(present);
    EXPECT_EQ(a.Remove(2), 1);
    EXPECT_EQ(a.Array(), (TArray<int32>{1, 3}));
}

TEST(ArrayTest, SortWithPredicateOnValues)
{
    TArray<FString> names{"b", "C", "a"};
    names.Sort([](const FString& x, const FString& y) { return x < y; });
    EXPECT_STREQ(*names[0], "a");
    EXPECT_STREQ(*names[2], "C");
}

#include "Core/Containers/ScratchArray.h"

// A scratch list starts empty each time, keeps its storage for the next scope, and one taken while
// another is lent is a different list.
TEST(ScratchArrayTest, EmptyEachTimeAndNestedScopesGetTheirOwn)
{
    const int32* firstData = nullptr;
    {
        TScratchArray<int32> outer;
        EXPECT_TRUE(outer->IsEmpty());
        for (int32 i = 0; i < 100; ++i) outer->Add(i);
        firstData = outer->GetData();
        {
            TScratchArray<int32> inner;
            EXPECT_TRUE(inner->IsEmpty());
            inner->Add(-1);
            EXPECT_NE(inner->GetData(), outer->GetData());
        }
        EXPECT_EQ(outer->Num(), 100);
        EXPECT_EQ((*outer)[99], 99);
    }
    TScratchArray<int32> again;
    EXPECT_TRUE(again->IsEmpty());
    again->Add(7);
    EXPECT_EQ(again->GetData(), firstData);
    EXPECT_EQ((*again)[0], 7);
}
