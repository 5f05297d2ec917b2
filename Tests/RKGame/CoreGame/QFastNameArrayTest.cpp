// The replicated name list: order, duplicates, removal, reading the names out and when the array
// counts as changed.
#include "CoreTypes/QFastNameArray.h"

#include <gtest/gtest.h>

namespace
{
// Copies m_name from each entry of Items directly, so the order checks in these tests do not lean
// on GetNames, which has its own test further down.
TArray<FName> Names(const FQFastNameArray& list)
{
    TArray<FName> names;
    for (const FQReplicatedName& item : list.Items) names.Add(item.m_name);
    return names;
}
}

TEST(QFastNameArrayTest, AddKeepsOrderAndDuplicatesAndIndexOfFindsTheFirst)
{
    FQFastNameArray list;
    EXPECT_EQ(list.IndexOf(FName("a")), INDEX_NONE);
    EXPECT_EQ(list.Add(FName("a")), 0);
    EXPECT_EQ(list.Add(FName("b")), 1);
    EXPECT_EQ(list.Add(FName("a")), 2);
    EXPECT_EQ(Names(list), (TArray<FName>{FName("a"), FName("b"), FName("a")}));
    EXPECT_EQ(list.IndexOf(FName("a")), 0);
    EXPECT_EQ(list.IndexOf(FName("b")), 1);
    EXPECT_EQ(list.IndexOf(FName("c")), INDEX_NONE);
    // every item got its own id and one key step
    EXPECT_NE(list.Items[0].ReplicationID, INDEX_NONE);
    EXPECT_NE(list.Items[0].ReplicationID, list.Items[2].ReplicationID);
    // A fresh item's key is INDEX_NONE, which is -1; marking the item dirty once on Add brings it
    // to 0.
    EXPECT_EQ(list.Items[2].ReplicationKey, 0);
}

TEST(QFastNameArrayTest, NamesCompareByNumberToo)
{
    FQFastNameArray list;
    list.Add(FName("flag", 1));
    // FName keeps its number apart from its text. The entry holds 1, so a search with 2 or with
    // the plain name, whose number is 0, finds nothing although the text is equal.
    EXPECT_EQ(list.IndexOf(FName("flag", 1)), 0);
    EXPECT_EQ(list.IndexOf(FName("flag", 2)), INDEX_NONE);
    EXPECT_EQ(list.IndexOf(FName("flag")), INDEX_NONE);
}

TEST(QFastNameArrayTest, RemoveTakesEveryCopyAndMarksDirtyOnlyWhenSomethingWent)
{
    FQFastNameArray list;
    list.Add(FName("a"));
    list.Add(FName("b"));
    list.Add(FName("a"));
    // Read after the three adds, so their own key steps do not hide what Remove does.
    const int32 keyBefore = list.ArrayReplicationKey;
    list.Remove(FName("missing"));
    EXPECT_EQ(list.ArrayReplicationKey, keyBefore);
    EXPECT_EQ(list.Num(), 3);

    list.Remove(FName("a"));
    EXPECT_EQ(Names(list), (TArray<FName>{FName("b")}));
    EXPECT_NE(list.ArrayReplicationKey, keyBefore);
}

TEST(QFastNameArrayTest, GetNamesReplacesTheOutListWithTheNamesInOrderAndLeavesTheArrayClean)
{
    FQFastNameArray list;
    TArray<FName> names = {FName("stale"), FName("old")};
    list.GetNames(names);
    EXPECT_TRUE(names.IsEmpty()) << "an empty list empties the out list";

    list.Add(FName("b"));
    list.Add(FName("a"));
    list.Add(FName("b"));
    const int32 keyBefore = list.ArrayReplicationKey;
    // The first GetNames call emptied the list, so it gets an old entry again; otherwise code that
    // appends instead of replacing would pass too.
    names = {FName("stale")};
    list.GetNames(names);
    EXPECT_EQ(names, (TArray<FName>{FName("b"), FName("a"), FName("b")}));
    EXPECT_EQ(list.ArrayReplicationKey, keyBefore) << "reading marks nothing";
    EXPECT_EQ(list.Num(), 3);
}
