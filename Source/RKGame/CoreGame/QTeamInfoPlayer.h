// AQTeamInfoPlayer: the team actor of a player team (indexes 0 to 12). It recounts its members from
// the game state's player states five times a second, on the server and on clients, so a player who
// left without being removed stops counting within one period.
#pragma once

#include "CoreGame/QTeamInfo.h"

class AQTeamInfoPlayer : public AQTeamInfo
{
    DECLARE_CLASS(AQTeamInfoPlayer, AQTeamInfo)

public:
    using Super::Super;
    // Starts the recount timer.
    void PostInitializeComponents() override;
    bool IsPlayerTeam() const override { return true; }
    // The number of player states of the co-op game state in this team; nothing with another game state.
    virtual void UpdateTeamSize();

    static constexpr float TeamSizeUpdatePeriod = 0.2f;  // seconds
};
