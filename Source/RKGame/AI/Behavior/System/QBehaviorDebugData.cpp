/*
 * Registers the two debug records with the reflection system: IMPLEMENT_STRUCT ties each to the
 * /Script/RKGame package, and DeclareReflection binds each field's name to its member pointer. A
 * field added to a struct in the header needs a line here too before reflection can see it.
 */
#include "AI/Behavior/System/QBehaviorDebugData.h"

IMPLEMENT_STRUCT(FQBehaviorNodeDebugData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQBehaviorProcedureDebugData, "/Script/RKGame")

void FQBehaviorNodeDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_name", &FQBehaviorNodeDebugData::m_name);
    c.Property("m_comment", &FQBehaviorNodeDebugData::m_comment);
    c.Property("m_color", &FQBehaviorNodeDebugData::m_color);
    c.Property("m_id", &FQBehaviorNodeDebugData::m_id);
    c.Property("m_parentID", &FQBehaviorNodeDebugData::m_parentID);
    c.Property("m_childID", &FQBehaviorNodeDebugData::m_childID);
    c.Property("m_siblingID", &FQBehaviorNodeDebugData::m_siblingID);
    c.Property("m_procedureCount", &FQBehaviorNodeDebugData::m_procedureCount);
}

void FQBehaviorProcedureDebugData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_name", &FQBehaviorProcedureDebugData::m_name);
    c.Property("m_id", &FQBehaviorProcedureDebugData::m_id);
}
