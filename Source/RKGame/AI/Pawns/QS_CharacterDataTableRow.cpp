/*
 * Registers the fields of a character table row for reflection, finds rows by name or by position,
 * and picks which perception numbers of a row apply to a special action. The four lookups share
 * one path: they get the table through the game singleton, return an empty result if either is
 * missing, and otherwise ask the table. A position refers to the order of the table's GetRowNames
 * list, so an index means something only while that list stays the same. Nothing is cached here,
 * so the singleton has to exist by the time of a lookup.
 */
#include "AI/Pawns/QS_CharacterDataTableRow.h"

#include "CoreGame/QRKGameSingleton.h"
#include "DataTable/QDataTable.h"

// Supplies the definitions behind the struct's reflection and names the script package it is
// registered under. It belongs in one source file only, since a second one would define the same
// things again.
IMPLEMENT_STRUCT(FQS_CharacterDataTableRow, "/Script/RKGame")

namespace
{
// The character table, or null; no singleton is a contract failure reported once.
UQDataTable* CharacterTable(bool& outHasSingleton)
{
    // Fetched anew on each call, so a lookup works with whatever table the singleton hands out at
    // that moment.
    UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    // A null table alone would not tell the caller which of the two was missing. With a singleton
    // but no table the flag is true and the lookups return empty without a report; with no
    // singleton the flag is false and their ensure fires.
    outHasSingleton = singleton != nullptr;
    return singleton ? singleton->GetCharacterDataTable() : nullptr;
}
}

// Each call ties a reflected name to a member pointer. The compiler checks only the pointer, so
// the string has to be kept equal to the member's spelling by hand: after a rename it would go on
// registering the old name. The field's type comes with the pointer, which is why none is written.
// A field added to the struct needs its own line here to be registered.
void FQS_CharacterDataTableRow::DeclareReflection(FClassBuilder& c)
{
    // One of the three numbers GetValuesByType returns when neither the corpse nor the feasting
    // action applies; m_visionRange and m_visionAngle further down complete the set.
    c.Property("m_hearingRangeMultiplier", &FQS_CharacterDataTableRow::m_hearingRangeMultiplier, CPF_Edit);
    c.Property("m_maxHealth", &FQS_CharacterDataTableRow::m_maxHealth, CPF_Edit);
    c.Property("m_sensorDiameter", &FQS_CharacterDataTableRow::m_sensorDiameter, CPF_Edit);
    c.Property("m_aimAssistTargetRadius", &FQS_CharacterDataTableRow::m_aimAssistTargetRadius, CPF_Edit);
    c.Property("m_aimAssistTargetRadiusHeadShot", &FQS_CharacterDataTableRow::m_aimAssistTargetRadiusHeadShot, CPF_Edit);
    c.Property("m_fatalAttackDamagePercentage", &FQS_CharacterDataTableRow::m_fatalAttackDamagePercentage, CPF_Edit);
    c.Property("m_maxCarGrabVehicleSpeed", &FQS_CharacterDataTableRow::m_maxCarGrabVehicleSpeed, CPF_Edit);
    c.Property("m_maxCarGrabNoAIDeAttachVehicleSpeed", &FQS_CharacterDataTableRow::m_maxCarGrabNoAIDeAttachVehicleSpeed, CPF_Edit);
    c.Property("m_maxCarGrabPendingAIDeAttachTime", &FQS_CharacterDataTableRow::m_maxCarGrabPendingAIDeAttachTime, CPF_Edit);
    c.Property("m_explosionDamage", &FQS_CharacterDataTableRow::m_explosionDamage, CPF_Edit);
    c.Property("m_explosionRadius", &FQS_CharacterDataTableRow::m_explosionRadius, CPF_Edit);
    c.Property("m_roamingDistance", &FQS_CharacterDataTableRow::m_roamingDistance, CPF_Edit);
    c.Property("m_roamingDistanceAfterAlerted", &FQS_CharacterDataTableRow::m_roamingDistanceAfterAlerted, CPF_Edit);
    // The two bounds are registered as separate values, as are the other Min and Max pairs in this
    // function. No order between them is enforced here, so a table can hold a Min above its Max.
    c.Property("m_roamingDurationAfterAlertedMin", &FQS_CharacterDataTableRow::m_roamingDurationAfterAlertedMin, CPF_Edit);
    c.Property("m_roamingDurationAfterAlertedMax", &FQS_CharacterDataTableRow::m_roamingDurationAfterAlertedMax, CPF_Edit);
    c.Property("m_slowDownDistance", &FQS_CharacterDataTableRow::m_slowDownDistance, CPF_Edit);
    c.Property("m_resetRange", &FQS_CharacterDataTableRow::m_resetRange, CPF_Edit);
    c.Property("m_resetEventRetriggerDelay", &FQS_CharacterDataTableRow::m_resetEventRetriggerDelay, CPF_Edit);
    c.Property("m_raiseWeaponDelay", &FQS_CharacterDataTableRow::m_raiseWeaponDelay, CPF_Edit);
    c.Property("m_becomeVisibleTime", &FQS_CharacterDataTableRow::m_becomeVisibleTime, CPF_Edit);
    c.Property("m_recentlyHeardTime", &FQS_CharacterDataTableRow::m_recentlyHeardTime, CPF_Edit);
    c.Property("m_roamingMovementSpeed", &FQS_CharacterDataTableRow::m_roamingMovementSpeed, CPF_Edit);
    c.Property("m_searchingMovementSpeed", &FQS_CharacterDataTableRow::m_searchingMovementSpeed, CPF_Edit);
    c.Property("m_combatMovementSpeed", &FQS_CharacterDataTableRow::m_combatMovementSpeed, CPF_Edit);
    c.Property("m_proneMovementSpeed", &FQS_CharacterDataTableRow::m_proneMovementSpeed, CPF_Edit);
    c.Property("m_visionRange", &FQS_CharacterDataTableRow::m_visionRange, CPF_Edit);
    c.Property("m_visionAngle", &FQS_CharacterDataTableRow::m_visionAngle, CPF_Edit);
    // Three sets of three start here: corpse, from-car and feasting. GetValuesByType returns a set
    // as a whole in place of the default numbers. It neither multiplies a value with the default
    // one nor falls back on it, so each of the nine has to be filled in as a final value.
    c.Property("m_specialActionCorpseRangeMultiplier", &FQS_CharacterDataTableRow::m_specialActionCorpseRangeMultiplier, CPF_Edit);
    c.Property("m_specialActionCorpseVisionRange", &FQS_CharacterDataTableRow::m_specialActionCorpseVisionRange, CPF_Edit);
    c.Property("m_specialActionCorpseVisionAngle", &FQS_CharacterDataTableRow::m_specialActionCorpseVisionAngle, CPF_Edit);
    // This set is used for a corpse action whose variation is QCSV_FromCar. It does not build on
    // the plain corpse set above, so an edit there has no effect on it.
    c.Property("m_specialActionFromCarHearingRangeMultiplier", &FQS_CharacterDataTableRow::m_specialActionFromCarHearingRangeMultiplier, CPF_Edit);
    c.Property("m_specialActionFromCarVisionRange", &FQS_CharacterDataTableRow::m_specialActionFromCarVisionRange, CPF_Edit);
    c.Property("m_specialActionFromCarVisionAngle", &FQS_CharacterDataTableRow::m_specialActionFromCarVisionAngle, CPF_Edit);
    // The feasting set is chosen by the action alone; the corpse variation plays no part.
    c.Property("m_specialActionFeastingRangeMultiplier", &FQS_CharacterDataTableRow::m_specialActionFeastingRangeMultiplier, CPF_Edit);
    c.Property("m_specialActionFeastingVisionRange", &FQS_CharacterDataTableRow::m_specialActionFeastingVisionRange, CPF_Edit);
    c.Property("m_specialActionFeastingVisionAngle", &FQS_CharacterDataTableRow::m_specialActionFeastingVisionAngle, CPF_Edit);
    c.Property("m_xpValue", &FQS_CharacterDataTableRow::m_xpValue, CPF_Edit);
    c.Property("m_damageAIvsAI", &FQS_CharacterDataTableRow::m_damageAIvsAI, CPF_Edit);
    c.Property("m_damageAIvsPlayer", &FQS_CharacterDataTableRow::m_damageAIvsPlayer, CPF_Edit);
    c.Property("m_damageAIvsEnv", &FQS_CharacterDataTableRow::m_damageAIvsEnv, CPF_Edit);
    // perception
    c.Property("m_becomeInvisibleTime", &FQS_CharacterDataTableRow::m_becomeInvisibleTime, CPF_Edit);
    c.Property("m_noiseReactDistanceNonEnvironmentalMin", &FQS_CharacterDataTableRow::m_noiseReactDistanceNonEnvironmentalMin, CPF_Edit);
    c.Property("m_noiseReactDistanceMax", &FQS_CharacterDataTableRow::m_noiseReactDistanceMax, CPF_Edit);
    c.Property("m_noiseReactDistanceBasedDelayMax", &FQS_CharacterDataTableRow::m_noiseReactDistanceBasedDelayMax, CPF_Edit);
    c.Property("m_noiseReactAdditionalRandomDelayMax", &FQS_CharacterDataTableRow::m_noiseReactAdditionalRandomDelayMax, CPF_Edit);
    c.Property("m_maxAge", &FQS_CharacterDataTableRow::m_maxAge, CPF_Edit);
    c.Property("m_timeToForgetDeadTargets", &FQS_CharacterDataTableRow::m_timeToForgetDeadTargets, CPF_Edit);
    c.Property("m_sharedReactToSharedTarget", &FQS_CharacterDataTableRow::m_sharedReactToSharedTarget, CPF_Edit);
    c.Property("m_recentlyCausedDamageTime", &FQS_CharacterDataTableRow::m_recentlyCausedDamageTime, CPF_Edit);
    c.Property("m_aggroPlayerBonus", &FQS_CharacterDataTableRow::m_aggroPlayerBonus, CPF_Edit);
    c.Property("m_aggroVisibleBonus", &FQS_CharacterDataTableRow::m_aggroVisibleBonus, CPF_Edit);
    c.Property("m_aggroRecentlyHeardBonus", &FQS_CharacterDataTableRow::m_aggroRecentlyHeardBonus, CPF_Edit);
    c.Property("m_aggroCurrentAttackTargetBonus", &FQS_CharacterDataTableRow::m_aggroCurrentAttackTargetBonus, CPF_Edit);
    c.Property("m_aggroBonusRecentlyCausingDamage", &FQS_CharacterDataTableRow::m_aggroBonusRecentlyCausingDamage, CPF_Edit);
    c.Property("m_aggroBonusForceTargetToCombat", &FQS_CharacterDataTableRow::m_aggroBonusForceTargetToCombat, CPF_Edit);
    c.Property("m_aggroBonusRelativeDamageDealt", &FQS_CharacterDataTableRow::m_aggroBonusRelativeDamageDealt, CPF_Edit);
    c.Property("m_aggroDistanceBonus", &FQS_CharacterDataTableRow::m_aggroDistanceBonus, CPF_Edit);
    c.Property("m_maximumDistanceToGrantAggroBonus", &FQS_CharacterDataTableRow::m_maximumDistanceToGrantAggroBonus, CPF_Edit);
    // The close range, the close angle and the combat modifier are not among the values
    // GetValuesByType returns. Code that holds only an FPerception does not have them and must
    // read them from the row.
    c.Property("m_visionRangeClose", &FQS_CharacterDataTableRow::m_visionRangeClose, CPF_Edit);
    c.Property("m_visionAngleClose", &FQS_CharacterDataTableRow::m_visionAngleClose, CPF_Edit);
    c.Property("m_visionRangeCombatModifier", &FQS_CharacterDataTableRow::m_visionRangeCombatModifier, CPF_Edit);
    c.Property("m_notifyAIRangeWalking", &FQS_CharacterDataTableRow::m_notifyAIRangeWalking, CPF_Edit);
    c.Property("m_notifyAIRangeCrouching", &FQS_CharacterDataTableRow::m_notifyAIRangeCrouching, CPF_Edit);
    c.Property("m_hearPlayerWhileWalkingAngle", &FQS_CharacterDataTableRow::m_hearPlayerWhileWalkingAngle, CPF_Edit);
    c.Property("m_hearPlayerWhileCrouchingAngle", &FQS_CharacterDataTableRow::m_hearPlayerWhileCrouchingAngle, CPF_Edit);
    c.Property("m_timeUntilNotifyAIWalking", &FQS_CharacterDataTableRow::m_timeUntilNotifyAIWalking, CPF_Edit);
    c.Property("m_timeUntilNotifyAICrouching", &FQS_CharacterDataTableRow::m_timeUntilNotifyAICrouching, CPF_Edit);
    c.Property("m_nearbyAIEnterCombatWithTarget", &FQS_CharacterDataTableRow::m_nearbyAIEnterCombatWithTarget, CPF_Edit);
    c.Property("m_chargeMovementSpeed", &FQS_CharacterDataTableRow::m_chargeMovementSpeed, CPF_Edit);
    c.Property("m_outOfReachMovementSpeed", &FQS_CharacterDataTableRow::m_outOfReachMovementSpeed, CPF_Edit);
    c.Property("m_callForSupportInterval", &FQS_CharacterDataTableRow::m_callForSupportInterval, CPF_Edit);
    c.Property("m_exposedDamageModifier", &FQS_CharacterDataTableRow::m_exposedDamageModifier, CPF_Edit);
    c.Property("m_maxHealthWhenProne", &FQS_CharacterDataTableRow::m_maxHealthWhenProne, CPF_Edit);
    // Left and right are four separate values. Neither side is derived from the other here, so
    // moving one leaves the other where it was.
    c.Property("m_shootingMissPointLeftOffsetY", &FQS_CharacterDataTableRow::m_shootingMissPointLeftOffsetY, CPF_Edit);
    c.Property("m_shootingMissPointLeftOffsetZ", &FQS_CharacterDataTableRow::m_shootingMissPointLeftOffsetZ, CPF_Edit);
    c.Property("m_shootingMissPointRightOffsetY", &FQS_CharacterDataTableRow::m_shootingMissPointRightOffsetY, CPF_Edit);
    c.Property("m_shootingMissPointRightOffsetZ", &FQS_CharacterDataTableRow::m_shootingMissPointRightOffsetZ, CPF_Edit);
    c.Property("m_notVisTargetCombatTime", &FQS_CharacterDataTableRow::m_notVisTargetCombatTime, CPF_Edit);
    c.Property("m_numShotsPerReload", &FQS_CharacterDataTableRow::m_numShotsPerReload, CPF_Edit);
    c.Property("m_reloadDistanceMin", &FQS_CharacterDataTableRow::m_reloadDistanceMin, CPF_Edit);
    c.Property("m_meleeAttackAngle", &FQS_CharacterDataTableRow::m_meleeAttackAngle, CPF_Edit);
    c.Property("m_friendlyFireCheckAngle", &FQS_CharacterDataTableRow::m_friendlyFireCheckAngle, CPF_Edit);
    c.Property("m_caresAboutFriendlyFire", &FQS_CharacterDataTableRow::m_caresAboutFriendlyFire, CPF_Edit);
    c.Property("m_recentlyAttackedTime", &FQS_CharacterDataTableRow::m_recentlyAttackedTime, CPF_Edit);
    c.Property("m_humanChanceOfDuckingWhileStrafing", &FQS_CharacterDataTableRow::m_humanChanceOfDuckingWhileStrafing, CPF_Edit);
    c.Property("m_humanTimeToDuckWhileStrafing", &FQS_CharacterDataTableRow::m_humanTimeToDuckWhileStrafing, CPF_Edit);
    c.Property("m_combatDistanceStrafeMax", &FQS_CharacterDataTableRow::m_combatDistanceStrafeMax, CPF_Edit);
    c.Property("m_minStrafeTime", &FQS_CharacterDataTableRow::m_minStrafeTime, CPF_Edit);
    c.Property("m_maxStrafeTime", &FQS_CharacterDataTableRow::m_maxStrafeTime, CPF_Edit);
    // Two pairs of strafe distances follow whose names differ by a single word. The string and the
    // pointer in a call must come from the same pair: if the member types match, a mixed-up call
    // compiles and registers one field under the other's name.
    c.Property("m_minStrafeDistance", &FQS_CharacterDataTableRow::m_minStrafeDistance, CPF_Edit);
    c.Property("m_maxStrafeDistance", &FQS_CharacterDataTableRow::m_maxStrafeDistance, CPF_Edit);
    c.Property("m_minCombatStrafeDistance", &FQS_CharacterDataTableRow::m_minCombatStrafeDistance, CPF_Edit);
    c.Property("m_maxCombatStrafeDistance", &FQS_CharacterDataTableRow::m_maxCombatStrafeDistance, CPF_Edit);
    c.Property("m_angleCombatStrafe", &FQS_CharacterDataTableRow::m_angleCombatStrafe, CPF_Edit);
    c.Property("m_shooterMeleeAttackTime", &FQS_CharacterDataTableRow::m_shooterMeleeAttackTime, CPF_Edit);
    c.Property("m_stompChargeCheckInterval", &FQS_CharacterDataTableRow::m_stompChargeCheckInterval, CPF_Edit);
    c.Property("m_stompChargeInterval", &FQS_CharacterDataTableRow::m_stompChargeInterval, CPF_Edit);
    c.Property("m_stompChargeAngle", &FQS_CharacterDataTableRow::m_stompChargeAngle, CPF_Edit);
    c.Property("m_stompChargeDistMin", &FQS_CharacterDataTableRow::m_stompChargeDistMin, CPF_Edit);
    c.Property("m_stompChargeDistMax", &FQS_CharacterDataTableRow::m_stompChargeDistMax, CPF_Edit);
    c.Property("m_durationFleeBehavior", &FQS_CharacterDataTableRow::m_durationFleeBehavior, CPF_Edit);
    c.Property("m_durationMeleeBehavior", &FQS_CharacterDataTableRow::m_durationMeleeBehavior, CPF_Edit);
    c.Property("m_dangerousItemFleeDistance", &FQS_CharacterDataTableRow::m_dangerousItemFleeDistance, CPF_Edit);
    c.Property("m_threatValue", &FQS_CharacterDataTableRow::m_threatValue, CPF_Edit);
    c.Property("m_threatPerLevelDelta", &FQS_CharacterDataTableRow::m_threatPerLevelDelta, CPF_Edit);
    // cover
    c.Property("m_combatDistanceFallback", &FQS_CharacterDataTableRow::m_combatDistanceFallback, CPF_Edit);
    c.Property("m_ratingCoverTargetIsVisible", &FQS_CharacterDataTableRow::m_ratingCoverTargetIsVisible, CPF_Edit);
    c.Property("m_ratingCoverDistToCover", &FQS_CharacterDataTableRow::m_ratingCoverDistToCover, CPF_Edit);
    c.Property("m_ratingCoverFacingTarget", &FQS_CharacterDataTableRow::m_ratingCoverFacingTarget, CPF_Edit);
    c.Property("m_ratingCoverCurrentCover", &FQS_CharacterDataTableRow::m_ratingCoverCurrentCover, CPF_Edit);
    c.Property("m_coverSpotFaceAngle", &FQS_CharacterDataTableRow::m_coverSpotFaceAngle, CPF_Edit);
    c.Property("m_coverDistanceRating", &FQS_CharacterDataTableRow::m_coverDistanceRating, CPF_Edit);
    c.Property("m_combatDistanceCoverMin", &FQS_CharacterDataTableRow::m_combatDistanceCoverMin, CPF_Edit);
    c.Property("m_combatDistanceCoverMax", &FQS_CharacterDataTableRow::m_combatDistanceCoverMax, CPF_Edit);
    // These two differ from the pair above only by the ending of their names and are registered as
    // limits of their own, so changing m_combatDistanceCoverMin or m_combatDistanceCoverMax does
    // not carry over to them.
    c.Property("m_minCoverCombatDistanceCantReachTarget", &FQS_CharacterDataTableRow::m_minCoverCombatDistanceCantReachTarget, CPF_Edit);
    c.Property("m_maxCoverCombatDistanceCantReachTarget", &FQS_CharacterDataTableRow::m_maxCoverCombatDistanceCantReachTarget, CPF_Edit);
    c.Property("m_minOutOfCoverTime", &FQS_CharacterDataTableRow::m_minOutOfCoverTime, CPF_Edit);
    c.Property("m_maxCoverTime", &FQS_CharacterDataTableRow::m_maxCoverTime, CPF_Edit);
    c.Property("m_numCoverToRatePerTick", &FQS_CharacterDataTableRow::m_numCoverToRatePerTick, CPF_Edit);
    c.Property("m_combatZoneSearchRadius", &FQS_CharacterDataTableRow::m_combatZoneSearchRadius, CPF_Edit);
    c.Property("m_zombieGrabVictimChance", &FQS_CharacterDataTableRow::m_zombieGrabVictimChance, CPF_Edit);
    // One value for each combination of sign and axis. Equal treatment of both directions on an
    // axis takes the same number in two fields, as nothing here links them.
    c.Property("m_positiveVelocityScaleX", &FQS_CharacterDataTableRow::m_positiveVelocityScaleX, CPF_Edit);
    c.Property("m_positiveVelocityScaleY", &FQS_CharacterDataTableRow::m_positiveVelocityScaleY, CPF_Edit);
    c.Property("m_negativeVelocityScaleX", &FQS_CharacterDataTableRow::m_negativeVelocityScaleX, CPF_Edit);
    c.Property("m_negativeVelocityScaleY", &FQS_CharacterDataTableRow::m_negativeVelocityScaleY, CPF_Edit);
    c.Property("m_voiceCharacterName", &FQS_CharacterDataTableRow::m_voiceCharacterName, CPF_Edit);
    // the behaviour factories' tree settings
    c.Property("m_roamingDelayPreMoveMin", &FQS_CharacterDataTableRow::m_roamingDelayPreMoveMin, CPF_Edit);
    c.Property("m_roamingDelayPreMoveMax", &FQS_CharacterDataTableRow::m_roamingDelayPreMoveMax, CPF_Edit);
    c.Property("m_roamingDelayPostMoveMin", &FQS_CharacterDataTableRow::m_roamingDelayPostMoveMin, CPF_Edit);
    c.Property("m_roamingDelayPostMoveMax", &FQS_CharacterDataTableRow::m_roamingDelayPostMoveMax, CPF_Edit);
    c.Property("m_alertedWaitDelayMin", &FQS_CharacterDataTableRow::m_alertedWaitDelayMin, CPF_Edit);
    c.Property("m_alertedWaitDelayMax", &FQS_CharacterDataTableRow::m_alertedWaitDelayMax, CPF_Edit);
    c.Property("m_radiusAberrationMin", &FQS_CharacterDataTableRow::m_radiusAberrationMin, CPF_Edit);
    c.Property("m_radiusAberrationMax", &FQS_CharacterDataTableRow::m_radiusAberrationMax, CPF_Edit);
    c.Property("m_distToTargetForAberrationMin", &FQS_CharacterDataTableRow::m_distToTargetForAberrationMin, CPF_Edit);
    c.Property("m_distToTargetForAberrationMax", &FQS_CharacterDataTableRow::m_distToTargetForAberrationMax, CPF_Edit);
    c.Property("m_humanInvestigateRandomLocationsRange", &FQS_CharacterDataTableRow::m_humanInvestigateRandomLocationsRange, CPF_Edit);
    c.Property("m_meleeAttackPursueTime", &FQS_CharacterDataTableRow::m_meleeAttackPursueTime, CPF_Edit);
    c.Property("m_maxAttackRange", &FQS_CharacterDataTableRow::m_maxAttackRange, CPF_Edit);
    c.Property("m_numMeleeAttacks", &FQS_CharacterDataTableRow::m_numMeleeAttacks, CPF_Edit);
    c.Property("m_minNumMeleeAttacks", &FQS_CharacterDataTableRow::m_minNumMeleeAttacks, CPF_Edit);
    c.Property("m_animReachHighZDistance", &FQS_CharacterDataTableRow::m_animReachHighZDistance, CPF_Edit);
    c.Property("m_animDistanceToCombatPose", &FQS_CharacterDataTableRow::m_animDistanceToCombatPose, CPF_Edit);
    c.Property("m_checkIfStillStuckFrequency", &FQS_CharacterDataTableRow::m_checkIfStillStuckFrequency, CPF_Edit);
    c.Property("m_minRangeNeedToSeeTarget", &FQS_CharacterDataTableRow::m_minRangeNeedToSeeTarget, CPF_Edit);
    c.Property("m_moveNewShorterLocRange", &FQS_CharacterDataTableRow::m_moveNewShorterLocRange, CPF_Edit);
    c.Property("m_deadZoneMoveToTargetEvalRange", &FQS_CharacterDataTableRow::m_deadZoneMoveToTargetEvalRange, CPF_Edit);
    c.Property("m_maxTimeTryToSeeTargetAgainUntilAbort", &FQS_CharacterDataTableRow::m_maxTimeTryToSeeTargetAgainUntilAbort, CPF_Edit);
    c.Property("m_humanCoverStayInDuckingThreshold", &FQS_CharacterDataTableRow::m_humanCoverStayInDuckingThreshold, CPF_Edit);
    c.Property("m_humanCoverStayInOpenThreshold", &FQS_CharacterDataTableRow::m_humanCoverStayInOpenThreshold, CPF_Edit);
    c.Property("m_stompChargeMeleeDistance", &FQS_CharacterDataTableRow::m_stompChargeMeleeDistance, CPF_Edit);
    c.Property("m_stompChargeMeleeMaxAngle", &FQS_CharacterDataTableRow::m_stompChargeMeleeMaxAngle, CPF_Edit);
    c.Property("m_pathChargeCorrectionRadius", &FQS_CharacterDataTableRow::m_pathChargeCorrectionRadius, CPF_Edit);
    c.Property("m_correctionRotationSpeedAngle", &FQS_CharacterDataTableRow::m_correctionRotationSpeedAngle, CPF_Edit);
    c.Property("m_suicTimeChargingForwardAmount", &FQS_CharacterDataTableRow::m_suicTimeChargingForwardAmount, CPF_Edit);
    c.Property("m_rangeToTargetToInitilizeSuicide", &FQS_CharacterDataTableRow::m_rangeToTargetToInitilizeSuicide, CPF_Edit);
    c.Property("m_suicCheckForwardObstacleChargeRange", &FQS_CharacterDataTableRow::m_suicCheckForwardObstacleChargeRange, CPF_Edit);
    // The order of these calls does not matter to the functions below. They find rows by name or
    // position and read fields directly through the members, not through the names registered
    // here.
    c.Property("m_suicMaxSightChargeDotValue", &FQS_CharacterDataTableRow::m_suicMaxSightChargeDotValue, CPF_Edit);
}

// Turns the position into a row name and then looks the row up by that name. The int16 parameter
// limits it to positions 0 to 32767, while GetRowNameByIndex takes an int32. Callers must be ready
// for null.
const FQS_CharacterDataTableRow* FQS_CharacterDataTableRow::GetRowByIndex(int16 index)
{
    bool bSingleton = false;
    UQDataTable* table = CharacterTable(bSingleton);
    // The ensure comes first so that a missing singleton is reported, while a missing table gives
    // the same null without a report. After this line the table pointer can be used.
    if (!ensureMsgf(bSingleton, "singleton") || !table) return nullptr;
    // Kept in a local so that the bounds check and the subscript work on the same list.
    const TArray<FName> names = table->GetRowNames();
    // Must come before names[index], which needs a valid position. In a table of three rows 0 to 2
    // pass, while 3 and -1 return null. This also covers the -1 that GetRowIndexByName gives for
    // an unknown name.
    if (!names.IsValidIndex(index)) return nullptr;
    return table->FindRowOverride<FQS_CharacterDataTableRow>(names[index], FString(), true);
}

// The direct route when the name is known: unlike GetRowByIndex it builds no list of names. It
// returns null when the singleton or the table is missing.
const FQS_CharacterDataTableRow* FQS_CharacterDataTableRow::GetRowByName(FName rowName)
{
    bool bSingleton = false;
    UQDataTable* table = CharacterTable(bSingleton);
    if (!ensureMsgf(bSingleton, "singleton") || !table) return nullptr;
    // There is no check of rowName beforehand; whatever the table gives for a name it does not
    // have is passed on unchanged.
    return table->FindRowOverride<FQS_CharacterDataTableRow>(rowName, FString(), true);
}

// The result -1 covers three cases that a caller cannot tell apart: no singleton, no table, or a
// name that is not in the table.
int32 FQS_CharacterDataTableRow::GetRowIndexByName(FName rowName)
{
    bool bSingleton = false;
    UQDataTable* table = CharacterTable(bSingleton);
    // The literal -1 equals INDEX_NONE, which Find returns on a miss, so one comparison is enough
    // for callers.
    if (!ensureMsgf(bSingleton, "singleton") || !table) return -1;
    // Find walks the list from the front, so the cost grows with the number of rows; a caller that
    // asks often does better to keep the result while the table is unchanged. With rows A, B and
    // C, the name B gives 1.
    return table->GetRowNames().Find(rowName);
}

// The reverse of GetRowIndexByName, working on the same list. A position can shift when rows are
// added or removed, whereas a name still points to its own row, so the name is the better form to
// keep for longer.
FName FQS_CharacterDataTableRow::GetRowNameByIndex(int32 index)
{
    bool bSingleton = false;
    UQDataTable* table = CharacterTable(bSingleton);
    // NAME_None plays the part here that null and -1 play in the other lookups.
    if (!ensureMsgf(bSingleton, "singleton") || !table) return NAME_None;
    const TArray<FName> names = table->GetRowNames();
    // With rows A, B and C, index 1 gives B, while 3 and -1 give NAME_None. The check runs before
    // the subscript, so an invalid index never reaches the array.
    return names.IsValidIndex(index) ? names[index] : NAME_None;
}

// The action is tested first and the corpse variation second. The result is returned by value, so
// it does not follow later changes to the row. The braced lists fill FPerception by position: each
// must keep the order hearing multiplier, vision range, vision angle, because swapped numbers of
// the same type would still compile.
FQS_CharacterDataTableRow::FPerception FQS_CharacterDataTableRow::GetValuesByType(QE_AISpecialAction specialAction, EQCorpseSpawnVariation corpseVariation) const
{
    // The variation is looked at only inside this branch. QAISA_Feasting together with
    // QCSV_FromCar therefore still gives the feasting numbers.
    if (specialAction == QAISA_Corpse)
    {
        if (corpseVariation == QCSV_FromCar)
            return {m_specialActionFromCarHearingRangeMultiplier, m_specialActionFromCarVisionRange, m_specialActionFromCarVisionAngle};
        // Any variation other than QCSV_FromCar ends here, so a newly added one gets the plain
        // corpse numbers until it has a test of its own.
        return {m_specialActionCorpseRangeMultiplier, m_specialActionCorpseVisionRange, m_specialActionCorpseVisionAngle};
    }
    if (specialAction == QAISA_Feasting) return {m_specialActionFeastingRangeMultiplier, m_specialActionFeastingVisionRange, m_specialActionFeastingVisionAngle};
    // Any other action gets the row's general numbers. Say a row holds 1, 2000 and 90 here and
    // 0.5, 800 and 60 for feasting: a feasting pawn gets exactly 0.5, 800 and 60, with the 0.5 not
    // applied to the 1, and a pawn with neither action gets 1, 2000 and 90.
    return {m_hearingRangeMultiplier, m_visionRange, m_visionAngle};
}
