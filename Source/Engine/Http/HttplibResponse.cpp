/*
 * Keeps a finished answer's headers and body in memory, moved in by the constructor, and serves
 * them through read-only getters.
 */
#include "Http/HttplibResponse.h"

FHttplibResponse::FHttplibResponse(const FString& url, int32 responseCode, TArray<TPair<FString, FString>>&& headers, TArray<uint8>&& content)
    : m_url(url), m_responseCode(responseCode), m_headers(std::move(headers)), m_content(std::move(content))
{
}

FString FHttplibResponse::GetHeader(const FString& headerName) const
{
    FString value;
    bool bFound = false;
    // Repeated names are joined in arrival order: values "a" and "b" give "a, b". An absent name
    // gives an empty string.
    for (const TPair<FString, FString>& header : m_headers)
    {
        if (!header.Key.Equals(headerName, ESearchCase::IgnoreCase)) continue;
        if (bFound) value += ", ";
        value += header.Value;
        bFound = true;
    }
    return value;
}

TArray<FString> FHttplibResponse::GetAllHeaders() const
{
    TArray<FString> all;
    for (const TPair<FString, FString>& header : m_headers) all.Add(header.Key + ": " + header.Value);
    return all;
}

FString FHttplibResponse::GetContentAsString() const
{
    // The length is passed because the body bytes carry no terminating zero.
    return FString(reinterpret_cast<const char*>(m_content.GetData()), m_content.Num());
}
