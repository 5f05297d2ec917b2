// AGameMode: the rules of the match, on the server only. (Completed by the game framework.)
#pragma once

#include "Engine/Info.h"

class AGameState;

class AGameMode : public AInfo
{
    DECLARE_CLASS(AGameMode, AInfo)

public:
    explicit AGameMode(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    virtual void InitGame(const FString& mapName, const FString& options, FString& errorMessage);
    // Play begins: the game state hands BeginPlay to every actor.
    virtual void StartPlay();

    TSubclassOf<AGameState> GameStateClass;
    AGameState* GameState = nullptr;
};
