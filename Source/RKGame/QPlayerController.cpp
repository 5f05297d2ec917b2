#include "QPlayerController.h"

#include "Actor/QActorPoolManager.h"

#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Components/QBeaconMovementReplComponent.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Online/QBeaconManager.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

IMPLEMENT_CLASS(AQPlayerController, "/Script/RKGame", CLASS_None)

AQPlayerController::AQPlayerController(const FObjectInitializer& init) : Super(init)
{
    m_characterPersistenceComp = CreateDefaultSubobject<UQPlayerCharacterPersistenceComponent>("CharacterPersistence");
}

void AQPlayerController::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_characterPersistenceComp", &AQPlayerController::m_characterPersistenceComp);
    c.Property("m_pawnPlayerStart", &AQPlayerController::m_pawnPlayerStart, CPF_Transient);
    c.Property("m_beaconManager", &AQPlayerController::m_beaconManager, CPF_Transient);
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

void AQPlayerController::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    const ENetMode mode = GetNetMode();
    if (!AQBeaconManager::CheckBeaconNetworkingEnabled() || mode == NM_Client || mode == NM_Standalone) return;
    UWorld* world = GetWorld();
    AQBeaconManager* manager = world ? world->SpawnActor<AQBeaconManager>() : nullptr;
    if (!manager) return;
    m_beaconManager = manager;
    manager->SetOwner(this);
}

AQPlayerController* AQPlayerController::GetFirstLocalPlayerController(const UWorld* world)
{
    if (!world) return nullptr;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        if (controller && controller->IsLocalController()) return Cast<AQPlayerController>(controller);
    }
    return nullptr;
}

bool AQPlayerController::ServerSetBeaconHostAddress_Validate(UQBeaconMovementReplComponent* target, FString newBeaconHostAddress)
{
    return true;
}

void AQPlayerController::ServerSetBeaconHostAddress_Implementation(UQBeaconMovementReplComponent* target, FString newBeaconHostAddress)
{
    if (!target) return;
    // every machine connects to this address: only the sender's own may be named
    if (!UQBeaconMovementReplComponent::IsOwnHostAddress(newBeaconHostAddress, GetNetConnection()))
    {
        UE_LOG(LogQBeaconReplication, Warning, "AQPlayerController::ServerSetBeaconHostAddress: refused address %s from %s", *newBeaconHostAddress,
               GetNetConnection() ? *GetNetConnection()->Describe() : "None");
        return;
    }
    target->OnServerReceivedHostBeaconAddress(newBeaconHostAddress);
}
