// A character's saved quests as played: a dedicated server on the sample map and headless clients
// that join with a profile blob carrying quest records. The server's quests of the player take the
// records by their restore rules (a player quest its whole state, a shared one only the player's own
// count, which reaches nobody else), the player's machine sees them through the replicated records,
// a record of no quest, or of no hash, changes nothing, and a change in play is written back into
// the server's copy of the profile and into the one the player's machine keeps.
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Net/QGenericBlob.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestIdHash.h"
#include "QuestSystem/QQuestStateArray.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "RKGame/SaveGame/SaveGameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// One saved quest record in short form. The tests fill it by position, so the field order is part
// of its use: {"QI_FindTheRadio", true, false, true, 2} means active, not completed, in process,
// count 2.
struct FQQuestTestRecord
{
    const char* id;  // nullptr: hash 0
    bool active;
    bool completed;
    bool inProcess;
    uint16 amount;
};

// Lets a client join with a chosen set of quest records, then compares the player's quests on the
// server with those on his own machine.
class QQuestProfileNetTest : public FSampleMapNetTest
{
protected:
    // The join request's profile, as the client's singleton would give it.
    struct FProfileSource : IProfileBlobSource
    {
        bool GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile) override
        {
            // Answers at once whatever bWaitForProfile says, because the blob is filled before the
            // client gets the source.
            outBlob = m_blob;
            return true;
        }
        FQGenericBlob m_blob;
    };

    // A client joining with a profile of these quest records; its index.
    int32 JoinWithQuests(std::initializer_list<FQQuestTestRecord> records)
    {
        UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
        profile->m_saveData.m_characterName = "Rook";
        for (const FQQuestTestRecord& r : records)
        {
            FQQuestPersistentData& saved = profile->m_saveData.m_quests.Emplace_GetRef();
            // A null id must not reach FName or the hash function; 0 is written directly as the
            // hash that belongs to no quest.
            saved.m_questIdHash = r.id ? QGetQuestIdHash(FName(r.id)) : 0;
            saved.m_active = r.active;
            saved.m_completed = r.completed;
            saved.m_inProcess = r.inProcess;
            saved.m_amountCompleted = r.amount;
        }
        // Each source has its own allocation, so the raw pointer a client holds stays valid when a
        // later join makes the vector grow.
        m_sources.push_back(std::make_unique<FProfileSource>());
        profile->SerializeToBlob(m_sources.back()->m_blob, true);
        const int32 client = AddClient(FString(), false);
        // Must come before the first Tick below, since the join request takes its profile from
        // this source.
        Client(client)->SetProfileSource(m_sources.back().get());
        // Stops on a join, on a failure or after 200 frames. The index is returned in all three
        // cases, so callers have to assert HasJoined themselves.
        for (int32 frame = 0; frame < 200 && !Client(client)->HasJoined() && !Client(client)->HasFailed(); ++frame) Tick();
        TickFrames(15);
        return client;
    }
    // The same lookup on two machines: ServerQuest reads the server's controller for the client,
    // OwnQuest the controller on the client's machine. A null result means the player has no such
    // quest, so tests assert it before use.
    FQS_QuestItem* ServerQuest(int32 client, const char* id) const { return UQQuestStateComponent::GetQuestItem(ServerPlayer(client), FName(id)); }
    FQS_QuestItem* OwnQuest(int32 client, const char* id) const { return UQQuestStateComponent::GetQuestItem(OwnPlayer(client), FName(id)); }
    AQGameReplicationInfo* ServerGameState() const { return Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState()); }

    // Owns the sources until the fixture is destroyed, as the clients get only raw pointers.
    std::vector<std::unique_ptr<FProfileSource>> m_sources;
};
}  // namespace

TEST_F(QQuestProfileNetTest, AJoinProfilesQuestRecordsRestoreThePlayersQuestsByTheirRules)
{
    // Starts without players, so nobody has touched the shared quest before the profile arrives.
    StartPlayers(0);
    const int32 client = JoinWithQuests({
        {"QI_FindTheRadio", true, false, true, 2},
        {"QI_ReadTheDiary", true, true, false, 3},
        {"QI_LightTheBeacon", true, true, false, 4},  // everybody's: only the count is the player's
        {"QI_NobodysQuest", true, true, true, 9},
        {nullptr, true, true, true, 9},
    });
    ASSERT_TRUE(Client(client)->HasJoined());
    ASSERT_TRUE(ServerPlayer(client)->IsProfileInitialized());

    struct FCase
    {
        const char* id;
        bool active;
        bool completed;
        bool inProcess;
        uint16 amount;
    };
    // Expected state after the restore. The beacon shows the split: its record says active,
    // completed, 4, yet only the 4 arrives. QI_OldTown_Patrol has no record and so keeps its
    // defaults.
    const FCase restored[] = {
        {"QI_FindTheRadio", true, false, true, 2},
        {"QI_Radio_SearchShed", true, false, true, 0},  // a restored parent activates its sub-quests as any activation does
        {"QI_ReadTheDiary", true, true, false, 3},
        {"QI_LightTheBeacon", false, false, false, 4},
        {"QI_OldTown_Patrol", false, false, false, 0},
    };
    for (const FCase& c : restored)
    {
        const FQS_QuestItem* item = ServerQuest(client, c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->IsActive(), c.active) << c.id;
        EXPECT_EQ(item->IsCompleted(), c.completed) << c.id;
        EXPECT_EQ(item->IsInProcess(), c.inProcess) << c.id;
        EXPECT_EQ(item->m_amountCompleted, c.amount) << c.id;
    }
    EXPECT_EQ(ServerPlayer(client)->m_questStateComponent->GetQuestItem(FName("QI_NobodysQuest")), nullptr) << "a record of no quest makes none";

    // A restored player quest gets a record in the player's own nonshared list, marked as set by a
    // load rather than by play.
    const FQS_QuestState* diary = ServerPlayer(client)->m_questStateNonshared.m_items.FindByPredicate(
        [](const FQS_QuestState& r) { return r.m_questIdHash == QGetQuestIdHash(FName("QI_ReadTheDiary")); });
    ASSERT_NE(diary, nullptr);
    EXPECT_TRUE(diary->m_isInstigatedByLoad);
    EXPECT_FALSE(ServerGameState()->m_questStateShared.m_items.ContainsByPredicate(
        [](const FQS_QuestState& r) { return r.m_questIdHash == QGetQuestIdHash(FName("QI_LightTheBeacon")); }))
        << "a restored count of a shared quest is no shared record";

    // the player's own machine mirrors the server's records
    AdvanceSeconds(1.0f);
    // These are the client's own items, read after a second of play so that the server's records
    // have had time to arrive.
    const FQS_QuestItem* seenRadio = OwnQuest(client, "QI_FindTheRadio");
    const FQS_QuestItem* seenDiary = OwnQuest(client, "QI_ReadTheDiary");
    ASSERT_TRUE(seenRadio && seenDiary);
    EXPECT_TRUE(seenRadio->IsActive());
    EXPECT_TRUE(seenRadio->IsInProcess());
    EXPECT_TRUE(seenDiary->IsCompleted());
    EXPECT_EQ(seenDiary->m_amountCompleted, 3);
}

TEST_F(QQuestProfileNetTest, ARestoredCountOfASharedQuestStaysTheJoiningPlayersOwn)
{
    StartPlayers(1);
    FQS_QuestItem* beacon = ServerQuest(0, "QI_LightTheBeacon");
    ASSERT_NE(beacon, nullptr);
    // Completing the quest in play brings the count to 1. The joiner's profile says 7, so a count
    // leaking in either direction would show.
    beacon->SetActive(true);
    ASSERT_TRUE(beacon->SetCompleted(true));
    ASSERT_EQ(beacon->m_amountCompleted, 1);

    // The record's flags are all false while the shared quest is already completed. The joiner
    // should end up with the count 7 from his profile and the completion from the shared state.
    const int32 late = JoinWithQuests({{"QI_LightTheBeacon", false, false, false, 7}});
    ASSERT_TRUE(Client(late)->HasJoined());
    const FQS_QuestItem* lateBeacon = ServerQuest(late, "QI_LightTheBeacon");
    ASSERT_NE(lateBeacon, nullptr);
    EXPECT_EQ(lateBeacon->m_amountCompleted, 7);
    EXPECT_TRUE(lateBeacon->IsCompleted()) << "the shared state is the world's, not the profile's";
    EXPECT_EQ(beacon->m_amountCompleted, 1) << "the other player's count is untouched";
    // The shared record must still describe the completion in play: count 1, not 7, and no load
    // mark.
    const FQS_QuestState* shared = ServerGameState()->m_questStateShared.m_items.FindByPredicate(
        [](const FQS_QuestState& r) { return r.m_questIdHash == QGetQuestIdHash(FName("QI_LightTheBeacon")); });
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->m_amountCompleted, 1);
    EXPECT_FALSE(shared->m_isInstigatedByLoad);
}

TEST_F(QQuestProfileNetTest, AClientsOwnCopyOfItsProfileLeavesItsQuestsToTheServer)
{
    StartPlayers(1);
    UQQuestStateComponent* own = OwnPlayer(0)->m_questStateComponent;
    ASSERT_NE(own, nullptr);
    // Checked once here because the lines after the call use the item without a null check.
    ASSERT_NE(OwnQuest(0, "QI_ReadTheDiary"), nullptr);
    FQQuestPersistentData saved;
    saved.m_questIdHash = QGetQuestIdHash(FName("QI_ReadTheDiary"));
    saved.m_active = true;
    saved.m_completed = true;
    saved.m_amountCompleted = 5;
    // Called on the client's component, this must change nothing: the quest stays uncompleted with
    // count 0 despite the record's 5. The warning is matched by text, category and verbosity, so
    // rewording it breaks this test.
    own->ApplyProfileQuestData({saved});
    EXPECT_FALSE(OwnQuest(0, "QI_ReadTheDiary")->IsCompleted());
    EXPECT_EQ(OwnQuest(0, "QI_ReadTheDiary")->m_amountCompleted, 0);
    EXPECT_TRUE(m_log.Contains("Called UQQuestStateComponent::ApplyProfileQuestData on client.", "LogQQuest", ELogVerbosity::Warning));
}

TEST_F(QQuestProfileNetTest, AQuestCompletedInPlayIsRecordedInTheServersCopyAndTheOwnersOwnProfile)
{
    StartPlayers(1);
    ASSERT_TRUE(ServerPlayer(0)->IsProfileInitialized());
    ASSERT_TRUE(OwnPlayer(0)->IsProfileInitialized()) << "the player's machine loaded its local character";
    const uint32 hash = QGetQuestIdHash(FName("QI_ReadTheDiary"));
    // Returns a pointer into the profile's quest array, or null. Adding records can move the
    // array's elements, so look the record up again after a change instead of keeping the pointer.
    const auto recordIn = [hash](const AQPlayerController* player) -> const FQQuestPersistentData* {
        return player->GetProfileDataForReading().m_quests.FindByPredicate([hash](const FQQuestPersistentData& r) { return r.m_questIdHash == hash; });
    };
    // No record exists yet, so the one found later must come from play.
    EXPECT_EQ(recordIn(ServerPlayer(0)), nullptr);

    FQS_QuestItem* diary = ServerQuest(0, "QI_ReadTheDiary");
    ASSERT_NE(diary, nullptr);
    diary->SetActive(true);
    // No frame is ticked after SetActive, so this passes only if the activation writes the record
    // synchronously.
    const FQQuestPersistentData* active = recordIn(ServerPlayer(0));
    ASSERT_NE(active, nullptr) << "the activation is recorded at once";
    EXPECT_TRUE(active->m_active);
    EXPECT_FALSE(active->m_completed);
    ASSERT_TRUE(diary->SetCompleted(true));

    const struct
    {
        const char* machine;
        AQPlayerController* player;
    } machines[] = {{"server", ServerPlayer(0)}, {"own", OwnPlayer(0)}};
    // Gives the completion time to reach the player's machine, whose copy is checked along with
    // the server's.
    AdvanceSeconds(1.0f);
    for (const auto& m : machines)
    {
        const FQQuestPersistentData* record = recordIn(m.player);
        ASSERT_NE(record, nullptr) << m.machine;
        EXPECT_TRUE(record->m_completed) << m.machine;
        EXPECT_EQ(record->m_amountCompleted, 1) << m.machine;
        EXPECT_EQ(record->m_inProcess, diary->IsInProcess()) << m.machine;
        // Activation and completion must update the same record. FindByPredicate stops at the
        // first match and would hide a duplicate, so the matches are counted.
        EXPECT_EQ(m.player->GetProfileDataForReading().m_quests.FilterByPredicate([hash](const FQQuestPersistentData& r) { return r.m_questIdHash == hash; }).Num(), 1)
            << m.machine << ": one record per quest";
    }

    // and the player's machine writes it to its save file (the save and the writer's flush follow in
    // their own time)
    const FString slot = OwnPlayer(0)->m_characterPersistenceComp->GetCurrentProfileData()->GetSlotName();
    ASSERT_FALSE(slot.IsEmpty());
    const auto completedOnDisk = [&]() {
        // The file is read only once the writer has finished; a failed wait counts as not saved
        // yet, and the loop below tries again.
        if (!WaitForSaveWriter()) return false;
        // A new object for each attempt, so nothing from an earlier read can pass for the file's
        // content.
        UQCharacterProfileSaveGame* saved = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
        bool bRead = false;
        // The callback sets a local that the next statement reads, so this relies on LoadFromDisk
        // calling back before it returns.
        saved->LoadFromDisk(slot, [&](bool bSuccess, UQSaveGame*) { bRead = bSuccess; });
        const FQQuestPersistentData* onDisk =
            bRead ? saved->m_saveData.m_quests.FindByPredicate([hash](const FQQuestPersistentData& r) { return r.m_questIdHash == hash; }) : nullptr;
        return onDisk && onDisk->m_completed;
    };
    // Polls for at most 40 steps of 0.25 seconds, 10 seconds in all. The check after the loop
    // reads the file again, which also covers a save made during the last step.
    for (int32 i = 0; i < 40 && !completedOnDisk(); ++i) AdvanceSeconds(0.25f);
    EXPECT_TRUE(completedOnDisk());
}
