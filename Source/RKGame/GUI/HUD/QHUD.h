// AQHUD: the game's HUD, named by the game mode for its players; idle on the dedicated server.
#pragma once

#include "GameFramework/HUD.h"

class AQHUD : public AHUD
{
    DECLARE_CLASS(AQHUD, AHUD)

public:
    using Super::Super;
};
