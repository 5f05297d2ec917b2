/*
 * Carries one HTTP exchange from the game thread to a worker and back. ProcessRequest copies what
 * the exchange needs into an FJob and starts a worker, where Run drives httplib and returns an
 * outcome. Finish posts Complete to the game thread, which publishes status and response and then
 * calls the delegate. CancelRequest can reach Finish first, and m_bFinished lets one of the two
 * through. The setters, m_status and m_response belong to the game thread; the atomics and
 * m_clientMutex guard what both threads touch.
 */
#include <httplib.h>

#include "Http/HttplibRequest.h"

#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformTime.h"
#include "Http/HttpModule.h"
#include "Http/HttplibResponse.h"

#include <chrono>
#include <cstdlib>

namespace
{
// What "no timeout" becomes for the socket calls, which need some bound.
constexpr double NoTimeoutSeconds = 24.0 * 60.0 * 60.0;

std::chrono::microseconds ToMicroseconds(double seconds)
{
    return std::chrono::microseconds(static_cast<int64>(seconds * 1e6));
}
}

const char* EHttpRequestStatus::ToString(Type status)
{
    switch (status)
    {
    case NotStarted: return "NotStarted";
    case Processing: return "Processing";
    case Failed: return "Failed";
    case Failed_ConnectionError: return "Failed_ConnectionError";
    case Succeeded: return "Succeeded";
    }
    return "Unknown";
}

FHttplibRequest::~FHttplibRequest() = default;

// ---------------------------------------------------------------------------------------------------
// building

bool FHttplibRequest::CanChange(const char* what) const
{
    // Processing lasts until Complete runs, so changes stay refused while a finished outcome waits
    // in the queue.
    if (m_status != EHttpRequestStatus::Processing) return true;
    UE_LOG(LogHttp, Warning, "HTTP request to %s: cannot change the %s while it is processing", *m_url, what);
    return false;
}

void FHttplibRequest::SetVerb(const FString& verb)
{
    // HTTP methods are case-sensitive and the verb is sent as stored, so "get" has to become "GET"
    // here.
    if (CanChange("verb")) m_verb = verb.ToUpper();
}

void FHttplibRequest::SetURL(const FString& url)
{
    if (CanChange("URL")) m_url = url;
}

void FHttplibRequest::SetContent(const TArray<uint8>& content)
{
    if (CanChange("content")) m_content = content;
}

void FHttplibRequest::SetContentAsString(const FString& content)
{
    if (!CanChange("content")) return;
    // Append adds to what is there, so earlier content has to go first.
    m_content.Reset();
    m_content.Append(reinterpret_cast<const uint8*>(*content), content.Len());
}

void FHttplibRequest::SetHeader(const FString& headerName, const FString& headerValue)
{
    if (headerName.IsEmpty() || !CanChange("headers")) return;
    m_headers.Add(headerName, headerValue);
}

void FHttplibRequest::SetTimeout(float seconds)
{
    // Negative input becomes 0 (no timeout), because -1 is kept for "use the module's setting". No
    // CanChange check: a running job has its own copy of the timeout.
    m_timeoutSeconds = seconds > 0.0f ? seconds : 0.0f;
}

void FHttplibRequest::ClearTimeout()
{
    m_timeoutSeconds = -1.0f;
}

float FHttplibRequest::GetTimeout() const
{
    return m_timeoutSeconds >= 0.0f ? m_timeoutSeconds : FHttpModule::Get().GetHttpTimeout();
}

FString FHttplibRequest::GetHeader(const FString& headerName) const
{
    const FString* value = m_headers.Find(headerName);
    return value ? *value : FString();
}

TArray<FString> FHttplibRequest::GetAllHeaders() const
{
    TArray<FString> all;
    for (const auto& header : m_headers) all.Add(header.Key + ": " + header.Value);
    return all;
}

float FHttplibRequest::GetElapsedTime() const
{
    if (m_status == EHttpRequestStatus::NotStarted) return 0.0f;
    // Loaded once, so the test and the subtraction use the same value even if the worker finishes
    // in between. 0 means still running.
    const double end = m_endTime.load();
    return static_cast<float>((end > 0.0 ? end : FPlatformTime::Seconds()) - m_startTime);
}

// ---------------------------------------------------------------------------------------------------
// running

bool FHttplibRequest::ProcessRequest()
{
    if (m_status == EHttpRequestStatus::Processing)
    {
        UE_LOG(LogHttp, Warning, "HTTP request to %s is already processing", *m_url);
        return false;
    }
    // Set before the URL is checked, so even a refused request reads as Processing until its
    // completion runs.
    m_status = EHttpRequestStatus::Processing;
    m_response.Reset();
    // Left true from an earlier run, this would make Finish return at once and the completion
    // would never be posted.
    m_bFinished = false;
    m_bCancelled = false;
    m_endTime = 0.0;
    m_startTime = FPlatformTime::Seconds();

    FJob job;
    if (!FHttpUrl::Parse(m_url, job.Target))
    {
        UE_LOG(LogHttp, Warning, "HTTP request refused: malformed URL '%s'", *m_url);
        // The default outcome is Failed without a response. Going through Finish means the
        // delegate runs from the queue, not inside this call.
        Finish(std::static_pointer_cast<FHttplibRequest>(shared_from_this()), FOutcome());
        return false;
    }

    job.Url = m_url;
    job.Verb = m_verb.IsEmpty() ? FString("GET") : m_verb;
    for (const auto& header : m_headers) job.Headers.Add(TPair<FString, FString>(header.Key, header.Value));
    job.Content = m_content;
    // Timeout and size limit are resolved now, so later changes to the module's settings do not
    // reach a running job.
    job.TimeoutSeconds = GetTimeout();
    job.MaxResponseSize = FHttpModule::Get().GetMaxResponseSize();
    UE_LOG(LogHttp, Verbose, "HTTP %s %s", *job.Verb, *job.Url);

    // Needs the request to be owned by a shared pointer, as CreateRequest makes it. The worker's
    // copy keeps it alive when the caller lets go.
    std::shared_ptr<FHttplibRequest> self = std::static_pointer_cast<FHttplibRequest>(shared_from_this());
    FHttpModule::Get().StartWorker(self, [self, job = std::move(job)]() mutable {
        FOutcome outcome = self->Run(job);
        Finish(std::move(self), std::move(outcome));
    });
    return true;
}

void FHttplibRequest::CancelRequest()
{
    // Finished but not yet completed: the outcome is on its way already.
    if (m_status != EHttpRequestStatus::Processing || m_bFinished) return;
    // Set before the lock is taken. Run tests the flag under the same lock before it publishes its
    // client, so either Run sees the cancel and gives up, or the client is here to be stopped.
    m_bCancelled = true;
    {
        std::lock_guard lock(m_clientMutex);
        if (m_client) m_client->stop();
    }
    UE_LOG(LogHttp, Log, "HTTP request to %s cancelled", *m_url);
    // The completion is posted without waiting for the worker, whose own Finish then does nothing.
    Finish(std::static_pointer_cast<FHttplibRequest>(shared_from_this()), FOutcome());
}

void FHttplibRequest::Finish(std::shared_ptr<FHttplibRequest>&& self, FOutcome&& outcome)
{
    // exchange sets the flag and returns its old value in one step, so when both threads arrive
    // together just one sees false.
    if (self->m_bFinished.exchange(true)) return;
    // Taken before posting, so time spent waiting for the game-thread pump is not counted.
    self->m_endTime = FPlatformTime::Seconds();
    // The caller's hold moves into the completion, so the worker holds nothing once the completion can run
    // and the request lives exactly until its completion has run.
    FGameThreadTasks::Post([self = std::move(self), outcome = std::move(outcome)]() mutable { self->Complete(std::move(outcome)); });
}

void FHttplibRequest::Complete(FOutcome&& outcome)
{
    // Status and response are set before the delegate runs, so it can read them from the request.
    m_status = outcome.Status;
    m_response = outcome.Response;
    const bool bSucceeded = outcome.Status == EHttpRequestStatus::Succeeded;
    // A copy: the delegate may rebind or drop the request's own delegate while it runs.
    FHttpRequestCompleteDelegate onComplete = m_onComplete;
    onComplete.ExecuteIfBound(FHttpRequestPtr(std::static_pointer_cast<IHttpRequest>(shared_from_this())), m_response, bSucceeded);
}

// ---------------------------------------------------------------------------------------------------
// the worker

FHttplibRequest::FOutcome FHttplibRequest::Run(const FJob& job)
{
    // Starts as Failed with no response, so an early return needs to set nothing.
    FOutcome outcome;
    const FHttpUrl& url = job.Target;

    const double timeout = job.TimeoutSeconds > 0.0f ? job.TimeoutSeconds : NoTimeoutSeconds;
    // The socket timeouts below bound single waits; a server sending a little at a time could
    // outlast them. The deadline bounds the whole exchange and is tested in withinLimits.
    const double deadline = FPlatformTime::Seconds() + timeout;
    httplib::Client client(*url.GetSchemeHostPort());
    // Happens for https when httplib was built without TLS support.
    if (!client.is_valid())
    {
        UE_LOG(LogHttp, Warning, "HTTP request to %s failed: %s is not supported here", *job.Url, *url.Scheme);
        return outcome;
    }
    client.set_connection_timeout(ToMicroseconds(timeout));
    client.set_read_timeout(ToMicroseconds(timeout));
    client.set_write_timeout(ToMicroseconds(timeout));
    client.set_keep_alive(false);
    client.set_follow_location(true);
    {
        std::lock_guard lock(m_clientMutex);
        if (m_bCancelled) return outcome;
        // Points at a local variable, so it must be cleared under the lock before this function
        // returns.
        m_client = &client;
    }

    httplib::Request request;
    request.method = *job.Verb;
    request.path = *url.PathAndQuery;
    for (const TPair<FString, FString>& header : job.Headers) request.set_header(*header.Key, *header.Value);
    if (!job.Content.IsEmpty())
    {
        request.body.assign(reinterpret_cast<const char*>(job.Content.GetData()), static_cast<size_t>(job.Content.Num()));
        // Applies just when there is a body and the caller named no type.
        if (!request.has_header("Content-Type")) request.set_header("Content-Type", "application/octet-stream");
    }

    TArray<uint8> body;
    bool bTooBig = false;
    bool bTimedOut = false;
    // Shared by the three callbacks below. Returning false makes httplib abandon the exchange, and
    // the flags remember why, since its error code cannot tell a size limit from a deadline.
    auto withinLimits = [&](uint64 bytes) {
        if (m_bCancelled) return false;
        if (FPlatformTime::Seconds() > deadline)
        {
            bTimedOut = true;
            return false;
        }
        // The limit itself is allowed: with 16777216, a body of that size passes and one byte more
        // fails.
        if (bytes > static_cast<uint64>(job.MaxResponseSize))
        {
            bTooBig = true;
            return false;
        }
        return true;
    };
    // Without a Content-Length the declared size counts as 0 and passes; the receiver below then
    // enforces the limit.
    request.response_handler = [&](const httplib::Response& response) {
        // A declared length above the limit fails before any of the body is read.
        const uint64 declared = response.has_header("Content-Length") ? std::strtoull(response.get_header_value("Content-Length").c_str(), nullptr, 10) : 0;
        return withinLimits(declared);
    };
    request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        // Checked before appending: with a limit of 10 and 8 bytes held, a block of 4 makes 12 and
        // is refused, so body never exceeds the limit.
        if (!withinLimits(static_cast<uint64>(body.Num()) + length)) return false;
        body.Append(reinterpret_cast<const uint8*>(data), static_cast<int32>(length));
        return true;
    };
    // Passing 0 bytes leaves just the cancel and deadline tests.
    request.progress = [&](uint64_t, uint64_t) { return withinLimits(0); };

    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    const bool bSent = client.send(request, response, error);
    {
        // Waits for a CancelRequest that is inside stop(), so the client is not destroyed under
        // it.
        std::lock_guard lock(m_clientMutex);
        m_client = nullptr;
    }
    // Stopping the client also makes send fail; returning here avoids a failure warning for a
    // cancel, which CancelRequest logs itself.
    if (m_bCancelled) return outcome;
    if (!bSent)
    {
        // Our own flags come before httplib's error, which only reports that a callback ended the
        // exchange.
        if (bTooBig)
        {
            UE_LOG(LogHttp, Warning, "HTTP request to %s failed: the response is larger than %lld bytes", *job.Url,
                   static_cast<long long>(job.MaxResponseSize));
        }
        else if (bTimedOut || error == httplib::Error::Read || error == httplib::Error::Write)
        {
            // deadline - timeout is the time Run started, so the difference is the seconds spent.
            UE_LOG(LogHttp, Warning, "HTTP request to %s failed: timed out or broken off after %.2f s (%s)", *job.Url,
                   FPlatformTime::Seconds() - (deadline - timeout), httplib::to_string(error).c_str());
        }
        else
        {
            UE_LOG(LogHttp, Warning, "HTTP request to %s failed: %s", *job.Url, httplib::to_string(error).c_str());
        }
        // Every error but Connection ends as plain Failed, an oversized response included.
        outcome.Status = error == httplib::Error::Connection ? EHttpRequestStatus::Failed_ConnectionError : EHttpRequestStatus::Failed;
        return outcome;
    }

    TArray<TPair<FString, FString>> headers;
    // httplib keeps repeated headers as separate entries, and they stay separate in this list.
    for (const auto& header : response.headers) headers.Add(TPair<FString, FString>(FString(header.first), FString(header.second)));
    // Success means a whole answer arrived: a 404 or 500 ends here too, and the caller has to look
    // at the response code.
    outcome.Status = EHttpRequestStatus::Succeeded;
    outcome.Response = MakeShared<FHttplibResponse>(job.Url, response.status, std::move(headers), std::move(body));
    return outcome;
}
