/*
 * Registers the AI pawn's debug records with the reflection system, so that their fields can be
 * found by name. FQPawnDebugData is the root: it holds the root-motion, movement, sensor,
 * perception, voice and reset records as nested fields. The target and path records stand outside
 * it, and the pawn keeps them in properties of their own. Each field is given as a string and a
 * member pointer; the compiler checks the pointer but not the string, so a rename has to change
 * both.
 */
#include "AI/Pawns/QPawnAIDebugRecords.h"

// Each DECLARE_STRUCT in the header has its counterpart in this block, under the same script
// package. A new record needs an entry here as well as its own DeclareReflection.
IMPLEMENT_STRUCT(FQS_AIPerceptionDebugData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQVoiceOverDebugData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_AIResetData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQRootMotionDebugSnapshotState, "/Script/RKGame")
IMPLEMENT_STRUCT(FQRootMotionDebugData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQMovementDebugData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_AIInteractionSensorDebug, "/Script/RKGame")
IMPLEMENT_STRUCT(FQPawnDebugData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_DebugTargetData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_DebugPathPoint, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_DebugPathData, "/Script/RKGame")

void FQPawnDebugData::DeclareReflection(FClassBuilder& c)
{
    // Filled from the inverse of the behaviour component's switched-off state; without that
    // component the last value stays.
    c.Property("m_isAIEnabledDebug", &FQPawnDebugData::m_isAIEnabledDebug);
    // This and the special action come from the pawn, not from its controller, so they stay
    // current while no controller is attached.
    c.Property("m_currentStance", &FQPawnDebugData::m_currentStance);
    c.Property("m_specialAction", &FQPawnDebugData::m_specialAction);
    c.Property("m_lodLevel", &FQPawnDebugData::m_lodLevel);
    // UpdateDebugData leaves both ids as they are.
    c.Property("m_activeNodeID", &FQPawnDebugData::m_activeNodeID);
    c.Property("m_activeProcedureID", &FQPawnDebugData::m_activeProcedureID);
    c.Property("m_headLocation", &FQPawnDebugData::m_headLocation);
    c.Property("m_visionRange", &FQPawnDebugData::m_visionRange);
    // Holds the special action's angle while one runs, otherwise the angle of the character row.
    c.Property("m_visionAngle", &FQPawnDebugData::m_visionAngle);
    c.Property("m_featsList", &FQPawnDebugData::m_featsList);
    // Newline-separated text, empty when no trait runs.
    c.Property("m_traitsList", &FQPawnDebugData::m_traitsList);
    c.Property("m_stabilityDebugOutput", &FQPawnDebugData::m_stabilityDebugOutput);
    // Nested records are registered as single fields here; their own members are declared in their
    // own DeclareReflection further down.
    c.Property("m_rootMotionDebugData", &FQPawnDebugData::m_rootMotionDebugData);
    c.Property("m_movementDebugData", &FQPawnDebugData::m_movementDebugData);
    c.Property("m_visualDefinition", &FQPawnDebugData::m_visualDefinition);
    c.Property("m_spawnRuleParameters", &FQPawnDebugData::m_spawnRuleParameters);
    c.Property("m_interactionSensorDebug", &FQPawnDebugData::m_interactionSensorDebug);
    // Refreshed only on pawns that have the AI debug component.
    c.Property("m_perceptionDebugData", &FQPawnDebugData::m_perceptionDebugData);
    c.Property("m_coverEvalData", &FQPawnDebugData::m_coverEvalData);
    c.Property("m_voiceOverDebugData", &FQPawnDebugData::m_voiceOverDebugData);
    c.Property("m_resetAIDebugData", &FQPawnDebugData::m_resetAIDebugData);
}

// Six plain floats copied one to one from the character row, all zero when the controller has no
// row.
void FQS_AIPerceptionDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_hearPlayerWhileWalkingAngle", &FQS_AIPerceptionDebugData::m_hearPlayerWhileWalkingAngle);
    c.Property("m_hearPlayerWhileCrouchingAngle", &FQS_AIPerceptionDebugData::m_hearPlayerWhileCrouchingAngle);
    c.Property("m_notifyAIRangeCrouching", &FQS_AIPerceptionDebugData::m_notifyAIRangeCrouching);
    c.Property("m_notifyAIRangeWalking", &FQS_AIPerceptionDebugData::m_notifyAIRangeWalking);
    c.Property("m_timeUntilNotifyAICrouching", &FQS_AIPerceptionDebugData::m_timeUntilNotifyAICrouching);
    c.Property("m_timeUntilNotifyAIWalking", &FQS_AIPerceptionDebugData::m_timeUntilNotifyAIWalking);
}

// The three strings are cleared together before each refresh, so they describe the same moment.
void FQVoiceOverDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_nameOfVLED", &FQVoiceOverDebugData::m_nameOfVLED);
    c.Property("m_nameOfCharVO", &FQVoiceOverDebugData::m_nameOfCharVO);
    c.Property("m_lastVoiceOverEvent", &FQVoiceOverDebugData::m_lastVoiceOverEvent);
}

// Copied whole from the controller on each refresh. The constant Lowest of the struct is static
// and so is not registered: it is no part of a record.
void FQS_AIResetData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isAIReactingToReset", &FQS_AIResetData::m_isAIReactingToReset);
    c.Property("m_isRoamingLocationOnNavMesh", &FQS_AIResetData::m_isRoamingLocationOnNavMesh);
    // This and the next three floats start at the lowest float value, which tells a value that was
    // never set from a real zero.
    c.Property("m_timeSinceLastResetEventFired", &FQS_AIResetData::m_timeSinceLastResetEventFired);
    c.Property("m_delayRetriggerResetEvent", &FQS_AIResetData::m_delayRetriggerResetEvent);
    c.Property("m_resetRange", &FQS_AIResetData::m_resetRange);
    c.Property("m_currentRange", &FQS_AIResetData::m_currentRange);
    c.Property("m_roamingLocation", &FQS_AIResetData::m_roamingLocation);
    c.Property("m_stuckReaction", &FQS_AIResetData::m_stuckReaction);
}

// One element of the pawn's target array. The slot index is not stored, as the position in the
// array gives it.
void FQS_DebugTargetData::DeclareReflection(FClassBuilder& c)
{
    // A record nobody filled reads "[INVALID]" here, with -1 for the visible time and the aggro
    // count.
    c.Property("m_targetName", &FQS_DebugTargetData::m_targetName);
    c.Property("m_visibleTime", &FQS_DebugTargetData::m_visibleTime);
    c.Property("m_aggroCount", &FQS_DebugTargetData::m_aggroCount);
    // The two remaining times travel as text, unlike the visible time above, so a reader can print
    // them but not calculate with them.
    c.Property("m_timeUntilInvisibleNoise", &FQS_DebugTargetData::m_timeUntilInvisibleNoise);
    c.Property("m_timeUntilInvisibleSense", &FQS_DebugTargetData::m_timeUntilInvisibleSense);
    c.Property("m_isTargeted", &FQS_DebugTargetData::m_isTargeted);
    c.Property("m_isInvestigated", &FQS_DebugTargetData::m_isInvestigated);
    // Starts as true in a new record, so an empty slot has to be told by its name or its negative
    // times, not by this flag.
    c.Property("m_isVisible", &FQS_DebugTargetData::m_isVisible);
    c.Property("m_aggroAffection", &FQS_DebugTargetData::m_aggroAffection);
}

// Element type of the path list; it is registered in its own right because the array below holds
// it by value.
void FQS_DebugPathPoint::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_location", &FQS_DebugPathPoint::m_location);
    // True from the first link point to the end of the path, so a single true does not mean that
    // this very point is a link.
    c.Property("m_isNavLink", &FQS_DebugPathPoint::m_isNavLink);
}

// The list and the flag can differ in age: the flag is renewed on every fill, the list only when
// the follower has a path with points.
void FQS_DebugPathData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_pathForDebugging", &FQS_DebugPathData::m_pathForDebugging);
    c.Property("m_isUsingDumbMovement", &FQS_DebugPathData::m_isUsingDumbMovement);
}

// A struct with a single field, used as the element of the trail in FQRootMotionDebugData.
void FQRootMotionDebugSnapshotState::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_currentWorldLoc", &FQRootMotionDebugSnapshotState::m_currentWorldLoc);
}

// The first four fields are filled for any pawn; the rest keep their defaults unless a root-motion
// montage of positive length runs.
void FQRootMotionDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_rootMotionMode", &FQRootMotionDebugData::m_rootMotionMode);
    c.Property("m_enableRootTranslation", &FQRootMotionDebugData::m_enableRootTranslation);
    c.Property("m_enableRootRotation", &FQRootMotionDebugData::m_enableRootRotation);
    c.Property("m_isAnimMontage", &FQRootMotionDebugData::m_isAnimMontage);
    // At most ten world positions, ordered from the near future to the montage's end.
    c.Property("m_rootMotionSnapshotData", &FQRootMotionDebugData::m_rootMotionSnapshotData);
    // Translation and rotation cover the same stretch, from the montage's start to its current
    // position, in the animation's space and not in the world's.
    c.Property("m_amountOfMovedTranslation", &FQRootMotionDebugData::m_amountOfMovedTranslation);
    c.Property("m_amountOfRotatedRotation", &FQRootMotionDebugData::m_amountOfRotatedRotation);
    c.Property("m_activeAnimationName", &FQRootMotionDebugData::m_activeAnimationName);
}

// Filled as a whole by AQPawnAI::GetMovementDebugData, or left untouched except for
// m_dataTransferedGood.
void FQMovementDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_acceleration", &FQMovementDebugData::m_acceleration);
    c.Property("m_movementMode", &FQMovementDebugData::m_movementMode);
    c.Property("m_capsuleLoc", &FQMovementDebugData::m_capsuleLoc);
    c.Property("m_capsuleRot", &FQMovementDebugData::m_capsuleRot);
    // Radius, radius and half height with the component's scale applied: a capsule of radius 40
    // and half height 90 gives (40, 40, 90).
    c.Property("m_capsuleExtents", &FQMovementDebugData::m_capsuleExtents);
    c.Property("m_isInRagdol", &FQMovementDebugData::m_isInRagdol);
    c.Property("m_positiveVelScale", &FQMovementDebugData::m_positiveVelScale);
    c.Property("m_negativeVelScale", &FQMovementDebugData::m_negativeVelScale);
    c.Property("m_velScale", &FQMovementDebugData::m_velScale);
    c.Property("m_velocity", &FQMovementDebugData::m_velocity);
    // A single number, the movement's maximum acceleration, while m_acceleration is the current
    // acceleration as a vector.
    c.Property("m_modifiedAcceleration", &FQMovementDebugData::m_modifiedAcceleration);
    c.Property("m_maxSpeedModifier", &FQMovementDebugData::m_maxSpeedModifier);
    c.Property("m_isSimulatingPhysics", &FQMovementDebugData::m_isSimulatingPhysics);
    // False means that the last refresh found no AI movement component and the other fields are
    // older or still at their defaults.
    c.Property("m_dataTransferedGood", &FQMovementDebugData::m_dataTransferedGood);
    // The server writes false here on every fill.
    c.Property("m_clientIsSimulatingPhysics", &FQMovementDebugData::m_clientIsSimulatingPhysics);
    c.Property("m_serverPawnLocation", &FQMovementDebugData::m_serverPawnLocation);
    // The focus fields belong together: with no controller they read as a zero location, no actor
    // and priority 255.
    c.Property("m_currentFocusLocation", &FQMovementDebugData::m_currentFocusLocation);
    c.Property("m_isFocusActor", &FQMovementDebugData::m_isFocusActor);
    c.Property("m_focusPriority", &FQMovementDebugData::m_focusPriority);
    c.Property("m_isUsingCheapMovement", &FQMovementDebugData::m_isUsingCheapMovement);
    c.Property("m_numberActiveRoamingZombies", &FQMovementDebugData::m_numberActiveRoamingZombies);
}

// The box starts in the empty state that ForceInit gives it, so it encloses nothing until a
// sensor's box is stored.
void FQS_AIInteractionSensorDebug::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_boxSensor", &FQS_AIInteractionSensorDebug::m_boxSensor);
    c.Property("m_interactionSensorDebugObjects", &FQS_AIInteractionSensorDebug::m_interactionSensorDebugObjects);
}
