// Path queries that run off the game thread. FindPathAsync hands the query to the worker pool and
// returns its id at once; the search runs there (the mesh's queries are thread-safe), and its result
// comes back through FGameThreadTasks, so the delegate runs on the game thread during the next
// FGameThreadTasks::Pump(). An aborted request never calls its delegate, whether or not its search had
// already run. The filter is copied when the request is queued, so the game may change its own filter
// while the search runs.
#pragma once

#include "Core/CoreMinimal.h"
#include "Navigation/PathFindingQuery.h"

#include <memory>

class FWorkerPool;

class FAsyncPathFindingQueries
{
public:
    // Null pool: the process-wide FWorkerPool::Get().
    explicit FAsyncPathFindingQueries(FWorkerPool* pool = nullptr);
    // Pending delegates are dropped: none runs after this.
    ~FAsyncPathFindingQueries();
    FAsyncPathFindingQueries(const FAsyncPathFindingQueries&) = delete;
    FAsyncPathFindingQueries& operator=(const FAsyncPathFindingQueries&) = delete;

    // The request's id (never 0), or 0 when it could not be queued (no mesh, pool shut down).
    uint32 FindPathAsync(const FPathFindingQuery& query, const FNavPathQueryDelegate& resultDelegate);
    // Forgets the request: its delegate will not run. Unknown or finished ids are ignored.
    void AbortAsyncFindPathRequest(uint32 queryId);
    bool IsQueryPending(uint32 queryId) const;
    // Requests whose delegate has not run yet.
    int32 GetNumPendingQueries() const;

    struct FState;

private:
    FWorkerPool* m_pool;
    std::shared_ptr<FState> m_state;  // shared with the tasks in flight, which may outlive this object
};
