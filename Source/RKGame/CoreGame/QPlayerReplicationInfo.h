// AQPlayerReplicationInfo: the player state of a player: team, experience and level (the progression
// comes with its own issue). Replicated to every client.
#pragma once

#include "CoreGame/QPlayerStateEnums.h"
#include "CoreGame/QTeamIndex.h"
#include "GameFramework/PlayerState.h"

class AQPlayerReplicationInfo : public APlayerState
{
    DECLARE_CLASS(AQPlayerReplicationInfo, APlayerState)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    QE_TeamIndex GetTeamIndex() const { return m_teamIndex; }
    void SetTeamIndex(QE_TeamIndex teamIndex) { m_teamIndex = teamIndex; }

    EQHostileState m_hostileState = QHS_Neutral;  // how the player stands to players of other teams

private:
    QE_TeamIndex m_teamIndex = QTI_NoTeam;
};
