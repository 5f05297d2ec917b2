// QE_TeamIndex: the one-byte team of pawns, controllers, player states, team actors and player starts.
// Indexes 0..12 are player teams (12 also admits any player on a player start); 19 means no team;
// the others are AI and wildlife teams.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum QE_TeamIndex : uint8
{
    QTI_Team0,
    QTI_Team1,
    QTI_Team2,
    QTI_Team3,
    QTI_Team4,
    QTI_Team5,
    QTI_Team6,
    QTI_Team7,
    QTI_Team8,
    QTI_Team9,
    QTI_Team10,
    QTI_Team11,
    QTI_TeamPlayers,
    QTI_TeamZombies,
    QTI_TeamRaiders,
    QTI_TeamDefenders,
    QTI_TeamWildlife_Prey,
    QTI_TeamWildlife_Predator,
    QTI_AlwaysHostile,
    QTI_NoTeam,
    QTI_CagedZombies,
    QTI_MAX
};
DECLARE_ENUM(QE_TeamIndex)

// The player teams, QTI_Team0 to QTI_TeamPlayers.
constexpr bool QIsPlayerTeamIndex(int32 teamIndex) { return teamIndex >= QTI_Team0 && teamIndex <= QTI_TeamPlayers; }
