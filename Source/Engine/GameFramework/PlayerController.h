// APlayerController: the controller of a connected player. (Completed by the game framework.)
#pragma once

#include "GameFramework/Controller.h"

class APlayerController : public AController
{
    DECLARE_CLASS(APlayerController, AController)

public:
    explicit APlayerController(const FObjectInitializer& init);
};
