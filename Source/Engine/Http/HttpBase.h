// IHttpBase: what a request and its response both answer: the URL and its parameters, headers and
// content. The engine's HTTP interfaces share it, so code that logs or inspects either reads the same.
#pragma once

#include "Core/CoreMinimal.h"

class IHttpBase
{
public:
    virtual ~IHttpBase() = default;

    virtual FString GetURL() const = 0;
    // The value of a query parameter of the URL ("" when absent), with %XX escapes and '+' decoded.
    virtual FString GetURLParameter(const FString& parameterName) const;
    // Names compare without case; a header given more than once reads as its values joined by ", ".
    // "" when absent.
    virtual FString GetHeader(const FString& headerName) const = 0;
    // Every header as "Name: Value", in the order given or received.
    virtual TArray<FString> GetAllHeaders() const = 0;
    // The Content-Type header.
    virtual FString GetContentType() const { return GetHeader("Content-Type"); }
    virtual int32 GetContentLength() const = 0;
    virtual const TArray<uint8>& GetContent() const = 0;
};
