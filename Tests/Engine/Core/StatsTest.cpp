/*
 * Exercises the stat macros together with the FStatsRegistry that stores their values. Stats are
 * declared at file scope, changed through macros or timed scopes, and then read back through
 * registry lookups or FStatEntry pointers. Values and timing switches are shared by the whole
 * process, so the fixture clears the values and turns cycle timing on before each test, then
 * undoes both afterwards. The timing tests bracket each scope with the steady clock, which gives
 * them a lower bound from the sleeps and an upper bound from the measured wall time.
 */
#include "Core/CoreMinimal.h"
#include "Core/Stats/FrameParts.h"
#include "Core/Stats/Stats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

// The order of these declarations matters: GroupListsItsStatsInDeclarationOrder expects the
// group's entries in exactly this order, so a new or moved stat in this group must be reflected
// there.
DECLARE_STATS_GROUP(TEXT("QStatsTest"), STATGROUP_QStatsTest, STATCAT_Advanced);
DECLARE_DWORD_ACCUMULATOR_STAT(TEXT("Server Data Elements"), STAT_QStatsTest_ServerElements, STATGROUP_QStatsTest);
// A counter differs from the accumulator above in what a new frame does to it: the counter returns
// to zero, the accumulator keeps its value.
DECLARE_DWORD_COUNTER_STAT(TEXT("Line Checks"), STAT_QStatsTest_LineChecks, STATGROUP_QStatsTest);
DECLARE_FLOAT_COUNTER_STAT(TEXT("Frame Load"), STAT_QStatsTest_FrameLoad, STATGROUP_QStatsTest);
DECLARE_MEMORY_STAT(TEXT("Pool Memory"), STAT_QStatsTest_PoolMemory, STATGROUP_QStatsTest);
DECLARE_CYCLE_STAT(TEXT("Tick"), STAT_QStatsTest_Tick, STATGROUP_QStatsTest);
// The exclusive parts live in a second group so that they don't show up in the list expected for
// STATGROUP_QStatsTest.
DECLARE_STATS_GROUP(TEXT("QStatsTestParts"), STATGROUP_QStatsTestParts, STATCAT_Advanced);
DECLARE_CYCLE_STAT(TEXT("Outer Part"), STAT_QStatsTest_OuterPart, STATGROUP_QStatsTestParts);
DECLARE_CYCLE_STAT(TEXT("Inner Part"), STAT_QStatsTest_InnerPart, STATGROUP_QStatsTestParts);
// The extern form only declares the stat, and DEFINE_STAT below supplies its one definition. The
// last argument, a place for an export macro, is left empty.
DECLARE_FLOAT_ACCUMULATOR_STAT_EXTERN(TEXT("Total Damage"), STAT_QStatsTest_TotalDamage, STATGROUP_QStatsTest, );
DEFINE_STAT(STAT_QStatsTest_TotalDamage);

namespace
{
// The registry is a singleton, so values left by one test would be seen by the next. ResetAll
// clears values but keeps registrations, which lets the file-scope stats be used again in each
// test.
class StatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FStatsRegistry::Get().ResetAll();
        FStatsRegistry::SetCycleTimingEnabled(true);
    }
    void TearDown() override
    {
        FStatsRegistry::SetCycleTimingEnabled(false);
        FStatsRegistry::Get().ResetAll();
    }
};

// A second declaration of a stat, as another source file would make, reaches the same entry.
void AddElementsElsewhere(int32 count)
{
    // This local declaration hides the one at file scope, yet its increment must arrive in the
    // same registry entry.
    DECLARE_DWORD_ACCUMULATOR_STAT(TEXT("Server Data Elements"), STAT_QStatsTest_ServerElements, STATGROUP_QStatsTest);
    INC_DWORD_STAT_BY(STAT_QStatsTest_ServerElements, count);
}

// The macro declares a cycle stat named after its first argument and returns its id. Repeated
// calls must return an equal id and not register a new stat.
TStatId GetTaskStatId() { RETURN_QUICK_DECLARE_CYCLE_STAT(FQStatsTestTask, STATGROUP_TaskGraphTasks); }
}

TEST_F(StatsTest, IntegerStatsSetIncreaseDecreaseAndReadByNameOrDescription)
{
    FStatsRegistry& stats = FStatsRegistry::Get();
    // The running value is 10, 11, 16, 15, 12, and the second declaration's 2 makes it 14.
    SET_DWORD_STAT(STAT_QStatsTest_ServerElements, 10);
    INC_DWORD_STAT(STAT_QStatsTest_ServerElements);
    INC_DWORD_STAT_BY(STAT_QStatsTest_ServerElements, 5);
    DEC_DWORD_STAT(STAT_QStatsTest_ServerElements);
    DEC_DWORD_STAT_BY(STAT_QStatsTest_ServerElements, 3);
    AddElementsElsewhere(2);
    EXPECT_EQ(stats.GetIntValue("Server Data Elements"), 14);
    EXPECT_EQ(stats.GetIntValue("server data elements"), 14);
    EXPECT_EQ(stats.GetIntValue("STAT_QStatsTest_ServerElements"), 14);
    // An unknown name reads as 0, just like a stat that is really zero. Only FindStat, which
    // returns null, can tell the two apart.
    EXPECT_EQ(stats.GetIntValue("No Such Stat"), 0);
    EXPECT_EQ(stats.FindStat("No Such Stat"), nullptr);

    const FStatEntry* entry = stats.FindStat("Server Data Elements");
    ASSERT_NE(entry, nullptr);
    // The lookup and the macro's id must lead to the same entry object, not to equal copies.
    EXPECT_EQ(entry, GET_STATID(STAT_QStatsTest_ServerElements).GetEntry());
    EXPECT_STREQ(*entry->GetStatName(), "STAT_QStatsTest_ServerElements");
    EXPECT_STREQ(*entry->GetGroupName(), "STATGROUP_QStatsTest");
    EXPECT_EQ(entry->GetKind(), EStatKind::DwordAccumulator);
    EXPECT_STREQ(*entry->GetValueString(), "14");

    // 4096 + 1024 - 2048 is 3072 bytes, which the memory kind prints as 3072 / 1024 = 3.00 KB.
    SET_MEMORY_STAT(STAT_QStatsTest_PoolMemory, 4096);
    INC_MEMORY_STAT_BY(STAT_QStatsTest_PoolMemory, 1024);
    DEC_MEMORY_STAT_BY(STAT_QStatsTest_PoolMemory, 2048);
    EXPECT_EQ(stats.GetIntValue("Pool Memory"), 3072);
    EXPECT_STREQ(*stats.FindStat("Pool Memory")->GetValueString(), "3.00 KB");
}

TEST_F(StatsTest, FloatStats)
{
    // The amounts are sums of powers of two, so 0.5 + 0.25 - 0.125 is exactly 0.625 without
    // rounding.
    SET_FLOAT_STAT(STAT_QStatsTest_FrameLoad, 0.5f);
    INC_FLOAT_STAT_BY(STAT_QStatsTest_FrameLoad, 0.25);
    DEC_FLOAT_STAT_BY(STAT_QStatsTest_FrameLoad, 0.125);
    EXPECT_DOUBLE_EQ(FStatsRegistry::Get().GetFloatValue("Frame Load"), 0.625);
    INC_FLOAT_STAT_BY(STAT_QStatsTest_TotalDamage, 12.5);
    EXPECT_DOUBLE_EQ(FStatsRegistry::Get().GetFloatValue("Total Damage"), 12.5);
}

TEST_F(StatsTest, GroupListsItsStatsInDeclarationOrder)
{
    FStatsRegistry& stats = FStatsRegistry::Get();
    const TArray<const FStatEntry*> group = stats.GetGroupStats("STATGROUP_QStatsTest");
    TArray<FString> names;
    for (const FStatEntry* entry : group) names.Add(entry->GetDescription());
    EXPECT_EQ(names, (TArray<FString>{"Server Data Elements", "Line Checks", "Frame Load", "Pool Memory", "Tick", "Total Damage"}));
    EXPECT_EQ(stats.GetGroupStats("QStatsTest").Num(), group.Num());  // by description too
    EXPECT_EQ(stats.GetGroupStats("STATGROUP_Unknown").Num(), 0);

    FStatGroupInfo info;
    ASSERT_TRUE(stats.FindGroup("STATGROUP_QStatsTest", info));
    EXPECT_STREQ(*info.Description, "QStatsTest");
    EXPECT_STREQ(*info.Category, "STATCAT_Advanced");
    EXPECT_FALSE(stats.FindGroup("STATGROUP_Unknown", info));
}

TEST_F(StatsTest, CycleScopesCountCalls)
{
    // Each pass opens and closes its own scope, so the count rises by one per pass. The
    // conditional scope below has a false condition and must add nothing, leaving 3.
    for (int32 i = 0; i < 3; ++i)
    {
        SCOPE_CYCLE_COUNTER(STAT_QStatsTest_Tick);
    }
    {
        CONDITIONAL_SCOPE_CYCLE_COUNTER(STAT_QStatsTest_Tick, false);
    }
    const FStatEntry* tick = FStatsRegistry::Get().FindStat("Tick");
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->GetCallCount(), 3);
    // An empty scope can be shorter than the clock can resolve, so zero time is accepted here.
    EXPECT_GE(tick->GetCycleNanoseconds(), 0);

    // With timing off a scope must not even count its call, so the total stays at 3 after timing
    // is switched on again.
    FStatsRegistry::SetCycleTimingEnabled(false);
    {
        SCOPE_CYCLE_COUNTER(STAT_QStatsTest_Tick);
    }
    FStatsRegistry::SetCycleTimingEnabled(true);
    EXPECT_EQ(tick->GetCallCount(), 3);

    for (int32 i = 0; i < 2; ++i)
    {
        // The quick form needs no earlier declaration: it uses its own name as the description and
        // files the stat under STATGROUP_Quick. Both passes must reach the same entry.
        QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QStatsTest_Quick);
    }
    const FStatEntry* quick = FStatsRegistry::Get().FindStat("QSTAT_QStatsTest_Quick");
    ASSERT_NE(quick, nullptr);
    EXPECT_STREQ(*quick->GetGroupName(), "STATGROUP_Quick");
    EXPECT_EQ(quick->GetCallCount(), 2);

    const TStatId task = GetTaskStatId();
    ASSERT_TRUE(task.IsValidStat());
    EXPECT_EQ(task, GetTaskStatId());
    EXPECT_STREQ(*task.GetEntry()->GetGroupName(), "STATGROUP_TaskGraphTasks");
    FScopeCycleCounter nothing{TStatId()};  // an invalid id measures nothing
}

// A timed scope reads its time in nanoseconds of the steady clock: one around a sleep has at least
// the sleep (less a thousandth for the counter's calibration), and the steady clock's own reading
// around the same scope bounds it from above.
TEST_F(StatsTest, CycleScopeTimeIsInNanoseconds)
{
    const FStatEntry* tick = FStatsRegistry::Get().FindStat("Tick");
    ASSERT_NE(tick, nullptr);
    // The clock is read before the scope opens and again after it closes, so the outer span always
    // contains the scope and can serve as its upper bound.
    const auto outerStart = std::chrono::steady_clock::now();
    {
        SCOPE_CYCLE_COUNTER(STAT_QStatsTest_Tick);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    const int64 outer = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - outerStart).count();
    EXPECT_EQ(tick->GetCallCount(), 1);
    // Three milliseconds are 3000000 ns, and taking off a thousandth leaves 2997000. The upper
    // bound allows the same thousandth plus 1000 ns.
    EXPECT_GE(tick->GetCycleNanoseconds(), 2997000);
    EXPECT_LE(tick->GetCycleNanoseconds(), outer + outer / 1000 + 1000);
}

// An exclusive scope leaves out the exclusive scopes nested in it (a plain cycle scope inside does not
// pause it): the outer part holds its own sleeps only, the inner its own, and the two together stay
// within the steady clock's reading around both.
TEST_F(StatsTest, ExclusiveScopesLeaveOutTheExclusiveScopesNestedInThem)
{
    FStatsRegistry& stats = FStatsRegistry::Get();
    const auto outerStart = std::chrono::steady_clock::now();
    {
        // Of about 9 ms in total, the 2 ms sleep and the 1 ms under the plain Tick scope belong to
        // the outer part, and the 6 ms to the inner part.
        SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_QStatsTest_OuterPart);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        {
            SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_QStatsTest_InnerPart);
            std::this_thread::sleep_for(std::chrono::milliseconds(6));
        }
        {
            SCOPE_CYCLE_COUNTER(STAT_QStatsTest_Tick);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const int64 wall = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - outerStart).count();
    const FStatEntry* outer = stats.FindStat("Outer Part");
    const FStatEntry* inner = stats.FindStat("Inner Part");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->GetCallCount(), 1);
    EXPECT_EQ(inner->GetCallCount(), 1);
    EXPECT_GE(inner->GetCycleNanoseconds(), 5994000);
    // The limit stands for 3 ms, not 2, so it fails if the plain cycle scope pauses the outer
    // part.
    EXPECT_GE(outer->GetCycleNanoseconds(), 2997000);
    // Without the exclusion the outer part would hold about 9 ms and the sum about 15, well over
    // the wall time. The next check is the same bound solved for the outer part.
    EXPECT_LE(outer->GetCycleNanoseconds() + inner->GetCycleNanoseconds(), wall + wall / 1000 + 1000);
    EXPECT_LE(outer->GetCycleNanoseconds(), wall - inner->GetCycleNanoseconds() + wall / 1000 + 1000);

    // switched off, neither counts, and a scope that opened while off does not hold up its parent
    FStatsRegistry::SetCycleTimingEnabled(false);
    {
        // This scope opens and closes while timing is off, so the outer count stays at 1.
        SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_QStatsTest_OuterPart);
    }
    FStatsRegistry::SetCycleTimingEnabled(true);
    EXPECT_EQ(outer->GetCallCount(), 1);
    {
        // The outer scope opens while timing is on and closes after it is on again, so it counts.
        // The inner one lives wholly inside the switched-off stretch, so it doesn't, and it must
        // leave the outer scope able to finish.
        SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_QStatsTest_OuterPart);
        FStatsRegistry::SetCycleTimingEnabled(false);
        {
            SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_QStatsTest_InnerPart);
        }
        FStatsRegistry::SetCycleTimingEnabled(true);
    }
    EXPECT_EQ(outer->GetCallCount(), 2);
    EXPECT_EQ(inner->GetCallCount(), 1);
}

// Frame-part timing alone times the exclusive scopes and leaves the plain cycle scopes off, so a frame
// benchmark reads its parts without paying for every other scope's clock.
TEST_F(StatsTest, FramePartTimingAloneTimesOnlyTheExclusiveScopes)
{
    FStatsRegistry& stats = FStatsRegistry::Get();
    // The fixture has turned cycle timing on, so it must go off first; otherwise the plain Tick
    // scope would be timed as well.
    FStatsRegistry::SetCycleTimingEnabled(false);
    FStatsRegistry::SetFramePartTimingEnabled(true);
    {
        SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_QStatsTest_OuterPart);
        SCOPE_CYCLE_COUNTER(STAT_QStatsTest_Tick);
    }
    // The fixture's own switch is for cycle timing, so the test turns frame-part timing off
    // itself. Left on, it would let exclusive scopes count in tests that expect them to be off.
    FStatsRegistry::SetFramePartTimingEnabled(false);
    {
        SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_QStatsTest_OuterPart);
    }
    const FStatEntry* outer = stats.FindStat("Outer Part");
    const FStatEntry* tick = stats.FindStat("Tick");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(outer->GetCallCount(), 1);
    EXPECT_EQ(tick->GetCallCount(), 0);
    EXPECT_FALSE(FStatsRegistry::IsFramePartTimingEnabled());
}

TEST_F(StatsTest, FramesClearCountersAndKeepAccumulators)
{
    FStatsRegistry& stats = FStatsRegistry::Get();
    INC_DWORD_STAT_BY(STAT_QStatsTest_LineChecks, 7);
    SET_DWORD_STAT(STAT_QStatsTest_ServerElements, 4);
    {
        SCOPE_CYCLE_COUNTER(STAT_QStatsTest_Tick);
    }
    // AdvanceFrame first saves the current values as last frame's, then clears the per-frame
    // kinds. The counter goes from 7 to 0 with 7 saved, the accumulator keeps 4 in both places,
    // and the cycle stat's one call moves to last frame.
    stats.AdvanceFrame();
    const FStatEntry* lineChecks = stats.FindStat("Line Checks");
    const FStatEntry* elements = stats.FindStat("Server Data Elements");
    const FStatEntry* tick = stats.FindStat("Tick");
    EXPECT_EQ(lineChecks->GetInt(), 0);
    EXPECT_EQ(lineChecks->GetLastFrameInt(), 7);
    EXPECT_EQ(elements->GetInt(), 4);
    EXPECT_EQ(elements->GetLastFrameInt(), 4);
    EXPECT_EQ(tick->GetCallCount(), 0);
    EXPECT_EQ(tick->GetLastFrameCallCount(), 1);

    // A reset clears last frame's values as well as the current ones. Entry pointers fetched
    // earlier stay valid, which is why they are read again here.
    stats.ResetAll();
    EXPECT_EQ(elements->GetInt(), 0);
    EXPECT_EQ(lineChecks->GetLastFrameInt(), 0);
    EXPECT_EQ(tick->GetLastFrameCallCount(), 0);
    EXPECT_EQ(stats.FindStat("Server Data Elements"), elements);  // registrations survive a reset
}

TEST_F(StatsTest, CountersAreSafeAcrossThreads)
{
    std::vector<std::thread> threads;
    for (int32 t = 0; t < 4; ++t)
    {
        threads.emplace_back([] {
            for (int32 i = 0; i < 10000; ++i)
            {
                INC_DWORD_STAT(STAT_QStatsTest_ServerElements);
                // Sums of 1.0 are exact at this size, so the total doesn't depend on the order of
                // the threads. An update lost between a read and a write would leave less than 4 *
                // 10000.
                INC_FLOAT_STAT_BY(STAT_QStatsTest_FrameLoad, 1.0);
            }
        });
    }
    // The threads must be joined before reading, or the totals could still be rising.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(FStatsRegistry::Get().GetIntValue("Server Data Elements"), 40000);
    EXPECT_DOUBLE_EQ(FStatsRegistry::Get().GetFloatValue("Frame Load"), 40000.0);
}
