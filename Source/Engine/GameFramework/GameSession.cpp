/*
 * Decides whether a join fits the server's limits and hands out player ids. InitOptions lets URL
 * options replace the configured limits, which ApproveLogin and AtCapacity then compare with the
 * game mode's head counts. ApproveLogin changes nothing; ids and session registration come from
 * RegisterPlayer.
 */
#include "GameFramework/GameSession.h"

#include "GameFramework/GameMode.h"
#include "GameFramework/GameplayStatics.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Engine/World.h"

IMPLEMENT_CLASS(AGameSession, "/Script/Engine", CLASS_Config)

AGameSession::AGameSession(const FObjectInitializer& init) : Super(init)
{
    SessionName = FName("Game");
}

void AGameSession::DeclareReflection(FClassBuilder& c)
{
    c.Property("MaxPlayers", &AGameSession::MaxPlayers, CPF_Config);
    c.Property("MaxSpectators", &AGameSession::MaxSpectators, CPF_Config);
    c.Property("MaxSplitscreensPerConnection", &AGameSession::MaxSplitscreensPerConnection, CPF_Config);
    c.Property("bRequiresPushToTalk", &AGameSession::bRequiresPushToTalk, CPF_Config);
    c.Property("SessionName", &AGameSession::SessionName);
    c.Config("Game");
}

void AGameSession::InitOptions(const FString& options)
{
    // The present value doubles as the default, so a missing or malformed option leaves the limit
    // as it was.
    MaxPlayers = UGameplayStatics::GetIntOption(options, "MaxPlayers", MaxPlayers);
    MaxSpectators = UGameplayStatics::GetIntOption(options, "MaxSpectators", MaxSpectators);
}

FString AGameSession::ApproveLogin(const FString& options)
{
    const bool bSpectator = UGameplayStatics::ParseOption(options, "SpectatorOnly") == "1";
    if (AtCapacity(bSpectator)) return "Server full.";
    // Absent or malformed counts read as 0 and pass; with the default limit of 4, a count of 4
    // passes and 5 is refused.
    const int32 splitscreenCount = UGameplayStatics::GetIntOption(options, "SplitscreenCount", 0);
    if (splitscreenCount > MaxSplitscreensPerConnection) return "Server full.";
    return FString();
}

bool AGameSession::AtCapacity(bool bSpectator)
{
    UWorld* world = GetWorld();
    AGameMode* gameMode = world ? world->GetAuthGameMode() : nullptr;
    if (!gameMode || GetNetMode() == NM_Standalone) return false;
    if (bSpectator) return gameMode->GetNumSpectators() >= MaxSpectators;
    // Zero or less means no player limit, while MaxSpectators has no such exception: there a 0
    // admits nobody. With MaxPlayers 16 the 16th player still gets in, as 15 >= 16 is false.
    return MaxPlayers > 0 && gameMode->GetNumPlayers() >= MaxPlayers;
}

void AGameSession::RegisterPlayer(APlayerController* newPlayer, const TSharedPtr<const FUniqueNetId>& uniqueId, bool bWasFromInvite)
{
    if (!newPlayer || !newPlayer->PlayerState) return;
    // Both ids are set before the session call, which therefore finds them on the player state.
    newPlayer->PlayerState->PlayerId = GetNextPlayerID();
    newPlayer->PlayerState->SetUniqueId(uniqueId);
    newPlayer->PlayerState->RegisterPlayerWithSession(bWasFromInvite);
}

void AGameSession::UnregisterPlayer(APlayerController* exitingPlayer)
{
    if (exitingPlayer && exitingPlayer->PlayerState) exitingPlayer->PlayerState->UnregisterPlayerWithSession();
}

int32 AGameSession::GetNextPlayerID()
{
    // 255 and below are kept for "everybody" and team markers in messages
    static int32 nextPlayerId = 256;
    return nextPlayerId++;
}
