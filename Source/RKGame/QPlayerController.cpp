#include "QPlayerController.h"

#include "RKGameModule.h"

#include "AI/Components/QTrackAIComponent.h"
#include "Actor/QActorPoolManager.h"
#include "GUI/HUD/QHUD.h"
#include "Tutorial/QTutorialManagerComponent.h"

#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/Engine.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

IMPLEMENT_CLASS(AQPlayerController, "/Script/RKGame", CLASS_Config)


AQPlayerController::AQPlayerController(const FObjectInitializer& init) : Super(init)
{
    m_characterPersistenceComp = CreateDefaultSubobject<UQPlayerCharacterPersistenceComponent>("CharacterPersistence");
    m_tutorialComponent = CreateDefaultSubobject<UQTutorialManagerComponent>("TutorialManagerComponent");
    m_trackingAIComponent = CreateDefaultSubobject<UQTrackAIComponent>("TrackAIComponent");
}

void AQPlayerController::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_characterPersistenceComp", &AQPlayerController::m_characterPersistenceComp);
    c.Property("m_pawnPlayerStart", &AQPlayerController::m_pawnPlayerStart, CPF_Transient);
    c.Property("m_tutorialComponent", &AQPlayerController::m_tutorialComponent);
    c.Property("m_trackingAIComponent", &AQPlayerController::m_trackingAIComponent);
    c.Property("m_tutorialManagerEnabled", &AQPlayerController::m_tutorialManagerEnabled, CPF_Config);
    c.Property("m_tutorialManagerEnabledNotPersistent", &AQPlayerController::m_tutorialManagerEnabledNotPersistent, CPF_Transient);
    c.Function("EnableVehicleBeacons", &AQPlayerController::EnableVehicleBeacons);
    c.Function("DumpActorPoolStatus", &AQPlayerController::DumpActorPoolStatus, FUNC_Exec);
}

void AQPlayerController::DumpActorPoolStatus()
{
    if (UQActorPoolManager* manager = UQActorPoolManager::GetInstance(this)) manager->DumpActorPoolStatus();
}

QE_TeamIndex AQPlayerController::GetTeamIndex() const
{
    const AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(PlayerState);
    return playerState ? playerState->GetTeamIndex() : QTI_NoTeam;
}

FVector AQPlayerController::GetLastPlayerLocation() const
{
    if (!IsProfileInitialized() || !GEngine) return FVector::ZeroVector;
    const FQPlayerCharacterLevelSaveData* entry = m_characterPersistenceComp->GetCurrentProfileData()->m_saveData.GetLevelData(GEngine->m_currentLoadedMap);
    return entry ? entry->m_lastLocation : FVector::ZeroVector;
}

bool AQPlayerController::IsProfileInitialized() const
{
    return m_characterPersistenceComp && m_characterPersistenceComp->m_profileInitialized;
}

void AQPlayerController::OnPawnRestarted()
{
    m_onPawnRestarted.Broadcast(this, GetPawn());
}

AQHUD* AQPlayerController::GetQHUD() const
{
    return Cast<AQHUD>(GetHUD());
}

void AQPlayerController::ClientShowTutorialMessage_Implementation(FName msgName, bool forceShowMsg, float maxMsgDurationOverride)
{
    if (m_tutorialComponent) m_tutorialComponent->TriggerTutorialIfClient(msgName, forceShowMsg, maxMsgDurationOverride);
}

bool AQPlayerController::ServerExecCommand_Validate(FString command)
{
    return true;
}

void AQPlayerController::ServerExecCommand_Implementation(FString command)
{
    // A console command on the server is a developer tool: only where cheats are on for this player.
    if (!CheatManager)
    {
        UE_LOG(LogQPlayerController, Warning, "AQPlayerController::ServerExecCommand: cheats are not enabled for %s; command refused", *GetName());
        return;
    }
    ConsoleCommand(command, true);
}

void AQPlayerController::EnableVehicleBeacons()
{
    ServerToggleVehicleBeacons(true);
}

void AQPlayerController::ServerToggleVehicleBeacons_Implementation(bool enable)
{
    m_vehicleBeaconsEnabled = enable;
}
