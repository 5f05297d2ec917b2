// UQSlomoManager: slows the game down for dramatic moments. It lives on the game state and keeps a
// reference back to it, given when the game state creates it.
#pragma once

#include "Engine/ActorComponent.h"

class AQGameReplicationInfo;

class UQSlomoManager : public UActorComponent
{
    DECLARE_CLASS(UQSlomoManager, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void SetGameReplicationInfo(AQGameReplicationInfo* gameState) { m_gameReplicationInfo = gameState; }
    AQGameReplicationInfo* GetGameReplicationInfo() const { return m_gameReplicationInfo; }

private:
    AQGameReplicationInfo* m_gameReplicationInfo = nullptr;  // the owning game state
};
