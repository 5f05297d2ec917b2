/*
 * Pins down what the engine's containers promise beyond holding elements: the order kept after
 * removals, returned indices and counts, case-ignoring string keys, and when storage is reused,
 * moved or shared. The array, map and set tests each walk a small container through a chain of
 * changes, so a later expectation depends on the steps before it. The inline array tests share
 * helpers that fill an array with 0, 1, 2 and so on and copy it into a TArray for comparison,
 * whether its elements live inline or on the heap.
 */
#include "Core/CoreMinimal.h"

#include <gtest/gtest.h>

TEST(ArrayTest, AddFindRemoveKeepOrder)
{
    TArray<int32> a{5, 3, 5, 9};
    EXPECT_EQ(a.Add(7), 4);
    EXPECT_EQ(a.Find(5), 0);
    EXPECT_EQ(a.FindLast(5), 2);
    EXPECT_EQ(a.Find(42), INDEX_NONE);
    // The value 3 is already there, so its index comes back and nothing is added.
    EXPECT_EQ(a.AddUnique(3), 1);
    // Removes both fives and returns how many went; the others close up in order.
    EXPECT_EQ(a.Remove(5), 2);
    EXPECT_EQ(a, (TArray<int32>{3, 9, 7}));
    // Fills the hole with the last element instead of shifting, so {3, 9, 7} becomes {7, 9} and
    // order is lost.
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
    // Orders by the ints pointed to, not by address. Only the pointers move; the values array
    // stays as it is.
    pointers.Sort();
    EXPECT_EQ(*pointers[0], 1);
    EXPECT_EQ(*pointers[2], 3);
    // The predicate also receives the pointees, so it takes ints although the array holds
    // pointers.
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
    // The entry keeps its place and its first spelling: the key still reads "b" below, with the
    // new value 4.
    EXPECT_EQ(map.FindRef("b"), 4);
    EXPECT_EQ(map.Remove("A"), 1);
    TArray<FString> keys;
    map.GetKeys(keys);
    ASSERT_EQ(keys.Num(), 2);
    EXPECT_STREQ(*keys[0], "b");
    EXPECT_STREQ(*keys[1], "c");
    // A missing key gives a default value here and a null pointer from Find, so only Find can tell
    // a stored 0 from no entry.
    EXPECT_EQ(map.FindRef("missing"), 0);
    EXPECT_EQ(map.Find("missing"), nullptr);

    for (auto it = map.CreateIterator(); it; ++it)
    {
        // Removes through the iterator, so the loop may go on afterwards. The entry with 4 is "b",
        // which leaves "c".
        if (it.Value() == 4) it.RemoveCurrent();
    }
    EXPECT_EQ(map.Num(), 1);
    EXPECT_TRUE(map.Contains("C"));
}

TEST(SetTest, UnionIntersectDifference)
{
    TSet<int32> a{1, 2, 3};
    TSet<int32> b{3, 4};
    // Elements of the left set come first, then those the right set adds, so the order can be
    // compared too.
    EXPECT_EQ(a.Union(b).Array(), (TArray<int32>{1, 2, 3, 4}));
    EXPECT_EQ(a.Intersect(b).Array(), (TArray<int32>{3}));
    EXPECT_EQ(a.Difference(b).Array(), (TArray<int32>{1, 2}));
    bool present = false;
    // The optional out parameter reports whether the element was there before the call.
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
    // Comparison ignores case: by character code "C" would sort before "a" and "b", here it comes
    // last.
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
        // Read after the hundred adds, because growing can move the elements to another address.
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
    // The same address as the outer list had shows that its storage was handed on, even though the
    // list came back empty.
    EXPECT_EQ(again->GetData(), firstData);
    EXPECT_EQ((*again)[0], 7);
}

#include "Core/Containers/InlineArray.h"

namespace
{
// Copies the elements in use into a TArray, so a test can compare contents without caring where
// they are stored.
template <int32 N>
TArray<int32> ContainersTestContents(const TInlineArray<int32, N>& a)
{
    return TArray<int32>(a.GetData(), a.Num());
}

// 0, 1, 2 ... count - 1
template <int32 N>
void ContainersTestFill(TInlineArray<int32, N>& a, int32 count)
{
    // Clears first, so the result doesn't depend on what the array held.
    a.Reset();
    for (int32 i = 0; i < count; ++i) a.Add(i);
}

// The expected counterpart of ContainersTestFill; a count of 0 gives an empty array.
TArray<int32> ContainersTestSequence(int32 count)
{
    TArray<int32> out;
    for (int32 i = 0; i < count; ++i) out.Add(i);
    return out;
}
}

// Growing past the inline room moves the elements to the heap; shrinking back within it moves them
// in again. The kept elements survive each move and new ones are zero.
TEST(InlineArrayTest, GrowsPastItsInlineRoomAndBackKeepingItsElements)
{
    TInlineArray<int32, 4> a;
    EXPECT_TRUE(a.IsInline());
    ContainersTestFill(a, 3);
    EXPECT_TRUE(a.IsInline());
    const int32* inlineData = a.GetData();

    // the element added may live in the storage that growing replaces
    a.Add(a[2]);
    // The fourth element still fitted inline. This fifth one forces the move to the heap while its
    // argument refers to the inline storage.
    a.Add(a[0]);
    EXPECT_FALSE(a.IsInline());
    EXPECT_EQ(ContainersTestContents(a), (TArray<int32>{0, 1, 2, 2, 0}));
    a.SetNum(40);
    EXPECT_EQ(a.Num(), 40);
    EXPECT_EQ(a[4], 0);
    EXPECT_EQ(a[39], 0);

    // Four is exactly the inline room, so the elements return to the address noted at the start.
    a.SetNum(4);
    EXPECT_TRUE(a.IsInline());
    EXPECT_EQ(a.GetData(), inlineData);
    EXPECT_EQ(ContainersTestContents(a), (TArray<int32>{0, 1, 2, 2}));
    a.SetNum(6);
    // The two regained slots must read zero, not whatever an earlier use left there.
    EXPECT_EQ(ContainersTestContents(a), (TArray<int32>{0, 1, 2, 2, 0, 0}));
    a.Reset();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_TRUE(a.IsInline());

    const int32 source[] = {7, 8, 9, 10, 11, 12};
    a.Assign(source, 6);
    EXPECT_EQ(ContainersTestContents(a), (TArray<int32>{7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(a.Equals(source, 6));
    // An equal beginning is not enough: the counts must match as well.
    EXPECT_FALSE(a.Equals(source, 5));
    // found on the heap as inline, and only among the elements in use
    EXPECT_EQ(a.IndexOfByPredicate([](int32 v) { return v > 10; }), 4);
    EXPECT_FALSE(a.ContainsByPredicate([](int32 v) { return v == 0; }));
    a.Assign(source + 1, 2);
    EXPECT_TRUE(a.IsInline());
    EXPECT_EQ(ContainersTestContents(a), (TArray<int32>{8, 9}));
    EXPECT_EQ(a.IndexOfByPredicate([](int32 v) { return v == 9; }), 1);
    EXPECT_FALSE(a.ContainsByPredicate([](int32 v) { return v == 2; })) << "the inline room past Num (an earlier 2 stays there) is not looked at";
}

// Copies and moves between every pair of inline and heap arrays, and onto themselves.
TEST(InlineArrayTest, CopiesAndMovesKeepTheirElementsWhereverTheyLive)
{
    // Sizes around the inline room of 4: empty, partly filled, exactly full, one over, and far
    // over. The nested loops try all 25 pairs.
    const int32 sizes[] = {0, 2, 4, 5, 33};
    for (int32 from : sizes)
    {
        for (int32 to : sizes)
        {
            TInlineArray<int32, 4> source;
            ContainersTestFill(source, from);
            TInlineArray<int32, 4> copy;
            ContainersTestFill(copy, to);
            copy = source;
            EXPECT_EQ(ContainersTestContents(copy), ContainersTestSequence(from)) << from << " onto " << to;
            EXPECT_EQ(ContainersTestContents(source), ContainersTestSequence(from)) << from << " onto " << to;
            EXPECT_TRUE(copy == source);
            // a copy has storage of its own
            EXPECT_TRUE(from == 0 || copy.GetData() != source.GetData()) << from << " onto " << to;

            TInlineArray<int32, 4> moved;
            ContainersTestFill(moved, to);
            moved = std::move(copy);
            EXPECT_EQ(ContainersTestContents(moved), ContainersTestSequence(from)) << from << " moved onto " << to;
            // Where the result lives depends on the source size alone. Moving 2 elements onto an
            // array of 33 has to end up inline.
            EXPECT_EQ(moved.IsInline(), from <= 4);
            // The class promises more than a valid moved-from state: the source is empty and back
            // inline.
            EXPECT_TRUE(copy.IsEmpty());
            EXPECT_TRUE(copy.IsInline());
            // what was moved from is still usable
            copy.Add(5);
            EXPECT_EQ(ContainersTestContents(copy), (TArray<int32>{5}));
        }

        TInlineArray<int32, 4> a;
        ContainersTestFill(a, from);
        const TInlineArray<int32, 4> constructed(a);
        EXPECT_EQ(ContainersTestContents(constructed), ContainersTestSequence(from));
        TInlineArray<int32, 4> taken(std::move(a));
        EXPECT_EQ(ContainersTestContents(taken), ContainersTestSequence(from));
        EXPECT_TRUE(a.IsEmpty());

        // self-assignment leaves it as it was
        TInlineArray<int32, 4>& self = taken;
        taken = self;
        EXPECT_EQ(ContainersTestContents(taken), ContainersTestSequence(from));
        // Moving onto itself must not empty the array, as a move that first clears its target
        // would.
        taken = std::move(self);
        EXPECT_EQ(ContainersTestContents(taken), ContainersTestSequence(from));
    }
    TInlineArray<int32, 4> shorter;
    ContainersTestFill(shorter, 3);
    TInlineArray<int32, 4> longer;
    ContainersTestFill(longer, 5);
    // The first three elements agree, so only the length tells them apart.
    EXPECT_TRUE(shorter != longer);
    // Shrinking from 5 to 3 brings it back inline and makes both equal.
    longer.SetNum(3);
    EXPECT_TRUE(shorter == longer);
}
