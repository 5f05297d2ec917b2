/*
 * Registers the teams in value order. QIsPlayerTeamIndex tests a range, so a team inserted before
 * QTI_TeamPlayers would count as a player team.
 */
#include "CoreTypes/QTeamIndex.h"

IMPLEMENT_ENUM(QE_TeamIndex, "/Script/RKGame", QTI_Team0, QTI_Team1, QTI_Team2, QTI_Team3, QTI_Team4, QTI_Team5, QTI_Team6, QTI_Team7, QTI_Team8,
               QTI_Team9, QTI_Team10, QTI_Team11, QTI_TeamPlayers, QTI_TeamZombies, QTI_TeamRaiders, QTI_TeamDefenders, QTI_TeamWildlife_Prey,
               QTI_TeamWildlife_Predator, QTI_AlwaysHostile, QTI_NoTeam, QTI_CagedZombies, QTI_MAX)
