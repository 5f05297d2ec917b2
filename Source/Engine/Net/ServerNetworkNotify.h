// FServerNetworkNotify: the server world's side of the login. Hello (the protocol version) is answered
// with Challenge; Login (URL options, unique net id) runs
//   PreLogin(options, address, unique id)          a non-empty error answers Failure and closes
// and answers Welcome with the map. The client's Join (its profile blob) then runs
//   ReceiveJoinProfileBlob(unique id, blob)        the join request's profile, as read
//   Login(...)                                     the player controller, which gets the connection
//                                                  as its player and replicates as its autonomous proxy
//   PostLogin(controller)
// logs "Join succeeded: <player name>" and answers JoinAccepted. A Join on a connection that already
// has its controller, or whose Login was not let in, is ignored. A Login whose unique id another live
// connection holds is refused before PreLogin (both are logged): the first one keeps it. When the connection ends, the
// controller and its pawn are destroyed (destroying the controller logs it out of the game mode).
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
struct FQGenericBlob;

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
    // Another connection of connection's driver, not closed, whose unique id is uniqueId; null for "".
    static UNetConnection* FindLiveConnectionWithId(const UNetConnection* connection, const FString& uniqueId);

protected:
    // Returns the error that refuses the join ("" lets it in).
    virtual FString PreLogin(const FString& options, const FString& address, const FUniqueNetIdRepl& uniqueId);
    // The profile blob read from the Join (its tags cleared when it did not read back whole).
    virtual void ReceiveJoinProfileBlob(const FUniqueNetIdRepl& uniqueId, const FQGenericBlob& blob);
    // The player's controller, or null with an error text.
    virtual APlayerController* Login(UNetConnection* connection, const FString& options, const FUniqueNetIdRepl& uniqueId, FString& outError);
    virtual void PostLogin(APlayerController* controller);
    // Before the leaving player's controller is destroyed.
    virtual void Logout(APlayerController* controller);

    UWorld* GetWorld() const { return m_world; }

private:
    bool HandleHello(UNetConnection* connection, FBitReader& bunch);
    bool HandleLogin(UNetConnection* connection, FBitReader& bunch);
    bool HandleJoin(UNetConnection* connection, FBitReader& bunch);

    UWorld* m_world;
};
