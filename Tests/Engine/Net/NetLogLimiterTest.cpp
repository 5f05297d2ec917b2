// The limiter behind the net layer's lines about what a peer keeps doing.
#include "Net/NetLogLimiter.h"

#include <gtest/gtest.h>

TEST(NetLogLimiterTest, AFewLinesPerIntervalGetOutAndTheNextOneSaysHowManyWereHeldBack)
{
    FNetLogLimiter limiter(10.0, 2);
    struct FStep
    {
        double now;
        bool bAllowed;
        int32 heldBack;  // reported with the line let out
    };
    const FStep steps[] = {
        {0.0, true, 0}, {1.0, true, 0}, {2.0, false, 0}, {9.9, false, 0},
        // a new window: the two held back are told with the first line
        {10.0, true, 2}, {10.5, true, 0}, {11.0, false, 0},
        // a clock that went back starts over rather than holding everything back
        {3.0, true, 1},
    };
    for (const FStep& step : steps)
    {
        int32 heldBack = -1;
        EXPECT_EQ(limiter.Allow(step.now, heldBack), step.bAllowed) << step.now;
        EXPECT_EQ(heldBack, step.heldBack) << step.now;
    }
    EXPECT_EQ(FNetLogLimiter::HeldBackText(0), "");
    EXPECT_EQ(FNetLogLimiter::HeldBackText(12), " (12 more like it held back)");
}

TEST(NetLogLimiterTest, AsABoundItRefusesTheFirstEventPastItUnderTheLimitsSetLast)
{
    FNetLogLimiter bound;
    bound.SetLimits(5.0, 3);
    int32 heldBack = 0;
    for (int32 i = 0; i < 3; ++i) EXPECT_TRUE(bound.Allow(1.0, heldBack)) << i;
    EXPECT_EQ(bound.GetNumInWindow(), 3);
    EXPECT_FALSE(bound.Allow(2.0, heldBack));
    EXPECT_EQ(bound.GetNumInWindow() + bound.GetNumHeldBack(), 4);
    // a shorter interval ends the window under way at once
    bound.SetLimits(0.5, 3);
    EXPECT_TRUE(bound.Allow(2.0, heldBack));
    EXPECT_EQ(heldBack, 1);
    EXPECT_EQ(bound.GetNumInWindow(), 1);
}
