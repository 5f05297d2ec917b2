// The movement state a movement host sends its movement clients (UQBeaconMovementReplComponent):
// where the actor's root is and how it is turned, and for the drone its rotor and whether it blew up.
#pragma once

#include "Core/Math/UnrealMath.h"
#include "Core/Math/Vector_NetQuantize.h"
#include "CoreUObject/StructMacros.h"

class AActor;
class AQVehicleRCDrone;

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
    // The base fields of the drone plus its rotor speed and exploded state; zero and false without one.
    static FQBeaconMovementReplDataDrone FromDrone(const AQVehicleRCDrone* drone);
    // Whether every number is finite: a record from a peer is applied only then.
    bool IsFinite() const;

    float m_rotorSpeed = 0.0f;
    bool m_isExploded = false;
};
