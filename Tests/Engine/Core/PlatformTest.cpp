/*
 * Checks the platform layer against other sources of the same facts: the C library, system calls,
 * /proc and hand-written sample text. The parsers take their input as text and are tested with
 * fixed figures, while the live readings are tested by relations that must hold, such as peak use
 * being no less than current use. The threading tests create contention with std::thread and join
 * the threads before the final checks, which is what lets plain variables carry results back.
 * Several tests change state of the whole process, such as the fixed memory reading, the exit flag
 * and FApp's settings, and set it back afterwards.
 */
#include "Core/CoreMinimal.h"
#include "Core/Misc/App.h"
#include "Core/Platform/CriticalSection.h"
#include "Core/Platform/Event.h"
#include "Core/Platform/EventPool.h"
#include "Core/Platform/PlatformMemory.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTLS.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Platform/RWLock.h"
#include "Core/Platform/ScopeLock.h"
#include "Core/Platform/TaskGraph.h"
#include "Core/Platform/ThreadSafeBool.h"
#include "Core/Platform/ThreadSafeCounter.h"
#include "Core/Platform/UnrealMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <malloc.h>
#include <pwd.h>
#include <regex>
#include <sched.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// memory

TEST(PlatformMemoryTest, ParsesProcStatusAndMemInfo)
{
    // The fields are spread over differently padded lines, as the kernel writes them. VmRSSExtra
    // begins with the name of a wanted field and follows it, so a parser that compared just the
    // prefix would end up with 999 instead of 4096.
    const char* const status =
        "Name:\tEngineTests\n"
        "VmPeak:\t  204800 kB\n"
        "VmSize:\t  102400 kB\n"
        "VmLck:\t       0 kB\n"
        "VmHWM:\t    8192 kB\n"
        "VmRSS:\t    4096 kB\n"
        "VmRSSExtra:\t 999 kB\n"
        "Threads:\t4\n";
    FPlatformMemoryStats stats;
    stats.TotalPhysical = 77;  // not in this text: left alone
    ASSERT_TRUE(FPlatformMemory::ParseProcStatus(status, stats));
    // The text counts in kB of 1024 bytes and the struct in bytes: 4096 kB becomes 4194304. VmRSS
    // and VmHWM give current and peak physical use, VmSize and VmPeak the virtual ones.
    EXPECT_EQ(stats.UsedPhysical, 4096ull * 1024);
    EXPECT_EQ(stats.PeakUsedPhysical, 8192ull * 1024);
    EXPECT_EQ(stats.UsedVirtual, 102400ull * 1024);
    EXPECT_EQ(stats.PeakUsedVirtual, 204800ull * 1024);
    EXPECT_EQ(stats.TotalPhysical, 77ull);

    const char* const memInfo =
        "MemTotal:       32795476 kB\n"
        "MemFree:         1234567 kB\n"
        "MemAvailable:   20000000 kB\n"
        "Buffers:          100000 kB";  // no final line break
    // The same struct goes through both parsers, which fill different fields; here the 77 from
    // above is finally replaced. AvailablePhysical comes from MemAvailable, not from the smaller
    // MemFree.
    ASSERT_TRUE(FPlatformMemory::ParseMemInfo(memInfo, stats));
    EXPECT_EQ(stats.TotalPhysical, 32795476ull * 1024);
    EXPECT_EQ(stats.AvailablePhysical, 20000000ull * 1024);

    // Text without a usable figure, empty text and null each make the parser return false. A field
    // name followed by a word instead of a number does not count as found, and UsedPhysical keeps
    // its initial zero.
    FPlatformMemoryStats untouched;
    EXPECT_FALSE(FPlatformMemory::ParseProcStatus("garbage\nVmRSS: none\n", untouched));
    EXPECT_FALSE(FPlatformMemory::ParseMemInfo("", untouched));
    EXPECT_FALSE(FPlatformMemory::ParseMemInfo(nullptr, untouched));
    EXPECT_EQ(untouched.UsedPhysical, 0ull);
}

TEST(PlatformMemoryTest, LiveStatsAreConsistent)
{
    // The figures differ between machines and runs, so relations within one reading are checked.
    // The total is a multiple of 1024 because it is read in whole kB.
    const FPlatformMemoryStats stats = FPlatformMemory::GetStats();
    EXPECT_GT(stats.UsedPhysical, 0ull);
    EXPECT_GE(stats.PeakUsedPhysical, stats.UsedPhysical);
    EXPECT_GE(stats.UsedVirtual, stats.UsedPhysical);
    EXPECT_GE(stats.PeakUsedVirtual, stats.UsedVirtual);
    EXPECT_GT(stats.TotalPhysical, stats.AvailablePhysical);
    EXPECT_GT(stats.AvailablePhysical, 0ull);
    EXPECT_EQ(stats.TotalPhysical % 1024, 0ull);
}

TEST(PlatformMemoryTest, AFixedReadingStandsWhateverTheProcessTouches)
{
    // 64 << 20 is 67108864 bytes, which is far more than the fixed reading set below, so a live
    // figure could not pass for it.
    constexpr SIZE_T TouchedBytes = 64u << 20;
    FPlatformMemoryStats fixed;
    fixed.UsedPhysical = 1234ull * 4096;
    fixed.PeakUsedPhysical = 2345ull * 4096;
    fixed.TotalPhysical = 3456ull * 4096;
    FPlatformMemory::SetFixedStats(&fixed);
    fixed.UsedPhysical = 1;  // the reading was copied: the caller's struct may go
    std::vector<char> touched(TouchedBytes);
    std::memset(touched.data(), 0x5a, touched.size());
    const FPlatformMemoryStats whileFixed = FPlatformMemory::GetStats();
    // Null ends the fixed reading. Both readings are taken before the checks, and the buffer is
    // still allocated and written when the live one is taken, so its pages have to be counted in
    // it.
    FPlatformMemory::SetFixedStats(nullptr);
    const FPlatformMemoryStats live = FPlatformMemory::GetStats();

    EXPECT_EQ(whileFixed.UsedPhysical, 1234ull * 4096);
    EXPECT_EQ(whileFixed.PeakUsedPhysical, 2345ull * 4096);
    EXPECT_EQ(whileFixed.TotalPhysical, 3456ull * 4096);
    // This field was left unset in fixed and comes back as its default zero, so a fixed reading
    // replaces the whole struct and is not topped up with live figures.
    EXPECT_EQ(whileFixed.AvailablePhysical, 0ull);
    // the process's own reading is back, with the pages just written in it
    EXPECT_GE(live.UsedPhysical, TouchedBytes);
    EXPECT_GT(live.AvailablePhysical, 0ull);
    // Reading the buffer after both measurements gives the writes above a visible use.
    EXPECT_EQ(touched[TouchedBytes - 1], 0x5a);
}

TEST(PlatformMemoryTest, TheHeapIsPutOnHugePagesOnlyWhereTheMachineWaitsToBeAsked)
{
    // The machine's text lists the possible modes, with the active one in brackets, in the form
    // Linux uses for its transparent huge page setting.
    const char* madvise = "always [madvise] never\n";
    struct FCase
    {
        const char* Tunables;
        const char* Machine;
        const char* Expected;  // empty: no restart
    };
    // A string comes back just when "[madvise]" is the active mode and the tunables do not mention
    // hugetlb yet. It is the complete new value: existing tunables come first, joined by a colon.
    // An entry for hugetlb counts whatever its value, so the 0 of an operator is respected and a
    // run started with the 1 does not ask for another restart.
    const FCase cases[] = {
        {nullptr, madvise, "glibc.malloc.hugetlb=1"},
        {"", madvise, "glibc.malloc.hugetlb=1"},
        // the operator's other tunables are kept
        {"glibc.malloc.arena_max=2", madvise, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // already asked for (the restarted run), or refused by whoever started us
        {"glibc.malloc.hugetlb=1", madvise, ""},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0", madvise, ""},
        // huge pages already, none at all, or a machine that does not say
        {nullptr, "[always] madvise never\n", ""},
        {nullptr, "always madvise [never]\n", ""},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FPlatformMemory::HugePageHeapTunables(c.Tunables, c.Machine), c.Expected)
            << (c.Tunables ? c.Tunables : "(unset)") << " / " << (c.Machine ? c.Machine : "(unknown)");
    }
}

// ---------------------------------------------------------------------------------------------------
// host and process

TEST(PlatformMiscTest, CountsPhysicalCoresFromCpuInfo)
{
    // two sockets of two cores with two hyperthreads each
    std::string twoSockets;
    // Processor 5, for example, gets physical id 5 / 4 = 1 and core id (5 / 2) % 2 = 0. The eight
    // processors thus form four different pairs of socket and core, each shared by two
    // hyperthreads.
    for (int processor = 0; processor < 8; ++processor)
    {
        twoSockets += "processor\t: " + std::to_string(processor) + "\nmodel name\t: Test CPU\n";
        twoSockets += "physical id\t: " + std::to_string(processor / 4) + "\n";
        twoSockets += "core id\t\t: " + std::to_string((processor / 2) % 2) + "\ncpu cores\t: 2\n\n";
    }
    struct FCase
    {
        std::string text;
        int32 expected;
    };
    // Core ids repeat from socket to socket, so the pair has to be counted: by core id alone the
    // first row would give 2. Without a physical id the core ids alone decide (0, 1, 0 gives 2),
    // and without core ids each processor counts as a core.
    const FCase cases[] = {
        {twoSockets, 4},
        {"processor\t: 0\ncore id\t: 0\nprocessor\t: 1\ncore id\t: 1\nprocessor\t: 2\ncore id\t: 0\n", 2},
        {"processor\t: 0\nBogoMIPS\t: 50.00\n\nprocessor\t: 1\nBogoMIPS\t: 50.00\n\nprocessor\t: 2\n", 3},  // no core ids
        {"", 0},
    };
    for (const FCase& c : cases) EXPECT_EQ(FPlatformMisc::CountPhysicalCores(c.text.c_str()), c.expected) << c.text;
}

TEST(PlatformMiscTest, CoreCountsFollowTheAffinityMask)
{
    // The mask holds the processors this thread may run on, which can be fewer than the machine
    // has, for instance under taskset or in a container. The pid 0 stands for the calling thread.
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    EXPECT_EQ(FPlatformMisc::NumberOfCoresIncludingHyperthreads(), CPU_COUNT(&set));
    EXPECT_GE(FPlatformMisc::NumberOfCores(), 1);
    EXPECT_LE(FPlatformMisc::NumberOfCores(), FPlatformMisc::NumberOfCoresIncludingHyperthreads());
}

TEST(PlatformMiscTest, EnvironmentVariables)
{
    const char* const name = "DAV_PLATFORM_TEST_VARIABLE";
    FPlatformMisc::SetEnvironmentVar(name, "value with spaces");
    EXPECT_EQ(FPlatformMisc::GetEnvironmentVariable(name).GetStd(), "value with spaces");
    EXPECT_STREQ(std::getenv(name), "value with spaces");
    // Setting an empty value removes the variable altogether: getenv returns null, not an empty
    // string. GetEnvironmentVariable reports an unset variable and a null name alike, as an empty
    // string.
    FPlatformMisc::SetEnvironmentVar(name, "");
    EXPECT_EQ(std::getenv(name), nullptr);
    EXPECT_TRUE(FPlatformMisc::GetEnvironmentVariable(name).IsEmpty());
    EXPECT_TRUE(FPlatformMisc::GetEnvironmentVariable(nullptr).IsEmpty());
}

TEST(PlatformMiscTest, RequestExitRaisesTheFlag)
{
    // The flag is global, so it is cleared first, to make sure the call is what raises it, and
    // again afterwards, so that later tests do not see a pending exit. With false the call returns
    // and the process keeps running.
    GIsRequestingExit = false;
    FPlatformMisc::RequestExit(false);
    EXPECT_TRUE(GIsRequestingExit);
    GIsRequestingExit = false;
}

TEST(PlatformProcessTest, NamesTheHostUserAndProcess)
{
    // The zeroed array and the length one short of its size keep the name terminated even when
    // gethostname has to cut it off.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    EXPECT_STREQ(FPlatformProcess::ComputerName(), host);
    // The name belongs to the effective user id, which can differ from the id of the user who
    // started the program. An id without an entry in the user database ends the test here.
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    EXPECT_STREQ(FPlatformProcess::UserName(), user->pw_name);
    EXPECT_EQ(FPlatformProcess::GetCurrentProcessId(), static_cast<uint32>(getpid()));
}

// ---------------------------------------------------------------------------------------------------
// time

TEST(PlatformTimeTest, ClocksAreMonotonicAndAgree)
{
    double last = FPlatformTime::Seconds();
    EXPECT_GE(last, 0.0);
    for (int32 i = 0; i < 10000; ++i)
    {
        // Equal readings are allowed, since two calls can fall into the same clock tick. ASSERT
        // stops at the first step backwards instead of reporting up to 10000 of them.
        const double now = FPlatformTime::Seconds();
        ASSERT_GE(now, last);
        last = now;
    }
    // The order of these four readings matters: both cycle counts are taken between before and
    // after, so once converted to seconds they must lie between them.
    const double before = FPlatformTime::Seconds();
    const uint64 cycles = FPlatformTime::Cycles64();
    const uint32 cycles32 = FPlatformTime::Cycles();
    const double after = FPlatformTime::Seconds();
    const double fromCycles = FPlatformTime::ToSeconds64(cycles);
    // microsecond cycles: the reading lies between the two others, give or take one cycle
    EXPECT_GE(fromCycles, before - 1e-6);
    EXPECT_LE(fromCycles, after + 1e-6);
    // The 32-bit count wraps after 2^32 microseconds, roughly 71.6 minutes, so the two counts are
    // subtracted as unsigned 32-bit numbers. If the low half of cycles is 4294967290 and cycles32
    // has wrapped to 4, the difference is still 10. The limit allows one second between the two
    // calls.
    EXPECT_LE(static_cast<uint32>(cycles32 - static_cast<uint32>(cycles)), 1000000u);
    EXPECT_DOUBLE_EQ(FPlatformTime::GetSecondsPerCycle(), 1e-6);
    // 2500 cycles of one microsecond each are 2.5 milliseconds, in the 32-bit and the 64-bit
    // version alike.
    EXPECT_FLOAT_EQ(FPlatformTime::ToMilliseconds(2500), 2.5f);
    EXPECT_DOUBLE_EQ(FPlatformTime::ToMilliseconds64(2500), 2.5);
}

TEST(PlatformTimeTest, SleepWaitsAtLeastThatLong)
{
    // There is a lower limit and no upper one, because a busy machine may wake the thread much
    // later than asked.
    const double before = FPlatformTime::Seconds();
    FPlatformProcess::Sleep(0.02f);
    EXPECT_GE(FPlatformTime::Seconds() - before, 0.02);
    FPlatformProcess::Sleep(0.0f);  // yields, returns
}

// ---------------------------------------------------------------------------------------------------
// threads

TEST(PlatformTLSTest, ThreadIdIsTheKernelsAndDiffersPerThread)
{
    const uint32 mine = FPlatformTLS::GetCurrentThreadId();
    EXPECT_EQ(mine, static_cast<uint32>(syscall(SYS_gettid)));
    EXPECT_EQ(FPlatformTLS::GetCurrentThreadId(), mine);
    // The thread writes both variables and join comes before they are read, so they need no
    // atomics. The calling thread is still alive meanwhile, so the kernel cannot have given its id
    // to the new one.
    uint32 other = 0;
    uint32 otherKernel = 0;
    std::thread([&] {
        other = FPlatformTLS::GetCurrentThreadId();
        otherKernel = static_cast<uint32>(syscall(SYS_gettid));
    }).join();
    EXPECT_NE(other, mine);
    EXPECT_EQ(other, otherKernel);
}

TEST(GameThreadTest, OnlyTheInitialisedThreadIsTheGameThread)
{
    // The calling thread becomes the game thread: its id is stored in GGameThreadId, and
    // IsInGameThread answers for whichever thread asks.
    FTaskGraph::InitGameThread();
    EXPECT_TRUE(GIsGameThreadIdInitialized);
    EXPECT_EQ(GGameThreadId, FPlatformTLS::GetCurrentThreadId());
    EXPECT_TRUE(IsInGameThread());
    // Starts as true so that the false checked below has to come from the worker.
    bool bWorkerIsGameThread = true;
    std::thread([&] { bWorkerIsGameThread = IsInGameThread(); }).join();
    EXPECT_FALSE(bWorkerIsGameThread);
}

TEST(CriticalSectionTest, IsRecursiveAndExcludesOtherThreads)
{
    FCriticalSection section;
    section.Lock();
    EXPECT_TRUE(section.TryLock());  // the owner may take it again
    // The attempts run on other threads because the owner itself would succeed. TryLock returns at
    // once instead of waiting, so join cannot hang while the section is held.
    bool bOtherGotIt = true;
    std::thread([&] { bOtherGotIt = section.TryLock(); }).join();
    EXPECT_FALSE(bOtherGotIt);
    // Lock and TryLock above took the section twice; this gives back one of the two, and the
    // section stays closed to others until the second Unlock.
    section.Unlock();
    std::thread([&] { bOtherGotIt = section.TryLock(); }).join();
    EXPECT_FALSE(bOtherGotIt);  // still held once
    section.Unlock();
    std::thread([&] {
        bOtherGotIt = section.TryLock();
        // The thread that took the section has to release it itself, before it ends; otherwise the
        // section would still be held when it is destroyed.
        if (bOtherGotIt) section.Unlock();
    }).join();
    EXPECT_TRUE(bOtherGotIt);
}

TEST(CriticalSectionTest, ScopeLockSerialisesUpdates)
{
    FCriticalSection section;
    int64 total = 0;  // plain on purpose: only the lock keeps it right
    std::vector<std::thread> threads;
    for (int32 t = 0; t < 8; ++t)
    {
        threads.emplace_back([&] {
            for (int32 i = 0; i < 20000; ++i)
            {
                // The lock is taken and released once per step, which makes the eight threads
                // compete as often as possible. An unprotected ++total could lose updates and end
                // below 160000.
                FScopeLock lock(&section);
                ++total;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(total, 8 * 20000);

    {
        FScopeLock lock(&section);
        // Gives the section back before the scope ends, so another thread can take it while the
        // lock object still exists.
        lock.Unlock();
        bool bOtherGotIt = false;
        std::thread([&] {
            bOtherGotIt = section.TryLock();
            if (bOtherGotIt) section.Unlock();
        }).join();
        EXPECT_TRUE(bOtherGotIt);
    }  // the destructor must not unlock a second time
    // Shows that the section is still usable after the lock object has gone.
    EXPECT_TRUE(section.TryLock());
    section.Unlock();
}

TEST(RWLockTest, ReadersShareWritersExclude)
{
    FRWLock lock;
    // two readers hold it at once, or the latch never opens
    std::latch bothReading(2);
    // Each reader waits at the latch while holding the lock. If readers shut each other out, the
    // second could not arrive and join would hang instead of failing a check.
    std::vector<std::thread> readers;
    for (int32 r = 0; r < 2; ++r)
    {
        readers.emplace_back([&] {
            lock.ReadLock();
            bothReading.arrive_and_wait();
            lock.ReadUnlock();
        });
    }
    for (std::thread& reader : readers) reader.join();

    // Writers raise both numbers under the write lock, so outside of it they are equal. A reader
    // let in between the two steps would see a one ahead of b.
    int64 a = 0;
    int64 b = 0;
    // Atomic because several readers can hold the lock at once and might set it at the same
    // moment; a read lock does not protect writes.
    std::atomic<bool> bTorn{false};
    std::vector<std::thread> threads;
    for (int32 t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int32 i = 0; i < 5000; ++i)
            {
                lock.WriteLock();
                ++a;
                ++b;
                lock.WriteUnlock();
            }
        });
        threads.emplace_back([&] {
            for (int32 i = 0; i < 5000; ++i)
            {
                lock.ReadLock();
                if (a != b) bTorn = true;
                lock.ReadUnlock();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_FALSE(bTorn);
    // Four writers with 5000 rounds each give 20000; less would mean that two writers had been
    // inside together.
    EXPECT_EQ(a, 4 * 5000);
}

TEST(EventTest, AutoAndManualResetSemantics)
{
    FEvent autoReset(false);
    // A wait of 0 asks without blocking and tells whether the event was triggered.
    EXPECT_FALSE(autoReset.Wait(0));
    autoReset.Trigger();
    autoReset.Trigger();  // does not count up
    // A successful wait uses up the trigger of an auto-reset event, so the next one finds nothing,
    // although Trigger was called twice.
    EXPECT_TRUE(autoReset.Wait(0));
    EXPECT_FALSE(autoReset.Wait(0));
    EXPECT_FALSE(autoReset.Wait(10));  // times out
    autoReset.Trigger();
    // Reset withdraws a trigger that nobody has waited for yet.
    autoReset.Reset();
    EXPECT_FALSE(autoReset.Wait(0));

    FEvent manualReset(true);
    manualReset.Trigger();
    // A manual-reset event stays triggered through successful waits until Reset is called. The
    // wait without a time limit returns at once here because the event is still set.
    EXPECT_TRUE(manualReset.Wait(0));
    EXPECT_TRUE(manualReset.Wait());
    manualReset.Reset();
    EXPECT_FALSE(manualReset.Wait(0));
}

TEST(EventTest, WakesWaitersOnOtherThreads)
{
    FEvent* gate = FPlatformProcess::GetSynchEventFromPool(true);
    std::atomic<int32> through{0};
    std::vector<std::thread> waiters;
    for (int32 i = 0; i < 4; ++i)
    {
        waiters.emplace_back([&] {
            if (gate->Wait()) ++through;
        });
    }
    // Some threads may not have reached Wait yet. The event stays set, so they pass when they get
    // there, and the order of starting and triggering does not matter.
    gate->Trigger();  // manual reset: all of them
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(through.load(), 4);
    // Returned after the joins, when no thread can still be waiting on it; the pool may hand it
    // out again from then on.
    FPlatformProcess::ReturnSynchEventToPool(gate);

    FEvent* turn = FPlatformProcess::GetSynchEventFromPool(false);
    std::atomic<int32> passed{0};
    std::vector<std::thread> takers;
    for (int32 i = 0; i < 3; ++i)
    {
        takers.emplace_back([&] {
            if (turn->Wait()) ++passed;
        });
    }
    // Three triggers serve three takers. Were two of them to merge, one taker would be left
    // waiting and the join below would hang.
    for (int32 i = 0; i < 3; ++i)
    {
        // each trigger lets one through; wait for it before the next, so triggers cannot merge
        const int32 expected = i + 1;
        turn->Trigger();
        while (passed.load() < expected) std::this_thread::yield();
    }
    for (std::thread& taker : takers) taker.join();
    EXPECT_EQ(passed.load(), 3);
    FPlatformProcess::ReturnSynchEventToPool(turn);
}

TEST(EventTest, PoolRecyclesResetEventsOfTheSameKind)
{
    FEvent* manual = FPlatformProcess::GetSynchEventFromPool(true);
    EXPECT_TRUE(manual->IsManualReset());
    manual->Trigger();
    FPlatformProcess::ReturnSynchEventToPool(manual);
    // A manual-reset event has just gone back to the pool, but a request for the other kind must
    // not receive it.
    FEvent* autoReset = FPlatformProcess::GetSynchEventFromPool(false);
    EXPECT_NE(autoReset, manual);
    EXPECT_FALSE(autoReset->IsManualReset());
    FEvent* again = FPlatformProcess::GetSynchEventFromPool(true);
    // The same pointer shows that the returned event was reused and not replaced by a new one.
    EXPECT_EQ(again, manual);
    EXPECT_FALSE(again->Wait(0));  // came back untriggered
    // Counted while both events are out. The pool is shared by the process and may hold events
    // from other tests, so the difference is checked and not the total.
    const int32 pooled = FEventPool::Get().GetNumPooled();
    FPlatformProcess::ReturnSynchEventToPool(again);
    FPlatformProcess::ReturnSynchEventToPool(autoReset);
    EXPECT_EQ(FEventPool::Get().GetNumPooled(), pooled + 2);
}

TEST(ThreadSafeCounterTest, ReturnValuesAsTheEngine)
{
    FThreadSafeCounter counter(10);
    struct FStep
    {
        const char* what;
        // Lambdas without captures convert to plain function pointers, so the steps can sit in a
        // table.
        int32 (*apply)(FThreadSafeCounter&);
        int32 returned;
        int32 after;
    };
    // The steps run in order on one counter, which goes 10, 11, 10, 15, 12, 40, 0. Increment and
    // Decrement return the new value, while Add, Subtract, Set and Reset return the one before:
    // Add(5) on 10 returns 10 and leaves 15.
    const FStep steps[] = {
        {"Increment", [](FThreadSafeCounter& c) { return c.Increment(); }, 11, 11},
        {"Decrement", [](FThreadSafeCounter& c) { return c.Decrement(); }, 10, 10},
        {"Add(5)", [](FThreadSafeCounter& c) { return c.Add(5); }, 10, 15},
        {"Subtract(3)", [](FThreadSafeCounter& c) { return c.Subtract(3); }, 15, 12},
        {"Set(40)", [](FThreadSafeCounter& c) { return c.Set(40); }, 12, 40},
        {"Reset", [](FThreadSafeCounter& c) { return c.Reset(); }, 40, 0},
    };
    for (const FStep& step : steps)
    {
        EXPECT_EQ(step.apply(counter), step.returned) << step.what;
        EXPECT_EQ(counter.GetValue(), step.after) << step.what;
    }
    // The count of the threads starts from this zero: eight times 10000 gives 80000 if no
    // increment is lost.
    EXPECT_EQ(counter.GetValue(), 0);

    std::vector<std::thread> threads;
    for (int32 t = 0; t < 8; ++t)
    {
        threads.emplace_back([&] {
            for (int32 i = 0; i < 10000; ++i) counter.Increment();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counter.GetValue(), 80000);
}

TEST(ThreadSafeBoolTest, OnlyOneThreadWinsAtomicSet)
{
    FThreadSafeBool flag;
    EXPECT_FALSE(flag);
    std::atomic<int32> winners{0};
    std::vector<std::thread> threads;
    for (int32 t = 0; t < 8; ++t)
    {
        threads.emplace_back([&] {
            // AtomicSet returns the value from before, in one step with the change. The first
            // thread gets false and counts as the winner, the others get true.
            if (!flag.AtomicSet(true)) ++winners;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(winners.load(), 1);
    EXPECT_TRUE(flag);
    flag = false;
    EXPECT_FALSE(flag);
}

// ---------------------------------------------------------------------------------------------------
// application facts

TEST(AppTest, IdentityAndFlags)
{
    EXPECT_STREQ(FApp::GetProjectName(), "RKGame");
    EXPECT_TRUE(FApp::IsGame());
    EXPECT_FALSE(GIsEditor);

    FApp::SetRunningDedicatedServer(true);
    EXPECT_TRUE(FApp::IsRunningDedicatedServer());
    // The free function has to agree with the flag kept by FApp.
    EXPECT_TRUE(IsRunningDedicatedServer());
    FApp::SetUnattended(true);
    EXPECT_TRUE(FApp::IsUnattended());
    FApp::SetDeltaTime(0.016);
    FApp::SetCurrentTime(12.5);
    EXPECT_DOUBLE_EQ(FApp::GetDeltaTime(), 0.016);
    EXPECT_DOUBLE_EQ(FApp::GetCurrentTime(), 12.5);
    EXPECT_FALSE(FApp::UseFixedTimeStep());
    FApp::SetUseFixedTimeStep(true);
    FApp::SetFixedDeltaTime(1.0 / 60.0);
    EXPECT_TRUE(FApp::UseFixedTimeStep());
    EXPECT_DOUBLE_EQ(FApp::GetFixedDeltaTime(), 1.0 / 60.0);

    // Brings the settings back to their defaults, including a step of 1/30 second and a current
    // time of zero, so that values set above do not reach later tests. The EXPECT checks before it
    // do not end the test, so it runs even when one of them fails.
    FApp::ResetForTests();
    EXPECT_FALSE(FApp::IsRunningDedicatedServer());
    EXPECT_FALSE(FApp::IsUnattended());
    EXPECT_DOUBLE_EQ(FApp::GetDeltaTime(), 1.0 / 30.0);
    EXPECT_DOUBLE_EQ(FApp::GetCurrentTime(), 0.0);
    EXPECT_FALSE(FApp::UseFixedTimeStep());
    EXPECT_DOUBLE_EQ(FApp::GetFixedDeltaTime(), 1.0 / 30.0);
}

TEST(AppTest, SessionIdIsMadeOncePerRun)
{
    const FGuid first = FApp::GetSessionId();
    EXPECT_EQ(FApp::GetSessionId(), first);
    EXPECT_TRUE(first.IsValid());
    const std::string text = FApp::GetSessionIdString().GetStd();
    // The text is 32 uppercase hexadecimal digits without dashes: eight for each of four 32-bit
    // parts.
    EXPECT_TRUE(std::regex_match(text, std::regex("[0-9A-F]{32}"))) << text;
    // Digits 0 to 7 hold A and digits 24 to 31 hold D, so the order of the parts is fixed at both
    // ends.
    EXPECT_EQ(std::strtoul(text.substr(0, 8).c_str(), nullptr, 16), first.A);
    EXPECT_EQ(std::strtoul(text.substr(24, 8).c_str(), nullptr, 16), first.D);
    // The reset leaves the session id alone, as it belongs to the run and not to the settings.
    FApp::ResetForTests();
    EXPECT_EQ(FApp::GetSessionId(), first);
}

TEST(PlatformProcessTest, BaseDirIsTheExecutablesFolder)
{
    const std::string base = FPlatformProcess::BaseDir();
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(base.front(), '/');
    EXPECT_EQ(base.back(), '/');
    // The link /proc/self/exe names the running program. Folder and name are joined without a
    // separator, which relies on the slash at the end of BaseDir.
    EXPECT_EQ(std::filesystem::path(base + FPlatformProcess::ExecutableName()), std::filesystem::read_symlink("/proc/self/exe"));
}

TEST(PlatformProcessTest, LibrariesAreLookedForInThePushedFoldersThenByTheSystemsLoader)
{
    // a file of the name that is no library: found in the pushed folder, refused by the loader
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dav-dll-" + std::to_string(getpid()));
    // The process id in the folder's name keeps test runs that overlap from sharing it.
    std::filesystem::create_directories(dir);
    // The stream is a temporary that is closed at the end of the statement, so the text is in the
    // file before the loader opens it.
    std::ofstream(dir / "libdavnotalibrary.so") << "not an ELF file";
    const std::string folder = dir.string() + "/";
    FPlatformProcess::PushDllDirectory(folder.c_str());
    EXPECT_EQ(FPlatformProcess::GetDllHandle("libdavnotalibrary.so"), nullptr);
    EXPECT_NE(std::string(FPlatformProcess::GetDllError()).find("libdavnotalibrary.so"), std::string::npos) << FPlatformProcess::GetDllError();
    // The message must name the library without saying that the file is missing; that tells a file
    // that was found and refused from one that was not found.
    EXPECT_EQ(std::string(FPlatformProcess::GetDllError()).find("no such file"), std::string::npos) << "it was found";
    // Popped with the same string that was pushed. The next attempt fails as well, now because the
    // system's own search does not know the name.
    FPlatformProcess::PopDllDirectory(folder.c_str());
    EXPECT_EQ(FPlatformProcess::GetDllHandle("libdavnotalibrary.so"), nullptr);
    EXPECT_NE(std::string(FPlatformProcess::GetDllError()).find("libdavnotalibrary.so"), std::string::npos);
    std::filesystem::remove_all(dir);

    // a library the system knows, by its name alone, and one of its calls
    void* zlib = FPlatformProcess::GetDllHandle("libz.so.1");
    // The calls below need a real handle, so the test stops here if the library cannot be loaded,
    // with the loader's message in the output.
    ASSERT_NE(zlib, nullptr) << FPlatformProcess::GetDllError();
    EXPECT_NE(FPlatformProcess::GetDllExport(zlib, "zlibVersion"), nullptr);
    EXPECT_EQ(FPlatformProcess::GetDllExport(zlib, "NoSuchCallInZlib"), nullptr);
    FPlatformProcess::FreeDllHandle(zlib);
    EXPECT_EQ(FPlatformProcess::GetDllHandle(""), nullptr);
    // A full path to a missing file does give the "no such file" message, the counterpart of the
    // check on the pushed folder above.
    EXPECT_EQ(FPlatformProcess::GetDllHandle("/nonexistent/libx.so"), nullptr);
    EXPECT_NE(std::string(FPlatformProcess::GetDllError()).find("no such file"), std::string::npos);
}

// The heap the process starts with keeps a teardown's large arrays and the pages freed at its top.
TEST(PlatformMemoryTest, HeapKeepsLargeBlocksAndItsFreedTop)
{
#if defined(__GLIBC__)
    constexpr SIZE_T Bytes = 8 * 1024 * 1024;
    // In glibc's figures, hblks counts the blocks that got a mapping of their own, and arena is
    // the size in bytes of the heap obtained without such mappings.
    const SIZE_T mappedBefore = mallinfo2().hblks;
    void* block = FMemory::Malloc(Bytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, Bytes);
    // from the heap, not a mapping of its own (the C runtime's default maps anything over 128 KB)
    EXPECT_EQ(mallinfo2().hblks, mappedBefore);
    // Taken while the block is in use, so that the comparison after Free shows whether the heap
    // shrank.
    const SIZE_T heapWithBlock = mallinfo2().arena;
    FMemory::Free(block);
    // freed, its pages stay with the heap until the engine gives them back
    EXPECT_EQ(mallinfo2().arena, heapWithBlock);
    // Hands free heap memory back to the system, so the 8 MB do not stay with the process for the
    // tests that follow.
    malloc_trim(0);
#else
    GTEST_SKIP() << "the heap policy is the GNU C runtime's";
#endif
}
