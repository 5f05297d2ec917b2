// The flat index of a player's records: entries found by key through collisions and growth,
// replaced in place, and gone all at once.
#include "Components/QRecordIndex.h"

#include <gtest/gtest.h>

TEST(QRecordIndexTest, FindsEveryKeyThroughCollisionsAndGrowthAndReplacesInPlace)
{
    FQRecordIndex index;
    EXPECT_TRUE(index.IsEmpty());
    EXPECT_EQ(index.Find(0), nullptr);
    // keys as records make them: object slots beside property indices, the all-ones key included
    TArray<uint64> keys;
    for (uint64 object = 0; object < 300; ++object)
    {
        for (uint64 property = 0; property < 4; ++property) keys.Add((object << 32) | property);
    }
    keys.Add(~0ull);
    keys.Add(0xFFFFFFFFull << 32);
    for (int32 i = 0; i < keys.Num(); ++i) index.Add(keys[i], i);
    EXPECT_EQ(index.Num(), keys.Num());
    for (int32 i = 0; i < keys.Num(); ++i)
    {
        const int32* found = index.Find(keys[i]);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, i);
    }
    EXPECT_EQ(index.Find((500ull << 32) | 1), nullptr);
    EXPECT_FALSE(index.Contains(4));

    // a key added again takes the new position and stays one entry
    index.Add(keys[17], 1000);
    EXPECT_EQ(*index.Find(keys[17]), 1000);
    EXPECT_EQ(index.Num(), keys.Num());

    index.Reset();
    EXPECT_TRUE(index.IsEmpty());
    EXPECT_EQ(index.Find(keys[0]), nullptr);
    index.Reserve(3);
    index.Add(keys[5], 2);
    EXPECT_EQ(*index.Find(keys[5]), 2);
    EXPECT_EQ(index.Find(keys[6]), nullptr);
}
