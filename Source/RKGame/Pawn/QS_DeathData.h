// FQS_DeathData: the killing blow of a pawn, written by the server's PlayDying. It replicates only
// once the dead pawn is torn off, so a client that did not see the death multicast (it joined late,
// or the pawn was not relevant then) replays the same death from it.
#pragma once

#include "Core/Math/Vector_NetQuantize.h"
#include "CoreUObject/CoreUObject.h"
#include "GameFramework/DamageType.h"

struct FQS_DeathData
{
    DECLARE_STRUCT(FQS_DeathData)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_damage = 0.0f;                          // the killing damage
    FVector_NetQuantize m_takeHitLocation;          // where the blow struck
    TSubclassOf<UDamageType> m_hitDamageTypeClass;
    FVector m_tearOffMomentum = FVector::ZeroVector;  // shot direction x stability of the blow
    FName m_hitBoneName;
};
