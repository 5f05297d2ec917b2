// FHttplibRequest: IHttpRequest over cpp-httplib. The game thread builds the request and reads its
// results; ProcessRequest hands a snapshot of it to a worker of FHttpModule, which makes one
// connection, runs the exchange with the request's timeout and the module's size limit, and posts the
// outcome back. Whichever comes first, the worker's outcome or CancelRequest, decides the completion;
// the other is dropped, so the completion runs once.
#pragma once

#include "Http/HttpRequest.h"
#include "Http/HttpUrl.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace httplib
{
class Client;
}

class FHttplibRequest : public IHttpRequest, public TSharedFromThis<FHttplibRequest>
{
public:
    FHttplibRequest() = default;
    ~FHttplibRequest() override;

    // IHttpBase
    FString GetURL() const override { return m_url; }
    FString GetHeader(const FString& headerName) const override;
    TArray<FString> GetAllHeaders() const override;
    int32 GetContentLength() const override { return m_content.Num(); }
    const TArray<uint8>& GetContent() const override { return m_content; }

    // IHttpRequest
    FString GetVerb() const override { return m_verb; }
    void SetVerb(const FString& verb) override;
    void SetURL(const FString& url) override;
    void SetContent(const TArray<uint8>& content) override;
    void SetContentAsString(const FString& content) override;
    void SetHeader(const FString& headerName, const FString& headerValue) override;
    void SetTimeout(float seconds) override;
    void ClearTimeout() override;
    float GetTimeout() const override;
    bool ProcessRequest() override;
    void CancelRequest() override;
    FHttpRequestCompleteDelegate& OnProcessRequestComplete() override { return m_onComplete; }
    EHttpRequestStatus::Type GetStatus() const override { return m_status; }
    FHttpResponsePtr GetResponse() const override { return m_response; }
    float GetElapsedTime() const override;

private:
    // What the worker needs, copied so the game thread may go on touching the request.
    struct FJob
    {
        FString Url;
        // Url, parsed once on the game thread before the job starts
        FHttpUrl Target;
        FString Verb;
        TArray<TPair<FString, FString>> Headers;
        TArray<uint8> Content;
        float TimeoutSeconds = 0.0f;
        int64 MaxResponseSize = 0;
    };

    struct FOutcome
    {
        EHttpRequestStatus::Type Status = EHttpRequestStatus::Failed;
        FHttpResponsePtr Response;
    };

    bool CanChange(const char* what) const;
    FOutcome Run(const FJob& job);
    // Worker or CancelRequest: the first caller posts the completion, later ones do nothing.
    static void Finish(std::shared_ptr<FHttplibRequest>&& self, FOutcome&& outcome);
    void Complete(FOutcome&& outcome);

    FString m_url;
    FString m_verb = "GET";
    // Insertion order kept; names compare without case.
    TMap<FString, FString> m_headers;
    TArray<uint8> m_content;
    float m_timeoutSeconds = -1.0f;
    FHttpRequestCompleteDelegate m_onComplete;

    // game thread
    EHttpRequestStatus::Type m_status = EHttpRequestStatus::NotStarted;
    FHttpResponsePtr m_response;
    double m_startTime = 0.0;

    // shared with the worker
    std::atomic<bool> m_bFinished{false};
    std::atomic<bool> m_bCancelled{false};
    std::atomic<double> m_endTime{0.0};
    // The worker's client while it runs, so CancelRequest can break a blocked read.
    std::mutex m_clientMutex;
    httplib::Client* m_client = nullptr;
};
