// The records an AI pawn fills for the players who watch it (its replicated debug data): the main
// record, one record per target slot and the path it follows. Server-filled, drawn by the players'
// AI debug widgets.
#pragma once

#include "CoreTypes/QAILODLevel.h"
#include "AI/Covers/QCoverEvaluationRecords.h"
#include "CoreTypes/QAISpecialAction.h"
#include "AI/Pawns/QAIStance.h"
#include "AI/Pawns/QS_AISpawnRuleParameters.h"
#include "Core/Containers/Array.h"
#include "Core/Math/Box.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Strings/UnrealString.h"
#include "CoreUObject/CoreTypeTraits.h"
#include "CoreUObject/StructMacros.h"
#include "SpawnRule/QS_AIVisualDefinition.h"

// The perception values of the AI's character row, as the debug view shows them.
struct FQS_AIPerceptionDebugData
{
    DECLARE_STRUCT(FQS_AIPerceptionDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_hearPlayerWhileWalkingAngle = 0.0f;
    float m_hearPlayerWhileCrouchingAngle = 0.0f;
    float m_notifyAIRangeCrouching = 0.0f;
    float m_notifyAIRangeWalking = 0.0f;
    float m_timeUntilNotifyAICrouching = 0.0f;
    float m_timeUntilNotifyAIWalking = 0.0f;
};

// What the pawn's voice-line component plays.
struct FQVoiceOverDebugData
{
    DECLARE_STRUCT(FQVoiceOverDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString m_nameOfVLED;          // the loaded generic voice-line set
    FString m_nameOfCharVO;        // the character's voice-over set
    FString m_lastVoiceOverEvent;
};

// The controller's reset check: how far the AI strayed from where it roams.
struct FQS_AIResetData
{
    DECLARE_STRUCT(FQS_AIResetData)
public:
    static void DeclareReflection(FClassBuilder& c);

    static constexpr float Lowest = -3.4028235e38f;
    bool m_isAIReactingToReset = false;
    bool m_isRoamingLocationOnNavMesh = false;
    float m_timeSinceLastResetEventFired = Lowest;  // seconds
    float m_delayRetriggerResetEvent = Lowest;
    float m_resetRange = Lowest;
    float m_currentRange = Lowest;
    FVector m_roamingLocation = FVector::ZeroVector;
    FString m_stuckReaction;  // the path follower's stuck reaction
};

// One point of the trail the running root motion would still move the pawn along.
struct FQRootMotionDebugSnapshotState
{
    DECLARE_STRUCT(FQRootMotionDebugSnapshotState)
public:
    static void DeclareReflection(FClassBuilder& c);

    FVector m_currentWorldLoc = FVector::ZeroVector;
};

// The root motion of the pawn's running animation.
struct FQRootMotionDebugData
{
    DECLARE_STRUCT(FQRootMotionDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint8 m_rootMotionMode = 1;  // the animation's root-motion mode (0: no extraction)
    bool m_enableRootTranslation = false;
    bool m_enableRootRotation = false;
    bool m_isAnimMontage = true;  // a root-motion montage runs
    TArray<FQRootMotionDebugSnapshotState> m_rootMotionSnapshotData;
    FVector m_amountOfMovedTranslation = FVector::ZeroVector;  // from the animation's start to now
    FRotator m_amountOfRotatedRotation = FRotator::ZeroRotator;
    FString m_activeAnimationName;  // several lines on the running animation
};

// The pawn's AI movement as the server sees it.
struct FQMovementDebugData
{
    DECLARE_STRUCT(FQMovementDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);

    FVector m_acceleration = FVector::ZeroVector;
    uint8 m_movementMode = 0;
    FVector m_capsuleLoc = FVector::ZeroVector;
    FRotator m_capsuleRot = FRotator::ZeroRotator;
    FVector m_capsuleExtents = FVector::ZeroVector;  // radius, radius, half height
    bool m_isInRagdol = false;
    FVector m_positiveVelScale = FVector::ZeroVector;
    FVector m_negativeVelScale = FVector::ZeroVector;
    float m_velScale = 0.0f;
    FVector m_velocity = FVector::ZeroVector;
    float m_modifiedAcceleration = 0.0f;
    float m_maxSpeedModifier = 0.0f;
    bool m_isSimulatingPhysics = false;
    bool m_dataTransferedGood = false;  // the server filled the record
    bool m_clientIsSimulatingPhysics = false;
    FVector m_serverPawnLocation = FVector::ZeroVector;
    FVector m_currentFocusLocation = FVector::ZeroVector;
    bool m_isFocusActor = false;
    uint8 m_focusPriority = 0;
    bool m_isUsingCheapMovement = false;
    int32 m_numberActiveRoamingZombies = 0;
};

// What an interaction sensor sees: its box and one text per object.
struct FQS_AIInteractionSensorDebug
{
    DECLARE_STRUCT(FQS_AIInteractionSensorDebug)
public:
    static void DeclareReflection(FClassBuilder& c);

    FBox m_boxSensor = FBox(ForceInit);
    TArray<FString> m_interactionSensorDebugObjects;
};

struct FQPawnDebugData
{
    DECLARE_STRUCT(FQPawnDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool m_isAIEnabledDebug = false;  // the behaviour component is not switched off
    QE_AIStance m_currentStance = QAIS_Idle;
    QE_AISpecialAction m_specialAction = QAISA_NoAction;
    QE_AILODLevel m_lodLevel = QAILOD_Active;
    int32 m_activeNodeID = 0;       // the running action's node id
    int32 m_activeProcedureID = 0;  // the running procedure's id
    FVector m_headLocation = FVector::ZeroVector;
    float m_visionRange = 0.0f;
    float m_visionAngle = 0.0f;
    FString m_featsList;
    FString m_traitsList;
    FString m_stabilityDebugOutput;
    FQRootMotionDebugData m_rootMotionDebugData;
    FQMovementDebugData m_movementDebugData;
    FQS_AIVisualDefinition m_visualDefinition;
    FQS_AISpawnRuleParameters m_spawnRuleParameters;
    FQS_AIInteractionSensorDebug m_interactionSensorDebug;  // no sensor of the pawn fills it
    FQS_AIPerceptionDebugData m_perceptionDebugData;
    FQS_AICoverEvaluationData m_coverEvalData;
    FQVoiceOverDebugData m_voiceOverDebugData;
    FQS_AIResetData m_resetAIDebugData;
};

// One target slot of the AI's target list; a new record stands for an empty slot.
struct FQS_DebugTargetData
{
    DECLARE_STRUCT(FQS_DebugTargetData)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString m_targetName = "[INVALID]";
    float m_visibleTime = -1.0f;
    float m_aggroCount = -1.0f;
    FString m_timeUntilInvisibleNoise;
    FString m_timeUntilInvisibleSense;
    bool m_isTargeted = false;
    bool m_isInvestigated = false;
    bool m_isVisible = true;
    TArray<FString> m_aggroAffection;
};

struct FQS_DebugPathPoint
{
    DECLARE_STRUCT(FQS_DebugPathPoint)
public:
    static void DeclareReflection(FClassBuilder& c);

    FVector m_location = FVector::ZeroVector;
    bool m_isNavLink = false;  // at or after the first point that starts a navigation link
};

struct FQS_DebugPathData
{
    DECLARE_STRUCT(FQS_DebugPathData)
public:
    static void DeclareReflection(FClassBuilder& c);

    TArray<FQS_DebugPathPoint> m_pathForDebugging;
    bool m_isUsingDumbMovement = false;  // the follower moves straight at its goal
};
