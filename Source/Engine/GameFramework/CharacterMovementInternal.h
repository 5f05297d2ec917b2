// What the files of the character movement component (CharacterMovement*.cpp) share; for them only.
#pragma once

#include "Core/Logging/LogMacros.h"
#include "GameFramework/PhysicsVolume.h"

DECLARE_LOG_CATEGORY_EXTERN(LogCharacterMovement, Log, All);

namespace CharacterMovementInternal
{
// A step shorter than this is no step.
inline constexpr float MIN_TICK_TIME = 1e-6f;
// The gap walking keeps between the capsule and the floor: it moves back between the two.
inline constexpr float MIN_FLOOR_DIST = 1.9f;
inline constexpr float MAX_FLOOR_DIST = 2.4f;

// The volume's settings, or the defaults of one outside any world.
inline const APhysicsVolume& VolumeOrDefault(const APhysicsVolume* volume)
{
    return volume ? *volume : *APhysicsVolume::StaticClass()->GetDefaultObject<APhysicsVolume>();
}
}
