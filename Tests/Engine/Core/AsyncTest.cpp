/*
 * Drives a worker pool, a queue of work for the game thread and the futures laid over both, using
 * real threads. The fixture makes the test's thread the game thread, so work runs on workers and
 * its results come home either through a future or as a posted task, which waits until this thread
 * pumps. Lambdas capture test locals by reference, so a test has to shut down, wait, pump or join
 * before those locals go out of scope.
 */
#include "Core/CoreMinimal.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Platform/Async.h"
#include "Core/Platform/Event.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTLS.h"
#include "Core/Platform/TaskGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
class AsyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Pump and IsInGameThread depend on this, so it has to run on the same thread as the test
        // body.
        FTaskGraph::InitGameThread();
        FGameThreadTasks::Reset();
    }
    void TearDown() override
    {
        // Workers stop before the queue is cleared; in the other order a task still running could
        // post after the Reset and leave work for the next test.
        FWorkerPool::ShutdownGlobal();
        FGameThreadTasks::Reset();
    }
};
}

// ---------------------------------------------------------------------------------------------------
// worker pool

TEST_F(AsyncTest, PoolRunsEveryTaskOnItsOwnThreads)
{
    FWorkerPool pool(4);
    EXPECT_EQ(pool.GetNumThreads(), 4);
    std::atomic<int32> ran{0};
    std::atomic<int32> onGameThread{0};
    std::atomic<int32> outsidePool{0};
    // The counters are atomic, but std::set is not made for concurrent inserts and needs the lock.
    std::mutex idsMutex;
    std::set<uint32> threadIds;
    for (int32 i = 0; i < 1000; ++i)
    {
        ASSERT_TRUE(pool.AddTask([&] {
            if (IsInGameThread()) ++onGameThread;
            if (!pool.IsInPoolThread()) ++outsidePool;
            {
                std::lock_guard lock(idsMutex);
                threadIds.insert(FPlatformTLS::GetCurrentThreadId());
            }
            ++ran;
        }));
    }
    // Shutdown drains the queue before it returns, so the checks below can read the set without
    // the lock.
    pool.Shutdown();
    EXPECT_EQ(ran.load(), 1000);
    EXPECT_EQ(onGameThread.load(), 0);
    EXPECT_EQ(outsidePool.load(), 0);
    // Just a range can be asserted: one quick worker may take every task, while four threads
    // cannot produce a fifth id.
    EXPECT_GE(threadIds.size(), 1u);
    EXPECT_LE(threadIds.size(), 4u);
    EXPECT_EQ(threadIds.count(FPlatformTLS::GetCurrentThreadId()), 0u);
    EXPECT_FALSE(pool.IsInPoolThread());
}

TEST_F(AsyncTest, ShutdownRunsWhatIsQueuedThenRefusesMore)
{
    FWorkerPool pool(1);
    // Keeps the single worker inside the first task, so the 100 tasks added next stay queued while
    // they are counted.
    FEvent* release = FPlatformProcess::GetSynchEventFromPool(true);
    std::vector<int32> order;  // one worker: no lock needed, and the order is the queue's
    ASSERT_TRUE(pool.AddTask([&] {
        release->Wait();
        order.push_back(0);
    }));
    for (int32 i = 1; i <= 100; ++i) ASSERT_TRUE(pool.AddTask([&order, i] { order.push_back(i); }));
    EXPECT_GE(pool.GetNumQueued(), 100);  // the first may have started; the rest wait behind it
    release->Trigger();
    pool.Shutdown();
    // Handed back after Shutdown, because until then the first task may still be waiting on the
    // event.
    FPlatformProcess::ReturnSynchEventToPool(release);
    ASSERT_EQ(order.size(), 101u);
    for (int32 i = 0; i <= 100; ++i) EXPECT_EQ(order[static_cast<SIZE_T>(i)], i);

    bool bRan = false;
    // A named variable rather than a temporary, so the test can see that a refused AddTask did not
    // move the callable out.
    FTaskFunction late([&] { bRan = true; });
    EXPECT_FALSE(pool.AddTask(std::move(late)));
    EXPECT_FALSE(bRan);
    EXPECT_TRUE(static_cast<bool>(late));  // left with the caller
    pool.Shutdown();  // again: nothing to do
    EXPECT_EQ(pool.GetNumThreads(), 0);
}

TEST_F(AsyncTest, ShutdownFromItsOwnTaskIsRefused)
{
    FLogCapture capture;
    FWorkerPool pool(2);
    FEvent* done = FPlatformProcess::GetSynchEventFromPool(false);
    ASSERT_TRUE(pool.AddTask([&] {
        // Waiting here for the pool to finish would mean the worker waits for itself. The call
        // logs an error and returns instead, which is what lets the event fire.
        pool.Shutdown();
        done->Trigger();
    }));
    EXPECT_TRUE(done->Wait());
    FPlatformProcess::ReturnSynchEventToPool(done);
    pool.Shutdown();
    EXPECT_TRUE(capture.Contains("called from one of its own tasks", "LogThreadPool", ELogVerbosity::Error));
}

TEST_F(AsyncTest, GlobalPoolIsSizedFromTheCoresAndComesBack)
{
    // One core is left over for the game thread, with a floor of one worker: 8 cores give 7 and a
    // single core still gives 1.
    EXPECT_EQ(FWorkerPool::DefaultNumThreads(), std::max(1, FPlatformMisc::NumberOfCores() - 1));
    FWorkerPool& pool = FWorkerPool::Get();
    EXPECT_EQ(&FWorkerPool::Get(), &pool);
    EXPECT_EQ(pool.GetNumThreads(), FWorkerPool::DefaultNumThreads());
    FWorkerPool::ShutdownGlobal();
    // The reference taken above is not used again after the global shutdown; Async brings up a
    // running pool by itself.
    TFuture<int32> answer = Async(EAsyncExecution::ThreadPool, [] { return 42; });
    EXPECT_EQ(answer.Get(), 42);
}

// ---------------------------------------------------------------------------------------------------
// game-thread completions

TEST_F(AsyncTest, PumpRunsPostedTasksInOrderOnTheGameThread)
{
    std::vector<int32> order;
    for (int32 i = 0; i < 10; ++i) FGameThreadTasks::Post([&order, i] { order.push_back(i); });
    EXPECT_EQ(FGameThreadTasks::GetNumPending(), 10);
    EXPECT_TRUE(order.empty());  // nothing runs before the pump
    EXPECT_EQ(FGameThreadTasks::Pump(), 10);
    EXPECT_EQ(order, (std::vector<int32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(FGameThreadTasks::Pump(), 0);
}

TEST_F(AsyncTest, WorkPostedWhilePumpingWaitsForTheNextPump)
{
    std::vector<std::string> order;
    FGameThreadTasks::Post([&] {
        order.push_back("first");
        FGameThreadTasks::Post([&] { order.push_back("posted by first"); });
    });
    FGameThreadTasks::Post([&] { order.push_back("second"); });
    // Pump runs what was pending when it began, here two tasks. The one posted by the first task
    // waits, so work that keeps posting itself cannot hold a frame in one pump.
    EXPECT_EQ(FGameThreadTasks::Pump(), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(FGameThreadTasks::GetNumPending(), 1);
    EXPECT_EQ(FGameThreadTasks::Pump(), 1);
    EXPECT_EQ(order.back(), "posted by first");
}

TEST_F(AsyncTest, ResetDropsPendingWork)
{
    bool bRan = false;
    FGameThreadTasks::Post([&] { bRan = true; });
    FGameThreadTasks::Reset();
    EXPECT_EQ(FGameThreadTasks::GetNumPending(), 0);
    EXPECT_EQ(FGameThreadTasks::Pump(), 0);
    EXPECT_FALSE(bRan);
}

TEST_F(AsyncTest, WorkersHandResultsBackToTheGameThread)
{
    constexpr int32 NumJobs = 64;
    std::atomic<int32> finished{0};
    std::vector<int32> results;  // touched only on the game thread
    // A plain int is enough, since it is touched just by tasks that the pump runs.
    int32 offGameThread = 0;
    for (int32 job = 0; job < NumJobs; ++job)
    {
        AsyncTask(ENamedThreads::AnyThread, [job, &finished, &results, &offGameThread] {
            const bool bOnWorker = !IsInGameThread();
            const int32 value = job * job;
            // counted before the hand-back: once the game thread has every result, every count is in
            ++finished;
            // The value and the flag are copied because the worker's lambda is gone by the time
            // the pump runs this one; the references stay good because the test loops until the
            // results are in.
            AsyncTask(ENamedThreads::GameThread, [value, bOnWorker, &results, &offGameThread] {
                if (!IsInGameThread()) ++offGameThread;
                // A job that ran on the game thread adds nothing, so reaching 64 results also
                // shows that the jobs ran on workers.
                if (bOnWorker) results.push_back(value);
            });
        });
    }
    // a frame loop: pump until every job came back
    while (static_cast<int32>(results.size()) < NumJobs)
    {
        FGameThreadTasks::Pump();
        std::this_thread::yield();
    }
    EXPECT_EQ(finished.load(), NumJobs);
    EXPECT_EQ(offGameThread, 0);
    // Workers finish in no fixed order. Squares rise with the job number, so after sorting index 3
    // must hold 9.
    std::sort(results.begin(), results.end());
    for (int32 job = 0; job < NumJobs; ++job) EXPECT_EQ(results[static_cast<SIZE_T>(job)], job * job);
}

TEST(AsyncDeathTest, PumpOffTheGameThreadIsFatal)
{
    // In this style the child process runs the test afresh instead of carrying on from a fork,
    // which suits code that starts threads. The test has no fixture, so it registers the game
    // thread itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FTaskGraph::InitGameThread();
    EXPECT_DEATH(std::thread([] { FGameThreadTasks::Pump(); }).join(), "Pump must run on the game thread");
}

// ---------------------------------------------------------------------------------------------------
// futures

TEST_F(AsyncTest, AsyncReturnsFuturesOfItsResult)
{
    TFuture<int32> sum = Async(EAsyncExecution::ThreadPool, [] {
        int32 total = 0;
        for (int32 i = 1; i <= 100; ++i) total += i;
        return total;
    });
    EXPECT_TRUE(sum.IsValid());
    EXPECT_EQ(sum.Get(), 5050);
    EXPECT_TRUE(sum.IsReady());
    EXPECT_EQ(sum.Get(), 5050);  // stays

    TFuture<std::string> text = Async(EAsyncExecution::TaskGraph, [] { return std::string("loaded"); });
    text.Wait();
    EXPECT_TRUE(text.IsReady());
    EXPECT_EQ(text.Get(), "loaded");

    std::atomic<bool> bDone{false};
    // Get on a void future carries no value but still waits, so the captured flag outlives the
    // thread's use of it.
    TFuture<void> nothing = Async(EAsyncExecution::Thread, [&] { bDone = true; });
    nothing.Get();
    EXPECT_TRUE(bDone);

    // a move-only callable owning its input
    auto input = std::make_unique<int32>(21);
    // The captured unique_ptr makes the lambda impossible to copy, so this line compiles only if
    // Async moves the callable the whole way through.
    TFuture<int32> doubled = Async(EAsyncExecution::ThreadPool, [owned = std::move(input)] { return *owned * 2; });
    EXPECT_EQ(doubled.Get(), 42);

    TFuture<int32> moved = std::move(doubled);
    EXPECT_FALSE(doubled.IsValid());
    EXPECT_EQ(moved.Get(), 42);
}

TEST_F(AsyncTest, MainThreadAsyncCompletesAtThePump)
{
    TFuture<uint32> onGame = Async(EAsyncExecution::TaskGraphMainThread, [] { return FPlatformTLS::GetCurrentThreadId(); });
    // Nothing but a pump on this thread can run the task, so the timed wait has to run out
    // unready.
    EXPECT_FALSE(onGame.IsReady());
    EXPECT_FALSE(onGame.WaitFor(0.01));
    EXPECT_EQ(FGameThreadTasks::Pump(), 1);
    EXPECT_TRUE(onGame.IsReady());
    EXPECT_EQ(onGame.Get(), FPlatformTLS::GetCurrentThreadId());
}

TEST_F(AsyncTest, PromiseKeepsItsFirstValue)
{
    TPromise<int32> promise;
    TFuture<int32> future = promise.GetFuture();
    EXPECT_FALSE(future.IsReady());
    std::thread producer([&] {
        promise.SetValue(7);
        promise.SetValue(8);
    });
    // This may return before or after the second SetValue. The check after the join runs when both
    // calls are surely done, so it proves that 8 was ignored.
    EXPECT_EQ(future.Get(), 7);
    producer.join();
    EXPECT_EQ(future.Get(), 7);

    TPromise<void> signal;
    TFuture<void> waiting = signal.GetFuture();
    EXPECT_FALSE(waiting.WaitFor(0.0));
    signal.SetValue();
    EXPECT_TRUE(waiting.WaitFor(0.0));

    // With no promise behind it, a default future answers false at once rather than blocking.
    TFuture<int32> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(empty.IsReady());
    EXPECT_FALSE(empty.WaitFor(0.0));
}

TEST_F(AsyncTest, ManyThreadsPostingWhileTheGameThreadPumps)
{
    constexpr int32 NumThreads = 6;
    constexpr int32 PostsPerThread = 500;
    // Sized before the threads start and not resized later; the inner vectors grow just on the
    // game thread, so no lock is needed.
    std::vector<std::vector<int32>> seen(NumThreads);  // per poster, in the order the game thread ran them
    std::atomic<int32> postersDone{0};
    std::vector<std::thread> posters;
    for (int32 t = 0; t < NumThreads; ++t)
    {
        posters.emplace_back([t, &seen, &postersDone] {
            for (int32 i = 0; i < PostsPerThread; ++i) FGameThreadTasks::Post([t, i, &seen] { seen[static_cast<SIZE_T>(t)].push_back(i); });
            // Raised after the thread's last post: once the count reads 6, the 3000 tasks have
            // been queued and the loop below can rely on the pending count.
            ++postersDone;
        });
    }
    int32 total = 0;
    while (postersDone.load() < NumThreads || FGameThreadTasks::GetNumPending() > 0) total += FGameThreadTasks::Pump();
    for (std::thread& poster : posters) poster.join();
    total += FGameThreadTasks::Pump();
    EXPECT_EQ(total, NumThreads * PostsPerThread);
    for (const std::vector<int32>& perPoster : seen)
    {
        ASSERT_EQ(perPoster.size(), static_cast<SIZE_T>(PostsPerThread));
        EXPECT_TRUE(std::is_sorted(perPoster.begin(), perPoster.end()));  // each poster's order is kept
    }
}
