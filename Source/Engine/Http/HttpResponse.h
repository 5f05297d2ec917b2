// IHttpResponse: a finished HTTP exchange's answer: status code, headers and body. Completion
// delegates get one only when the request got a whole answer from the server (any status code);
// otherwise they get none.
#pragma once

#include "Http/HttpBase.h"

namespace EHttpResponseCodes
{
enum Type
{
    Unknown = 0,
    Ok = 200,
    Created = 201,
    Accepted = 202,
    NoContent = 204,
    MovedPermanently = 301,
    Found = 302,
    NotModified = 304,
    BadRequest = 400,
    Denied = 401,
    Forbidden = 403,
    NotFound = 404,
    RequestTimeout = 408,
    Conflict = 409,
    TooManyRequests = 429,
    ServerError = 500,
    BadGateway = 502,
    ServiceUnavailable = 503,
    GatewayTimeout = 504,
};

inline bool IsOk(int32 code) { return code >= 200 && code < 300; }
}

class IHttpResponse : public IHttpBase
{
public:
    virtual int32 GetResponseCode() const = 0;
    // The body as UTF-8 text.
    virtual FString GetContentAsString() const = 0;
};
