// AQRKMenuGameMode: the game mode of the front-end menu map, whose player gets the menu's controller
// (and with it matchmaking); the rest of its settings come from content.
#pragma once

#include "GameFramework/GameMode.h"

class AQRKMenuGameMode : public AGameMode
{
    DECLARE_CLASS(AQRKMenuGameMode, AGameMode)

public:
    explicit AQRKMenuGameMode(const FObjectInitializer& init);
};
