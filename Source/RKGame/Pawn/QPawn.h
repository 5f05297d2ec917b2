// AQPawn: the base pawn of players and AI. Its damage, body parts and death come with the pawn core.
#pragma once

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Character.h"

// base becomes AQAkAudioEnginePawn once the audio module has it
class AQPawn : public ACharacter
{
    DECLARE_CLASS(AQPawn, ACharacter)

public:
    using Super::Super;
};
