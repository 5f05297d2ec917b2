// FOnlineIdentityNull: local users of the placeholder service. Local user 0 is logged in from the
// start with an id that stays the same for the whole process: "<name>-<32 hex digits>", the name from
// -Name= on the command line or else the machine's host name, the digits a GUID made once. Other
// local users are not logged in. Ids are FUniqueNetIdString: their bytes are their text.
#pragma once

#include "Online/OnlineIdentityInterface.h"

class FOnlineIdentityNull : public IOnlineIdentity
{
public:
    FOnlineIdentityNull();

    TSharedPtr<const FUniqueNetId> GetUniquePlayerId(int32 localUserNum) const override;
    TSharedPtr<const FUniqueNetId> CreateUniquePlayerId(const uint8* bytes, int32 size) override;
    TSharedPtr<const FUniqueNetId> CreateUniquePlayerId(const FString& text) override;
    ELoginStatus::Type GetLoginStatus(int32 localUserNum) const override;
    ELoginStatus::Type GetLoginStatus(const FUniqueNetId& userId) const override;
    FString GetPlayerNickname(int32 localUserNum) const override;
    FString GetPlayerNickname(const FUniqueNetId& userId) const override;
    FString GetAuthToken(int32 localUserNum) const override;

    // The process's local user id text ("<name>-<guid>").
    static const FString& GetLocalUserIdText();

private:
    TSharedPtr<const FUniqueNetId> m_localUserId;
    FString m_nickname;
};
