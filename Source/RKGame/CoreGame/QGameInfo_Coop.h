// AQGameInfo_Coop: the game mode of the co-op maps. It makes the 21 team actors, pays experience for
// kills (the killer the victim's experience scaled by the victim's level as he sees it, every other
// player who damaged the victim a share of that), keeps a player from being restarted while his
// respawn timer runs, and moves players between player teams only.
#pragma once

#include "CoreGame/QGameInfo.h"

class AQGameInfo_Coop : public AQGameInfo
{
    DECLARE_CLASS(AQGameInfo_Coop, AQGameInfo)

public:
    explicit AQGameInfo_Coop(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // One team actor per index 0..20: player teams up to QTI_TeamPlayers, plain teams after.
    void CreateTeam() override;
    // Pays the kill's experience; only kills by players count.
    void Killed(AController* killer, AController* killedPlayer, APawn* killedPawn, const UDamageType* damageType) override;
    // Not while the player's respawn timer runs, and only for player controllers.
    void RestartPlayer(AController* newPlayer) override;
    // Moves the player into another player team; false for AI teams, his own team or no player state.
    virtual bool ChangePlayerTeam(AController* controller, int32 teamIndex);

    // The experience of a kill before rounding: the victim's base XP scaled by its level for the killer.
    float ComputeKillXP(AController* killer, APawn* killedPawn) const;

    float m_killAssistXPMultiplier = 0.75f;  // share of the kill's XP for each assisting player
    int32 m_pvpKillsXP = 100;                // base XP for killing another player's pawn
};
