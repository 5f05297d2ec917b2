// FQS_BodyPartReplicatedData: what the server decided about one body part of a pawn: its health and
// its latest hit. It is no replicated property: it travels as the parameter of the pawn's reliable
// multicast MulticastUpdateBodyPartsData, and the pawn's array of them, one per configured part at
// the same index, is how every machine knows the parts' state.
#pragma once

#include "Core/Math/Vector_NetQuantize.h"
#include "CoreUObject/CoreUObject.h"
#include "GameFramework/DamageType.h"

struct FQS_BodyPartReplicatedData
{
    DECLARE_STRUCT(FQS_BodyPartReplicatedData)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_health = 0.0f;                   // the part's current health
    float m_lastHitDamageAmount = 0.0f;      // damage of the latest hit on the part
    FVector_NetQuantize m_lastHitLocation;   // world location of the latest hit
    FVector_NetQuantize m_lastHitMomentum;   // momentum of the latest hit
    FName m_lastHitBone;                     // the bone credited with the latest hit
    TSubclassOf<UDamageType> m_lastHitDamageTypeClass;
};
