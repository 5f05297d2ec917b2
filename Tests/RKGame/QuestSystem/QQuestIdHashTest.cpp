// The quest id hash saved records depend on, and its way back from a hash to the id; the quest
// groups' membership, their states and their lifetime.
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestIdHash.h"

#include <gtest/gtest.h>

TEST(QQuestIdHashTest, TheHashIsTheCrcOfTheUpperCasedPlainNameAndLeadsBackToTheId)
{
    // values of the table-driven CRC-32 of the name's UTF-16 bytes, upper-cased
    struct FCase
    {
        FName id;
        uint32 hash;
    };
    const FCase cases[] = {
        {FName("A"), 1572526068u},
        {FName("red_bar_clear_raiders"), 563279820u},
        {FName("Red_Bar_Clear_Raiders"), 563279820u},
        {FName("group_harbor"), 1002103965u},
        {FName("group_harbor", 3), 1002103965u},  // the number part is not hashed
        {NAME_None, 0u},
    };
    for (const FCase& c : cases) EXPECT_EQ(QGetQuestIdHash(c.id), c.hash) << *c.id.ToString();

    FName found;
    EXPECT_TRUE(QFindQuestIdOfHash(563279820u, found));
    EXPECT_EQ(found, FName("red_bar_clear_raiders"));  // names compare without case
    EXPECT_FALSE(QFindQuestIdOfHash(0u, found));
    EXPECT_TRUE(found.IsNone());
    EXPECT_FALSE(QFindQuestIdOfHash(42u, found));
}

TEST(QQuestGroupTest, ANewGroupsIdIsFoundFromItsHash)
{
    FQQuestGroup::ClearAllGroups();
    // the hash of "group_made_by_a_join", named nowhere else: only the group's making can know it
    constexpr uint32 hash = 1874845143u;
    FName found;
    ASSERT_NE(FQQuestGroup::FindGroup(FName("group_made_by_a_join"), true), nullptr);
    EXPECT_TRUE(QFindQuestIdOfHash(hash, found));
    EXPECT_EQ(found, FName("group_made_by_a_join"));
    FQQuestGroup::ClearAllGroups();
}

TEST(QQuestGroupTest, AStateIsKeptOncePerQuestMainQuestsFirstAndHashZeroIsRefused)
{
    FQQuestGroup::ClearAllGroups();
    const FName group("group_states");
    EXPECT_EQ(FQQuestGroup::FindGroup(group, false), nullptr);
    EXPECT_EQ(FQQuestGroup::FindGroup(NAME_None, true), nullptr);
    FQQuestGroup* created = FQQuestGroup::FindGroup(group, true);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(FQQuestGroup::DoesGroupExist(group));

    FQQuestGroupState side;
    side.m_questIdHash = QGetQuestIdHash(FName("quest_side"));
    FQQuestGroupState main;
    main.m_questIdHash = QGetQuestIdHash(FName("quest_main"));
    main.m_isMainQuest = true;
    created->InitializeGroupQuest(side);
    created->InitializeGroupQuest(main);
    ASSERT_EQ(created->m_states.Num(), 2);
    EXPECT_EQ(created->m_states[0].m_questIdHash, main.m_questIdHash);
    EXPECT_EQ(created->InitializeGroupQuest(side), created->FindGroupQuest(FName("quest_side")));
    EXPECT_EQ(created->m_states.Num(), 2);
    EXPECT_EQ(created->InitializeGroupQuest(FQQuestGroupState()), nullptr);

    // a stored state replaces the one of its quest
    FQQuestGroupState done = side;
    done.m_completed = true;
    FQQuestGroup::SetGroupStates(group, done);
    EXPECT_TRUE(created->FindGroupQuest(FName("quest_side"))->m_completed);
    EXPECT_EQ(created->m_states.Num(), 2);
    // no state for the quest: nothing to set
    EXPECT_FALSE(FQQuestGroup::SetQuestGroupActive(group, FName("quest_unknown"), true, nullptr));
    EXPECT_FALSE(FQQuestGroup::SetQuestGroupComplete(FName("group_unknown"), FName("quest_side"), true, nullptr));
    EXPECT_TRUE(FQQuestGroup::AddPlayerToGroup(group, nullptr) == false);
    FQQuestGroup::ClearAllGroups();
    EXPECT_FALSE(FQQuestGroup::DoesGroupExist(group));
}

TEST(QQuestGroupTest, TheGroupsGoWithTheServersWorldAndNotWithAClientsWorld)
{
    FQQuestGroup::ClearAllGroups();
    const FName group("group_of_the_map");
    UWorld* server = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/QuestGroupServerMap");
    server->SetNetMode(NM_DedicatedServer);
    UWorld* client = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/QuestGroupClientMap");
    client->SetNetMode(NM_Client);
    ASSERT_NE(FQQuestGroup::FindGroup(group, true), nullptr);

    client->DestroyWorld();
    EXPECT_TRUE(FQQuestGroup::DoesGroupExist(group)) << "a client world in the same process keeps the server's groups";
    server->DestroyWorld();
    EXPECT_FALSE(FQQuestGroup::DoesGroupExist(group));
    CollectGarbage();
}
