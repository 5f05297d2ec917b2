// AQRKMenuGameMode: the game mode of the front-end menu map; its settings come from content.
#pragma once

#include "GameFramework/GameMode.h"

class AQRKMenuGameMode : public AGameMode
{
    DECLARE_CLASS(AQRKMenuGameMode, AGameMode)

public:
    using Super::Super;
};
