/*
 * Looks parameters up in whatever GetURL returns at the time of the call.
 */
#include "Http/HttpBase.h"

#include "Http/HttpUrl.h"

FString IHttpBase::GetURLParameter(const FString& parameterName) const
{
    return FHttpUrl::GetQueryParameter(GetURL(), parameterName);
}
