// UQKismetFunctionLibrary: the game's script function library. So far the team questions pawns and
// the AI ask: who controls a pawn, an actor's team, and how two teams treat each other.
#pragma once

#include "CoreGame/QRuleOfEngagement.h"
#include "CoreGame/QTeamIndex.h"

class AActor;
class APawn;

class UQKismetFunctionLibrary : public UObject
{
    DECLARE_CLASS(UQKismetFunctionLibrary, UObject)

public:
    using Super::Super;

    // True when a player controller controls the pawn [opt].
    static bool IsPawnHumanControlled(const APawn* pawn);
    // The team of the actor [opt]: a game pawn's own, else QTI_NoTeam.
    static QE_TeamIndex GetTeamIndex(const AActor* actor);
    // The rule the own team follows toward the other team. The player teams 0 to 12 share one row and
    // column; indexes beyond the table are treated as QTI_NoTeam.
    static QE_RuleOfEngagement GetRulesOfEngagement(uint8 ownTeam, uint8 otherTeam);
};
