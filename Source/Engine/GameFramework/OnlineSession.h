// UOnlineSession: a local player's view of its online session (joining, invites, the server it is
// on). The local player makes one of its GetOnlineSessionClass when it is added to a viewport and
// registers its delegates then; games give it their own class.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UNetDriver;
class UWorld;

class UOnlineSession : public UObject
{
    DECLARE_CLASS(UOnlineSession, UObject)

public:
    using Super::Super;

    // The session's subscriptions to the online service and the engine, made when its player is
    // added and removed when the player goes.
    virtual void RegisterOnlineDelegates(UWorld* world) {}
    virtual void ClearOnlineDelegates(UWorld* world) {}
    // The player's connection to its server ended.
    virtual void HandleDisconnect(UWorld* world, UNetDriver* netDriver) {}
};
