/*
 * Checks the order, the count and the refusals of a stack of 255 small ids, 0 to 254. Acquire
 * takes the top id, Release puts one back on top, and NumFree follows both. The tests drain it
 * until it is empty and also release ids wrongly, because one id held by two owners at once is
 * what it must prevent.
 */
#include "CoreGame/QSpawnReplicationIdStack.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Misc/AssertionMacros.h"

#include <gtest/gtest.h>

#include <set>

TEST(QSpawnReplicationIdStackTest, HandsOutFromTheTopAndTakesReleasedIdsFirst)
{
    FQSpawnReplicationIdStack ids;
    EXPECT_EQ(ids.Acquire(), 254);
    EXPECT_EQ(ids.Acquire(), 253);
    EXPECT_EQ(ids.Acquire(), 252);
    ids.Release(253);
    EXPECT_EQ(ids.Acquire(), 253);
    ids.Release(FQSpawnReplicationIdStack::NoId);  // means no id: nothing to give back
    // 255 ids, four taken and one given back, leave 252; releasing NoId does not count.
    EXPECT_EQ(ids.NumFree(), 252);
    EXPECT_EQ(ids.Acquire(), 251);
}

TEST(QSpawnReplicationIdStackTest, AnEmptyStackAnswersNoIdAfterAnEnsure)
{
    FQSpawnReplicationIdStack ids;
    std::set<int32> handedOut;
    for (int32 i = 0; i < FQSpawnReplicationIdStack::NumIds; ++i) handedOut.insert(ids.Acquire());
    EXPECT_EQ(handedOut.size(), 255u);
    EXPECT_EQ(*handedOut.rbegin(), 254);

    FLogCapture capture;
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    EXPECT_EQ(ids.Acquire(), FQSpawnReplicationIdStack::NoId);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1);
    EXPECT_EQ(ids.NumFree(), 0);
}

TEST(QSpawnReplicationIdStackTest, ADoubleReleaseNeverGivesOneIdToTwoOwners)
{
    FQSpawnReplicationIdStack ids;
    const uint8 first = ids.Acquire();
    const uint8 second = ids.Acquire();
    FLogCapture capture;
    ids.Release(first);
    ids.Release(first);  // a pawn destroyed twice
    ids.Release(7);  // never handed out
    EXPECT_EQ(capture.Count("is already free", "LogRKGame", ELogVerbosity::Warning), 2);
    // Two taken and one returned leave 254: the second release of first and the release of 7 warn
    // and add nothing to the count. They still move the id to the top, which is why 7 comes out
    // next.
    EXPECT_EQ(ids.NumFree(), 254);

    // The id last released is still the next one handed out, and then never again while it is held.
    EXPECT_EQ(ids.Acquire(), 7);
    EXPECT_EQ(ids.Acquire(), first);
    std::set<int32> owners = {7, first, second};
    while (ids.NumFree() > 0)
    {
        const uint8 id = ids.Acquire();
        EXPECT_TRUE(owners.insert(id).second) << "id " << static_cast<int32>(id) << " handed out twice";
    }
    EXPECT_EQ(owners.size(), 255u);
    EXPECT_FALSE(ids.IsFree(first));

    ids.Reset();
    EXPECT_EQ(ids.NumFree(), 255);
    EXPECT_TRUE(ids.IsFree(first));
    EXPECT_EQ(ids.Acquire(), 254);
}
