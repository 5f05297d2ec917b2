/*
 * Stores show times in two plain arrays, one for messages and one for hints, which share the same
 * linear search and update by name.
 */
#include "Tutorial/QPersistantTutorialData.h"

IMPLEMENT_STRUCT(FQTutorialPersistentEntry, "/Script/RKGame")
IMPLEMENT_STRUCT(FQPersistantTutorialData, "/Script/RKGame")

void FQTutorialPersistentEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_entryName", &FQTutorialPersistentEntry::m_entryName);
    c.Property("m_lastShownTimestamp", &FQTutorialPersistentEntry::m_lastShownTimestamp);
}

void FQPersistantTutorialData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_tutorialMessagesData", &FQPersistantTutorialData::m_tutorialMessagesData);
    c.Property("m_tutorialHintsData", &FQPersistantTutorialData::m_tutorialHintsData);
}

float FQPersistantTutorialData::GetTimestamp(const TArray<FQTutorialPersistentEntry>& entries, FName name)
{
    for (const FQTutorialPersistentEntry& entry : entries)
    {
        if (entry.m_entryName == name) return entry.m_lastShownTimestamp;
    }
    // The lowest float is negative, so callers that test for >= 0 read it as not shown.
    return NeverShown;
}

void FQPersistantTutorialData::SetTimestamp(TArray<FQTutorialPersistentEntry>& entries, FName name, float time)
{
    if (name.IsNone()) return;
    bool bFound = false;
    for (FQTutorialPersistentEntry& entry : entries)
    {
        // The loop runs on after a match so that duplicates agree; GetTimestamp reads just the
        // first of them.
        if (entry.m_entryName != name) continue;
        entry.m_lastShownTimestamp = time;
        bFound = true;
    }
    if (!bFound) entries.Add(FQTutorialPersistentEntry{name, time});
}
