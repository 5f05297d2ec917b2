// The ladder side of climbing: where a pawn starts climbing this ladder, and the start of its climb.
// The ladder's blueprint implements both; the native defaults are the origin and no climb.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Core/Math/Vector.h"

class AQPawn;

class UQInterface_Ladder : public UInterface
{
    DECLARE_CLASS(UQInterface_Ladder, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_Ladder
{
    DECLARE_INTERFACE_CLASS(IQInterface_Ladder, UQInterface_Ladder)
public:
    // Script event: the location where the pawn starts climbing.
    virtual FVector GetClimbLocation(AQPawn* pawn) const { return FVector::ZeroVector; }
    // Script event: starts the pawn's ladder climb.
    virtual void StartClimb(AQPawn* pawn) {}
};
