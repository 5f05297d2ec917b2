// FPhysicsConstraintHandle: names one constraint of an FPhysScene, as FPhysicsBodyHandle names a body.
#pragma once

#include "Core/Templates/TypeHash.h"

struct FPhysicsConstraintHandle
{
    uint32 Index = 0;
    uint32 Serial = 0;  // 0 never names a constraint

    bool IsValid() const { return Serial != 0; }
    void Reset() { Index = 0; Serial = 0; }
    bool operator==(const FPhysicsConstraintHandle& other) const { return Index == other.Index && Serial == other.Serial; }
    bool operator!=(const FPhysicsConstraintHandle& other) const { return !(*this == other); }
};

inline uint32 GetTypeHash(const FPhysicsConstraintHandle& handle) { return HashCombine(handle.Index, handle.Serial); }
