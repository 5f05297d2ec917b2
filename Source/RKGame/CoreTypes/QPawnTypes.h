// Small types of the base pawn: when a kill turns a pawn into a zombie, the priority of ragdoll
// requests, the range of AI noises, the navigation flag a blocker sets, and the pawn-condition bits a
// pawn puts into gameplay contexts.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum EQZombieficationCondition : uint8
{
    QZC_Never = 0,
    QZC_KilledByZombie = 1,
    QZC_KilledByAny = 2,
};
DECLARE_ENUM(EQZombieficationCondition)

// Priority of a ragdoll request: a request below the current authorization is refused.
enum QE_RagdollAuthorization : uint8
{
    QRA_None = 0,
    QRA_PhysicalHitReaction = 1,
    QRA_Gameplay = 2,
    QRA_Death = 3,
};
DECLARE_ENUM(QE_RagdollAuthorization)

enum QE_AINoiseRange : uint8
{
    QAINR_Low = 0,
    QAINR_Medium = 1,
    QAINR_High = 2,
    QAINR_NoNoise = 3,
};
DECLARE_ENUM(QE_AINoiseRange)

// The number of the navigation-polygon flag bit a navigation blocker sets.
enum QE_AIPathFindFlag : uint8
{
    QEAIPFF_InValid = 0,
    QEAIPFF_Fire = 1,
    QEAIPFF_MAX = 2,
    QEAIPFF_HIGHESTVAL = 16,
};
DECLARE_ENUM(QE_AIPathFindFlag)

// The bits under the context key PawnConditions, named as in the "PawnConditions" name table.
namespace QPawnConditions
{
constexpr uint32 IsZombie = 0x1;
constexpr uint32 IsHuman = 0x2;
constexpr uint32 IsStumbling = 0x4;
constexpr uint32 IsKnockedDown = 0x8;
constexpr uint32 IsBleeding = 0x10;
constexpr uint32 IsSprinting = 0x20;
constexpr uint32 IsDodging = 0x40;
constexpr uint32 IsJumping = 0x80;
constexpr uint32 IsFalling = 0x100;
constexpr uint32 IsOnFire = 0x200;
// 0x400 has no name: the table skips it.
constexpr uint32 IsPlayer = 0x800;
constexpr uint32 IsAI = 0x1000;
constexpr uint32 IsAlly = 0x2000;
constexpr uint32 IsEnemy = 0x4000;
constexpr uint32 IsFuryModeActive = 0x8000;
constexpr uint32 IsMeleeing = 0x10000;
constexpr uint32 IsCrouching = 0x20000;
constexpr uint32 IsMovingNormally = 0x40000;
constexpr uint32 IsAiming = 0x80000;
constexpr uint32 IsNotAiming = 0x100000;
constexpr uint32 IsFuryAttackOccurring = 0x200000;
constexpr uint32 AllyEnemyMask = IsAlly | IsEnemy;
}

class UQDamageType;

// What a stability hit hands to the pawn's hit reaction.
struct FQStabilityHitData
{
    FVector m_hitLocation = FVector::ZeroVector;
    FVector m_hitMomentum = FVector::ZeroVector;  // shot direction x the damage type's impulse
    const UQDamageType* m_damageType = nullptr;
    FName m_hitBone;
};
