// IOnlineIdentity: who the local users are to the online service: their unique net ids, login state
// and nicknames, and ids made from bytes or text that arrived from elsewhere (a login URL, a packet).
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Templates/SharedPointer.h"
#include "Online/OnlineSubsystemTypes.h"

class IOnlineIdentity
{
public:
    virtual ~IOnlineIdentity() = default;

    // The id of a local user, null for a user that is not logged in.
    virtual TSharedPtr<const FUniqueNetId> GetUniquePlayerId(int32 localUserNum) const = 0;
    // An id from its bytes (as GetBytes gave them) or its text (as ToString gave it); null for none.
    virtual TSharedPtr<const FUniqueNetId> CreateUniquePlayerId(const uint8* bytes, int32 size) = 0;
    virtual TSharedPtr<const FUniqueNetId> CreateUniquePlayerId(const FString& text) = 0;
    virtual ELoginStatus::Type GetLoginStatus(int32 localUserNum) const = 0;
    virtual ELoginStatus::Type GetLoginStatus(const FUniqueNetId& userId) const = 0;
    virtual FString GetPlayerNickname(int32 localUserNum) const = 0;
    virtual FString GetPlayerNickname(const FUniqueNetId& userId) const = 0;
    virtual FString GetAuthToken(int32 localUserNum) const = 0;
};

typedef TSharedPtr<IOnlineIdentity> IOnlineIdentityPtr;
