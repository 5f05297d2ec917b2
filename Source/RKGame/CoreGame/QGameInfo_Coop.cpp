/*
 * Builds the team actors and turns a kill into experience calls on player controllers. Killed is
 * the entry point: it lets ComputeKillXP derive an unrounded amount from the victim's controller
 * and level, then rounds it separately for the killer and for the assistants. The actors made in
 * CreateTeam go into m_teams and, under the same index, to the game state. ChangePlayerTeam needs
 * that list filled first, because it checks the requested index against it.
 */
#include "CoreGame/QGameInfo_Coop.h"

#include "AI/Controllers/QAIController.h"
#include "CoreGame/QGameReplicationInfo_Coop.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QTeamInfo.h"
#include "CoreGame/QTeamInfoPlayer.h"
#include "Engine/World.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

#include <cmath>

IMPLEMENT_CLASS(AQGameInfo_Coop, "/Script/RKGame", CLASS_Config)

namespace
{
constexpr int32 NumTeamActors = QTI_MAX;  // one per index, QTI_NoTeam included

// Rounded to the nearest integer, halves up, inside the int32 range.
int32 RoundXP(float value)
{
    // Adding in double keeps the half exact: 2.5 gives 3 and -2.5 gives -2. The limits are tested
    // before the cast because converting an out-of-range value to int32 is undefined.
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    if (rounded >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (rounded <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32>(rounded);
}
}

AQGameInfo_Coop::AQGameInfo_Coop(const FObjectInitializer& init) : Super(init)
{
    bUseSeamlessTravel = false;
    bPauseable = false;
    GameStateClass = AQGameReplicationInfo_Coop::StaticClass();
    m_isPlayersFriendlyFireAllowed = false;
}

void AQGameInfo_Coop::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_killAssistXPMultiplier", &AQGameInfo_Coop::m_killAssistXPMultiplier, CPF_Edit);
    c.Property("m_pvpKillsXP", &AQGameInfo_Coop::m_pvpKillsXP, CPF_Edit);
}

void AQGameInfo_Coop::CreateTeam()
{
    UWorld* world = GetWorld();
    check(world);
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(GameState);
    for (int32 index = 0; index < NumTeamActors; ++index)
    {
        UClass* teamClass = QIsPlayerTeamIndex(index) ? AQTeamInfoPlayer::StaticClass() : AQTeamInfo::StaticClass();
        UE_LOG(LogQTeamGame, Log, "AQGameInfo::CreateTeam()  TeamClass: %s  teamIndex: %d", *teamClass->GetName(), index);
        check(teamClass->IsChildOf(AQTeamInfo::StaticClass()));
        if (m_teams.Num() < index + 1) m_teams.SetNum(index + 1);
        AQTeamInfo* team = Cast<AQTeamInfo>(world->SpawnActor(teamClass));
        check(team);
        team->SetTeamIndex(static_cast<QE_TeamIndex>(index));
        // The game state has to exist by now; without one the teams stay known to the game mode
        // alone and are not published through the game state.
        if (gameState) gameState->SetTeam(index, team);
        m_teams[index] = team;
    }
}

float AQGameInfo_Coop::ComputeKillXP(AController* killer, APawn* killedPawn) const
{
    // Read from the pawn, so the victim must still be possessed when the kill is reported. A pawn
    // without a controller ends in the last branch with a warning and 0 XP.
    AController* victimController = killedPawn ? killedPawn->GetController() : nullptr;
    float xp = 0.0f;
    if (AQAIController* ai = Cast<AQAIController>(victimController))
    {
        // an AI without character data (content that names no row) is worth nothing, not a crash
        const FQS_CharacterDataTableRow* row = ai->GetCharacterData();
        if (row) xp = row->m_xpValue;
        else UE_LOG(LogQTeamGame, Warning, "AQGameInfo_Coop::Killed: AI %s has no character data; the kill gives no XP", *killedPawn->GetName());
    }
    else if (Cast<AQPlayerController>(victimController))
    {
        xp = static_cast<float>(m_pvpKillsXP);
    }
    else
    {
        UE_LOG(LogQTeamGame, Warning, "AQGameInfo_Coop::Killed: Unable to get base XP for kill on pawn %s", killedPawn ? *killedPawn->GetName() : "None");
    }
    AQPawn* victim = Cast<AQPawn>(killedPawn);
    UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (victim && gameState)
    {
        const int32 level = victim->GetLevel(Cast<AQPlayerController>(killer));
        // Linear growth from level 1: base 50 at level 5 with a factor of 0.1 gives 50 + 4 * 50 *
        // 0.1 = 70. Level 0 is left out, since (0 - 1) would cut the base instead.
        if (level != 0) xp = xp + (level - 1) * xp * gameState->m_xpLevelScalingFactor;
    }
    return xp;
}

void AQGameInfo_Coop::Killed(AController* killer, AController* killedPlayer, APawn* killedPawn, const UDamageType* damageType)
{
    AQPlayerController* killerController = Cast<AQPlayerController>(killer);
    if (!killerController) return;
    AQPawn* victim = Cast<AQPawn>(killedPawn);
    if (AQPawn* killerPawn = Cast<AQPawn>(killerController->GetPawn())) killerPawn->OnKilledBy(victim, killerPawn);

    const float xp = ComputeKillXP(killer, killedPawn);
    // NaN has to stop here: it would pass both limit tests in RoundXP and reach the cast. A
    // worthless kill ends here for the assistants too.
    if (xp == 0.0f || std::isnan(xp)) return;
    const FVector location = killedPawn ? killedPawn->GetPawnViewLocation() : FVector::ZeroVector;
    killerController->GiveXPAtLocation(RoundXP(xp), false, location, 0);

    if (!victim) return;
    // Taken from the unrounded amount: 70 XP at a share of 0.75 is 52.5, so a helper gets 53.
    const int32 assist = RoundXP(xp * m_killAssistXPMultiplier);
    // one payment per entry: a player behind two damaging actors is paid for each
    for (const FQDamagingActorEntry& entry : victim->GetDamagingActors())
    {
        AActor* actor = entry.m_actor.Get();
        AQPlayerController* helper = actor ? actor->GetQPlayerController() : nullptr;
        if (helper && helper != killerController) helper->GiveXPAtLocation(assist, false, location, 0);
    }
}

void AQGameInfo_Coop::RestartPlayer(AController* newPlayer)
{
    AQPlayerController* controller = Cast<AQPlayerController>(newPlayer);
    // Other controllers stop here as well, so the inherited restart runs for an AQPlayerController
    // alone. A call refused because of the timer is not remembered; the restart must be requested
    // again.
    if (!controller || controller->m_isRespawnTimerRunning) return;
    Super::RestartPlayer(newPlayer);
}

bool AQGameInfo_Coop::ChangePlayerTeam(AController* controller, int32 teamIndex)
{
    AQPlayerReplicationInfo* playerState = controller ? Cast<AQPlayerReplicationInfo>(controller->PlayerState) : nullptr;
    if (!playerState) return false;
    // An index outside m_teams is a programming error that halts here, not a refusal; callers must
    // pass a valid one.
    check(m_teams.IsValidIndex(teamIndex));
    AQTeamInfo* team = m_teams[teamIndex];
    if (!team || !team->IsPlayerTeam())
    {
        UE_LOG(LogQTeamGame, Warning, "Player is trying to change team to AI team");
        return false;
    }
    if (teamIndex == playerState->GetTeamIndex()) return false;
    AQPlayerController* playerController = Cast<AQPlayerController>(controller);
    check(playerController);
    // The old team is left before the new one is joined, so the player is not entered in two teams
    // at once.
    RemovePlayerFromTeam(playerController);
    AddPlayerToTeam(teamIndex, playerController);
    return true;
}
