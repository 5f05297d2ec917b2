#include "Online/QOnlineSessionClient.h"

#include "Online/OnlineSessionInterface.h"
#include "Online/OnlineSessionSettings.h"
#include "Online/OnlineSubsystem.h"
#include "Online/OnlineSubsystemTypes.h"

IMPLEMENT_CLASS(UQOnlineSessionClient, "/Script/RKGame", CLASS_Transient)

FNamedOnlineSession* UQOnlineSessionClient::GetCurrentSession() const
{
    IOnlineSubsystem* online = IOnlineSubsystem::Get();
    IOnlineSessionPtr sessions = online ? online->GetSessionInterface() : IOnlineSessionPtr();
    return sessions.IsValid() ? sessions->GetNamedSession(NAME_GameSession) : nullptr;
}
