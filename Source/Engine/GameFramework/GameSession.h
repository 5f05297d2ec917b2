// AGameSession: the server's online session for the game mode: how many players it takes, which
// joins it approves, and the registration of players and of the server with the online service (the
// online layer fills the service side in; here registration gives players their ids).
#pragma once

#include "Core/Templates/SharedPointer.h"
#include "Engine/Info.h"

class APlayerController;
class FUniqueNetId;

class AGameSession : public AInfo
{
    DECLARE_CLASS(AGameSession, AInfo)

public:
    explicit AGameSession(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Reads "MaxPlayers=" and "MaxSpectators=" from the URL options.
    virtual void InitOptions(const FString& options);
    // Empty when the join may go ahead; otherwise why not ("Server full.").
    virtual FString ApproveLogin(const FString& options);
    // Full for players (or for spectators when bSpectator).
    virtual bool AtCapacity(bool bSpectator);
    // Gives the player its id and unique id and registers it with the session.
    virtual void RegisterPlayer(APlayerController* newPlayer, const TSharedPtr<const FUniqueNetId>& uniqueId, bool bWasFromInvite);
    virtual void UnregisterPlayer(APlayerController* exitingPlayer);
    virtual void NotifyLogout(APlayerController* pc) {}
    // The server is up (listen or dedicated); the online layer advertises it.
    virtual void RegisterServer() {}
    virtual bool ProcessAutoLogin() { return false; }
    // True to take over the match start (e.g. waiting for arbitration).
    virtual bool HandleStartMatchRequest() { return false; }
    virtual void HandleMatchIsWaitingToStart() {}
    virtual void HandleMatchHasStarted() {}
    virtual void HandleMatchHasEnded() {}
    // Player ids are unique for the whole run of the process, across maps.
    static int32 GetNextPlayerID();

    int32 MaxPlayers = 16;
    int32 MaxSpectators = 2;
    int32 MaxSplitscreensPerConnection = 4;
    bool bRequiresPushToTalk = false;
    FName SessionName;
};
