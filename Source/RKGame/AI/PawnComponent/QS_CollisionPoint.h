// FQS_CollisionPoint: one round obstacle an AI blocking component puts in the way of AI movement,
// as the collision-debug display shows it.
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQS_CollisionPoint
{
    DECLARE_STRUCT(FQS_CollisionPoint)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool operator==(const FQS_CollisionPoint& other) const = default;

    FVector m_location = FVector::ZeroVector;  // world
    float m_radius = 0.0f;
};
