// FHttplibResponse: the IHttpResponse a finished request hands to its completion: a plain copy of what
// the server answered, made on the worker thread and read on the game thread afterwards, never both.
#pragma once

#include "Http/HttpResponse.h"

class FHttplibResponse : public IHttpResponse
{
public:
    FHttplibResponse(const FString& url, int32 responseCode, TArray<TPair<FString, FString>>&& headers, TArray<uint8>&& content);

    // IHttpBase
    FString GetURL() const override { return m_url; }
    FString GetHeader(const FString& headerName) const override;
    TArray<FString> GetAllHeaders() const override;
    int32 GetContentLength() const override { return m_content.Num(); }
    const TArray<uint8>& GetContent() const override { return m_content; }

    // IHttpResponse
    int32 GetResponseCode() const override { return m_responseCode; }
    FString GetContentAsString() const override;

private:
    FString m_url;
    int32 m_responseCode;
    // In the order received; a name may repeat.
    TArray<TPair<FString, FString>> m_headers;
    TArray<uint8> m_content;
};
