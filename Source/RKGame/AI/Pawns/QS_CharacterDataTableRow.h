// FQS_CharacterDataTableRow: a row of the AI character table, which the game singleton holds. So far
// the perception values per situation (normal, corpse, corpse from a car, feasting) and the lookups
// into the table, the experience a kill is worth and the base damage of its hits; the AI settings
// of the row come with the AI.
#pragma once

#include "CoreTypes/QAISpecialAction.h"
#include "CoreTypes/QCorpseSpawnVariation.h"
#include "Engine/DataTableRowBase.h"

struct FQS_CharacterDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQS_CharacterDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // What a pawn perceives with in one situation.
    struct FPerception
    {
        float m_hearingRangeMultiplier = 0.0f;
        float m_visionRange = 0.0f;
        float m_visionAngle = 0.0f;
        bool operator==(const FPerception& other) const = default;
    };

    // ---- lookups in the game singleton's character table -----------------------------------
    // Without a game singleton each reports a non-fatal ensure ("singleton") and gives null, -1 or None.
    static const FQS_CharacterDataTableRow* GetRowByIndex(int16 index);
    static const FQS_CharacterDataTableRow* GetRowByName(FName rowName);
    // The row's position in the table's row order; -1 when absent.
    static int32 GetRowIndexByName(FName rowName);
    static FName GetRowNameByIndex(int32 index);

    // The corpse values (the from-car ones for a pawn that came from a car), the feasting values, or
    // the normal ones.
    FPerception GetValuesByType(QE_AISpecialAction specialAction, EQCorpseSpawnVariation corpseVariation) const;

    float m_slowDownDistance = 0.0f;  // the AI path follower heads straight at its goal this close
    float m_hearingRangeMultiplier = 1.0f;
    float m_maxHealth = 100.0f;  // the pawn's maximum health while it has the row
    // the animation's movement speeds per situation
    float m_roamingMovementSpeed = 0.1f;
    float m_searchingMovementSpeed = 0.1f;
    float m_combatMovementSpeed = 0.1f;
    float m_proneMovementSpeed = 0.1f;
    float m_visionRange = 0.0f;
    float m_visionAngle = 0.0f;
    float m_specialActionCorpseRangeMultiplier = 1.0f;
    float m_specialActionCorpseVisionRange = 0.0f;
    float m_specialActionCorpseVisionAngle = 0.0f;
    float m_specialActionFromCarHearingRangeMultiplier = 1.0f;
    float m_specialActionFromCarVisionRange = 0.0f;
    float m_specialActionFromCarVisionAngle = 0.0f;
    float m_specialActionFeastingRangeMultiplier = 1.0f;
    float m_specialActionFeastingVisionRange = 0.0f;
    float m_specialActionFeastingVisionAngle = 0.0f;
    float m_xpValue = 0.0f;  // experience of a kill, before level scaling
    // base damage of the character's weapon hits on AI, on players and on the environment
    float m_damageAIvsAI = 0.0f;
    float m_damageAIvsPlayer = 0.0f;
    float m_damageAIvsEnv = 0.0f;
    float m_sensorDiameter = 20.0f;  // the AI interaction sensor's
    // cm around the aim-assist socket within which a player's ranged aim is steered onto the pawn
    float m_aimAssistTargetRadius = 64.0f;
    float m_aimAssistTargetRadiusHeadShot = 64.0f;
    // share of the maximum health an aligned attack (finisher, backstab) takes, in percent
    float m_fatalAttackDamagePercentage = 100.0f;
    // ---- holding on to vehicles ----
    float m_maxCarGrabVehicleSpeed = 0.0f;               // fastest absolute forward speed at which a grab starts
    float m_maxCarGrabNoAIDeAttachVehicleSpeed = 0.0f;   // above it a holder's release countdown runs
    float m_maxCarGrabPendingAIDeAttachTime = 0.0f;      // seconds of that countdown
    // ---- a suicider's explosion (read by its script through the suicider component) ----
    float m_explosionDamage = 0.0f;
    float m_explosionRadius = 0.0f;
    // ---- roaming, reset and weapon (the AI controller) ----
    float m_roamingDistance = 0.0f;              // roaming radius around the roaming location
    float m_roamingDistanceAfterAlerted = 0.0f;  // radius around an alert's position
    float m_roamingDurationAfterAlertedMin = 0.0f;
    float m_roamingDurationAfterAlertedMax = 0.0f;
    float m_resetRange = 0.0f;                   // beyond it from the roaming location the AI resets; 0: never
    float m_resetEventRetriggerDelay = 0.0f;     // seconds between two reset events
    float m_raiseWeaponDelay = 0.0f;             // given to the pawn's active weapon
    float m_becomeVisibleTime = 0.0f;
    // ---- the target list ----
    float m_recentlyHeardTime = 0.0f;  // a target sensed less long ago still counts as recently sensed
    float m_becomeInvisibleTime = 0.0f;  // a spotted target stays spotted this long after its last sighting
    float m_noiseReactDistanceNonEnvironmentalMin = 0.0f;
    float m_noiseReactDistanceMax = 0.0f;
    float m_noiseReactDistanceBasedDelayMax = 0.0f;
    float m_noiseReactAdditionalRandomDelayMax = 0.0f;
    float m_maxAge = 30.0f;                    // a target not sensed for longer is forgotten
    float m_timeToForgetDeadTargets = 0.0f;    // a dead pawn stays a target this long after its death
    float m_sharedReactToSharedTarget = 0.0f;  // seconds a shared target counts as shared
    float m_recentlyCausedDamageTime = 0.0f;   // damage dealt less long ago counts as recent
    // aggro: the addends of a target's rank (the highest is the best target)
    float m_aggroPlayerBonus = 0.0f;
    float m_aggroVisibleBonus = 0.0f;
    float m_aggroRecentlyHeardBonus = 0.0f;
    float m_aggroCurrentAttackTargetBonus = 0.0f;
    float m_aggroBonusRecentlyCausingDamage = 0.0f;
    float m_aggroBonusForceTargetToCombat = 0.0f;
    float m_aggroBonusRelativeDamageDealt = 0.0f;  // times damage dealt / own maximum health
    float m_aggroDistanceBonus = 0.0f;             // in full at distance 0, none at the maximum distance
    float m_maximumDistanceToGrantAggroBonus = 0.0f;
    // ---- perception (the sensors) ----
    float m_visionRangeClose = 0.0f;            // the close check sees this far without a physics trace; 0: off
    float m_visionAngleClose = 0.0f;            // degrees off the view direction of the close check; 0: off
    float m_visionRangeCombatModifier = 1.0f;   // vision range factor while in combat
    float m_notifyAIRangeWalking = 0.0f;        // a player walking this close in front is noticed
    float m_notifyAIRangeCrouching = 0.0f;
    float m_hearPlayerWhileWalkingAngle = 0.0f;    // degrees off the AI's forward
    float m_hearPlayerWhileCrouchingAngle = 0.0f;
    float m_timeUntilNotifyAIWalking = 0.0f;    // seconds a close player must stay close before it is heard
    float m_timeUntilNotifyAICrouching = 0.0f;
    bool m_nearbyAIEnterCombatWithTarget = false;  // shared targets reach the vision of nearby AI instead of their hearing
    // ---- the acting pawn: speeds, call for support and planned misses ----
    float m_chargeMovementSpeed = 0.0f;      // 0: a charge runs at the stance's speed
    float m_outOfReachMovementSpeed = 0.1f;
    float m_callForSupportInterval = 0.0f;   // 0: never calls for support
    // ---- taking damage ----
    float m_exposedDamageModifier = 1.0f;    // damage factor while the pawn is exposed to a finisher
    float m_maxHealthWhenProne = 0.0f;       // health cap as it goes down; 0: no cap
    float m_shootingMissPointLeftOffsetY = 0.0f;
    float m_shootingMissPointLeftOffsetZ = 0.0f;
    float m_shootingMissPointRightOffsetY = 0.0f;
    float m_shootingMissPointRightOffsetZ = 0.0f;
    // shooting behaviour
    float m_notVisTargetCombatTime = 0.0f;   // seconds unsensed after which a shooter has its lost target investigated
    float m_numShotsPerReload = 0.0f;        // shots between reloads, truncated; 0: never reloads
    float m_reloadDistanceMin = 0.0f;        // reloads only at least this far from its target
    float m_friendlyFireCheckAngle = 0.0f;   // degrees at the shooter within which a friend blocks the line of fire
    float m_caresAboutFriendlyFire = 0.0f;   // 1: holds fire while a friend stands in the line of fire
    float m_recentlyAttackedTime = 0.0f;     // a target shot at less long ago counts as recently attacked
    float m_humanChanceOfDuckingWhileStrafing = 0.0f;  // 0..1 per pause between bursts
    float m_humanTimeToDuckWhileStrafing = 0.0f;       // seconds a duck in place lasts
    // ---- shooting while strafing in the open ----
    float m_combatDistanceStrafeMax = 0.0f;   // beyond this the strafing shooter closes in
    float m_minStrafeTime = 0.0f;             // seconds of the pause between strafe moves
    float m_maxStrafeTime = 0.0f;
    float m_minStrafeDistance = 0.0f;         // length of a strafe step
    float m_maxStrafeDistance = 0.0f;
    float m_minCombatStrafeDistance = 0.0f;   // distance from the target of a strafe position around it
    float m_maxCombatStrafeDistance = 0.0f;
    float m_angleCombatStrafe = 0.0f;         // degrees: width of the cone of those positions
    float m_shooterMeleeAttackTime = 0.0f;    // least seconds between a shooter's melee attacks
    // ---- end of shooting while strafing ----
    // ---- the AI components: stomp charges, circling and melee phases, fleeing danger ----
    float m_stompChargeCheckInterval = 0.5f;  // seconds between a stomper's checks
    float m_stompChargeInterval = 15.0f;      // cooldown between stomp charges
    float m_stompChargeAngle = 36.869896f;    // degrees off the stomper's facing the target may stand
    float m_stompChargeDistMin = 300.0f;
    float m_stompChargeDistMax = 800.0f;
    float m_durationFleeBehavior = 10.0f;     // seconds of a circling phase
    float m_durationMeleeBehavior = 10.0f;    // seconds of a melee phase
    float m_dangerousItemFleeDistance = 0.0f;  // how far beyond its radius an agent moves away from a threat
    // ---- the threat one AI of the row poses to the spawn director ----
    float m_threatValue = 0.0f;
    float m_threatPerLevelDelta = 0.0f;  // per level of the AI relative to the players
    // ---- cover (the take-cover and cover-evaluation components) ----
    float m_combatDistanceFallback = 0.0f;   // the way to a cover passes at least this far from the target
    float m_ratingCoverTargetIsVisible = 0.0f;  // rating of a cover from which the target is seen
    float m_ratingCoverDistToCover = 0.0f;   // weight of a cover's nearness
    float m_ratingCoverFacingTarget = 0.0f;  // weight of a cover's facing the target
    float m_ratingCoverCurrentCover = 0.0f;  // bonus of the cover held
    float m_coverSpotFaceAngle = 0.0f;       // degrees a cover may face away from the target
    float m_coverDistanceRating = 0.0f;      // beyond it a cover's nearness rates 0
    float m_combatDistanceCoverMin = 0.0f;   // target-to-cover distances accepted while the target can be reached
    float m_combatDistanceCoverMax = 0.0f;
    float m_minCoverCombatDistanceCantReachTarget = 0.0f;  // ... and while it cannot
    float m_maxCoverCombatDistanceCantReachTarget = 0.0f;
    float m_minOutOfCoverTime = 0.0f;        // seconds in the open before a cover is considered again
    float m_maxCoverTime = 0.0f;             // seconds a cover is held
    int32 m_numCoverToRatePerTick = 1;       // one more than this is rated per tick
    float m_combatZoneSearchRadius = 10000.0f;  // how far the combat zone of the cover may be

    // melee facing
    float m_meleeAttackAngle = 0.0f;  // degrees off the pawn's facing within which it swings at something
    // ---- the AI pawn's own: grab chance, input velocity scales and voice ----
    float m_zombieGrabVictimChance = 0.0f;  // handed to the pawn
    // per local axis, for positive and negative input; 1 leaves the input as it is
    float m_positiveVelocityScaleX = 1.0f;
    float m_positiveVelocityScaleY = 1.0f;
    float m_negativeVelocityScaleX = 1.0f;
    float m_negativeVelocityScaleY = 1.0f;
    FName m_voiceCharacterName;  // the recorded voice of the pawn's generic voice lines
    // ---- end of the AI pawn's own ----
    // ---- the behaviour factories' tree settings ----
    float m_roamingDelayPreMoveMin = 0.0f;    // seconds a roaming agent waits before it walks on
    float m_roamingDelayPreMoveMax = 0.0f;
    float m_roamingDelayPostMoveMin = 0.0f;   // ... and after it arrived
    float m_roamingDelayPostMoveMax = 0.0f;
    float m_alertedWaitDelayMin = 0.0f;       // seconds an investigating agent waits at the sensed place
    float m_alertedWaitDelayMax = 0.0f;
    float m_radiusAberrationMin = 100.0f;     // how far off the sensed place an investigation goes, by distance
    float m_radiusAberrationMax = 400.0f;
    float m_distToTargetForAberrationMin = 500.0f;
    float m_distToTargetForAberrationMax = 2500.0f;
    float m_humanInvestigateRandomLocationsRange = 2048.0f;  // distance of a searching human's look-around points
    float m_meleeAttackPursueTime = 0.0f;     // seconds a melee agent pursues before it gives up; below 0: never
    float m_maxAttackRange = 1500.0f;         // farthest a melee agent starts an attack from
    int32 m_numMeleeAttacks = 0;              // a thug's attack budget (low byte); 0: none
    int32 m_minNumMeleeAttacks = 0;
    // a stuck zombie
    float m_animReachHighZDistance = 128.0f;
    float m_animDistanceToCombatPose = 768.0f;
    float m_checkIfStillStuckFrequency = 0.9f;
    float m_minRangeNeedToSeeTarget = 550.0f;
    float m_moveNewShorterLocRange = 100.0f;
    float m_deadZoneMoveToTargetEvalRange = 100.0f;
    float m_maxTimeTryToSeeTargetAgainUntilAbort = 5.0f;
    // a human fighting from cover: seconds of a ducked and of a standing phase
    float m_humanCoverStayInDuckingThreshold = 5.0f;
    float m_humanCoverStayInOpenThreshold = 5.0f;
    // charges: the stomper's stomp and the suicider's run
    float m_stompChargeMeleeDistance = 500.0f;   // the stomp starts this close to the target
    float m_stompChargeMeleeMaxAngle = 90.0f;    // degrees: ... or once the target leaves this cone
    float m_pathChargeCorrectionRadius = 1000.0f;  // a forward run starts only closer than this
    float m_correctionRotationSpeedAngle = 135.0f;
    float m_suicTimeChargingForwardAmount = 10.0f;  // seconds of a forward run at most
    float m_rangeToTargetToInitilizeSuicide = 125.0f;  // bursts this close to the target's body
    float m_suicCheckForwardObstacleChargeRange = 200.0f;  // bursts at an obstacle this close ahead
    float m_suicMaxSightChargeDotValue = 0.7f;
    // ---- end of the behaviour factories' ----
};
