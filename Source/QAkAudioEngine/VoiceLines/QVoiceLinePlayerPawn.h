// IQVoiceLinePlayerPawn: what the voice lines need of the game's player pawn, which lives in the game
// module above this one. The game's player pawn implements it; lines chosen per player class ask it.
#pragma once

#include "Core/CoreMinimal.h"

class IQVoiceLinePlayerPawn
{
public:
    virtual ~IQVoiceLinePlayerPawn() = default;
    // 0 Berserker, 1 Speeder, 2 VuroRiz, 3 Support, 4 any other (UQVoiceLinePlayerClass::PlayerClassIndexFromName).
    virtual int32 GetVoiceLinePlayerClass() const = 0;
};
