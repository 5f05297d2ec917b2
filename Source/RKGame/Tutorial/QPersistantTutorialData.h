// FQPersistantTutorialData: when each tutorial message and hint was last shown (world seconds). An
// entry never shown answers the lowest float; a reset entry holds -1. Lives with its tutorial manager.
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQTutorialPersistentEntry
{
    DECLARE_STRUCT(FQTutorialPersistentEntry)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_entryName;
    float m_lastShownTimestamp = 0.0f;
};

struct FQPersistantTutorialData
{
    DECLARE_STRUCT(FQPersistantTutorialData)
public:
    static void DeclareReflection(FClassBuilder& c);

    // What a timestamp of an entry never shown reads.
    static constexpr float NeverShown = -3.4028235e38f;

    // The first entry's timestamp, NeverShown when there is none.
    float GetMessageTimestamp(FName name) const { return GetTimestamp(m_tutorialMessagesData, name); }
    float GetHintTimestamp(FName name) const { return GetTimestamp(m_tutorialHintsData, name); }
    // Sets every entry of that name, or appends one; nothing for None.
    void SetMessageTimestamp(FName name, float time) { SetTimestamp(m_tutorialMessagesData, name, time); }
    void SetHintTimestamp(FName name, float time) { SetTimestamp(m_tutorialHintsData, name, time); }

    TArray<FQTutorialPersistentEntry> m_tutorialMessagesData;
    TArray<FQTutorialPersistentEntry> m_tutorialHintsData;

private:
    static float GetTimestamp(const TArray<FQTutorialPersistentEntry>& entries, FName name);
    static void SetTimestamp(TArray<FQTutorialPersistentEntry>& entries, FName name, float time);
};
