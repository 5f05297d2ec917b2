/*
 * Builds the placeholder service's interfaces, hands them out as shared pointers and shuts the
 * sessions down at the end.
 */
#include "Online/OnlineSubsystemNull.h"

#include "Online/OnlineAchievementsNull.h"
#include "Online/OnlineExternalUINull.h"
#include "Online/OnlineIdentityNull.h"
#include "Online/OnlineSessionNull.h"
#include "Online/OnlineUserCloudNull.h"

// Members are built in the order the class declares them, so the sessions object receives this
// before the cloud, achievements and external UI exist; its constructor must not ask for them.
FOnlineSubsystemNull::FOnlineSubsystemNull(FName instanceName)
    : m_instanceName(instanceName), m_identity(new FOnlineIdentityNull()), m_sessions(new FOnlineSessionNull(this)), m_userCloud(new FOnlineUserCloudNull()),
      m_achievements(new FOnlineAchievementsNull()), m_externalUI(new FOnlineExternalUINull(this))
{
}

FOnlineSubsystemNull::FOnlineSubsystemNull(FName instanceName, std::nullptr_t) : m_instanceName(instanceName), m_identity(new FOnlineIdentityNull()), m_achievements(new FOnlineAchievementsNull()), m_externalUI(new FOnlineExternalUINull(this))
{
}

FOnlineSubsystemNull::~FOnlineSubsystemNull()
{
    // Null when a derived service never set its sessions. Shutdown runs here, while the identity
    // and other members still exist.
    if (m_sessions.IsValid()) m_sessions->Shutdown();
}

IOnlineIdentityPtr FOnlineSubsystemNull::GetIdentityInterface() const
{
    return m_identity;
}

IOnlineSessionPtr FOnlineSubsystemNull::GetSessionInterface() const
{
    return m_sessions;
}

IOnlineUserCloudPtr FOnlineSubsystemNull::GetUserCloudInterface() const
{
    return m_userCloud;
}

IOnlineAchievementsPtr FOnlineSubsystemNull::GetAchievementsInterface() const
{
    return m_achievements;
}

IOnlineExternalUIPtr FOnlineSubsystemNull::GetExternalUIInterface() const
{
    return m_externalUI;
}
