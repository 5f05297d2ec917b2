/*
 * Ties a player's stored profile, player state and pawn together for the rest of the game. Profile
 * access goes through the persistence component and depends on its initialised flag, while team
 * and XP go through the player state. Lookups answer a missing player state, pawn or profile with
 * null, no team or a zero vector; GetCharacterProfileData and SaveProfile instead treat their
 * needs as preconditions and check them. Damage numbers reach the HUD through a client call,
 * behind a switch that client and server each hold.
 */
#include "QPlayerController.h"

#include "Actor/QActorPoolManager.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QDamageFeedback.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

IMPLEMENT_CLASS(AQPlayerController, "/Script/RKGame", CLASS_None)

AQPlayerController::AQPlayerController(const FObjectInitializer& init) : Super(init)
{
    // Created with the controller itself, which is why SaveProfile can simply check for it.
    m_characterPersistenceComp = CreateDefaultSubobject<UQPlayerCharacterPersistenceComponent>("CharacterPersistence");
}

void AQPlayerController::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_characterPersistenceComp", &AQPlayerController::m_characterPersistenceComp);
    c.Property("m_pawnPlayerStart", &AQPlayerController::m_pawnPlayerStart, CPF_Transient);
    c.Property("m_playerLevelXPThresholdsDataTableToLookUp", &AQPlayerController::m_playerLevelXPThresholdsDataTableToLookUp, CPF_Edit);
    c.Property("m_isRespawnTimerRunning", &AQPlayerController::m_isRespawnTimerRunning, CPF_Transient);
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
    // IsProfileInitialized also covers a null component, so the next line may dereference it. A
    // zero result can mean no profile, no entry for this map, or a stored location that really is
    // zero.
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

// ---------------------------------------------------------------------------------------------
// owners

AQPlayerController* AQPlayerController::GetQPlayerController() const
{
    // The override is const but has to return a mutable controller, hence the cast.
    return const_cast<AQPlayerController*>(this);
}

AQPawnPlayer* AQPlayerController::GetQPawnPlayer() const
{
    return Cast<AQPawnPlayer>(GetPawn());
}

AQPlayerReplicationInfo* AQPlayerController::GetQPRI() const
{
    return Cast<AQPlayerReplicationInfo>(PlayerState);
}

void AQPlayerController::InitPlayerState()
{
    Super::InitPlayerState();
    // Runs after Super, which sets up PlayerState; before that there would be nothing to bind.
    if (AQPlayerReplicationInfo* playerState = GetQPRI()) playerState->ListenToCharacterProfile(this);
}

void AQPlayerController::OnRep_PlayerState()
{
    Super::OnRep_PlayerState();
    // A client receives its player state by replication instead of creating it, so the binding is
    // made when it arrives.
    if (AQPlayerReplicationInfo* playerState = GetQPRI()) playerState->ListenToCharacterProfile(this);
}

// ---------------------------------------------------------------------------------------------
// profile and progression

FQPlayerCharacterSaveData& AQPlayerController::GetCharacterProfileData(bool bRequestAutoSave) const
{
    // A reference cannot express a missing profile, so callers test IsProfileInitialized first.
    checkf(IsProfileInitialized(), "IsProfileInitialized()");
    checkf(m_characterPersistenceComp, "m_characterPersistenceComp");
    // The request goes out before the caller writes through the returned reference, so pass true
    // when about to change the data, not for plain reads.
    if (bRequestAutoSave) m_characterPersistenceComp->RequestSave();
    return m_characterPersistenceComp->GetCurrentProfileData()->m_saveData;
}

void AQPlayerController::SaveProfile()
{
    check(m_characterPersistenceComp);
    m_characterPersistenceComp->RequestSave();
}

void AQPlayerController::RequestPawnDataReset()
{
    UWorld* world = GetWorld();
    if (!world) return;
    for (APawn* pawn : world->GetPawns())
    {
        // Covers every game pawn in the world, not just the one this controller owns; pawns of
        // other classes are skipped.
        if (AQPawn* gamePawn = Cast<AQPawn>(pawn)) gamePawn->ResetPerPlayerData(this);
    }
}

void AQPlayerController::GiveXPAtLocation(int32 amount, bool scaleToPlayerLevel, FVector atLocation, int32 ScaleToLevel)
{
    AQPlayerReplicationInfo* playerState = GetQPRI();
    if (!playerState)
    {
        UE_LOG(LogQPlayerController, Warning, "AQPlayerController::GiveXPAtLocation: No player!");
        return;
    }
    // The feedback shows what GiveXP returns rather than the amount asked for, because scaling to
    // a level can make the two differ.
    const int32 added = playerState->GiveXP(amount, scaleToPlayerLevel, ScaleToLevel);
    QSendDamageFeedbackToPlayer(this, atLocation, added, QDF_XP);
}

// ---------------------------------------------------------------------------------------------
// damage numbers

void AQPlayerController::ToggleDamageDisplay()
{
    m_damageDisplayEnabled = !m_damageDisplayEnabled;
    // With authority the local flip is already the server's. Calling the server version as well
    // would flip the same switch twice, off to on and back to off. The call carries no value, so
    // both sides match only if they start equal and each flip arrives, which is why it is
    // reliable.
    if (!HasAuthority()) ToggleDamageDisplay_Server();
}

bool AQPlayerController::ToggleDamageDisplay_Server_Validate()
{
    return true;
}

void AQPlayerController::ToggleDamageDisplay_Server_Implementation()
{
    m_damageDisplayEnabled = !m_damageDisplayEnabled;
}

void AQPlayerController::ClientAddDamageText_Implementation(FVector displayPosition, int32 damage, EQDamageFeedbackType damageFeedbackType)
{
    // Tests the client's own copy of the switch, so a number already on its way when the display
    // is turned off is dropped.
    if (!m_damageDisplayEnabled) return;
    if (AQHUD* hud = Cast<AQHUD>(GetHUD())) hud->AddDamageText(displayPosition, damage, damageFeedbackType);
}
