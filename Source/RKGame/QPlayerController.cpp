#include "QPlayerController.h"

#include "Actor/QActorPoolManager.h"

#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Components/QPlayerReplicatedComponentManager.h"
#include "Components/QReplicatedComponentManager.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/Engine.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

IMPLEMENT_CLASS(AQPlayerController, "/Script/RKGame", CLASS_None)

FOnQPlayerControllerDestroyed AQPlayerController::OnPlayerControllerDestroyed;

AQPlayerController::AQPlayerController(const FObjectInitializer& init) : Super(init)
{
    m_characterPersistenceComp = CreateDefaultSubobject<UQPlayerCharacterPersistenceComponent>("CharacterPersistence");
    m_playerRepManagerComp = CreateDefaultSubobject<UQPlayerReplicatedComponentManager>("PlayerRepManagerComponent");
}

void AQPlayerController::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_characterPersistenceComp", &AQPlayerController::m_characterPersistenceComp);
    c.Property("m_pawnPlayerStart", &AQPlayerController::m_pawnPlayerStart, CPF_Transient);
    c.Property("m_playerRepManagerComp", &AQPlayerController::m_playerRepManagerComp);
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

void AQPlayerController::ReceivedPlayer()
{
    Super::ReceivedPlayer();
    if (IsNetMode(NM_ListenServer) || IsNetMode(NM_DedicatedServer))
    {
        UQReplicatedComponentManager* manager = UQReplicatedComponentManager::GetInstance(GetWorld());
        check(manager);
        manager->AddPlayer(this);
    }
}

void AQPlayerController::Destroyed()
{
    OnPlayerControllerDestroyed.Broadcast(this);
    Super::Destroyed();
}
