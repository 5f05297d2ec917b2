// AQAIWorldZone: the zone actor of the AI world, spawned beside it by the game mode.
#pragma once

#include "Engine/Info.h"

class AQAIWorldZone : public AInfo
{
    DECLARE_CLASS(AQAIWorldZone, AInfo)

public:
    using Super::Super;
};
