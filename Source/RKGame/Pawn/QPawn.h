// AQPawn: the base pawn of players and AI. Its damage, body parts and death come with the pawn core.
#pragma once

#include "Components/PrimitiveComponent.h"
#include "GameFramework/QAkAudioEnginePawn.h"

class AQPawn : public AQAkAudioEnginePawn
{
    DECLARE_CLASS(AQPawn, AQAkAudioEnginePawn)

public:
    using Super::Super;
};
