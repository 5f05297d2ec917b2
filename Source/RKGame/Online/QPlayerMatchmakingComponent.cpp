/*
 * Forwards a player controller's matchmaking calls to the session client of its local player. Each
 * call finds that client anew through GetOnlineSessionClient, so the component caches nothing but
 * a weak reference to the controller. Without a client, the calls do nothing beyond a possible
 * warning.
 */
#include "Online/QPlayerMatchmakingComponent.h"

#include "GameFramework/PlayerController.h"
#include "Online/OnlineSubsystem.h"
#include "Online/QOnlineSessionClient.h"
#include "Online/QServerAllocator.h"
#include "Client/QLocalPlayer.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQPlayerMatchmakingComponent, "/Script/RKGame", CLASS_None)

bool UQPlayerMatchmakingComponent::IsSteamOnlineSubsystemLoaded()
{
    // The answer is fixed by the first call: a subsystem loaded or unloaded later does not change
    // it.
    static const bool bLoaded = IOnlineSubsystem::IsLoaded(FName("STEAM"));
    return bLoaded;
}

UQOnlineSessionClient* UQPlayerMatchmakingComponent::GetOnlineSessionClient() const
{
    const APlayerController* controller = m_owningController.Get();
    // A controller whose Player is not a UQLocalPlayer gives null here, just like a controller
    // that is gone, so callers need a single null check.
    const UQLocalPlayer* player = controller ? Cast<UQLocalPlayer>(controller->Player) : nullptr;
    return player ? player->GetOnlineSessionClient() : nullptr;
}

bool UQPlayerMatchmakingComponent::DoMatchmaking(const FString& mapName)
{
    UQOnlineSessionClient* client = GetOnlineSessionClient();
    if (!client)
    {
        UE_LOG(LogQOnline, Warning, "Online session client pointer is not valid. Possibly started with PIE");
        return false;
    }
    // Checked before anything is handed over, so a false return starts nothing and leaves the
    // running matchmaking alone.
    if (client->IsMatchmakingInProgress())
    {
        UE_LOG(LogQOnline, Warning, "Matchmaking already in progress");
        return false;
    }
    const APlayerController* controller = m_owningController.Get();
    const UQLocalPlayer* player = controller ? Cast<UQLocalPlayer>(controller->Player) : nullptr;
    // a refusal ends through the client's completion, as every other end does
    client->DoMatchmaking(player ? player->GetNickname() : FString(), mapName, FString());
    // True means only that the client took the call; success or refusal comes later or already
    // came through its completion.
    return true;
}

void UQPlayerMatchmakingComponent::TestAllocateServer(const FString& mapName, const FString& version, const FString& flags)
{
    // a console line reaches this on a server too, which has no session client: never fatal
    UQOnlineSessionClient* client = GetOnlineSessionClient();
    if (!client || !client->m_serverAllocator)
    {
        UE_LOG(LogQOnline, Warning, "Server allocation needs the online session client's server allocator; there is none here");
        return;
    }
    client->TestAllocateServer(mapName, version, flags);
}

void UQPlayerMatchmakingComponent::RefreshQOSScoreTable()
{
    if (UQOnlineSessionClient* client = GetOnlineSessionClient()) client->TestRefreshQOSScoreTable();
}
