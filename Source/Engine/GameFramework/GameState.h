// AGameState: the replicated state of the match. (Completed by the game framework.)
#pragma once

#include "Engine/Info.h"

class AGameMode;

class AGameState : public AInfo
{
    DECLARE_CLASS(AGameState, AInfo)

public:
    explicit AGameState(const FObjectInitializer& init);
    // Every actor of the world begins play.
    virtual void HandleBeginPlay();
    bool HasBegunPlay() const { return bReplicatedHasBegunPlay; }

    bool bReplicatedHasBegunPlay = false;
};
