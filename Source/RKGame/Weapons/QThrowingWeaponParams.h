// FQThrowingWeaponParams: one throw as the machine that decides it saw it: where and which way the
// projectile starts, an explicit launch velocity (zero: aim at a target point), whether it may leave
// a pickup, whether it was thrown without aiming, the locked target, the projectile to release, the
// server's time of acceptance and how many projectiles of it were released. It travels in the throw's
// server call and, from the server, to the other clients (QWeaponComponentThrowing).
#pragma once

#include "Core/Math/Vector_NetQuantize.h"
#include "CoreUObject/StructMacros.h"
#include "Engine/QRotator_NetQuantize.h"

class AQPawn;
class AQProjectile;

struct FQThrowingWeaponParams
{
    DECLARE_STRUCT(FQThrowingWeaponParams)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Whether every number in the record is finite (the location, rotation and velocity).
    bool IsFinite() const;

    FVector_NetQuantize m_throwingLocation;           // start of the projectile
    FQRotator_NetQuantize m_throwingRotation;         // the thrower's control rotation
    FVector_NetQuantize m_desiredProjectileVelocity;  // zero: aim at a target point
    bool m_spawnPickup = false;
    bool m_isQuickThrow = false;
    AQPawn* m_currentTarget = nullptr;           // the locked throwing target [opt]
    AQProjectile* m_thrownProjectile = nullptr;  // the projectile to release [opt]
    float m_eventTimestamp = 0.0f;               // server world time of acceptance; 0 in a new record
    int32 m_nrOfTimesThrown = 0;                 // projectiles released so far (AI multi-throw)
};
