// UQFireDamageType: the damage of ground fire when the fire manager names no damage type of its own.
// It sets things on fire (it wears down a pawn's fire resistance) and pushes nothing.
#pragma once

#include "CoreTypes/QDamageType.h"

class UQFireDamageType : public UQDamageType
{
    DECLARE_CLASS(UQFireDamageType, UQDamageType)

public:
    explicit UQFireDamageType(const FObjectInitializer& init);
};
