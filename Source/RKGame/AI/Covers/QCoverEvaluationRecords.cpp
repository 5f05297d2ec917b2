/*
 * Registers the fields of the three cover records with reflection, each under a text name beside
 * its member pointer. The compiler checks the pointer but not the text, so a renamed field needs
 * its string changed by hand.
 */
#include "AI/Covers/QCoverEvaluationRecords.h"

IMPLEMENT_STRUCT(FQS_DetailCoverEvaluation, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_CoverEvaluation, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_AICoverEvaluationData, "/Script/RKGame")

void FQS_DetailCoverEvaluation::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_DetailCoverEvaluation;
    c.Property("m_coverLocation", &T::m_coverLocation);
    c.Property("m_errorString", &T::m_errorString);
    c.Property("m_rating", &T::m_rating);
    c.Property("m_ratingDistToCover", &T::m_ratingDistToCover);
    c.Property("m_ratingFacingTarget", &T::m_ratingFacingTarget);
    c.Property("m_ratingVisibleTarget", &T::m_ratingVisibleTarget);
    c.Property("m_lineTraceStart", &T::m_lineTraceStart);
    c.Property("m_lineTraceEnd", &T::m_lineTraceEnd);
}

// m_bestCover is not in this list, so code that walks the reflected properties sees the pass's
// index, highest rating, zone and details but not the cover that leads.
void FQS_CoverEvaluation::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_CoverEvaluation;
    c.Property("m_lastCoverPointIndex", &T::m_lastCoverPointIndex);
    c.Property("m_highestRating", &T::m_highestRating);
    c.Property("m_combatZoneEval", &T::m_combatZoneEval);
    c.Property("m_details", &T::m_details);
}

// The elements of m_coverEvaluationDetails are described by the list of FQS_DetailCoverEvaluation
// above, so a field added there belongs to this data as well.
void FQS_AICoverEvaluationData::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_AICoverEvaluationData;
    c.Property("m_isAllowedToEnterCover", &T::m_isAllowedToEnterCover);
    c.Property("m_isTargetConsideredVisible", &T::m_isTargetConsideredVisible);
    c.Property("m_isInCombatBehavior", &T::m_isInCombatBehavior);
    c.Property("m_isInCoverBehavior", &T::m_isInCoverBehavior);
    c.Property("m_hasReachedCover", &T::m_hasReachedCover);
    c.Property("m_timeLeftInBhv", &T::m_timeLeftInBhv);
    c.Property("m_currentCoverLocation", &T::m_currentCoverLocation);
    c.Property("m_highestRatedCoverLocation", &T::m_highestRatedCoverLocation);
    c.Property("m_coverEvaluationDetails", &T::m_coverEvaluationDetails);
}
