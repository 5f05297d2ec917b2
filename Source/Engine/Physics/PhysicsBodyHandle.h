// FPhysicsBodyHandle: names one body of an FPhysScene across frames. A slot index plus a serial
// number, so a handle kept after its body was destroyed no longer matches a new body in the slot.
#pragma once

#include "Core/Templates/TypeHash.h"

struct FPhysicsBodyHandle
{
    uint32 Index = 0;
    uint32 Serial = 0;  // 0 never names a body

    bool IsValid() const { return Serial != 0; }
    void Reset() { Index = 0; Serial = 0; }
    bool operator==(const FPhysicsBodyHandle& other) const { return Index == other.Index && Serial == other.Serial; }
    bool operator!=(const FPhysicsBodyHandle& other) const { return !(*this == other); }
};

inline uint32 GetTypeHash(const FPhysicsBodyHandle& handle) { return HashCombine(handle.Index, handle.Serial); }
