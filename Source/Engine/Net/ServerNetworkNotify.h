// FServerNetworkNotify: the server world's side of the login. On Hello it answers Welcome with the
// map; on Login (URL options, unique net id, profile blob) it runs the game mode's steps:
//   PreLogin(options, address, unique id, error)   a non-empty error answers Failure and closes
//   SetPlayerProfile(unique id, blob)              the join request's profile
//   Login(...)                                     the player controller, which gets the connection
//                                                  as its player and replicates as its autonomous proxy
//   PostLogin(controller)
// then logs "Join succeeded: <player name>" and answers Join. When the connection ends, the controller
// and its pawn are destroyed (destroying the controller logs it out of the game mode).
//
// The steps are virtual so a server can put its own rules in; by default they are the world's game
// mode's (without one, Login spawns a plain APlayerController).
#pragma once

#include "Core/Misc/Url.h"
#include "GameFramework/OnlineReplStructs.h"
#include "Net/NetworkNotify.h"

class APlayerController;
class UNetDriver;
class UWorld;

class FServerNetworkNotify : public FNetworkNotify
{
public:
    explicit FServerNetworkNotify(UWorld* world) : m_world(world) {}

    // Makes the world's game net driver, listening on listenURL (port 0 or none: 7777), with a notify
    // of this kind that the driver keeps. Null with an error text when it can not listen.
    static UNetDriver* Listen(UWorld* world, FURL& listenURL, FString& outError);

    // FNetworkNotify
    void NotifyAcceptedConnection(UNetConnection* connection) override;
    bool NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch) override;
    void NotifyConnectionClosed(UNetConnection* connection) override;

    // Sends Failure(text) and closes the connection.
    static void SendFailure(UNetConnection* connection, const FString& text);

protected:
    // Returns the error that refuses the join ("" lets it in).
    virtual FString PreLogin(const FString& options, const FString& address, const FUniqueNetIdRepl& uniqueId);
    // The blob stays on the connection (ProfileBlob): the game mode's ReceiveJoinProfileBlob takes the
    // game's blob type, which the engine does not know.
    virtual void SetPlayerProfile(const FUniqueNetIdRepl& uniqueId, const TArray<uint8>& profileBlob);
    // The player's controller, or null with an error text.
    virtual APlayerController* Login(UNetConnection* connection, const FString& options, const FUniqueNetIdRepl& uniqueId, FString& outError);
    virtual void PostLogin(APlayerController* controller);
    // Before the leaving player's controller is destroyed.
    virtual void Logout(APlayerController* controller);

    UWorld* GetWorld() const { return m_world; }

private:
    bool HandleHello(UNetConnection* connection, FBitReader& bunch);
    bool HandleLogin(UNetConnection* connection, FBitReader& bunch);

    UWorld* m_world;
};
