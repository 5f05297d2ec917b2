// FHttpUrl: an http:// or https:// URL taken apart into what a connection needs (scheme, host, port)
// and what the request line needs (path and query). Parse refuses what it cannot use instead of
// guessing, so a malformed URL fails its request cleanly.
#pragma once

#include "Core/CoreMinimal.h"

struct FHttpUrl
{
    // "http" or "https", lower case.
    FString Scheme;
    // Without brackets for IPv6 ("::1").
    FString Host;
    int32 Port = 0;
    // Starts with '/'; includes the query, never the fragment.
    FString PathAndQuery;

    // False, leaving outUrl untouched, for: no or another scheme, an empty host, a port outside
    // 1..65535 or not a number, user information ("user@"), white space or control characters.
    static bool Parse(const FString& url, FHttpUrl& outUrl);
    // "http://host:port", as a client is made for ("[::1]" for IPv6).
    FString GetSchemeHostPort() const;
    // A query parameter's decoded value; "" when absent.
    static FString GetQueryParameter(const FString& url, const FString& name);
    // %XX escapes and '+' (as a space) decoded; malformed escapes are kept as they are.
    static FString Decode(const FString& text);
};
