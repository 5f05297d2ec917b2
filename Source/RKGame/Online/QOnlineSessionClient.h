// UQOnlineSessionClient: the game's online session on a client, the session object of every
// UQLocalPlayer. So far what the viewport overlay shows: the address of the server joined and the
// address used for UDP ping measurements. The session flow comes with matchmaking.
#pragma once

#include "GameFramework/OnlineSession.h"

class UQOnlineSessionClient : public UOnlineSession
{
    DECLARE_CLASS(UQOnlineSessionClient, UOnlineSession)

public:
    using Super::Super;

    FString m_joinedServerAddress;  // empty before a join
    FString m_udpPingAddress;       // empty when there is none
};
