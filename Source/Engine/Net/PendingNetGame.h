// UPendingNetGame: a client on its way into a server's game. It connects (a net driver with the one
// server connection), says Hello; on Welcome it loads the server's map into a client world (net mode
// NM_Client, the driver moved onto it) and sends Login with its URL options ("Name=..."), unique net
// id and profile blob; the server's actors then arrive, its player controller as an autonomous proxy,
// and Join says it is in. A Failure logs the server's text and ends the connection.
//
// Until the world exists Tick pumps the driver; afterwards the world's own Tick does.
#pragma once

#include "Core/Misc/Url.h"
#include "CoreUObject/CoreUObject.h"
#include "Net/NetworkNotify.h"

#include <functional>

class UNetDriver;
class UWorld;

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
    void SetProfileBlob(const TArray<uint8>& blob) { m_profileBlob = blob; }
    void Tick(float deltaSeconds);
    // Ends the connection; the world (when there is one) is cleaned up and left to the collector if bDestroyWorld.
    void Shutdown(bool bDestroyWorld);

    UWorld* GetWorld() const override { return ClientWorld; }
    bool HasJoined() const { return m_joined; }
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
    bool HandleWelcome(UNetConnection* connection, FBitReader& bunch);
    void Fail(const FString& error);

    FWorldLoader m_worldLoader;
    FString m_uniqueId;
    TArray<uint8> m_profileBlob;
    FString m_error;
    bool m_joined = false;
    bool m_failed = false;
};
