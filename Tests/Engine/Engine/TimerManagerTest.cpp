#include "Engine/TimerManager.h"

#include <gtest/gtest.h>

TEST(TimerManagerTest, FirstDelayLoopingAndCatchUp)
{
    FTimerManager timers;
    int32 calls = 0;
    FTimerHandle handle;
    timers.SetTimer(handle, FTimerDelegate::CreateLambda([&] { ++calls; }), 1.0f, true, 0.5f);
    timers.Tick(0.4f);
    EXPECT_EQ(calls, 0);
    timers.Tick(0.2f);  // 0.6: the first delay passed
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(timers.GetTimerRemaining(handle), 0.9f, 1e-4f);
    EXPECT_NEAR(timers.GetTimerElapsed(handle), 0.1f, 1e-4f);
    timers.Tick(3.0f);  // 3.6: due at 1.5, 2.5, 3.5
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(timers.IsTimerActive(handle));
}

TEST(TimerManagerTest, TableOfSetAndClearCases)
{
    struct FCase
    {
        const char* name;
        float rate;
        bool loop;
        float firstDelay;
        float step;
        int32 steps;
        int32 expectedCalls;
    };
    const FCase cases[] = {
        {"one shot", 1.0f, false, -1.0f, 0.5f, 6, 1},
        {"looping", 1.0f, true, -1.0f, 0.5f, 6, 3},
        {"zero rate sets nothing", 0.0f, true, -1.0f, 0.5f, 6, 0},
        {"negative rate sets nothing", -1.0f, false, -1.0f, 0.5f, 6, 0},
        {"zero first delay fires on the next tick", 10.0f, false, 0.0f, 0.1f, 1, 1},
    };
    for (const FCase& c : cases)
    {
        FTimerManager timers;
        int32 calls = 0;
        FTimerHandle handle;
        timers.SetTimer(handle, FTimerDelegate::CreateLambda([&] { ++calls; }), c.rate, c.loop, c.firstDelay);
        for (int32 i = 0; i < c.steps; ++i) timers.Tick(c.step);
        EXPECT_EQ(calls, c.expectedCalls) << c.name;
        if (c.rate <= 0.0f)
        {
            EXPECT_FALSE(handle.IsValid()) << c.name;
        }
    }
}

TEST(TimerManagerTest, ClearDuringCallbackStopsCatchUpAndPauseKeepsRemaining)
{
    FTimerManager timers;
    FTimerHandle handle;
    int32 calls = 0;
    timers.SetTimer(handle, FTimerDelegate::CreateLambda([&] {
                        ++calls;
                        timers.ClearTimer(handle);
                    }),
                    0.1f, true);
    timers.Tick(1.0f);  // would be 10 calls; the first clears it
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timers.TimerExists(handle));

    FTimerHandle paused;
    int32 pausedCalls = 0;
    timers.SetTimer(paused, FTimerDelegate::CreateLambda([&] { ++pausedCalls; }), 1.0f, false);
    timers.Tick(0.4f);
    timers.PauseTimer(paused);
    timers.Tick(5.0f);
    EXPECT_EQ(pausedCalls, 0);
    EXPECT_TRUE(timers.IsTimerPaused(paused));
    EXPECT_NEAR(timers.GetTimerRemaining(paused), 0.6f, 1e-4f);
    timers.UnPauseTimer(paused);
    timers.Tick(0.7f);
    EXPECT_EQ(pausedCalls, 1);
}

TEST(TimerManagerTest, ObjectBoundTimerLapsesWhenObjectDies)
{
    FTimerManager timers;
    struct FCounter
    {
        int32 calls = 0;
        void Hit() { ++calls; }
    } counter;
    FTimerHandle handle;
    timers.SetTimer(handle, &counter, &FCounter::Hit, 0.5f, true);
    timers.Tick(1.0f);
    EXPECT_EQ(counter.calls, 2);
    timers.ClearAllTimersForObject(&counter);
    timers.Tick(1.0f);
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(timers.GetNumTimers(), 0);
}
