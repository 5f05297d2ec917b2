// BP_SampleGameState: the sample world's game state (its blueprint): the co-op game state with the
// fire manager that runs the sample map's ground fire.
#pragma once

#include "CoreGame/QGameReplicationInfo_Coop.h"

class ABP_SampleGameState : public AQGameReplicationInfo_Coop
{
    DECLARE_CLASS(ABP_SampleGameState, AQGameReplicationInfo_Coop)

public:
    explicit ABP_SampleGameState(const FObjectInitializer& init);
};
