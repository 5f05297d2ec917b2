// The movement state a movement host sends its movement clients (UQBeaconMovementReplComponent):
// where the actor's root is and how it is turned, and for the drone its rotor and whether it blew up.
#pragma once

#include "Core/Math/UnrealMath.h"
#include "Core/Math/Vector_NetQuantize.h"
#include "CoreUObject/StructMacros.h"

class AActor;

struct FQBeaconMovementReplDataBase
{
    DECLARE_STRUCT(FQBeaconMovementReplDataBase)
public:
    static void DeclareReflection(FClassBuilder& c);
    // The root component's world location and rotation; zero without an actor or root.
    static FQBeaconMovementReplDataBase FromActor(const AActor* actor);

    FVector_NetQuantize m_location = FVector_NetQuantize(FVector::ZeroVector);  // whole units on the wire
    FRotator m_rotation = FRotator::ZeroRotator;
};

struct FQBeaconMovementReplDataDrone : public FQBeaconMovementReplDataBase
{
    DECLARE_STRUCT_DERIVED(FQBeaconMovementReplDataDrone, FQBeaconMovementReplDataBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_rotorSpeed = 0.0f;
    bool m_isExploded = false;
};
