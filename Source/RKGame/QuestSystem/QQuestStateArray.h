// FQQuestStateArray: the shared state of quests as the players' clients receive it, one record
// (FQS_QuestState) per quest, delta-replicated. The game state holds the records of the quests all
// players share, each player controller those of its own quests; a client applies what arrives to its
// players' quests. FQQuestStatePlayerArray: a player's own part of each quest (FQQuestStatePlayer),
// which only that player's controller carries.
#pragma once

#include "Net/FastArraySerializer.h"
#include "QuestSystem/QQuestContributionState.h"
#include "Statistics/Rewards/QRewardTier.h"

struct FQS_QuestState : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQS_QuestState, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint32 m_questIdHash = 0;  // the quest id's hash
    uint16 m_amountCompleted = 0;
    bool m_active = false;
    bool m_completed = false;
    bool m_isInstigatedByLoad = false;  // the change came from a restored profile
    EQRewardTier m_tier = EQRewardTier::None;
    FQQuestContributionState m_contributionState;
};

struct FQQuestStateArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQQuestStateArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FQS_QuestState>(m_items, parms, *this); }

    TArray<FQS_QuestState> m_items;
};

// The player's own contribution to a quest and whether it is the best of the contributors.
struct FQQuestContributionPlayerState
{
    DECLARE_STRUCT(FQQuestContributionPlayerState)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint16 m_progress = 0;
    bool m_isOwnerBestPerformer = false;
};

struct FQQuestStatePlayer : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQQuestStatePlayer, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint32 m_questIdHash = 0;  // the quest id's hash
    bool m_inProcess = false;
    bool m_isInstigatedByLoad = false;  // the change came from a restored profile
    FQQuestContributionPlayerState m_contributionState;
};

struct FQQuestStatePlayerArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQQuestStatePlayerArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FQQuestStatePlayer>(m_items, parms, *this); }

    TArray<FQQuestStatePlayer> m_items;
};
