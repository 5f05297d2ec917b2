// UOnlineSession: a local player's view of its online session (joining, invites, the server it is
// on). The local player makes one of its GetOnlineSessionClass when it is added to a viewport; games
// give it their own class.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UOnlineSession : public UObject
{
    DECLARE_CLASS(UOnlineSession, UObject)

public:
    using Super::Super;
};
