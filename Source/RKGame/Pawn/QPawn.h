// AQPawn: the base pawn of players and AI. Its damage, body parts and death come with the pawn core.
#pragma once

#include "Components/PrimitiveComponent.h"
#include "GameFramework/QAkAudioEnginePawn.h"

class AQPawn : public AQAkAudioEnginePawn
{
    DECLARE_CLASS(AQPawn, AQAkAudioEnginePawn)

public:
    using Super::Super;

    // A pawn stands for itself.
    AQPawn* GetQPawn() const override { return const_cast<AQPawn*>(this); }

    // Whether the pawn is down (stumbled) and not dead. So far the down flag; the ragdoll and the
    // animation graph's down weight come with the pawn core.
    bool IsDown() const { return m_isFlaggedDown; }

    bool m_isFlaggedDown = false;
};
