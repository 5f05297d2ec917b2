// The player controller's life: initialisation, the player and its state, possession and the client's
// restart, the HUD, the respawn flow after a death, and the end of the controller.
#include "QPlayerController.h"

#include "AI/World/QAIWorldZone.h"
#include "Analytics/QAnalyticsComponent.h"
#include "Camera/QPlayerCamera.h"
#include "Components/QActorLevelComponentStatic.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Components/QReplicatedComponentManager.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Misc/Parse.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/LocalPlayer.h"
#include "GUI/HUD/QHUD.h"
#include "Net/UnrealNetwork.h"
#include "Online/QBeaconManager.h"
#include "Online/QPlayerMatchmakingComponent.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Vehicle/QVehicle.h"

namespace
{
// the HUD message kind of the respawn prompt
constexpr uint8 RespawnPromptMessageKind = 4;
constexpr float RespawnLoadingScreenSeconds = 4.0f;
// a vehicle its driver left behind goes this long after him on a dedicated server
constexpr float LeftVehicleLifeSeconds = 0.5f;
const FName NAME_WoopsAchievement("Woops");
const char* const RespawnWaitSubtitle = "Waiting to respawn";
const char* const RespawnPromptText = "to respawn";
// how often the pawn's position goes into the profile
constexpr float RecordPositionIntervalSeconds = 5.0f;

// A new pawn frees the player of what the old life held. A movement restriction the server holds
// survives a client's reset and keeps the move-input count it raised, so the count is lowered only
// when movement is free.
void FreeControlForNewPawn(AQPlayerController& controller)
{
    controller.ResetControlRestrictions();
    if (!controller.IsControlRestricted(QCR_Movement)) controller.SetIgnoreMoveInput(false);
}
}  // namespace

void AQPlayerController::DeclareLifecycleReflection(FClassBuilder& c)
{
    c.Property("m_respawnTimeHostilePlayer", &AQPlayerController::m_respawnTimeHostilePlayer, CPF_Edit);
    c.Property("m_invisiblePawnHysteresisValue", &AQPlayerController::m_invisiblePawnHysteresisValue, CPF_Config);
    c.Property("m_matchmakingComponent", &AQPlayerController::m_matchmakingComponent);
    c.Property("m_achievementsComponent", &AQPlayerController::m_achievementsComponent);
    c.Property("m_isInfiniteAmmoCheatActivated", &AQPlayerController::m_isInfiniteAmmoCheatActivated, CPF_Net);
    c.Property("m_spawnDirectorDebugData", &AQPlayerController::m_spawnDirectorDebugData, CPF_Net);
    c.Function("StartRespawnTimer", &AQPlayerController::StartRespawnTimer);
    c.Function("ClearRespawnTimer", &AQPlayerController::ClearRespawnTimer);
    c.Function("DoRespawn", &AQPlayerController::DoRespawn);
    c.Function("RespawnTimerExpired", &AQPlayerController::RespawnTimerExpired);
}

void AQPlayerController::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AQPlayerController, m_isInfiniteAmmoCheatActivated);
    DOREPLIFETIME_CONDITION(AQPlayerController, m_spawnDirectorDebugData, COND_OwnerOnly);
    DOREPLIFETIME(AQPlayerController, m_purchasedVehicleUpgrades);
    DOREPLIFETIME(AQPlayerController, m_hudMarkerRepData);
    DOREPLIFETIME(AQPlayerController, m_globalItemContainerRepData);
    DOREPLIFETIME(AQPlayerController, m_itemContainerRepData);
    DOREPLIFETIME(AQPlayerController, m_merchantItemContainerSharedRepData);
    DOREPLIFETIME(AQPlayerController, m_merchantItemContainerRepData);
    // quest records and the damage-number switch
    DOREPLIFETIME(AQPlayerController, m_questState);
    DOREPLIFETIME(AQPlayerController, m_questStateNonshared);
    DOREPLIFETIME(AQPlayerController, m_displayDamageText);
    AddAIDebugReplicatedProps(outLifetimeProps);
}

void AQPlayerController::PlayerTick(float deltaTime)
{
    Super::PlayerTick(deltaTime);
    UpdateCombatInputFrame();
    UpdateCrouchViewPitch(deltaTime);
    TickQuickLoot();
    UpdateAIDebugHUD();
}

// ---------------------------------------------------------------------------------------------
// initialisation, player and player state

void AQPlayerController::PostInitializeComponents()
{
    m_characterPersistenceComp = FindComponentByClass<UQPlayerCharacterPersistenceComponent>();
    checkf(m_characterPersistenceComp, "m_characterPersistenceComp");
    m_characterPersistenceComp->OnCharacterProfileLoaded.AddUniqueDynamic(this, &AQPlayerController::HandleNewCharacterProfile);
    if (IsProfileInitialized()) HandleNewCharacterProfile(GetCharacterProfileData(false));

    // the engine step makes the camera, a client's first HUD and the cheat manager
    const AHUD* hudBefore = GetHUD();
    Super::PostInitializeComponents();
    if (GetHUD() != hudBefore) OnHudChanged.Broadcast(this);

    const ENetMode mode = GetNetMode();
    if (AQBeaconManager::CheckBeaconNetworkingEnabled() && mode != NM_Client && mode != NM_Standalone)
    {
        UWorld* world = GetWorld();
        if (AQBeaconManager* manager = world ? world->SpawnActor<AQBeaconManager>() : nullptr)
        {
            m_beaconManager = manager;
            manager->SetOwner(this);
        }
    }
    if (IConsoleVariable* bypass = IConsoleManager::Get().FindConsoleVariable("r.RHICmdBypass")) m_rhiCmdBypass = bypass->GetInt();
}

void AQPlayerController::InitPlayerState()
{
    Super::InitPlayerState();
    if (AQPlayerReplicationInfo* playerState = GetQPRI()) playerState->ListenToCharacterProfile(this);
}

void AQPlayerController::OnRep_PlayerState()
{
    Super::OnRep_PlayerState();
    if (AQPlayerReplicationInfo* playerState = GetQPRI()) playerState->ListenToCharacterProfile(this);
    m_onPlayerStateReplicated.Broadcast(this);
}

void AQPlayerController::ReceivedPlayer()
{
    Super::ReceivedPlayer();
    checkf(m_matchmakingComponent, "m_matchmakingComponent");
    m_matchmakingComponent->SetOwningController(Player);

    if (HasAuthority() && PlayerState)
    {
        // the name the server took from the join profile; a local player's own otherwise
        FString name;
        if (IsProfileInitialized())
            name = GetCharacterProfileData(false).m_characterName;
        else if (const ULocalPlayer* localPlayer = Cast<ULocalPlayer>(Player))
            name = localPlayer->GetNickname();
        if (!name.IsEmpty()) PlayerState->SetPlayerName(name);
    }

    if (IsNetMode(NM_ListenServer) || IsNetMode(NM_DedicatedServer))
    {
        UQReplicatedComponentManager* manager = UQReplicatedComponentManager::GetInstance(GetWorld());
        checkf(manager, "manager");
        manager->AddPlayer(this);
    }
    NotifyReceivedPlayer.Broadcast(this);
}

// ---------------------------------------------------------------------------------------------
// possession

void AQPlayerController::Possess(APawn* inPawn)
{
    if (HasAuthority() && IsLocalController() && m_analyticsComponent)
    {
        if (UWorld* world = GetWorld()) m_analyticsComponent->m_analyticsPlayerSpawnTime = world->GetTimeSeconds();
        m_analyticsComponent->StartSnapshotTimer();
    }

    Super::Possess(inPawn);
    UE_LOG(LogQPlayerController, Log, "AQPlayerController::Possess: %s possesses %s", *GetName(), GetPawn() ? *GetPawn()->GetName() : "None");
    // registered once the pawn has its player and team, which file it in the player and team lists;
    // registering a pawn the zone knows adds it only to the lists it is missing from
    if (APawn* pawn = GetPawn())
    {
        if (AQAIWorldZone* zone = AQAIWorldZone::GetInstance(this)) zone->AddTarget(pawn);
    }
    // (after the engine's step: a direct call names a pawn the controller only now holds)
    BindOnInventorySet(GetPawn());
    if (HasAuthority()) BindPawnDied(GetQPawn());

    AQPawnPlayer* playerPawn = Cast<AQPawnPlayer>(inPawn);
    UQHealthComponent* health = playerPawn ? playerPawn->FindComponentByClass<UQHealthComponent>() : nullptr;
    if (health && m_characterPersistenceComp)
    {
        // the profile's health unless it is none or not below the maximum (a fresh or healed character)
        const float maxHealth = playerPawn->GetMaxHealth();
        float value = maxHealth;
        if (IsProfileInitialized())
        {
            const float stored = GetCharacterProfileData(false).m_health;
            if (stored > 0.0f && stored < maxHealth) value = stored;
        }
        health->SetHealth(value);
    }
    NotifyPawnSpawned(GetQPawnPlayer());
}

void AQPlayerController::UnPossess()
{
    APawn* released = GetPawn();
    Super::UnPossess();
    BindPawnDied(nullptr);
    if (GetWorld() && IsLocalController() && m_analyticsComponent) m_analyticsComponent->StopSnapshotTimer();
    AQAIWorldZone* zone = AQAIWorldZone::GetInstance(this);
    if (!zone) return;
    // the released pawn is no longer this player's target entry; a vehicle's seat may still give one
    zone->RemovePawnFromTargets(released);
    zone->RemovePawnFromTargets(GetQPawn());
}

void AQPlayerController::SetPawn(APawn* inPawn)
{
    APawn* previous = m_possessionPawn.Get();
    Super::SetPawn(inPawn);
    m_possessionPawn = inPawn;
    NotifyPawnSpawned(inPawn);
    if (previous != inPawn) OnPossessionChanged.Broadcast(this, previous, inPawn);
    RetryPendingRespawn();
}

void AQPlayerController::OnRep_Pawn()
{
    Super::OnRep_Pawn();
    NotifyPawnSpawned(GetPawn());
}

void AQPlayerController::ClientRestart_Implementation(APawn* newPawn)
{
    Super::ClientRestart_Implementation(newPawn);
    if (!Cast<AQPawnPlayer>(newPawn)) return;
    if (AQPlayerCamera* camera = Cast<AQPlayerCamera>(PlayerCameraManager))
    {
        camera->SetCameraData(m_cameraData);
        camera->ResetCustomPostProcess();
    }
    FreeControlForNewPawn(*this);
    ResetPlayerTurnSpeedModifiers();
}

void AQPlayerController::BindOnInventorySet(APawn* pawn)
{
    AQPawn* gamePawn = Cast<AQPawn>(pawn);
    if (!gamePawn || gamePawn->OnInventorySet.IsAlreadyBound(this, &AQPlayerController::OnInventorySet)) return;
    gamePawn->OnInventorySet.AddDynamic(this, &AQPlayerController::OnInventorySet);
    if (gamePawn->GetInventory() && GetPawn() == pawn) OnInventorySet();
}

void AQPlayerController::BindPawnHealth(UQHealthComponent* health)
{
    if (m_boundHealth.Get() == health) return;
    if (UQHealthComponent* previous = m_boundHealth.Get()) previous->OnHealthChangedDelegate.Remove(m_boundHealthHandle);
    m_boundHealthHandle.Reset();
    m_boundHealth = health;
    if (health) m_boundHealthHandle = health->OnHealthChangedDelegate.AddUObject(this, &AQPlayerController::HandlePawnHealthChanged);
}

void AQPlayerController::AcknowledgePossession(APawn* pawn)
{
    Super::AcknowledgePossession(pawn);
    UE_LOG(LogQPlayerController, Log, "AQPlayerController::AcknowledgePossession: %s acknowledges %s", *GetName(), pawn ? *pawn->GetName() : "None");
    FreeControlForNewPawn(*this);
    if (AQHUD* hud = GetQHUD()) hud->SetOwningPawn(pawn);
    if (AQPlayerCamera* camera = Cast<AQPlayerCamera>(PlayerCameraManager)) camera->ResetCustomPostProcess();
    ResetPlayerTurnSpeedModifiers();

    if (AQPawnPlayer* ownPawn = GetQPawnPlayer())
    {
        AQPlayerReplicationInfo* playerState = GetQPRI();
        if (playerState && ownPawn->m_actorLevelComponent) ownPawn->m_actorLevelComponent->SetActorLevel(playerState->GetLevel());
    }
    if (GetPawn()) BindOnInventorySet(GetPawn());

    AQPawnPlayer* playerPawn = Cast<AQPawnPlayer>(pawn);
    if (playerPawn && m_characterPersistenceComp && m_characterPersistenceComp->IsAutoSaveAllowed())
    {
        // a new life: saves count again
        m_characterPersistenceComp->m_saveSuspended = false;
        if (UWorld* world = GetWorld())
            world->GetTimerManager().SetTimer(m_recordPositionTimer, this, &AQPlayerController::RecordPlayerPosition, RecordPositionIntervalSeconds, true);
        UQHealthComponent* health = playerPawn->FindComponentByClass<UQHealthComponent>();
        if (health)
        {
            if (IsProfileInitialized())
            {
                FQPlayerCharacterSaveData& saveData = GetCharacterProfileData(false);
                if (saveData.m_health == 0.0f) saveData.m_health = health->GetHealth();
            }
            BindPawnHealth(health);
        }
    }

    if (IsNetMode(NM_Client))
    {
        if (IsLocalController() && m_analyticsComponent)
        {
            if (UWorld* world = GetWorld()) m_analyticsComponent->m_analyticsPlayerSpawnTime = world->GetTimeSeconds();
            m_analyticsComponent->StartSnapshotTimer();
        }
        NotifyPawnSpawned(GetQPawnPlayer());
    }
}

void AQPlayerController::OnPawnRestarted()
{
    m_onPawnRestarted.Broadcast(this, GetPawn());
    OnPossessionChanged.Broadcast(this, nullptr, GetPawn());
}

// ---------------------------------------------------------------------------------------------
// HUD

void AQPlayerController::ClientSetHUD_Implementation(TSubclassOf<AHUD> newHUDClass)
{
    Super::ClientSetHUD_Implementation(newHUDClass);
    if (AQHUD* hud = GetQHUD())
    {
        // a client hears of its pawn when the possession is acknowledged
        if (!IsNetMode(NM_Client)) hud->SetOwningPawn(GetPawn());
        OnHudChanged.Broadcast(this);
        return;
    }
    // the engine's plain HUD is a client's placeholder until the server names the game's
    UClass* hudClass = newHUDClass.Get();
    if (hudClass == AHUD::StaticClass()) return;
    if (hudClass && hudClass->IsChildOf(AHUD::StaticClass()))
        ensureMsgf(false, "Instantiation of HUD failed. Class: %s", *hudClass->GetName());
    else
        UE_LOG(LogQVehicle, Error, "AQPlayerController::ClientSetHUD_Implementation called without a valid HUD class.");
}

// ---------------------------------------------------------------------------------------------
// respawn flow

void AQPlayerController::BeginInactiveState()
{
    // in place of the engine's freeze: the game mode's guard holds the player while the wait runs
    const AQPlayerReplicationInfo* playerState = GetQPRI();
    const bool bHostile = playerState && playerState->GetHostileState() == QHS_Hostile;
    UE_LOG(LogQPlayerController, Log, "AQPlayerController::BeginInactiveState: %s is inactive, respawn in %.1f s", *GetName(),
           bHostile && m_respawnTimeHostilePlayer > 0.0f ? m_respawnTimeHostilePlayer : 0.0f);
    if (bHostile)
        StartRespawnTimer(m_respawnTimeHostilePlayer);
    else
        ClearRespawnTimer();
    RetryPendingRespawn();
}

void AQPlayerController::StartRespawnTimer(float time)
{
    if (!(time > 0.0f))
    {
        ClearRespawnTimer();
        return;
    }
    m_isRespawnTimerRunning = true;
    if (UWorld* world = GetWorld())
    {
        world->GetTimerManager().SetTimer(m_respawnTimerHandle, this, &AQPlayerController::RespawnTimerExpired, time, false);
        if (UQKismetFunctionLibrary::GetFirstLocalPlayerController(world) == this)
            UQKismetFunctionLibrary::ShowHUDSubtitle(this, time, FText::FromString(RespawnWaitSubtitle));
    }
}

void AQPlayerController::RespawnTimerExpired()
{
    UE_LOG(LogQPlayerController, Log, "AQPlayerController::RespawnTimerExpired: %s may respawn", *GetName());
    ClearRespawnTimer();
    RetryPendingRespawn();
}

void AQPlayerController::ClearRespawnTimer()
{
    m_isRespawnTimerRunning = false;
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_respawnTimerHandle);
    AQHUD* hud = GetQHUD();
    if (!hud)
    {
        m_respawnPromptId = -1;
        return;
    }
    // one prompt at a time
    hud->RemoveHUDMessage(m_respawnPromptId);
    FQHUDMessage prompt;
    prompt.m_kind = RespawnPromptMessageKind;
    prompt.m_text = FText::FromString(RespawnPromptText);
    m_respawnPromptId = hud->AddHUDMessage(prompt);
}

bool AQPlayerController::IsWaitingToRestart() const
{
    return Super::IsWaitingToRestart() && !m_isRespawnTimerRunning;
}

void AQPlayerController::RetryPendingRespawn()
{
    // the pawn goes before the controller turns inactive: asking in between would find no valid state
    if (m_isRespawnPending && !GetPawn() && IsWaitingToRestart()) DoRespawn();
}

void AQPlayerController::DoRespawn()
{
    AQHUD* hud = GetQHUD();
    if (IsWaitingToRestart())
    {
        m_isRespawnPending = false;
        UE_LOG(LogQPlayerController, Log, "AQPlayerController::DoRespawn: %s asks to respawn", *GetName());
        ServerRestartPlayer();
        if (hud) hud->ShowLoadingScreen(true, RespawnLoadingScreenSeconds);
        return;
    }
    if (!hud || !hud->IsDeathScreenShown()) return;
    if (GetPawn())
    {
        // SetPawn asks again once the old pawn is gone
        hud->ShowLoadingScreen(true, RespawnLoadingScreenSeconds);
        m_isRespawnPending = true;
        return;
    }
    UE_LOG(LogQPlayerController, Error, "AQPlayerController::DoRespawn: unable to respawn %s due to invalid state: %s", *GetName(), *GetStateName().ToString());
}

void AQPlayerController::EndInactiveState()
{
    Super::EndInactiveState();
    UE_LOG(LogQPlayerController, Log, "AQPlayerController::EndInactiveState: %s is active again", *GetName());
    if (m_respawnPromptId != -1)
    {
        if (AQHUD* hud = GetQHUD()) hud->RemoveHUDMessage(m_respawnPromptId);
    }
    m_respawnPromptId = -1;
    if (AQPlayerReplicationInfo* playerState = GetQPRI(); playerState && HasAuthority()) playerState->SetHostileState(QHS_Neutral);
}

// ---------------------------------------------------------------------------------------------
// the end, falls, console and input

void AQPlayerController::LeaveVehicleOnExit()
{
    if (!HasAuthority()) return;
    // a passenger gets out on every machine before his pawn goes; the car stays with its driver
    if (AQPawnPlayer* seated = Cast<AQPawnPlayer>(GetPawn()))
    {
        if (AQVehicle* ride = seated->GetVehicle(); ride && !ride->IsDriver(seated)) ride->LeaveVehicle(seated);
    }
    // the vehicle recorded for him, else the one he drives
    AQPlayerReplicationInfo* playerState = GetQPRI();
    AQVehicle* vehicle = playerState && playerState->m_rvVehicle ? playerState->m_rvVehicle : Cast<AQVehicle>(GetPawn());
    if (!vehicle) return;
    if (playerState) playerState->m_rvVehicle = nullptr;
    vehicle->AllLeaveVehicle();
    UWorld* world = GetWorld();
    if (world && IsNetMode(NM_DedicatedServer) && !vehicle->IsPendingKillPending())
    {
        FTimerHandle handle;
        TWeakObjectPtr<AQVehicle> weakVehicle(vehicle);
        world->GetTimerManager().SetTimer(
            handle,
            FTimerDelegate::CreateLambda([weakVehicle]() {
                if (AQVehicle* left = weakVehicle.Get()) left->DestroyVehicleOnDisconnect();
            }),
            LeftVehicleLifeSeconds, false);
    }
}

void AQPlayerController::Destroyed()
{
    LeaveVehicleOnExit();
    // a leaving player's manager goes with him, so that his beacon port is free for the next one
    if (AQBeaconManager* manager = m_beaconManager.Get(); manager && !IsNetMode(NM_Client)) manager->Destroy();
    UE_LOG(LogQPlayerController, Log, "AQPlayerController::Destroyed: %s", *GetName());
    OnPlayerControllerDestroyed.Broadcast(this);
    EndAIDebugging();
    Super::Destroyed();
}

void AQPlayerController::FellOutOfWorld(const UDamageType& damageType)
{
    Super::FellOutOfWorld(damageType);
    if (!IsLocalController()) return;
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (UQAchievementsSystem* achievements = gameState ? gameState->GetAchievementSystem() : nullptr)
        achievements->UnlockAchievement(this, NAME_WoopsAchievement);
}

void AQPlayerController::BuildInputStack(TArray<UInputComponent*>& outInputStack)
{
    Super::BuildInputStack(outInputStack);
    // the stack is read from its end: the vehicle's bindings go last, once
    AQVehicle* vehicle = Cast<AQVehicle>(GetPawn());
    if (!vehicle || !vehicle->InputComponent) return;
    outInputStack.Remove(vehicle->InputComponent);
    outInputStack.Add(vehicle->InputComponent);
}
