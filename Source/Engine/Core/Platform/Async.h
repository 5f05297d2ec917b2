// Running work elsewhere:
//   AsyncTask(ENamedThreads::GameThread, [this] { OnScoresReady(); });   // at the next game-thread pump
//   AsyncTask(ENamedThreads::AnyThread, [blob] { SaveProfile(blob); });   // on a worker
//   TFuture<int32> sum = Async(EAsyncExecution::ThreadPool, [] { return Count(); });
// When the worker pool is already shutting down, work meant for it runs at once on the calling
// thread, so a completion someone waits for is never lost.
#pragma once

#include "Core/Platform/AsyncExecution.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/NamedThreads.h"
#include "Core/Platform/Promise.h"
#include "Core/Platform/WorkerPool.h"

#include <type_traits>
#include <utility>

inline void AsyncTask(ENamedThreads::Type thread, FTaskFunction task)
{
    if (thread == ENamedThreads::GameThread)
    {
        FGameThreadTasks::Post(std::move(task));
        return;
    }
    if (!FWorkerPool::Get().AddTask(std::move(task))) task();
}

template <typename Callable>
auto Async(EAsyncExecution execution, Callable&& callable) -> TFuture<std::invoke_result_t<std::decay_t<Callable>&>>
{
    using ResultType = std::invoke_result_t<std::decay_t<Callable>&>;
    TPromise<ResultType> promise;
    TFuture<ResultType> future = promise.GetFuture();
    FTaskFunction task([promise = std::move(promise), work = std::decay_t<Callable>(std::forward<Callable>(callable))]() mutable {
        if constexpr (std::is_void_v<ResultType>)
        {
            work();
            promise.SetValue();
        }
        else
        {
            promise.SetValue(work());
        }
    });
    AsyncTask(execution == EAsyncExecution::TaskGraphMainThread ? ENamedThreads::GameThread : ENamedThreads::AnyThread, std::move(task));
    return future;
}
