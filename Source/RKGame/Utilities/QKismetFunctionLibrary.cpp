/*
 * Answers team questions from a fixed table: a team number is folded into one of nine groups, and
 * the groups of the own and the other team pick the row and column. An actor without a game pawn
 * counts as QTI_NoTeam, the same group that out-of-range team numbers fall into.
 */
#include "Utilities/QKismetFunctionLibrary.h"

#include "GameFramework/PlayerController.h"
#include "Pawn/QPawn.h"

IMPLEMENT_CLASS(UQKismetFunctionLibrary, "/Script/RKGame", CLASS_None)

namespace
{
constexpr int32 RuleGroupCount = 9;  // the player group, then teams 13 to 20

// Rows are the own team's group, columns the other team's.
constexpr uint8 RuleTable[RuleGroupCount][RuleGroupCount] = {
    {2, 3, 3, 2, 0, 3, 3, 0, 0},  // player teams 0-12
    {3, 1, 3, 3, 0, 3, 3, 0, 0},  // QTI_TeamZombies
    {3, 3, 1, 3, 0, 3, 3, 0, 0},  // QTI_TeamRaiders
    {2, 3, 3, 2, 0, 3, 3, 0, 0},  // QTI_TeamDefenders
    {0, 0, 0, 0, 0, 0, 3, 0, 0},  // QTI_TeamWildlife_Prey
    {3, 3, 3, 3, 3, 1, 3, 0, 0},  // QTI_TeamWildlife_Predator
    {3, 3, 3, 3, 3, 3, 3, 0, 0},  // QTI_AlwaysHostile
    {0, 0, 0, 0, 0, 0, 3, 0, 0},  // QTI_NoTeam
    {3, 1, 3, 3, 0, 3, 3, 0, 1},  // QTI_CagedZombies
};

int32 RuleGroup(uint8 team)
{
    // Has to come before the subtraction, which would otherwise give a row past the table's end.
    // Team 13 becomes group 1, team 20 group 8.
    if (team >= QTI_MAX) team = QTI_NoTeam;
    return QIsPlayerTeamIndex(team) ? 0 : team - QTI_TeamPlayers;
}
}

bool UQKismetFunctionLibrary::IsPawnHumanControlled(const APawn* pawn)
{
    return pawn && Cast<APlayerController>(pawn->GetController()) != nullptr;
}

QE_TeamIndex UQKismetFunctionLibrary::GetTeamIndex(const AActor* actor)
{
    const AQPawn* pawn = actor ? actor->GetQPawn() : nullptr;
    return pawn ? pawn->GetTeamIndex() : QTI_NoTeam;
}

QE_RuleOfEngagement UQKismetFunctionLibrary::GetRulesOfEngagement(uint8 ownTeam, uint8 otherTeam)
{
    // Argument order matters, as the table is not symmetric: predators get 3 toward prey, prey get
    // 0 toward predators.
    return static_cast<QE_RuleOfEngagement>(RuleTable[RuleGroup(ownTeam)][RuleGroup(otherTeam)]);
}
