// AQEngineGameMode: the gameplay-data module's layer of the game mode. It exists so that every game
// mode of the game shares one maker class above the engine's; it adds no behaviour of its own.
#pragma once

#include "GameFramework/GameMode.h"

class AQEngineGameMode : public AGameMode
{
    DECLARE_CLASS(AQEngineGameMode, AGameMode)

public:
    explicit AQEngineGameMode(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
};
