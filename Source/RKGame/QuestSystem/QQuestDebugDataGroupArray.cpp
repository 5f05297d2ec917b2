/*
 * Registers the three nested structs of the debug summary with reflection, array over groups over
 * quests, and names the fields each one exposes.
 */
#include "QuestSystem/QQuestDebugDataGroupArray.h"

#include "CoreGame/QPlayerReplicationInfo.h"

IMPLEMENT_STRUCT(FQQuestDebugDataGroupQuest, "/Script/RKGame")
IMPLEMENT_STRUCT(FQQuestDebugDataGroup, "/Script/RKGame")
IMPLEMENT_STRUCT(FQQuestDebugDataGroupArray, "/Script/RKGame")

void FQQuestDebugDataGroupQuest::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questIdHash", &FQQuestDebugDataGroupQuest::m_questIdHash);
    c.Property("m_active", &FQQuestDebugDataGroupQuest::m_active);
    c.Property("m_complete", &FQQuestDebugDataGroupQuest::m_complete);
    c.Property("m_tier", &FQQuestDebugDataGroupQuest::m_tier);
}

void FQQuestDebugDataGroup::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_group", &FQQuestDebugDataGroup::m_group);
    c.Property("m_quests", &FQQuestDebugDataGroup::m_quests);
    c.Property("m_members", &FQQuestDebugDataGroup::m_members);
}

void FQQuestDebugDataGroupArray::DeclareReflection(FClassBuilder& c)
{
    // The same list that the header's NetDeltaSerialize sends by delta; the quest groups rebuild
    // its entries and mark the changed ones dirty.
    c.Property("m_items", &FQQuestDebugDataGroupArray::m_items);
}
