// IAnalyticsProvider: what the engine asks of an analytics backend: a session, a user id, events.
// A provider overrides what its backend does; the rest keeps these defaults, which do nothing.
#pragma once

#include "Analytics/AnalyticsEventAttribute.h"
#include "Core/Containers/Array.h"

class IAnalyticsProvider
{
public:
    // session
    // False when the session could not be started.
    virtual bool StartSession(const TArray<FAnalyticsEventAttribute>& attributes = TArray<FAnalyticsEventAttribute>()) = 0;
    virtual void EndSession() = 0;
    virtual FString GetSessionID() const = 0;
    // False when the provider does not take a session id from outside.
    virtual bool SetSessionID(const FString& sessionId) = 0;
    virtual void FlushEvents() = 0;

    // the user
    virtual void SetUserID(const FString& userId) = 0;
    virtual FString GetUserID() const = 0;
    virtual void SetBuildInfo(const FString& buildInfo) {}
    virtual void SetGender(const FString& gender) {}
    virtual void SetLocation(const FString& location) {}
    virtual void SetAge(int32 age) {}

    // events
    virtual void RecordEvent(const FString& eventName, const TArray<FAnalyticsEventAttribute>& attributes) = 0;
    virtual void RecordItemPurchase(const FString& itemId, const FString& currency, int32 perItemCost, int32 itemQuantity) {}
    virtual void RecordCurrencyPurchase(const FString& gameCurrencyType, int32 gameCurrencyAmount) {}
    virtual void RecordCurrencyGiven(const FString& gameCurrencyType, int32 gameCurrencyAmount) {}
    virtual void RecordError(const FString& error, const TArray<FAnalyticsEventAttribute>& attributes) {}
    virtual void RecordProgress(const FString& progressType, const FString& progressName, const TArray<FAnalyticsEventAttribute>& attributes) {}

    virtual ~IAnalyticsProvider() = default;
};
