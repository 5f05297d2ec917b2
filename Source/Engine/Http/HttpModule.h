// FHttpModule: where HTTP requests come from, and the process's HTTP settings. Requests run on worker
// threads of the module's own; the module knows them all, so Shutdown can cancel and wait for every
// one (at exit, between tests) instead of leaving threads behind.
//
// Settings come from the Engine ini unless set here:
//   [HTTP]
//   HttpTimeout=180          seconds for a whole request (0: none)
//   MaxResponseSize=16777216 bytes of response body a request accepts; more fails the request
#pragma once

#include "Core/CoreMinimal.h"
#include "Http/HttpRequest.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

DECLARE_LOG_CATEGORY_EXTERN(LogHttp, Log, All);

class FHttplibRequest;

class FHttpModule
{
public:
    static constexpr float DefaultHttpTimeout = 180.0f;
    static constexpr int64 DefaultMaxResponseSize = 16 * 1024 * 1024;

    static FHttpModule& Get();
    ~FHttpModule();

    TSharedRef<IHttpRequest> CreateRequest();

    // settings
    // The override when set, otherwise [HTTP] HttpTimeout from the Engine ini, otherwise 180.
    float GetHttpTimeout() const;
    void SetHttpTimeout(float seconds);
    int64 GetMaxResponseSize() const;
    void SetMaxResponseSize(int64 bytes);
    // Forgets the overrides: the ini and the defaults rule again.
    void ResetSettings();

    // Requests whose worker has not finished yet.
    int32 GetNumActiveRequests() const;
    // Cancels every running request and waits for the workers. Their completions are posted (a
    // cancelled request fails) and run at the next game-thread pump.
    void Shutdown();

private:
    friend class FHttplibRequest;

    struct FWorker
    {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> bDone;
    };

    FHttpModule();
    // Runs work on a new worker thread; the request is remembered for Shutdown.
    void StartWorker(const std::shared_ptr<FHttplibRequest>& request, std::function<void()> work);
    void ReapFinishedWorkers(std::vector<std::thread>& outFinished);

    mutable std::mutex m_mutex;
    std::vector<FWorker> m_workers;
    std::vector<std::weak_ptr<FHttplibRequest>> m_requests;
    float m_timeoutOverride = -1.0f;
    int64 m_maxResponseSizeOverride = -1;
};
