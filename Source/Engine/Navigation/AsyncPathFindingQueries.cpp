/*
 * Runs path searches on a worker pool and delivers results on the game thread, with the Pending
 * map deciding whether a result is still wanted. An entry is added before its task is queued,
 * checked when the task starts, and removed just before the delegate runs. Aborting only removes
 * the entry, so it does not wait for a search in progress.
 */
#include "Navigation/AsyncPathFindingQueries.h"

#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/WorkerPool.h"
#include "Navigation/RecastNavMeshQueries.h"

#include <mutex>

struct FAsyncPathFindingQueries::FState
{
    mutable std::mutex Mutex;
    TMap<uint32, FNavPathQueryDelegate> Pending;
    uint32 LastId = 0;

    // The caller must hold Mutex. When the counter wraps to 0 that value is skipped, since 0
    // reports failure, and so are ids still pending.
    uint32 NextId()
    {
        do
        {
            ++LastId;
        } while (LastId == 0 || Pending.Contains(LastId));
        return LastId;
    }
    // Takes Mutex itself, so it must not be called with the lock held.
    bool IsPending(uint32 id) const
    {
        std::lock_guard<std::mutex> lock(Mutex);
        return Pending.Contains(id);
    }
};

FAsyncPathFindingQueries::FAsyncPathFindingQueries(FWorkerPool* pool) : m_pool(pool), m_state(std::make_shared<FState>()) {}

FAsyncPathFindingQueries::~FAsyncPathFindingQueries()
{
    std::lock_guard<std::mutex> lock(m_state->Mutex);
    // Tasks still in flight keep the state alive, find no entry and drop their work.
    m_state->Pending.Empty();
}

uint32 FAsyncPathFindingQueries::FindPathAsync(const FPathFindingQuery& query, const FNavPathQueryDelegate& resultDelegate)
{
    if (!query.NavData.IsValid() || !query.NavData->HasNavData())
    {
        UE_LOG(LogNavigation, Warning, "FAsyncPathFindingQueries::FindPathAsync: the query has no navigation mesh");
        return 0;
    }
    uint32 id = 0;
    {
        // The entry must exist before the task is queued, or a fast worker would find no id and
        // treat the request as aborted.
        std::lock_guard<std::mutex> lock(m_state->Mutex);
        id = m_state->NextId();
        m_state->Pending.Add(id, resultDelegate);
    }
    FPathFindingQuery work = query;
    // Without a filter in the query, the mesh's default is copied, so the search has one of its
    // own either way.
    if (work.QueryFilter.IsValid()) work.QueryFilter = MakeShared<FNavigationQueryFilter>(*work.QueryFilter);
    else work.QueryFilter = MakeShared<FNavigationQueryFilter>(*query.NavData->GetDefaultQueryFilter());

    std::shared_ptr<FState> state = m_state;
    FWorkerPool& pool = m_pool ? *m_pool : FWorkerPool::Get();
    const bool queued = pool.AddTask([state, id, work = std::move(work)]() mutable {
        if (!state->IsPending(id)) return;  // aborted before it started
        // A path supplied by the caller is filled on the worker thread, so it should be left alone
        // until the delegate runs.
        FNavPathSharedPtr path = work.PathInstanceToFill.IsValid() ? work.PathInstanceToFill : FNavPathSharedPtr(MakeShared<FNavMeshPath>());
        const ENavigationQueryResult::Type result =
            work.NavData->FindPath(work.StartLocation, work.EndLocation, *path, work.QueryFilter, work.bAllowPartialPaths);
        FGameThreadTasks::Post([state, id, result, path]() {
            FNavPathQueryDelegate delegate;
            {
                std::lock_guard<std::mutex> lock(state->Mutex);
                FNavPathQueryDelegate* found = state->Pending.Find(id);
                if (!found) return;  // aborted while it ran
                // Copying the delegate out lets it run after the lock is released, so it may
                // itself start or abort queries without deadlock.
                delegate = *found;
                state->Pending.Remove(id);
            }
            delegate.ExecuteIfBound(id, result, path);
        });
    });
    if (!queued)
    {
        std::lock_guard<std::mutex> lock(m_state->Mutex);
        // Takes the entry back, so a refused request is not counted as pending.
        m_state->Pending.Remove(id);
        UE_LOG(LogNavigation, Warning, "FAsyncPathFindingQueries::FindPathAsync: the worker pool takes no more work");
        return 0;
    }
    return id;
}

void FAsyncPathFindingQueries::AbortAsyncFindPathRequest(uint32 queryId)
{
    std::lock_guard<std::mutex> lock(m_state->Mutex);
    m_state->Pending.Remove(queryId);
}

bool FAsyncPathFindingQueries::IsQueryPending(uint32 queryId) const
{
    return m_state->IsPending(queryId);
}

int32 FAsyncPathFindingQueries::GetNumPendingQueries() const
{
    std::lock_guard<std::mutex> lock(m_state->Mutex);
    return m_state->Pending.Num();
}
