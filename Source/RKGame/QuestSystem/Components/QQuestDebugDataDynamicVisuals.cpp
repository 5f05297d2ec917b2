/*
 * Registers the fields of the debug record under their own names, so that the reflection system
 * can reach them by name.
 */
#include "QuestSystem/Components/QQuestDebugDataDynamicVisuals.h"

IMPLEMENT_STRUCT(FQQuestDebugDataDynamicVisuals, "/Script/RKGame")

void FQQuestDebugDataDynamicVisuals::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isBest", &FQQuestDebugDataDynamicVisuals::m_isBest);
    c.Property("m_text", &FQQuestDebugDataDynamicVisuals::m_text);
    c.Property("m_endLocation", &FQQuestDebugDataDynamicVisuals::m_endLocation);
}
