// FQQuestPersistentData: what a character's profile keeps of one quest: its id hash and state. The
// quest state component applies these records when it builds the player's quests.
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQQuestPersistentData
{
    DECLARE_STRUCT(FQQuestPersistentData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool operator==(const FQQuestPersistentData& other) const = default;

    uint32 m_questIdHash = 0;  // QGetQuestIdHash of the quest id
    uint16 m_amountCompleted = 0;
    // one-bit fields in the game's record; each is a boolean property of its own in the payload
    bool m_active = false;
    bool m_completed = false;
    bool m_inProcess = false;
};
