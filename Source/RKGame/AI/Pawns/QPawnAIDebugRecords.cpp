#include "AI/Pawns/QPawnAIDebugRecords.h"

IMPLEMENT_STRUCT(FQPawnDebugData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_DebugTargetData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_DebugPathPoint, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_DebugPathData, "/Script/RKGame")

void FQPawnDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isAIEnabledDebug", &FQPawnDebugData::m_isAIEnabledDebug);
    c.Property("m_currentStance", &FQPawnDebugData::m_currentStance);
    c.Property("m_specialAction", &FQPawnDebugData::m_specialAction);
    c.Property("m_lodLevel", &FQPawnDebugData::m_lodLevel);
    c.Property("m_activeNodeID", &FQPawnDebugData::m_activeNodeID);
    c.Property("m_activeProcedureID", &FQPawnDebugData::m_activeProcedureID);
    c.Property("m_headLocation", &FQPawnDebugData::m_headLocation);
    c.Property("m_visionRange", &FQPawnDebugData::m_visionRange);
    c.Property("m_visionAngle", &FQPawnDebugData::m_visionAngle);
    c.Property("m_featsList", &FQPawnDebugData::m_featsList);
    c.Property("m_traitsList", &FQPawnDebugData::m_traitsList);
    c.Property("m_stabilityDebugOutput", &FQPawnDebugData::m_stabilityDebugOutput);
}

void FQS_DebugTargetData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_targetName", &FQS_DebugTargetData::m_targetName);
    c.Property("m_visibleTime", &FQS_DebugTargetData::m_visibleTime);
    c.Property("m_aggroCount", &FQS_DebugTargetData::m_aggroCount);
    c.Property("m_timeUntilInvisibleNoise", &FQS_DebugTargetData::m_timeUntilInvisibleNoise);
    c.Property("m_timeUntilInvisibleSense", &FQS_DebugTargetData::m_timeUntilInvisibleSense);
    c.Property("m_isTargeted", &FQS_DebugTargetData::m_isTargeted);
    c.Property("m_isInvestigated", &FQS_DebugTargetData::m_isInvestigated);
    c.Property("m_isVisible", &FQS_DebugTargetData::m_isVisible);
    c.Property("m_aggroAffection", &FQS_DebugTargetData::m_aggroAffection);
}

void FQS_DebugPathPoint::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_location", &FQS_DebugPathPoint::m_location);
    c.Property("m_isNavLink", &FQS_DebugPathPoint::m_isNavLink);
}

void FQS_DebugPathData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_pathForDebugging", &FQS_DebugPathData::m_pathForDebugging);
    c.Property("m_isUsingDumbMovement", &FQS_DebugPathData::m_isUsingDumbMovement);
}
