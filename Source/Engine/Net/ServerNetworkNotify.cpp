/*
 * Takes a joining client through the login, one control message at a time, and takes its player
 * away again when the connection ends. Progress is kept as flags on the connection: Hello sets
 * bReceivedHello, Login needs it and sets bLoginAccepted, and Join needs that before it creates
 * the player controller. A handler returns false for a message that does not read or that it does
 * not accept at that point, and true for one it dealt with, refusals and ignored Joins included.
 * The game's own decisions sit in the virtual steps at the end, which do without a game mode when
 * the world has none.
 */
#include "Net/ServerNetworkNotify.h"

#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "CoreUObject/Package.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/PackageMapClient.h"
#include "Net/NetSerialization.h"
#include "Net/QGenericBlob.h"

namespace
{
// Longest parts of a client's unique id and login options that go into the log.
constexpr int32 MaxLoggedIdChars = 128;
constexpr int32 MaxLoggedOptionChars = 1024;

// "?Name=Bob?Team=2" into the URL's options.
void ParseOptions(const FString& options, FURL& url)
{
    // The true drops empty parts, so the leading "?" adds no empty option: "?Name=Bob?Team=2"
    // gives "Name=Bob" and "Team=2".
    TArray<FString> parts;
    options.ParseIntoArray(parts, "?", true);
    for (const FString& part : parts) url.AddOption(*part);
}

// The URL's options back as "?Name=Bob?Team=2".
FString JoinOptions(const FURL& url)
{
    // Each option brings its own leading "?", so a URL without options gives an empty string.
    FString options;
    for (const FString& option : url.Op) options += "?" + option;
    return options;
}
}

// Compares against every client connection of the driver. The asking connection is passed over
// because HandleLogin has already stored the id on it and it would find itself. Ids that differ
// only in case count as different.
UNetConnection* FServerNetworkNotify::FindLiveConnectionWithId(const UNetConnection* connection, const FString& uniqueId)
{
    UNetDriver* driver = connection ? connection->Driver : nullptr;
    // An empty id matches nobody, so this check never sets two clients without an id against each
    // other.
    if (uniqueId.IsEmpty() || !driver) return nullptr;
    for (UNetConnection* other : driver->ClientConnections)
    {
        if (other && other != connection && !other->IsClosed() && other->PlayerId.IsValid() &&
            other->PlayerId.ToString().Equals(uniqueId, ESearchCase::CaseSensitive))
        {
            return other;
        }
    }
    return nullptr;
}

// InitListen takes the notify as a plain pointer; the driver becomes its owner only once listening
// has succeeded.
UNetDriver* FServerNetworkNotify::Listen(UWorld* world, FURL& listenURL, FString& outError)
{
    if (!world)
    {
        outError = "no world to listen for";
        return nullptr;
    }
    UNetDriver* driver = NewObject<UNetDriver>(GetTransientPackage());
    auto notify = std::make_unique<FServerNetworkNotify>(world);
    if (!driver->InitListen(notify.get(), listenURL, false, outError))
    {
        // The notify is destroyed when this function returns, so the driver that was given its
        // pointer is shut down first.
        driver->Shutdown();
        return nullptr;
    }
    driver->SetOwnedNotify(std::move(notify));
    driver->SetWorld(world);
    return driver;
}

// The message is sent before Close, while the connection can still carry it, and Close gets the
// same text.
void FServerNetworkNotify::SendFailure(UNetConnection* connection, const FString& text)
{
    FNetBitWriter payload(connection->PackageMap, 0, true);
    // An archive's << takes a changeable reference, since the same operator also reads, so the
    // constant text is copied first.
    FString copy = text;
    payload << copy;
    connection->SendControlMessage(ENetControlMessage::Failure, payload);
    connection->Close(UE::Net::CloseReasonLoginRefused, text);
}

void FServerNetworkNotify::NotifyAcceptedConnection(UNetConnection* connection)
{
}

bool FServerNetworkNotify::NotifyControlMessage(UNetConnection* connection, ENetControlMessage type, FBitReader& bunch)
{
    switch (type)
    {
    case ENetControlMessage::Hello:
        return HandleHello(connection, bunch);
    case ENetControlMessage::Login:
        return HandleLogin(connection, bunch);
    case ENetControlMessage::Join:
        return HandleJoin(connection, bunch);
    case ENetControlMessage::Failure:
    {
        FString text;
        bunch << text;
        UE_LOG(LogNet, Log, "%s left: %s", *connection->Describe(), *text);
        // A client that leaves by itself closes with CloseReasonClosed, unlike one turned away by
        // SendFailure, which gets CloseReasonLoginRefused.
        connection->Close(UE::Net::CloseReasonClosed, text);
        return true;
    }
    default:
        return false;
    }
}

// Accepts one Hello per connection; a second one returns false even when it reads well.
bool FServerNetworkNotify::HandleHello(UNetConnection* connection, FBitReader& bunch)
{
    uint32 version = 0;
    bunch << version;
    if (bunch.IsError() || connection->bReceivedHello) return false;
    connection->bReceivedHello = true;
    // Only an equal version passes: a server at 5 turns away both 4 and 6. The client is told both
    // numbers, and the result is true because the message has been dealt with.
    if (version != UE::Net::NetProtocolVersion)
    {
        SendFailure(connection, FString::Printf("Incompatible network version %u (the server runs %u)", version, UE::Net::NetProtocolVersion));
        return true;
    }
    FNetBitWriter payload(connection->PackageMap, 0, true);
    connection->SendControlMessage(ENetControlMessage::Challenge, payload);
    return true;
}

bool FServerNetworkNotify::HandleLogin(UNetConnection* connection, FBitReader& bunch)
{
    FString options;
    FString uniqueId;
    bunch << options << uniqueId;
    // Both texts are held to the same limit, and one of exactly MaxNetStringBytes still passes.
    if (bunch.IsError() || options.Len() > UE::Net::MaxNetStringBytes || uniqueId.Len() > UE::Net::MaxNetStringBytes) return false;
    if (!connection->bReceivedHello || connection->bLoginAccepted || connection->PlayerController) return false;

    ParseOptions(options, connection->RequestURL);
    // An empty id becomes a wrapper around a null pointer, not an id with empty text.
    connection->PlayerId = FUniqueNetIdRepl(uniqueId.IsEmpty() ? TSharedPtr<const FUniqueNetId>()
                                                               : TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(uniqueId)));
    // The name asked for is provisional: HandleJoin replaces it with the player state's name when
    // that is not empty.
    connection->PlayerName = FString(connection->RequestURL.GetOption("Name=", ""));

    // the id says who the player is (profiles are kept by it): two live connections may not share one
    if (UNetConnection* holder = FindLiveConnectionWithId(connection, uniqueId))
    {
        UE_LOG(LogNet, Warning, "Login from %s refused: its unique id %s is in use by %s", *connection->Describe(), *uniqueId.Left(MaxLoggedIdChars),
               *holder->Describe());
        SendFailure(connection, "Your unique id is already in use on this server");
        return true;
    }

    // PreLogin sees the options text as the client sent it, while Login later gets the text put
    // together again from the parsed URL.
    const FString error = PreLogin(options, connection->RemoteAddress, connection->PlayerId);
    if (!error.IsEmpty())
    {
        UE_LOG(LogNet, Log, "Join refused for %s: %s", *connection->Describe(), *error);
        SendFailure(connection, error);
        return true;
    }
    // Set only after both refusals have been passed, as HandleJoin relies on this flag alone to
    // know that the login was let in.
    connection->bLoginAccepted = true;
    FNetBitWriter payload(connection->PackageMap, 0, true);
    FString map = m_world && m_world->GetOutermost() ? m_world->GetOutermost()->GetName() : FString();
    payload << map;
    connection->SendControlMessage(ENetControlMessage::Welcome, payload);
    return true;
}

// Creates the player. The profile is handed over before Login, so the game can have it by the time
// the controller is made, and JoinAccepted goes out last, after PostLogin.
bool FServerNetworkNotify::HandleJoin(UNetConnection* connection, FBitReader& bunch)
{
    if (connection->PlayerController)
    {
        UE_LOG(LogNet, Verbose, "Join from %s, which has its player already; ignored", *connection->Describe());
        return true;
    }
    if (!connection->bLoginAccepted)
    {
        UE_LOG(LogNet, Warning, "Join from %s before its login was accepted; ignored", *connection->Describe());
        return true;
    }
    FQGenericBlob blob;
    bunch << blob;
    if (bunch.IsError()) return false;
    ReceiveJoinProfileBlob(connection->PlayerId, blob);
    // the game's receiver may have refused the player
    if (connection->IsClosed()) return true;

    const FString options = JoinOptions(connection->RequestURL);
    UE_LOG(LogNet, Log, "Join request: %s%s", *options.Left(MaxLoggedOptionChars), options.Len() > MaxLoggedOptionChars ? "..." : "");
    FString loginError;
    APlayerController* controller = Login(connection, options, connection->PlayerId, loginError);
    if (!controller)
    {
        // The client gets some reason even when Login failed without giving one.
        const FString text = loginError.IsEmpty() ? FString("Login failed") : loginError;
        UE_LOG(LogNet, Log, "Join failed for %s: %s", *connection->Describe(), *text);
        SendFailure(connection, text);
        return true;
    }
    // what the engine does with every new player controller before the game mode's PostLogin
    controller->SetReplicates(true);
    // The remote role is the one the client's copy takes: the autonomous proxy is the copy its own
    // player controls.
    controller->SetRemoteRole(ROLE_AutonomousProxy);
    controller->SetPlayer(connection);
    connection->State = USOCK_Open;
    PostLogin(controller);
    // Read after PostLogin, which may have changed the name. The order of choice is the player
    // state's name, the one asked for at Login, then the controller's object name.
    if (controller->PlayerState && !controller->PlayerState->PlayerName.IsEmpty()) connection->PlayerName = controller->PlayerState->PlayerName;
    if (connection->PlayerName.IsEmpty()) connection->PlayerName = controller->GetName();
    UE_LOG(LogNet, Log, "Join succeeded: %s", *connection->PlayerName);
    FNetBitWriter payload(connection->PackageMap, 0, true);
    connection->SendControlMessage(ENetControlMessage::JoinAccepted, payload);
    return true;
}

void FServerNetworkNotify::NotifyConnectionClosed(UNetConnection* connection)
{
    APlayerController* controller = connection->PlayerController;
    // A connection that ended before its Join was completed has no player to remove.
    if (!controller) return;
    UE_LOG(LogNet, Log, "Player %s left", *connection->Describe());
    // the game's leaving steps run while the player still holds what he held (a driver his car, which
    // gives him his own pawn back); the pawn he holds afterwards goes, then the controller
    Logout(controller);
    // Both links are cut before the actors are destroyed, so neither side still points at the
    // other during destruction.
    connection->PlayerController = nullptr;
    controller->Player = nullptr;
    if (UWorld* world = controller->GetWorld())
    {
        if (APawn* pawn = controller->GetPawn()) world->DestroyActor(pawn);
        world->DestroyActor(controller);
    }
}

// ---------------------------------------------------------------------------------------------
// login steps

FString FServerNetworkNotify::PreLogin(const FString& options, const FString& address, const FUniqueNetIdRepl& uniqueId)
{
    // Without a game mode the error stays empty, which lets everyone in.
    FString error;
    if (AGameMode* gameMode = m_world ? m_world->GetAuthGameMode() : nullptr) gameMode->PreLogin(options, address, uniqueId.GetUniqueNetId(), error);
    return error;
}

void FServerNetworkNotify::ReceiveJoinProfileBlob(const FUniqueNetIdRepl& uniqueId, const FQGenericBlob& blob)
{
    if (AGameMode* gameMode = m_world ? m_world->GetAuthGameMode() : nullptr) gameMode->ReceiveJoinProfileBlob(uniqueId.GetUniqueNetId(), blob);
}

APlayerController* FServerNetworkNotify::Login(UNetConnection* connection, const FString& options, const FUniqueNetIdRepl& uniqueId,
                                               FString& outError)
{
    if (!m_world)
    {
        outError = "The server has no world";
        return nullptr;
    }
    if (AGameMode* gameMode = m_world->GetAuthGameMode())
    {
        return gameMode->Login(connection, ROLE_AutonomousProxy, connection->RequestURL.Portal, options, uniqueId.GetUniqueNetId(), outError);
    }
    FActorSpawnParameters params;
    // Asks the spawn not to give up over conditions such as a blocked place; the result is checked
    // for null all the same.
    params.bNoFail = true;
    APlayerController* controller = m_world->SpawnActor<APlayerController>(params);
    if (!controller) outError = "Could not spawn a player controller";
    return controller;
}

void FServerNetworkNotify::PostLogin(APlayerController* controller)
{
    if (AGameMode* gameMode = m_world ? m_world->GetAuthGameMode() : nullptr) gameMode->PostLogin(controller);
}

void FServerNetworkNotify::Logout(APlayerController* controller)
{
    AGameMode* gameMode = m_world ? m_world->GetAuthGameMode() : nullptr;
    // The flag is set only when a game mode is there to be told.
    if (!gameMode || controller->bLoggedOut) return;
    // once: the controller's destruction that follows must not log him out again
    controller->bLoggedOut = true;
    gameMode->Logout(controller);
}
