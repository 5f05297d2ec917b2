// IHttpRequest: one HTTP request the game builds, starts and hears back from. Build it on the game
// thread, bind OnProcessRequestComplete, call ProcessRequest: the exchange runs on a worker thread and
// the completion is posted back to the game thread (FGameThreadTasks), so it runs during the game's
// pump, exactly once for every request ProcessRequest was called on: succeeded, failed, timed out,
// cancelled, or refused at the start (a malformed URL).
//
//   TSharedRef<IHttpRequest> request = FHttpModule::Get().CreateRequest();
//   request->SetURL("http://127.0.0.1:8080/QNimbrelService.svc/qosservers");
//   request->SetVerb("GET");
//   request->SetHeader("Content-Type", "application/json");
//   request->OnProcessRequestComplete().BindRaw(this, &FMyService::OnDone);
//   request->ProcessRequest();
//
// The request keeps itself alive until its completion has run; the caller need not hold it.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Http/HttpBase.h"
#include "Http/HttpResponse.h"

class IHttpRequest;

using FHttpRequestPtr = TSharedPtr<IHttpRequest>;
using FHttpResponsePtr = TSharedPtr<IHttpResponse>;

// (request, response or null, bConnectedSuccessfully: a whole response arrived, whatever its code)
DECLARE_DELEGATE_ThreeParams(FHttpRequestCompleteDelegate, FHttpRequestPtr, FHttpResponsePtr, bool);

namespace EHttpRequestStatus
{
enum Type
{
    NotStarted,
    Processing,
    // Ended without a whole response: timed out, cancelled, too big, malformed URL, broken transfer.
    Failed,
    // The server could not be reached at all.
    Failed_ConnectionError,
    Succeeded,
};

const char* ToString(Type status);
inline bool IsFinished(Type status) { return status != NotStarted && status != Processing; }
}

class IHttpRequest : public IHttpBase
{
public:
    // building; not while processing
    virtual FString GetVerb() const = 0;
    // "GET" (the default), "POST", "PUT", "DELETE", "HEAD", "PATCH"; case is ignored.
    virtual void SetVerb(const FString& verb) = 0;
    // http://host[:port][/path][?query]; https too where the platform's TLS allows it.
    virtual void SetURL(const FString& url) = 0;
    virtual void SetContent(const TArray<uint8>& content) = 0;
    virtual void SetContentAsString(const FString& content) = 0;
    // Replaces a header of the same name (names compare without case).
    virtual void SetHeader(const FString& headerName, const FString& headerValue) = 0;
    // Seconds for the whole exchange; replaces the module's default for this request.
    virtual void SetTimeout(float seconds) = 0;
    // Back to the module's default.
    virtual void ClearTimeout() = 0;
    // The timeout this request will use, in seconds (0: none).
    virtual float GetTimeout() const = 0;

    // running
    // Starts the exchange. False when it cannot start (already processing, malformed URL); for a
    // malformed URL the completion still follows, as a failure.
    virtual bool ProcessRequest() = 0;
    // Ends a running request: it fails, and its completion (if still bound) follows on the game thread.
    // Nothing happens to a request that is not processing.
    virtual void CancelRequest() = 0;
    virtual FHttpRequestCompleteDelegate& OnProcessRequestComplete() = 0;

    // results, on the game thread
    // Processing until the completion runs; then the outcome.
    virtual EHttpRequestStatus::Type GetStatus() const = 0;
    // Null until a successful completion.
    virtual FHttpResponsePtr GetResponse() const = 0;
    // Seconds from ProcessRequest to the end of the exchange (to now while it runs).
    virtual float GetElapsedTime() const = 0;
};
