// The records an AI pawn fills for the players who watch it (its replicated debug data): the main
// record, one record per target slot and the path it follows. Server-filled, drawn by the players'
// AI debug widgets.
#pragma once

#include "AI/Controllers/QAILODLevel.h"
#include "AI/Covers/QCoverEvaluationRecords.h"
#include "AI/Pawns/QAISpecialAction.h"
#include "AI/Pawns/QAIStance.h"
#include "Core/Containers/Array.h"
#include "Core/Math/Vector.h"
#include "Core/Strings/UnrealString.h"
#include "CoreUObject/CoreTypeTraits.h"
#include "CoreUObject/StructMacros.h"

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
