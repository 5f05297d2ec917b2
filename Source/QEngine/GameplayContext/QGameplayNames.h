// The hard-coded names of the gameplay attributes and context keys, shared by the pawns, weapons,
// feats and items that register, set and query them. Each has a fixed number from FirstNumber on (the
// numbers content and saved data refer to), in the order of this list: append, never reorder.
#pragma once

#include "Core/CoreMinimal.h"

// attribute keys
#define QGAMEPLAY_ATTRIBUTE_NAMES(X) \
    X(PawnDamageBonus) \
    X(PawnDamageResistance) \
    X(PawnDamageReflection) \
    X(PawnStabilityDamageBonus) \
    X(PawnHealthRegenRateBonus) \
    X(PawnHealingModifier) \
    X(PawnMovementSpeedModifier) \
    X(PawnMovementSlowdownModifier) \
    X(PawnEvadeJumpVelocityModifier) \
    X(PawnEvadeJumpCoolDownModifier) \
    X(PawnStaminaCostModifier) \
    X(PawnAccuracyRegenRateModifier) \
    X(PawnAggroBonus) \
    X(PawnFallingDamageVelocityModifier) \
    X(PawnVisibilityModifier) \
    X(PawnRecoilModifier) \
    X(PawnUnlockContainerSpeedModifier) \
    X(PawnVisionRangeModifier) \
    X(PawnWeaponDurabilityLossModifier) \
    X(ConsumableHealthModifier) \
    X(LootMoneyModifier) \
    X(LootAmmoModifier) \
    X(LootResourceModifier) \
    X(CraftingCostModifier) \
    X(MerchantBuyModifier) \
    X(MerchantSellModifier) \
    X(MolotovBurningTimeModifier) \
    X(MolotovExplosionRadiusModifier) \
    X(ZombieGrabChanceModifier) \
    X(ZombieGrabTargetZoneSizeModifier) \
    X(ZombieGrabCamShakeModifier) \
    X(MeleeRepairCostModifier) \
    X(SalvageEfficiencyModifier) \
    X(MultiHitDamageReductionModifier) \
    X(PawnStatusEffectDurationMultiplier) \
    X(PawnShootingWeaponPassThroughQPawnsCount) \
    X(PawnMakeNoiseRangeModifier) \
    X(MeleeWeaponAttackSpeedScale) \
    X(MeleeWeaponFatalAttackSpeedScale) \
    X(WeaponCritDamageChanceBonus) \
    X(WeaponCritDamageModifierBonus) \
    X(AmmoWeaponReloadTime) \
    X(ShootingWeaponMinErrorRadius) \
    X(ShootingWeaponMaxErrorRadius) \
    X(ShootingWeaponErrorDampeningWhenAimed) \
    X(ShootingWeaponRecoilDampeningWhenAimed) \
    X(ShootingWeaponRefireInterval) \
    X(WeaponAimedFOVBlendInTime) \
    X(WeaponAimedFOVBlendOutTime) \
    X(ShootingWeaponProjectileSpeedOverride) \
    X(ShootingWeaponProjectileMaxSpeedOverride) \
    X(ShootingWeaponProjectileGravityScaleOverride) \
    X(ShootingWeaponRecoilFadeoutInterpSpeed) \
    X(ModdableWeaponRechargeTime) \
    X(DurableWeaponRepairTime) \
    X(LootRarityLuckModifier) \
    X(PawnRageRegenRateBonus) \
    X(PawnRageGainModifier) \
    X(PawnFuryModeDegenRate) \
    X(PawnFuryModeRageGainMultiplier) \
    X(PawnMaxRageBonus) \
    X(PawnFuryAttackRageCostBonus) \
    X(PawnMaxAmmoBonus) \
    X(PawnMaxBackpackCraftingResourceModifier) \
    X(PawnMaxBackpackWeaponsModifier) \
    X(PawnEquippableActivationTimeModifier) \
    X(PlayerPawnHealthBarsModifier) \
    X(WeaponAimedFOV) \
    X(WeaponCameraRotationAimingScale) \
    X(WeaponDamageBonus) \
    X(WeaponStabilityDamageBonus) \
    X(AmmoWeaponMaxAmmoPerMagazine) \
    X(AmmoWeaponPrepareReloadTime) \
    X(AmmoWeaponFinishReloadTime) \
    X(DurableWeaponMaxDurability) \
    X(ShootingWeaponRefireIntervalEmpty) \
    X(ShootingWeaponNumberOfShots) \
    X(ShootingWeaponChargingTimeUp) \
    X(ShootingWeaponChargingTimeDown) \
    X(ShootingWeaponRecoilAccuracyModifier) \
    X(ShootingWeaponRecoilFadeoutMin) \
    X(ShootingWeaponRecoilMaxUpDeviation) \
    X(ShootingWeaponRecoilMaxDownDeviation) \
    X(ShootingWeaponRecoilMinUDDeviationStep) \
    X(ShootingWeaponRecoilMaxUDDeviationStep) \
    X(ShootingWeaponRecoilMaxUpDeviationAimed) \
    X(ShootingWeaponRecoilMaxDownDeviationAimed) \
    X(ShootingWeaponRecoilMinUDDeviationStepAimed) \
    X(ShootingWeaponRecoilMaxUDDeviationStepAimed) \
    X(ShootingWeaponRecoilPitchDeviationInterpSpeed) \
    X(ShootingWeaponRecoilPitchDeviationUpwardsChance) \
    X(ShootingWeaponRecoilMaxLeftDeviation) \
    X(ShootingWeaponRecoilMaxRightDeviation) \
    X(ShootingWeaponRecoilMinLRDeviationStep) \
    X(ShootingWeaponRecoilMaxLRDeviationStep) \
    X(ShootingWeaponRecoilMaxLeftDeviationAimed) \
    X(ShootingWeaponRecoilMaxRightDeviationAimed) \
    X(ShootingWeaponRecoilMinLRDeviationStepAimed) \
    X(ShootingWeaponRecoilMaxLRDeviationStepAimed) \
    X(ShootingWeaponRecoilYawDeviationInterpSpeed) \
    X(ShootingWeaponRecoilYawDeviationRightChance) \
    X(ShootingWeaponInstantRangeOfTrace) \
    X(ShootingWeaponSpreadedNumberOfTraces) \
    X(ShootingWeaponSpreadedMaxExitAngle) \
    X(ShootingWeaponSpreadedExitAngleExponent) \
    X(ShootingWeaponProjectileDamageOverride) \
    X(ShootingWeaponProjectileCritDamageChanceOverride) \
    X(ShootingWeaponProjectileCritDamageModifierOverride) \
    X(MeleeWeaponRetriggerScale) \
    X(ShootingWeaponAimAssistMaxMoveDistanceMultiplier) \
    X(ShootingWeaponAimAssistCooldownMultiplier) \
    X(ShootingWeaponAimAssistRadiusMultiplier)

// context keys, roles and sub-keys
#define QGAMEPLAY_CONTEXT_NAMES(X) \
    X(Health) \
    X(HealthPercentage) \
    X(Distance) \
    X(DamageSourceAngle) \
    X(HitZones) \
    X(HitEffect) \
    X(HitConditions) \
    X(PawnConditions) \
    X(AttackType) \
    X(WeaponID) \
    X(WeaponType) \
    X(WeaponConditions) \
    X(DamageType) \
    X(EnemyType) \
    X(RagePercentage) \
    X(CommunicationType) \
    X(QTEName) \
    X(QTEState) \
    X(AmmoType) \
    X(ResourceType) \
    X(Target) \
    X(Attacker) \
    X(Assistant) \
    X(Owner) \
    X(MainHand) \
    X(OffHand)

namespace QGameplayNames
{
// A name's number is this base plus its zero-based place in the attribute list followed by the
// context list. PawnDamageBonus, the first attribute, is 1000. The 112 attributes end at 1111, so
// Health, the first context name, is 1112 and OffHand, the last, is 1137. Changing the base moves
// every number at once, and data that holds the old numbers would then resolve to other names or
// to none.
inline constexpr int32 FirstNumber = 1000;
// The bound is inclusive, so 1000 to 1180 spans 181 numbers, and the 138 names in the lists leave
// 43 of them free. The static_assert beside the name table compares the last used number, 1000 +
// 138 - 1 = 1137, with this value, so lists that grow too long stop the build. FromNumber does not
// look at this bound: a reserved but unused number such as 1138 gives the none name.
inline constexpr int32 LastNumber = 1180;  // the numbers reserved for these names

// A const object at namespace scope is private to its source file in C++ unless it is declared
// extern. The source file therefore has to see this declaration before it defines the names, or
// uses in other files would not link. C++ also sets no order between the dynamic initialisers of
// different source files, so a static object elsewhere cannot count on these names being
// constructed while it is being initialised itself.
#define QGAMEPLAY_DECLARE_NAME(Name) extern const FName Name;
// Only the end of the context list can take a new name without moving an existing number. One more
// attribute, even at the end of its own list, would move Health from 1112 to 1113 and shift the
// other context names with it. The order of these two expansions does not affect the numbers,
// which come from the text table. A name put in both lists would pass here, as extern declarations
// may repeat, but its second definition would not compile.
QGAMEPLAY_ATTRIBUTE_NAMES(QGAMEPLAY_DECLARE_NAME)
QGAMEPLAY_CONTEXT_NAMES(QGAMEPLAY_DECLARE_NAME)
#undef QGAMEPLAY_DECLARE_NAME

// How many names are defined; their numbers are FirstNumber .. FirstNumber + Count - 1.
int32 Count();
// The name of a number; none outside the defined numbers.
FName FromNumber(int32 number);
// The number of a name; INDEX_NONE for a name not in the list.
int32 ToNumber(FName name);
}
