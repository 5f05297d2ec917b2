// AQGameReplicationInfo_Coop: the game state of the co-op game mode. It adds nothing; the player
// teams recount their members only under it.
#pragma once

#include "CoreGame/QGameReplicationInfo.h"

class AQGameReplicationInfo_Coop : public AQGameReplicationInfo
{
    DECLARE_CLASS(AQGameReplicationInfo_Coop, AQGameReplicationInfo)

public:
    using Super::Super;
};
