// AQPlayerStart: the game's player start. The game mode's own start search takes only these, by team
// (QTI_TeamPlayers admits any player) and only those with a vehicle start beside them.
#pragma once

#include "CoreTypes/QTeamIndex.h"
#include "GameFramework/PlayerStart.h"

class AQPlayerStart : public APlayerStart
{
    DECLARE_CLASS(AQPlayerStart, APlayerStart)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    QE_TeamIndex m_teamIndex = QTI_TeamPlayers;
    AActor* m_vehiclePlayerStart = nullptr;
};
