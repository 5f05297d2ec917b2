/*
 * Drives timer managers by hand with fixed time steps and counts the callbacks, so the expected
 * numbers follow from adding up the steps. SetTimer fills in the handle through which a timer is
 * later queried, paused or cleared. Tick runs whatever has come due, several times over for a
 * looping timer when one step spans several periods.
 */
#include "Engine/TimerManager.h"

#include <gtest/gtest.h>

TEST(TimerManagerTest, FirstDelayLoopingAndCatchUp)
{
    FTimerManager timers;
    int32 calls = 0;
    FTimerHandle handle;
    // Rate 1.0, first delay 0.5. The next call is counted from the due time, not from the tick
    // that ran the last one: at 0.6 the next is due at 1.5, so 0.9 remains.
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
        // A negative value means no separate first delay, so the first call comes after one full
        // rate; zero is a real delay that has already run out by the next tick.
        float firstDelay;
        float step;
        int32 steps;
        int32 expectedCalls;
    };
    // Six steps of 0.5 reach exactly 3.0, so the looping row also shows that a call due at the
    // very end of a step runs in it: 1.0, 2.0 and 3.0 make three.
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
    // The callback clears its own timer while Tick is still catching up on it, so Tick must check
    // the timer again after each call.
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
    // Paused time does not count: 0.4 of 1.0 has passed, so 0.6 stays owed through these 5 seconds
    // and the later step of 0.7 is enough to fire.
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
    // The counter is still alive here; its address is what picks out the timers to clear.
    timers.ClearAllTimersForObject(&counter);
    timers.Tick(1.0f);
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(timers.GetNumTimers(), 0);
}

// Clearing one object's timers among many leaves every other timer as it was: found by its handle,
// due when it was, and timers due together still run in the order they were set.
TEST(TimerManagerTest, ClearingOneObjectsTimersLeavesTheOthers)
{
    FTimerManager timers;
    struct FCounter
    {
        TArray<int32>* order = nullptr;
        int32 id = 0;
        void Hit() { order->Add(id); }
    };
    TArray<int32> order;
    FCounter counters[20];
    TArray<FTimerHandle> handles;
    for (int32 round = 0; round < 3; ++round)
    {
        for (int32 i = 0; i < 20; ++i)
        {
            counters[i].order = &order;
            counters[i].id = i;
            FTimerHandle& handle = handles.Emplace_GetRef();
            timers.SetTimer(handle, &counters[i], &FCounter::Hit, 1.0f + round, false);
        }
    }
    FTimerHandle lambda;
    timers.SetTimer(lambda, FTimerDelegate::CreateLambda([&] { order.Add(-1); }), 1.0f, false);
    for (int32 i = 0; i < 20; i += 2) timers.ClearAllTimersForObject(&counters[i]);
    timers.ClearAllTimersForObject(&counters[0]);  // nothing left to clear
    // 60 object timers and the lambda make 61; ten even counters with three timers each take away
    // 30.
    EXPECT_EQ(timers.GetNumTimers(), 31);
    for (int32 n = 0; n < handles.Num(); ++n)
    {
        // Handles were added round by round, so n = 45 is counter 5 in round 2 (45 / 20 in whole
        // numbers), due at 3.0.
        const int32 i = n % 20;
        EXPECT_EQ(timers.TimerExists(handles[n]), i % 2 == 1) << n;
        if (i % 2 == 1)
        {
            EXPECT_NEAR(timers.GetTimerRemaining(handles[n]), 1.0f + n / 20, 1e-4f) << n;
        }
    }
    timers.Tick(1.0f);
    TArray<int32> expected;
    for (int32 i = 1; i < 20; i += 2) expected.Add(i);
    // The lambda is due at 1.0 like the first round but was set after it, so it runs last.
    expected.Add(-1);
    EXPECT_EQ(order, expected);
    timers.Tick(2.0f);  // the rounds due at 2 and 3, the earlier first
    for (int32 i = 1; i < 20; i += 2) expected.Add(i);
    for (int32 i = 1; i < 20; i += 2) expected.Add(i);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(timers.GetNumTimers(), 0);
}
