#include "Online/QPlayerMatchmakingComponent.h"

#include "Client/QLocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Online/OnlineSubsystem.h"
#include "Online/QOnlineSessionClient.h"
#include "Online/QServerAllocator.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQPlayerMatchmakingComponent, "/Script/RKGame", CLASS_Config)

namespace QPlayerMatchmakingComponentTexts
{
const char* const NoClient = "Online session client pointer is not valid. Possibly started with PIE";
const char* const NoOnlineMode = "Online mode is not enabled";
const char* const InProgress = "Matchmaking already in progress";
}  // namespace QPlayerMatchmakingComponentTexts

void UQPlayerMatchmakingComponent::DeclareReflection(FClassBuilder& c)
{
    // the two events are script-assignable by their C++ type; this reflection has no delegate properties
    c.Config("Game");
    c.Property("m_onlineSessionClient", &UQPlayerMatchmakingComponent::m_onlineSessionClient, CPF_Transient);
    c.Property("m_playtestSessionKey", &UQPlayerMatchmakingComponent::m_playtestSessionKey, CPF_Config);
    c.Function("DoMatchmaking", &UQPlayerMatchmakingComponent::DoMatchmaking, FUNC_BlueprintCallable | FUNC_Exec);
    c.Function("CancelMatchmaking", &UQPlayerMatchmakingComponent::CancelMatchmaking, FUNC_BlueprintCallable | FUNC_Exec);
    c.Function("JoinInvite", &UQPlayerMatchmakingComponent::JoinInvite, FUNC_BlueprintCallable);
    c.Function("StartFriendsSession", &UQPlayerMatchmakingComponent::StartFriendsSession, FUNC_BlueprintCallable);
    c.Function("GetHasPendingInvite", &UQPlayerMatchmakingComponent::GetHasPendingInvite, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetIsPlaytestSessionKey", &UQPlayerMatchmakingComponent::GetIsPlaytestSessionKey, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("SetIsPlaytestSessionKey", &UQPlayerMatchmakingComponent::SetIsPlaytestSessionKey, FUNC_BlueprintCallable);
    c.Function("IsUsingNimbrel", &UQPlayerMatchmakingComponent::IsUsingNimbrel, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("SetUseNimbrel", &UQPlayerMatchmakingComponent::SetUseNimbrel, FUNC_BlueprintCallable);
}

bool UQPlayerMatchmakingComponent::IsSteamOnlineSubsystemLoaded()
{
    static const bool bLoaded = IOnlineSubsystem::IsLoaded(FName("STEAM"));
    return bLoaded;
}

UQOnlineSessionClient* UQPlayerMatchmakingComponent::GetOnlineSessionClient() const
{
    return m_onlineSessionClient.Get();
}

void UQPlayerMatchmakingComponent::SetOwningController(UPlayer* player)
{
    UQLocalPlayer* localPlayer = Cast<UQLocalPlayer>(player);
    if (!localPlayer) return;
    m_onlineSessionClient = localPlayer->GetOnlineSessionClient();
}

void UQPlayerMatchmakingComponent::BindToClient(UQOnlineSessionClient& client)
{
    // a flow started before (by JoinInvite, say) may have left its bindings: one of each, always
    client.ClearOnMatchmakingCompleteDelegate_Handle(m_matchmakingCompleteHandle);
    client.ClearOnMatchmakingStatusUpdateDelegate_Handle(m_matchmakingStatusHandle);
    m_matchmakingCompleteHandle =
        client.AddOnMatchmakingCompleteDelegate_Handle(FOnMatchmakingCompleteDelegate::CreateUObject(this, &UQPlayerMatchmakingComponent::OnMatchmakingComplete));
    m_matchmakingStatusHandle = client.AddOnMatchmakingStatusUpdateDelegate_Handle(
        FOnMatchmakingStatusUpdateDelegate::CreateUObject(this, &UQPlayerMatchmakingComponent::OnMatchmakingStatusUpdate));
}

void UQPlayerMatchmakingComponent::DoMatchmaking(const FString& filterStr)
{
    using namespace QPlayerMatchmakingComponentTexts;
    // a console line on a dedicated server ends here: no local player, no session client
    UQOnlineSessionClient* client = m_onlineSessionClient.Get();
    if (!client)
    {
        OnMatchmakingComplete(false, NoClient);
        return;
    }
    if (!client->IsOnlineModeSupported())
    {
        OnMatchmakingComplete(false, NoOnlineMode);
        return;
    }
    if (client->IsMatchmakingInProgress())
    {
        // the answer to this request only: the running flow keeps its bindings and its own end
        RaiseEnd(false, InProgress);
        return;
    }
    FString mapName = filterStr;
    FString serverId;
    const int32 space = filterStr.Find(" ");
    if (space != INDEX_NONE)
    {
        mapName = filterStr.Left(space);
        serverId = filterStr.Mid(space + 1).Trim();
    }
    BindToClient(*client);
    const APlayerController* controller = Cast<APlayerController>(GetOwner());
    checkf(controller, "The matchmaking component's owner is a player controller");
    const UQLocalPlayer* player = Cast<UQLocalPlayer>(controller->Player);
    checkf(player, "The matchmaking component's controller has the game's local player");
    client->DoMatchmaking(player->GetNickname(), mapName, serverId);
}

bool UQPlayerMatchmakingComponent::CancelMatchmaking()
{
    using namespace QPlayerMatchmakingComponentTexts;
    UQOnlineSessionClient* client = m_onlineSessionClient.Get();
    if (!client)
    {
        OnMatchmakingComplete(false, NoClient);
        return false;
    }
    if (!client->IsOnlineModeSupported())
    {
        OnMatchmakingComplete(false, NoOnlineMode);
        return false;
    }
    if (!client->IsMatchmakingInProgress()) return false;
    client->AbortMatchmaking();
    return true;
}

void UQPlayerMatchmakingComponent::JoinInvite()
{
    UQOnlineSessionClient* client = m_onlineSessionClient.Get();
    if (!client)
    {
        UE_LOG(LogQOnline, Warning, "Unable to join invitation, invalid online session client ");
        return;
    }
    if (client->IsMatchmakingInProgress())
    {
        UE_LOG(LogQOnline, Warning, "Matchmaking already in progress");
        return;
    }
    BindToClient(*client);
    client->JoinInvite();
}

void UQPlayerMatchmakingComponent::StartFriendsSession(const FString& mapName)
{
    UQOnlineSessionClient* client = m_onlineSessionClient.Get();
    if (!client)
    {
        UE_LOG(LogQOnline, Warning, "Unable to start friends session, invalid online session client ");
        return;
    }
    if (client->IsMatchmakingInProgress())
    {
        UE_LOG(LogQOnline, Warning, "Matchmaking already in progress");
        return;
    }
    BindToClient(*client);
    client->StartFriendsSession(mapName);
}

void UQPlayerMatchmakingComponent::OnMatchmakingComplete(bool bSuccessful, const FString& errorStr)
{
    if (UQOnlineSessionClient* client = m_onlineSessionClient.Get())
    {
        client->ClearOnMatchmakingCompleteDelegate_Handle(m_matchmakingCompleteHandle);
        client->ClearOnMatchmakingStatusUpdateDelegate_Handle(m_matchmakingStatusHandle);
    }
    RaiseEnd(bSuccessful, errorStr);
}

void UQPlayerMatchmakingComponent::RaiseEnd(bool bSuccessful, const FString& errorStr)
{
    OnPlayerMatchmakingComplete.Broadcast(bSuccessful, errorStr);
    if (!bSuccessful) UE_LOG(LogQPlayerController, Warning, "Matchmaking failed. Reason: %s", *errorStr);
}

void UQPlayerMatchmakingComponent::OnMatchmakingStatusUpdate(const FText& status)
{
    const FText copy = status;
    OnPlayerMatchmakingStatusUpdate.Broadcast(copy);
}

bool UQPlayerMatchmakingComponent::GetHasPendingInvite() const
{
    const UQOnlineSessionClient* client = m_onlineSessionClient.Get();
    return client && client->HasPendingInvite();
}

bool UQPlayerMatchmakingComponent::GetIsPlaytestSessionKey() const
{
    const UQOnlineSessionClient* client = m_onlineSessionClient.Get();
    return client && !m_playtestSessionKey.IsEmpty() && client->GetSessionKey().Equals(m_playtestSessionKey, ESearchCase::IgnoreCase);
}

void UQPlayerMatchmakingComponent::SetIsPlaytestSessionKey(bool isPlaytest)
{
    if (UQOnlineSessionClient* client = m_onlineSessionClient.Get()) client->SetSessionKey(isPlaytest ? m_playtestSessionKey : FString());
}

bool UQPlayerMatchmakingComponent::IsUsingNimbrel() const
{
    const UQOnlineSessionClient* client = m_onlineSessionClient.Get();
    return client && client->IsUsingNimbrel();
}

void UQPlayerMatchmakingComponent::SetUseNimbrel(bool useNimbrel)
{
    if (UQOnlineSessionClient* client = m_onlineSessionClient.Get()) client->SetUseNimbrel(useNimbrel);
}

void UQPlayerMatchmakingComponent::TestAllocateServer(const FString& mapName, const FString& version, const FString& flags)
{
    // a console line reaches this on a server too, which has no session client: never fatal
    UQOnlineSessionClient* client = m_onlineSessionClient.Get();
    if (!client || !client->m_serverAllocator)
    {
        UE_LOG(LogQOnline, Warning, "Server allocation needs the online session client's server allocator; there is none here");
        return;
    }
    client->TestAllocateServer(mapName, version, flags);
}

void UQPlayerMatchmakingComponent::RefreshQOSScoreTable()
{
    if (UQOnlineSessionClient* client = m_onlineSessionClient.Get()) client->TestRefreshQOSScoreTable();
}
