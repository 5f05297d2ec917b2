// UPendingNetGame: a client on its way into a server's game. It connects (a net driver with the one
// server connection) and says Hello; on Challenge it sends Login with its URL options ("Name=...") and
// unique net id; on Welcome it loads the server's map into a client world (net mode NM_Client, the
// driver moved onto it) and sends Join with the player's profile blob (SendJoin). The server's actors
// then arrive, its player controller as an autonomous proxy, and JoinAccepted says it is in. A Failure
// logs the server's text and ends the connection.
//
// Until the world exists Tick pumps the driver; afterwards the world's own Tick does.
#pragma once

#include "Core/Misc/Url.h"
#include "CoreUObject/CoreUObject.h"
#include "Net/NetworkNotify.h"

#include <functional>

class UNetDriver;
class UWorld;
struct FQGenericBlob;
class IProfileBlobSource;

class UPendingNetGame : public UObject, public FNetworkNotify
{
    DECLARE_CLASS(UPendingNetGame, UObject)

public:
    // Makes the client world for a map; null with an error text.
    using FWorldLoader = std::function<UWorld*(const FString& mapName, FString& outError)>;

    using UObject::UObject;

    // Starts connecting to url's host and port; its options go with the login. False with an error text.
    bool InitNetDriver(const FURL& url, FString& outError);
    // Default: FMapLoader::LoadWorld(map, EWorldType::Game).
    void SetWorldLoader(FWorldLoader loader) { m_worldLoader = std::move(loader); }
    void SetUniqueId(const FString& uniqueId) { m_uniqueId = uniqueId; }
    // The join request: the current profile of the profile source (by default GEngine->GameSingleton
    // when it is an IProfileBlobSource; an empty blob without one), sent at once.
    void SendJoin();
    // Where SendJoin takes the profile from instead of the game singleton (not owned: it must outlive
    // the join); null restores the singleton.
    void SetProfileSource(IProfileBlobSource* source) { m_profileSource = source; }
    // Join with blob on connection, after the bunches already queued. False, sending nothing, once
    // the connection is closed or when the blob does not fit in one packet; SendJoin then gives up
    // the join with an error rather than join without the profile.
    static bool SendJoinMessage(UNetConnection* connection, FQGenericBlob& blob);
    void Tick(float deltaSeconds);
    // Ends the connection; the world (when there is one) is cleaned up and left to the collector if bDestroyWorld.
    void Shutdown(bool bDestroyWorld);

    UWorld* GetWorld() const override { return ClientWorld; }
    bool HasJoined() const { return m_joined; }
    bool HasSentJoinRequest() const { return bSentJoinRequest; }
    bool HasFailed() const { return m_failed; }
    const FString& GetConnectionError() const { return m_error; }

    // FNetworkNotify
    void NotifyAcceptedConnection(UNetConnection* connection) override;
    bool NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch) override;
    void NotifyConnectionClosed(UNetConnection* connection) override;

    UNetDriver* NetDriver = nullptr;
    UWorld* ClientWorld = nullptr;
    FURL URL;
    void AddReferencedObjects(FReferenceCollector& collector) override;

private:
    bool HandleChallenge(UNetConnection* connection);
    // Until the Welcome the driver's initial connect time-out bounds the whole login, not only the
    // transport's handshake.
    void CheckWelcomeTimeout();
    bool HandleWelcome(UNetConnection* connection, FBitReader& bunch);
    void Fail(const FString& error);

    FWorldLoader m_worldLoader;
    FString m_uniqueId;
    FString m_error;
    IProfileBlobSource* m_profileSource = nullptr;
    bool m_sentLogin = false;
    // driver time the connection came up; negative before
    double m_acceptedTime = -1.0;
    bool bSentJoinRequest = false;
    bool m_joined = false;
    bool m_failed = false;
};
