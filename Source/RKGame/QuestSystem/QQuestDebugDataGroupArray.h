// FQQuestDebugDataGroupArray: a summary of every quest group for the clients' debug screen: per group
// its quests' states and its members. Only the quest groups on the server write it.
#pragma once

#include "Net/FastArraySerializer.h"
#include "Statistics/Rewards/QRewardTier.h"

class AQPlayerReplicationInfo;

struct FQQuestDebugDataGroupQuest
{
    DECLARE_STRUCT(FQQuestDebugDataGroupQuest)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint32 m_questIdHash = 0;
    bool m_active = false;
    bool m_complete = false;
    EQRewardTier m_tier = EQRewardTier::None;
};

struct FQQuestDebugDataGroup : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQQuestDebugDataGroup, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint32 m_group = 0;  // the group id's hash
    TArray<FQQuestDebugDataGroupQuest> m_quests;
    TArray<AQPlayerReplicationInfo*> m_members;  // null for a member without the game's player state
};

struct FQQuestDebugDataGroupArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQQuestDebugDataGroupArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override
    {
        return FastArrayDeltaSerialize<FQQuestDebugDataGroup>(m_items, parms, *this);
    }

    TArray<FQQuestDebugDataGroup> m_items;
};
