// AQEnginePlayerController: the gameplay-data module's layer of the player controller, the common
// maker base of the game's controllers above the engine's.
#pragma once

#include "GameFramework/PlayerController.h"

class AQEnginePlayerController : public APlayerController
{
    DECLARE_CLASS(AQEnginePlayerController, APlayerController)

public:
    explicit AQEnginePlayerController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
};
