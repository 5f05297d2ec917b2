/*
 * Asynchronous path requests go to a worker pool and come back through game-thread tasks, and
 * these tests pin down that round trip. A request returns an id, a worker runs the search and
 * posts a completion, and the caller's delegate runs when the game thread pumps. Each test records
 * its deliveries in a local array and compares ids, results and paths with what it asked for. The
 * fixture's pool and the global task queue are shared state, so teardown stops the pool before it
 * clears the queue.
 */
#include "NavTestMap.h"

#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/WorkerPool.h"
#include "Navigation/AsyncPathFindingQueries.h"

#include <gtest/gtest.h>

using namespace NavTestMap;

namespace
{
struct FDelivery
{
    uint32 Id = 0;
    ENavigationQueryResult::Type Result = ENavigationQueryResult::Invalid;
    FNavPathSharedPtr Path;
};

// Pumps the game thread until the delivery for id arrives (or a generous bound runs out).
bool PumpUntilDelivered(const TArray<FDelivery>& deliveries, uint32 id)
{
    // Up to 20000 rounds of about 1 ms give a slow machine some 20 seconds. A lost delivery then
    // ends in false instead of a hang.
    for (int32 i = 0; i < 20000; ++i)
    {
        // Pumping comes before the scan because a completion only turns into a delivery inside the
        // pump. An id delivered earlier is still found, after one more pump.
        FGameThreadTasks::Pump();
        for (const FDelivery& d : deliveries)
        {
            if (d.Id == id) return true;
        }
        FPlatformProcess::Sleep(0.001f);
    }
    return false;
}

// The lambda holds the array by reference, so the array must outlive any pump that could still run
// the delegate. Appending needs no lock, as the delegates run on the pumping thread.
FNavPathQueryDelegate Record(TArray<FDelivery>& deliveries)
{
    return FNavPathQueryDelegate::CreateLambda([&deliveries](uint32 id, ENavigationQueryResult::Type result, FNavPathSharedPtr path) {
        deliveries.Add(FDelivery{id, result, path});
    });
}

class AsyncPathFindingQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override { FGameThreadTasks::Reset(); }
    void TearDown() override
    {
        // Shutdown lets queued searches finish and post their completions. Clearing the queue
        // first would leave those for the next test.
        m_pool.Shutdown();
        FGameThreadTasks::Reset();
    }

    // one worker: tasks run in the order they were queued, which makes abort tests exact
    FWorkerPool m_pool{1};
};
}

TEST_F(AsyncPathFindingQueriesTest, ResultArrivesOnTheNextPump)
{
    FAsyncPathFindingQueries async(&m_pool);
    TArray<FDelivery> deliveries;
    FPathFindingQuery query(GetQueries(), FVector(-1000, -1000, 0), FVector(1000, 1000, 0));
    const uint32 id = async.FindPathAsync(query, Record(deliveries));
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(async.IsQueryPending(id));
    EXPECT_EQ(deliveries.Num(), 0);  // never before a pump, however fast the worker is
    ASSERT_TRUE(PumpUntilDelivered(deliveries, id));
    ASSERT_EQ(deliveries.Num(), 1);
    EXPECT_EQ(deliveries[0].Result, ENavigationQueryResult::Success);
    ASSERT_TRUE(deliveries[0].Path.IsValid());
    EXPECT_TRUE(deliveries[0].Path->IsValid());
    EXPECT_FALSE(deliveries[0].Path->IsPartial());
    EXPECT_FALSE(async.IsQueryPending(id));
    EXPECT_EQ(async.GetNumPendingQueries(), 0);

    // the same as asking synchronously
    FNavMeshPath sync;
    GetQueries()->FindPath(query.StartLocation, query.EndLocation, sync);
    ASSERT_EQ(sync.PathPoints.Num(), deliveries[0].Path->PathPoints.Num());
    // Exact equality is intended: both searches read the same mesh with the same end points, so
    // not even rounding may differ.
    for (int32 i = 0; i < sync.PathPoints.Num(); ++i) EXPECT_EQ(sync.PathPoints[i].Location, deliveries[0].Path->PathPoints[i].Location);
}

TEST_F(AsyncPathFindingQueriesTest, PartialPathsAndTheirPermission)
{
    FAsyncPathFindingQueries async(&m_pool);
    TArray<FDelivery> deliveries;
    FPathFindingQuery allowed(GetQueries(), FVector(-1000, -1500, 0), FVector(3300, 0, 0));
    FPathFindingQuery refused = allowed;
    refused.bAllowPartialPaths = false;
    // Giving the refused query its own path object, after the copy, lets the test check below that
    // this same object is delivered.
    refused.PathInstanceToFill = MakeShared<FNavMeshPath>();
    const uint32 first = async.FindPathAsync(allowed, Record(deliveries));
    const uint32 second = async.FindPathAsync(refused, Record(deliveries));
    EXPECT_NE(first, second);
    // With one worker the first request finishes before the second, so waiting for the second is
    // enough to have both.
    ASSERT_TRUE(PumpUntilDelivered(deliveries, second));
    ASSERT_EQ(deliveries.Num(), 2);
    EXPECT_EQ(deliveries[0].Id, first);
    EXPECT_EQ(deliveries[0].Result, ENavigationQueryResult::Success);
    EXPECT_TRUE(deliveries[0].Path->IsPartial());
    // The same search that succeeds above is a failure here, yet the partial path is still filled
    // in and handed over.
    EXPECT_EQ(deliveries[1].Result, ENavigationQueryResult::Fail);
    EXPECT_TRUE(deliveries[1].Path == refused.PathInstanceToFill);
    EXPECT_TRUE(refused.PathInstanceToFill->IsPartial());
}

TEST_F(AsyncPathFindingQueriesTest, AbortedRequestsNeverDeliver)
{
    FAsyncPathFindingQueries async(&m_pool);
    TArray<FDelivery> deliveries;
    FPathFindingQuery query(GetQueries(), FVector(-1000, -1000, 0), FVector(1000, 1000, 0));
    const uint32 aborted = async.FindPathAsync(query, Record(deliveries));
    async.AbortAsyncFindPathRequest(aborted);
    // The id stops being pending at once, without a pump.
    EXPECT_FALSE(async.IsQueryPending(aborted));
    const uint32 kept = async.FindPathAsync(query, Record(deliveries));
    // one worker in order: once the second is delivered the first has had every chance to
    ASSERT_TRUE(PumpUntilDelivered(deliveries, kept));
    FGameThreadTasks::Pump();
    ASSERT_EQ(deliveries.Num(), 1);
    EXPECT_EQ(deliveries[0].Id, kept);
    async.AbortAsyncFindPathRequest(kept);  // finished: ignored
    async.AbortAsyncFindPathRequest(12345);
}

TEST_F(AsyncPathFindingQueriesTest, AbortAfterTheSearchRanStillDropsTheResult)
{
    FAsyncPathFindingQueries async(&m_pool);
    TArray<FDelivery> deliveries;
    const uint32 id = async.FindPathAsync(FPathFindingQuery(GetQueries(), FVector(-1000, -1000, 0), FVector(1000, 1000, 0)), Record(deliveries));
    m_pool.Shutdown();  // the search has run and posted its completion
    EXPECT_EQ(FGameThreadTasks::GetNumPending(), 1);
    async.AbortAsyncFindPathRequest(id);
    FGameThreadTasks::Pump();
    EXPECT_EQ(deliveries.Num(), 0);
}

TEST_F(AsyncPathFindingQueriesTest, DestroyedOwnerGetsNoCalls)
{
    TArray<FDelivery> deliveries;
    {
        // The inner scope destroys the owner while its search may still be queued or running. The
        // deliveries array sits outside, so a stray call would be seen.
        FAsyncPathFindingQueries async(&m_pool);
        async.FindPathAsync(FPathFindingQuery(GetQueries(), FVector(-1000, -1000, 0), FVector(1000, 1000, 0)), Record(deliveries));
    }
    m_pool.Shutdown();
    FGameThreadTasks::Pump();
    EXPECT_EQ(deliveries.Num(), 0);
}

TEST_F(AsyncPathFindingQueriesTest, RefusedRequests)
{
    FAsyncPathFindingQueries async(&m_pool);
    TArray<FDelivery> deliveries;
    EXPECT_EQ(async.FindPathAsync(FPathFindingQuery(), Record(deliveries)), 0u);
    m_pool.Shutdown();
    // The query itself has nav data here, so the 0 comes from the stopped pool. A refused request
    // must not stay counted as pending.
    EXPECT_EQ(async.FindPathAsync(FPathFindingQuery(GetQueries(), FVector::ZeroVector, FVector::ZeroVector), Record(deliveries)), 0u);
    EXPECT_EQ(async.GetNumPendingQueries(), 0);
}

TEST_F(AsyncPathFindingQueriesTest, QueriesRunInParallelWithTheGameThread)
{
    // several workers searching one mesh at once while the game thread queries it too
    FWorkerPool pool(4);
    FAsyncPathFindingQueries async(&pool);
    TArray<FDelivery> deliveries;
    FRandomStream stream(11);
    TArray<uint32> ids;
    for (int32 i = 0; i < 32; ++i)
    {
        FNavLocation a, b;
        ASSERT_TRUE(GetQueries()->GetRandomPoint(a, stream));
        ASSERT_TRUE(GetQueries()->GetRandomPoint(b, stream));
        // The loop does not pump, so completions pile up while the game thread runs its own
        // searches on the same mesh.
        ids.Add(async.FindPathAsync(FPathFindingQuery(GetQueries(), a.Location, b.Location), Record(deliveries)));
        FNavMeshPath path;
        GetQueries()->FindPath(a.Location, b.Location, path);
    }
    for (uint32 id : ids) ASSERT_TRUE(PumpUntilDelivered(deliveries, id));
    EXPECT_EQ(deliveries.Num(), 32);
    // Random end points may have no full route between them, so only an outright error is ruled
    // out.
    for (const FDelivery& d : deliveries) EXPECT_NE(d.Result, ENavigationQueryResult::Error);
    pool.Shutdown();
}
