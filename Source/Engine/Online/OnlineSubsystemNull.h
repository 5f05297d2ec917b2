// FOnlineSubsystemNull: the placeholder online service, for servers and tests without a platform.
// Its users have ids made on this machine, and its sessions are seen by every NULL instance in this
// process (a LAN-style search that never leaves the process).
#pragma once

#include "Online/OnlineSubsystem.h"

class FOnlineAchievementsNull;
class FOnlineExternalUINull;
class FOnlineIdentityNull;
class FOnlineSessionNull;
class FOnlineUserCloudNull;

class FOnlineSubsystemNull : public IOnlineSubsystem
{
public:
    explicit FOnlineSubsystemNull(FName instanceName);
    ~FOnlineSubsystemNull() override;

    IOnlineIdentityPtr GetIdentityInterface() const override;
    IOnlineSessionPtr GetSessionInterface() const override;
    // A directory on this machine (FOnlineUserCloudNull).
    IOnlineUserCloudPtr GetUserCloudInterface() const override;
    // Keeps what is written for the life of the process (FOnlineAchievementsNull).
    IOnlineAchievementsPtr GetAchievementsInterface() const override;
    // The invite screen stand-in (FOnlineExternalUINull).
    IOnlineExternalUIPtr GetExternalUIInterface() const override;
    FName GetSubsystemName() const override { return NULL_SUBSYSTEM; }
    FName GetInstanceName() const override { return m_instanceName; }

protected:
    // For a service with NULL's users that keeps its sessions elsewhere: no sessions and no user cloud
    // yet; the derived service sets m_sessions, which this one's destructor shuts down.
    FOnlineSubsystemNull(FName instanceName, std::nullptr_t);

    FName m_instanceName;
    TSharedPtr<FOnlineIdentityNull> m_identity;
    TSharedPtr<FOnlineSessionNull> m_sessions;
    TSharedPtr<FOnlineUserCloudNull> m_userCloud;
    TSharedPtr<FOnlineAchievementsNull> m_achievements;
    TSharedPtr<FOnlineExternalUINull> m_externalUI;
};
