// The records of cover evaluation: one rated cover point (for the debug views), the state of a pass
// over a combat zone's cover points, and the cover part of an AI pawn's debug data.
#pragma once

#include "AI/World/QAICombatZone.h"
#include "Core/Containers/Array.h"
#include "Core/Math/Vector.h"
#include "Core/Strings/UnrealString.h"
#include "CoreUObject/StructMacros.h"

// How one cover point was rated: the total (-1 when rejected, with the reason), its parts (0 until
// worked out) and the visibility trace.
struct FQS_DetailCoverEvaluation
{
    DECLARE_STRUCT(FQS_DetailCoverEvaluation)
public:
    static void DeclareReflection(FClassBuilder& c);

    FVector m_coverLocation = FVector::ZeroVector;  // the cover location raised by 50
    FString m_errorString;
    float m_rating = -1.0f;
    float m_ratingDistToCover = 0.0f;
    float m_ratingFacingTarget = 0.0f;
    float m_ratingVisibleTarget = 0.0f;
    FVector m_lineTraceStart = FVector::ZeroVector;
    FVector m_lineTraceEnd = FVector::ZeroVector;
};

// One pass over the cover points of a zone, a few per tick.
struct FQS_CoverEvaluation
{
    DECLARE_STRUCT(FQS_CoverEvaluation)
public:
    static void DeclareReflection(FClassBuilder& c);

    int32 m_lastCoverPointIndex = 0;  // where the pass continues
    float m_highestRating = -1.0f;
    FQAICoverPointRef m_bestCover;
    TWeakObjectPtr<AQAICombatZone> m_combatZoneEval;
    TArray<FQS_DetailCoverEvaluation> m_details;
};

// The cover part of an AI pawn's debug data.
struct FQS_AICoverEvaluationData
{
    DECLARE_STRUCT(FQS_AICoverEvaluationData)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool m_isAllowedToEnterCover = false;
    bool m_isTargetConsideredVisible = false;
    bool m_isInCombatBehavior = false;
    bool m_isInCoverBehavior = false;
    bool m_hasReachedCover = false;
    float m_timeLeftInBhv = -3.4028235e38f;
    FVector m_currentCoverLocation = FVector::ZeroVector;
    FVector m_highestRatedCoverLocation = FVector::ZeroVector;
    TArray<FQS_DetailCoverEvaluation> m_coverEvaluationDetails;
};
