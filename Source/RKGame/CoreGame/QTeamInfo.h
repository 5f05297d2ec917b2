// AQTeamInfo: one team's replicated actor, kept by the game mode and the game state by team index.
// Player teams count their members; a player joins one through the game mode's AddPlayerToTeam.
#pragma once

#include "CoreGame/QTeamIndex.h"
#include "Engine/Info.h"

class AController;

class AQTeamInfo : public AInfo
{
    DECLARE_CLASS(AQTeamInfo, AInfo)

public:
    explicit AQTeamInfo(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Puts the controller's player into this team; always true.
    virtual bool AddPlayer(AController* controller);
    virtual bool IsPlayerTeam() const { return m_teamIndex <= QTI_TeamPlayers; }

    QE_TeamIndex m_teamIndex = QTI_NoTeam;
    int32 m_size = 0;  // members
};
