// AQGameSession: the server's game session (session registration, host agent, termination timers);
// those come with matchmaking and server allocation.
#pragma once

#include "GameFramework/GameSession.h"

class AQGameSession : public AGameSession
{
    DECLARE_CLASS(AQGameSession, AGameSession)

public:
    using Super::Super;
};
