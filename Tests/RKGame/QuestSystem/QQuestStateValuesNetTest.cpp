// Quest state values as played: a dedicated server on the sample map and a headless client. The
// server writes per-quest and global values with replication and the owning client's copies equal
// the server's after every write; the calls read their tri-state (-1 none, 0 false, else true);
// resetting an id that was never set still tells the client; a client's own global write is asked
// of the server, which refuses it; per-quest values outlive the quest's
// flag changes; a reload of the player's quests clears its global values, and a leaving player's
// values go with him.
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestStateValues.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <gtest/gtest.h>

namespace
{
class QQuestStateValuesNetTest : public FSampleMapNetTest
{
protected:
    FQS_QuestItem* ServerQuest(const char* id) const { return UQQuestStateComponent::GetQuestItem(ServerPlayer(0), FName(id)); }
    FQS_QuestItem* OwnQuest(const char* id) const { return UQQuestStateComponent::GetQuestItem(OwnPlayer(0), FName(id)); }
    // The player's global value, -1 for none.
    static int32 Global(const AQPlayerController* player, const char* id)
    {
        uint8 value = 0;
        return FQQuestStateValues::GetGlobalState(player, FName(id), value) ? value : -1;
    }
    static int32 Quest(const FQS_QuestItem* item, const char* id)
    {
        const uint8* value = item->FindQuestState(FName(id));
        return value ? *value : -1;
    }
};
}  // namespace

TEST_F(QQuestStateValuesNetTest, AfterEveryServerWriteTheOwningClientHoldsTheServersValues)
{
    StartPlayers(1);
    FQS_QuestItem* server = ServerQuest("QI_FindTheRadio");
    FQS_QuestItem* own = OwnQuest("QI_FindTheRadio");
    ASSERT_TRUE(server && own);

    struct FWrite
    {
        const char* what;
        int32 value;  // -1: reset
        int32 stored;  // what both sides then hold, -1 none
    };
    const FWrite writes[] = {
        {"true", 1, 1}, {"false", 0, 0}, {"any other value is true", 200, 1}, {"255 is no value", 255, -1}, {"again", 7, 1}, {"reset", -1, -1},
    };
    for (const FWrite& w : writes)
    {
        if (w.value < 0)
        {
            server->ResetQuestState(FName("met"), true);
            FQQuestStateValues::ResetGlobalState(ServerPlayer(0), FName("met"), true);
        }
        else
        {
            server->SetQuestState(FName("met"), static_cast<uint8>(w.value), true);
            FQQuestStateValues::SetGlobalState(ServerPlayer(0), FName("met"), static_cast<uint8>(w.value), true);
        }
        EXPECT_EQ(Quest(server, "met"), w.stored) << w.what;
        EXPECT_EQ(Global(ServerPlayer(0), "met"), w.stored) << w.what;
        TickFrames(4);
        EXPECT_EQ(own->m_questStates, server->m_questStates) << w.what;
        EXPECT_EQ(Global(OwnPlayer(0), "met"), w.stored) << w.what;
    }

    // an id the server never set: the reset still reaches the client (255), which may hold one
    own->m_questStates.Add(FName("stale"), 1);
    FQQuestStateValues::SetGlobalState(OwnPlayer(0), FName("stale"), 1, false);
    server->ResetQuestState(FName("stale"), true);
    FQQuestStateValues::ResetGlobalState(ServerPlayer(0), FName("stale"), true);
    TickFrames(4);
    EXPECT_EQ(Quest(own, "stale"), -1);
    EXPECT_EQ(Global(OwnPlayer(0), "stale"), -1);

    // without replicate only the server's copy changes
    server->SetQuestState(FName("quiet"), 1, false);
    TickFrames(4);
    EXPECT_EQ(Quest(own, "quiet"), -1);

    // the owning client's own global write asks the server, which takes values only from its own
    // graphs (or a cheat player)
    m_log.Clear();
    FQQuestStateValues::SetGlobalState(OwnPlayer(0), FName("claimed"), 1, true);
    EXPECT_EQ(Global(OwnPlayer(0), "claimed"), 1);
    TickFrames(4);
    EXPECT_TRUE(m_log.Contains("the player's state values are the server's to set", "LogQQuest"));
    EXPECT_EQ(Global(ServerPlayer(0), "claimed"), -1);
}

TEST_F(QQuestStateValuesNetTest, TheCallsReadMinusOneZeroAndAnyOtherValueAsUnsetFalseAndTrue)
{
    StartPlayers(1);
    UQQuestStateComponent* serverQuests = ServerPlayer(0)->m_questStateComponent;
    FQS_QuestItem* own = OwnQuest("QI_LightTheBeacon");
    ASSERT_NE(own, nullptr);
    const uint32 hash = own->GetQuestIdHash();
    struct FCase
    {
        int8 state;
        int32 stored;
    };
    const FCase cases[] = {{1, 1}, {0, 0}, {42, 1}, {-100, 1}, {-1, -1}, {-1, -1}};
    for (const FCase& c : cases)
    {
        serverQuests->ClientSetStateQuest(hash, FName("lit"), c.state);
        serverQuests->ClientSetStateGlobal(FName("lit"), c.state);
        TickFrames(4);
        EXPECT_EQ(Quest(own, "lit"), c.stored) << static_cast<int>(c.state);
        EXPECT_EQ(Global(OwnPlayer(0), "lit"), c.stored) << static_cast<int>(c.state);
    }
    // a hash of no quest and the unset id change nothing
    serverQuests->ClientSetStateQuest(12345u, FName("lit"), 1);
    serverQuests->ClientSetStateGlobal(FName(), 1);
    TickFrames(4);
    EXPECT_EQ(Quest(own, "lit"), -1);
    EXPECT_EQ(Global(OwnPlayer(0), ""), -1);
}

TEST_F(QQuestStateValuesNetTest, QuestValuesOutliveFlagChangesAndAReloadOrALeaveClearsTheGlobalOnes)
{
    StartPlayers(2);
    FQS_QuestItem* beacon = ServerQuest("QI_LightTheBeacon");
    ASSERT_NE(beacon, nullptr);
    beacon->SetQuestState(FName("lit"), 1, true);
    beacon->SetActive(true);
    ASSERT_TRUE(beacon->SetCompleted(true));
    beacon->Reset(true);
    EXPECT_EQ(Quest(beacon, "lit"), 1) << "the flags changed, the value stayed";

    // the server's copies only, so that the store holds just these two
    FQQuestStateValues::SetGlobalState(ServerPlayer(0), FName("met_the_keeper"), 1, false);
    FQQuestStateValues::SetGlobalState(ServerPlayer(1), FName("met_the_keeper"), 0, false);
    TickFrames(4);
    ASSERT_EQ(FQQuestStateValues::GetNumPlayersWithGlobalStates(), 2);
    UQQuestStateComponent* quests = ServerPlayer(0)->m_questStateComponent;
    ASSERT_TRUE(quests->ReloadQuests(Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_questCollection));
    EXPECT_EQ(Global(ServerPlayer(0), "met_the_keeper"), -1) << "a reload starts the player's global values anew";
    EXPECT_EQ(Global(ServerPlayer(1), "met_the_keeper"), 0) << "the other player's stay";

    // a leaving player's values go with him
    ASSERT_EQ(FQQuestStateValues::GetNumPlayersWithGlobalStates(), 1);
    DisconnectClient(1);
    TickFrames(10);
    EXPECT_EQ(FQQuestStateValues::GetNumPlayersWithGlobalStates(), 0);
}
