// UQOnlineSessionClient: the game's online session on a client, the session object of every
// UQLocalPlayer. So far what the viewport overlay shows: the address of the server joined and the
// address used for UDP ping measurements, and the current game session of the online service. The
// session flow itself (finding, joining, leaving) comes with matchmaking.
#pragma once

#include "GameFramework/OnlineSession.h"

class FNamedOnlineSession;

class UQOnlineSessionClient : public UOnlineSession
{
    DECLARE_CLASS(UQOnlineSessionClient, UOnlineSession)

public:
    using Super::Super;

    // The game session ("Game") of the default online service's session interface; null without
    // that interface or without such a session.
    FNamedOnlineSession* GetCurrentSession() const;

    FString m_joinedServerAddress;  // empty before a join
    FString m_udpPingAddress;       // empty when there is none
};
