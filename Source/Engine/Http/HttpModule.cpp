/*
 * Hands out requests, resolves the HTTP limits and owns the worker threads.
 * FHttplibRequest::ProcessRequest calls StartWorker, which files the thread and a weak reference
 * to its request; finished threads are collected by a later StartWorker, the remaining ones by
 * Shutdown. One mutex covers those lists and both setting overrides, and it is released before
 * threads are joined or requests cancelled.
 */
#include "Http/HttpModule.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Http/HttplibRequest.h"

DEFINE_LOG_CATEGORY(LogHttp);

namespace
{
constexpr const char* ConfigSection = "HTTP";
}

FHttpModule& FHttpModule::Get()
{
    static FHttpModule module;
    return module;
}

FHttpModule::FHttpModule()
{
    // Workers post to the game-thread queue until Shutdown; making the queue first makes it outlive
    // this module at exit.
    FGameThreadTasks::GetNumPending();
}

FHttpModule::~FHttpModule()
{
    Shutdown();
}

TSharedRef<IHttpRequest> FHttpModule::CreateRequest()
{
    return MakeShared<FHttplibRequest>();
}

// ---------------------------------------------------------------------------------------------------
// settings

float FHttpModule::GetHttpTimeout() const
{
    {
        std::lock_guard lock(m_mutex);
        // Zero is a real override (no timeout), so a negative value marks "not set".
        if (m_timeoutOverride >= 0.0f) return m_timeoutOverride;
    }
    float seconds = DefaultHttpTimeout;
    if (GConfig) GConfig->GetFloat(ConfigSection, "HttpTimeout", seconds, GEngineIni);
    return seconds > 0.0f ? seconds : 0.0f;
}

void FHttpModule::SetHttpTimeout(float seconds)
{
    std::lock_guard lock(m_mutex);
    // SetHttpTimeout(-5) stores 0, no timeout; ResetSettings is the way back to the ini.
    m_timeoutOverride = seconds > 0.0f ? seconds : 0.0f;
}

int64 FHttpModule::GetMaxResponseSize() const
{
    {
        std::lock_guard lock(m_mutex);
        if (m_maxResponseSizeOverride >= 0) return m_maxResponseSizeOverride;
    }
    // Read as a double because a float holds whole numbers exactly only up to 16777216, the
    // default itself.
    double bytes = static_cast<double>(DefaultMaxResponseSize);
    if (GConfig) GConfig->GetDouble(ConfigSection, "MaxResponseSize", bytes, GEngineIni);
    return bytes > 0.0 ? static_cast<int64>(bytes) : 0;
}

void FHttpModule::SetMaxResponseSize(int64 bytes)
{
    std::lock_guard lock(m_mutex);
    // Unlike the timeout, 0 is a real limit here: a response with any body is refused.
    m_maxResponseSizeOverride = bytes > 0 ? bytes : 0;
}

void FHttpModule::ResetSettings()
{
    std::lock_guard lock(m_mutex);
    m_timeoutOverride = -1.0f;
    m_maxResponseSizeOverride = -1;
}

// ---------------------------------------------------------------------------------------------------
// workers

void FHttpModule::StartWorker(const std::shared_ptr<FHttplibRequest>& request, std::function<void()> work)
{
    // Declared outside the lock so the joins below happen after it is released.
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(m_mutex);
        ReapFinishedWorkers(finished);
        // Shared with the thread because the FWorker holding it moves when m_workers grows or
        // shrinks.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([work = std::move(work), done]() mutable {
            work();
            // Drops the worker's hold on the request before it counts as finished.
            work = nullptr;
            done->store(true);
        });
        m_workers.push_back(FWorker{std::move(thread), done});
        m_requests.push_back(request);
    }
    // A std::thread must be joined before it is destroyed, or the program terminates; these have
    // finished their work, so the wait is short.
    for (std::thread& thread : finished) thread.join();
}

void FHttpModule::ReapFinishedWorkers(std::vector<std::thread>& outFinished)
{
    // The caller holds m_mutex. After an erase i stays put, since the next worker has slid into
    // its place.
    for (size_t i = 0; i < m_workers.size();)
    {
        if (m_workers[i].bDone->load())
        {
            outFinished.push_back(std::move(m_workers[i].Thread));
            m_workers.erase(m_workers.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
        {
            ++i;
        }
    }
    std::erase_if(m_requests, [](const std::weak_ptr<FHttplibRequest>& request) { return request.expired(); });
}

int32 FHttpModule::GetNumActiveRequests() const
{
    std::lock_guard lock(m_mutex);
    int32 active = 0;
    // A cancelled request still counts until its thread has ended.
    for (const FWorker& worker : m_workers) active += worker.bDone->load() ? 0 : 1;
    return active;
}

void FHttpModule::Shutdown()
{
    std::vector<std::shared_ptr<FHttplibRequest>> running;
    std::vector<FWorker> workers;
    {
        std::lock_guard lock(m_mutex);
        for (const std::weak_ptr<FHttplibRequest>& weak : m_requests)
        {
            // Strong references keep the requests alive while they are cancelled outside the lock.
            if (std::shared_ptr<FHttplibRequest> request = weak.lock()) running.push_back(request);
        }
        m_requests.clear();
        // Leaves the module empty, so the destructor finds nothing to do after an explicit
        // Shutdown.
        workers.swap(m_workers);
    }
    // All are cancelled before the first join, so the workers wind down together instead of one
    // after another.
    for (const std::shared_ptr<FHttplibRequest>& request : running) request->CancelRequest();
    for (FWorker& worker : workers) worker.Thread.join();
}
