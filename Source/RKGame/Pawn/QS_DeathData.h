// FQS_DeathData: the killing blow of a pawn, replicated once the dead pawn is torn off so that each
// client replays the death locally.
#pragma once

#include "CoreUObject/StructMacros.h"
#include "CoreUObject/SubclassOf.h"
#include "Core/Math/Vector_NetQuantize.h"

class UDamageType;

struct FQS_DeathData
{
    DECLARE_STRUCT(FQS_DeathData)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_damage = 0.0f;                  // the killing damage
    FVector_NetQuantize m_takeHitLocation;  // where the blow hit
    TSubclassOf<UDamageType> m_hitDamageTypeClass;
    FVector m_tearOffMomentum = FVector::ZeroVector;
    FName m_hitBoneName;
};
