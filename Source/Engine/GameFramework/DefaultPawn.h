// ADefaultPawn: the pawn a game mode spawns when the game names no other: a free-flying body with no
// gameplay of its own (its movement and collision come with the movement and physics layers).
#pragma once

#include "GameFramework/Pawn.h"

class ADefaultPawn : public APawn
{
    DECLARE_CLASS(ADefaultPawn, APawn)

public:
    explicit ADefaultPawn(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    float BaseTurnRate = 45.0f;
    float BaseLookUpRate = 45.0f;
    float m_collisionRadius = 35.0f;
};
