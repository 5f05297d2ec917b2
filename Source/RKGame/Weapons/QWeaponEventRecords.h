// The weapon event records: the last event of each kind that other players must see (shots, empty
// shots, an impact, a miss, the end of shooting, a launched projectile, a melee attack's start, hit
// and end), with the server's world time of the event. A weapon component fills one on the server;
// property replication takes it to every client but the owner's (who made the event itself), and the
// client's notify plays the same reaction. Two events of a kind between two updates arrive as the
// later one; the time makes two equal events differ. A record never filled has time 0.
#pragma once

#include "Core/Math/Vector_NetQuantize.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/SubclassOf.h"
#include "Engine/QRotator_NetQuantize.h"
#include "Physics/HitResult.h"
#include "Inventory/QFireInputType.h"

class AQProjectile;
class UQDamageType;

// Shots of one firing step.
struct FQShotsFiredRepData
{
    DECLARE_STRUCT(FQShotsFiredRepData)
public:
    static void DeclareReflection(FClassBuilder& c);
    int16 m_numShots = 0;
    float m_eventTimestamp = 0.0f;
};

// Empty shots of one firing step.
struct FQEmptyShotsFiredRepData
{
    DECLARE_STRUCT(FQEmptyShotsFiredRepData)
public:
    static void DeclareReflection(FClassBuilder& c);
    int16 m_numShots = 0;
    float m_eventTimestamp = 0.0f;
};

// A shot's hit as the server processed it. The hit's component does not survive replication:
// m_hitComponentIndex is its place among the hit actor's components (-1: not found).
struct FQShotImpactedRepData
{
    DECLARE_STRUCT(FQShotImpactedRepData)
public:
    static void DeclareReflection(FClassBuilder& c);
    FHitResult m_hitResult;
    TSubclassOf<UQDamageType> m_damageType;
    int16 m_hitComponentIndex = -1;
    float m_eventTimestamp = 0.0f;
};

// The trace of a shot that hit nothing.
struct FQShotMissedRepData
{
    DECLARE_STRUCT(FQShotMissedRepData)
public:
    static void DeclareReflection(FClassBuilder& c);
    FVector_NetQuantize m_startOfTrace;
    FVector_NetQuantize m_endOfTrace;
    float m_eventTimestamp = 0.0f;
};

struct FQShootingEndedRepData
{
    DECLARE_STRUCT(FQShootingEndedRepData)
public:
    static void DeclareReflection(FClassBuilder& c);
    float m_eventTimestamp = 0.0f;
};

// A launched projectile: where, which way, the actor (resolves once it exists on the client) and
// whether it may leave a pickup where it lands.
struct FQShootProjectileRepData
{
    DECLARE_STRUCT(FQShootProjectileRepData)
public:
    static void DeclareReflection(FClassBuilder& c);
    FVector_NetQuantize m_atLocation;
    FQRotator_NetQuantize m_atRotation;
    AQProjectile* m_shotProjectile = nullptr;
    bool m_spawnPickup = false;
    float m_eventTimestamp = 0.0f;
};

// A melee attack's start: the attack's index among the component's definitions (at most 128) and
// the input that started it.
struct FQMeleeStartedRepData
{
    DECLARE_STRUCT(FQMeleeStartedRepData)
public:
    static void DeclareReflection(FClassBuilder& c);
    int8 m_attackIndex = -1;  // none yet
    EQFireInputType m_fireInputType = QFT_Primary;
    float m_eventTimestamp = 0.0f;
};

struct FQMeleeImpactedRepData
{
    DECLARE_STRUCT(FQMeleeImpactedRepData)
public:
    static void DeclareReflection(FClassBuilder& c);
    int8 m_attackIndex = -1;  // none yet
    FHitResult m_hitResult;
    float m_eventTimestamp = 0.0f;
};

struct FQMeleeEndedRepData
{
    DECLARE_STRUCT(FQMeleeEndedRepData)
public:
    static void DeclareReflection(FClassBuilder& c);
    float m_eventTimestamp = 0.0f;
};

namespace QWeaponEventRecords
{
// How long after its event a record still goes to a client that had not got it (seconds).
inline constexpr float ReplicationWindowSeconds = 5.0f;
// Whether a record of that time is still sent at now.
inline bool IsRecordActive(float eventTimestamp, float now)
{
    return eventTimestamp > 0.0f && now - eventTimestamp <= ReplicationWindowSeconds;
}
}
