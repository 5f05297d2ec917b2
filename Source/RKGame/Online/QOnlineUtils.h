// TQRestRequest: one channel to one REST endpoint, over the engine's HTTP module, with a typed reply
// record (a FQNimbrelJsonRecord). The owner sets the URL template ("{name}" placeholders) and the verb
// and binds the completion before each send; every request sent ends in exactly one completion, except
// those CancelAllRequests takes back. The HTTP module's completions hold only a weak reference to the
// channel, so a channel destroyed with its owner is never called into.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Http/HttpModule.h"
#include "Http/HttpRequest.h"
#include "Net/RemoteCallRefusal.h"
#include "RKGameModule.h"

template <typename TReply>
class TQRestRequest
{
public:
    DECLARE_DELEGATE_ThreeParams(FOnRequestComplete, bool /*bSuccessful*/, const FString& /*errorStr*/, const TReply& /*reply*/);

    TQRestRequest() = default;
    TQRestRequest(const TQRestRequest&) = delete;
    TQRestRequest& operator=(const TQRestRequest&) = delete;
    ~TQRestRequest() { CancelAllRequests(); }

    // Starts one request; false when the HTTP module refused it (its completion still follows).
    bool SendRequest(const TMap<FString, FString>& urlParameters, const FString& body)
    {
        FString url = m_urlTemplate;
        for (const auto& parameter : urlParameters)
        {
            url.ReplaceInline(*FString::Printf("{%s}", *parameter.Key), *parameter.Value, ESearchCase::IgnoreCase);
        }
        TSharedRef<IHttpRequest> request = FHttpModule::Get().CreateRequest();
        request->OnProcessRequestComplete().BindSPLambda(m_token, [this](FHttpRequestPtr done, FHttpResponsePtr response, bool bConnected) {
            OnHttpRequestComplete(done, response, bConnected);
        });
        request->SetURL(url);
        request->SetHeader("Content-Type", "application/json");
        request->SetVerb(m_verb);
        if (!body.IsEmpty()) request->SetContentAsString(body);
        UE_LOG(LogQOnline, Verbose, "Creating http request. url=%s", *url);
        const bool bStarted = request->ProcessRequest();
        m_pendingRequests.Add(TWeakPtr<IHttpRequest>(request));
        return bStarted;
    }
    bool SendRequest(const FString& body = FString()) { return SendRequest(TMap<FString, FString>(), body); }

    // Takes back every pending request: none of them completes.
    void CancelAllRequests()
    {
        while (!m_pendingRequests.IsEmpty())
        {
            TSharedPtr<IHttpRequest> request = m_pendingRequests.Last().Pin();
            m_pendingRequests.RemoveAt(m_pendingRequests.Num() - 1);
            if (!request.IsValid()) continue;
            request->OnProcessRequestComplete().Unbind();
            request->CancelRequest();
        }
    }

    void OnHttpRequestComplete(FHttpRequestPtr request, FHttpResponsePtr response, bool /*bConnected*/)
    {
        TReply reply;
        m_pendingRequests.RemoveAll([&](const TWeakPtr<IHttpRequest>& pending) { return !pending.IsValid() || pending.HasSameObject(request.Get()); });
        const FString url = request.IsValid() ? request->GetURL() : FString();
        if (!response.IsValid())
        {
            m_onComplete.ExecuteIfBound(false, FString::Printf("Failed to send request. Url: %s", *url), reply);
            return;
        }
        const int32 code = response->GetResponseCode();
        if (code != EHttpResponseCodes::Ok)
        {
            // the service's error page is logged by the owner: cut like any outside text
            m_onComplete.ExecuteIfBound(false, FString::Printf("Invalid response. Code=%d Error=%s", code, *UE::Net::CutClientTextForLog(response->GetContentAsString())),
                                        reply);
            return;
        }
        if (!reply.FromJson(response->GetContentAsString()))
        {
            // the owner counts on one completion per request
            UE_LOG(LogQOnline, Warning, "Unreadable reply body from %s", *url);
            m_onComplete.ExecuteIfBound(false, FString::Printf("Invalid response body. Url: %s", *url), TReply());
            return;
        }
        m_onComplete.ExecuteIfBound(true, FString(), reply);
    }

    int32 GetNumPendingRequests() const { return m_pendingRequests.Num(); }

    FOnRequestComplete m_onComplete;
    FString m_urlTemplate;
    FString m_verb = "GET";

private:
    struct FToken
    {
    };
    TArray<TWeakPtr<IHttpRequest>> m_pendingRequests;
    // what the HTTP completions hold weakly: gone with the channel
    TSharedPtr<FToken> m_token = MakeShared<FToken>();
};
