// AQAkGameState: the audio module's base of the game state. Its hooks run the engine's first and
// add nothing yet; the game's state derives from it.
#pragma once

#include "GameFramework/GameState.h"

class AQAkGameState : public AGameState
{
    DECLARE_CLASS(AQAkGameState, AGameState)

public:
    explicit AQAkGameState(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void PreInitializeComponents() override;
    void PostInitializeComponents() override;
    void Tick(float deltaSeconds) override;
    void Destroyed() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
};
