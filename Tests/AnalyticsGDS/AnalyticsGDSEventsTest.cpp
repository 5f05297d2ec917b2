// The nine telemetry events as requests: their header, their value lists and limits, the sampling,
// and who releases the text buffers. Most tests stand in for the client library with calls of their
// own that keep what they were handed; the last ones go through the real library.
#include "AnalyticsGDS.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Platform/UnrealMemory.h"
#include "GDSValue.h"
#include "TestUtilities/AnalyticsRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// What a stand-in library was asked, and how it treats the texts it is handed.
struct FFakeClient
{
    // Decides who owns a text buffer after the call. Borrow leaves the values untouched, so the
    // sender still has to release its buffers. TakeOver marks them and keeps the pointers in
    // takenOver, which the test must free. TakeOverAndRelease marks them and releases them before
    // the call returns, so nobody may touch them afterwards.
    enum class ETexts : uint8 { Borrow, TakeOver, TakeOverAndRelease };
    int getChance = 0, sessionId = 0, tickTime = 0, processRequest = 0, completions = 0;
    // The event whose chance query is answered with 1. The default 0 is none of the nine
    // identifiers, so nothing is dropped unless a test asks for it.
    uint32 dropEvent = 0;
    ETexts texts = ETexts::Borrow;
    // These are shallow copies of the value records. Borrowed buffers are released once the call
    // is over, so check numbers, types and lengths here and compare text through requestTexts,
    // which holds real copies.
    std::vector<std::vector<GDS_value>> requests;  // as handed over (texts point into the server's buffers)
    std::vector<std::vector<std::string>> requestTexts;
    // Allocated through the engine allocator that SetUp installs, so they have to go back through
    // FMemory::Free.
    std::vector<void*> takenOver;                  // buffers the stand-in owns after the call
};
FFakeClient* GFake = nullptr;

int FakeGetChance(uint32_t eventId)
{
    ++GFake->getChance;
    // 1 drops the event and 0 lets it go on; after a 1 the sender must not ask for the session id
    // or the tick time.
    return eventId == GFake->dropEvent ? 1 : 0;
}
int64_t FakeSessionId()
{
    ++GFake->sessionId;
    // Wider than 32 bits, so a header that cut the session id to an int32 would fail the
    // comparison.
    return 0x1122334455LL;
}
int32_t FakeTickTime()
{
    ++GFake->tickTime;
    return 4321;
}
// Records first and changes ownership afterwards: the whole array is copied, then each text is
// copied out and, depending on the mode, taken over. The completion runs before the return, so a
// test can check everything as soon as the Record call is back.
int FakeProcessRequest(GDS_value* values, int count, GDS_completion_fn completion, intptr_t a, intptr_t b, intptr_t c)
{
    ++GFake->processRequest;
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    GFake->requests.emplace_back(values, values + count);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
    {
        GDS_view view = {nullptr, 0};
        // Values that are not text are skipped, so requestTexts counts texts only: for an AI
        // spawn, 0 is the title, 1 the server id and 2 the position name, while the same values
        // sit at 5, 6 and 7 in the request.
        if (GDS_value_get_text(&values[i], &view) != 0) continue;
        // An empty text comes with a null pointer. It is still recorded, as an empty string, so
        // the texts after it keep their index.
        texts.emplace_back(static_cast<const char*>(view.data ? view.data : ""), view.length);
        // An empty text has no buffer, so there is nothing to take over even in the other two
        // modes.
        if (!view.data || GFake->texts == FFakeClient::ETexts::Borrow) continue;
        // The mark goes on the sender's own array element, not on the copy in requests, because
        // that array is where the sender can see after the call that the buffer is no longer its
        // to release.
        GDS_value_setref(&values[i]);
        if (GFake->texts == FFakeClient::ETexts::TakeOverAndRelease) GDS_value_done(&values[i]);
        else GFake->takenOver.push_back(const_cast<void*>(view.data));
    }
    GFake->requestTexts.push_back(texts);
    if (completion)
    {
        // The record carries a function as its first member, and the sender's completion is
        // expected to call it; that is what raises completions. The record lives on this stack
        // frame, so it is valid only during the call below.
        GDS_completion record = {[](GDS_completion*) { ++GFake->completions; }, 0, nullptr};
        completion(&record);
    }
    return 0;
}

// Fills all seven entries. Opening, pumping and cleanup do nothing, since these tests record
// events without starting a provider session.
FGDSClientApi FakeApi()
{
    FGDSClientApi api;
    api.InitAdv = [](const char*, const char*, const char*, const char*, int) { return 0; };
    api.DoFrame = [] {};
    api.Cleanup = [] {};
    api.GetChance = &FakeGetChance;
    api.GetSessionId = &FakeSessionId;
    api.GetTickTime = &FakeTickTime;
    api.ProcessRequest = &FakeProcessRequest;
    return api;
}

class AnalyticsGDSEventsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Kept as an FString copy, since the next line replaces the current command line.
        m_previousCommandLine = FCommandLine::Get();
        FCommandLine::Set("-QAnalytics");
        FAnalyticsGDS::ResetForTests();
        GFake = &m_fake;
        FAnalyticsGDS::Get().SetClientApiForTests(&m_api);
        // the engine allocator, as a session start installs it
        GDS_set_allocator([](size_t size) { return FMemory::Malloc(size); }, [](void* block) { FMemory::Free(block); },
                          [](void* block, size_t size) { return FMemory::Realloc(block, size); },
                          [](void* block) { return static_cast<size_t>(FMemory::GetAllocSize(block)); });
    }
    void TearDown() override
    {
        GDS_reset_allocator();
        FAnalyticsGDS::Get().SetClientApiForTests(nullptr);
        GFake = nullptr;
        // Freed directly through FMemory and not through the codec, so it does not matter that the
        // codec's allocator was already reset above.
        for (void* buffer : m_fake.takenOver) FMemory::Free(buffer);
        FCommandLine::Set(*m_previousCommandLine);
        FAnalyticsGDS::ResetForTests();
    }
    FAnalyticsGDS& Module() { return FAnalyticsGDS::Get(); }
    const std::vector<GDS_value>& Request(size_t i) const { return m_fake.requests.at(i); }
    // Decodes the bytes the module captured, so it checks the encoded form where Request checks
    // the values. Both use the order of sending, so index i means the same event in both.
    FQAnalyticsRecordedEvent Read(int32 i) const { return ReadAnalyticsRequest(FAnalyticsGDS::Get().GetSentRequests()[i]); }

    // Every list is longer than its limit: 30 entries against limits of 8 or 20, and 80 against 36
    // or 64. Each list has its own hundred of identifiers (weapons from 100, stackables from 200,
    // up to skills from 800), so an entry that lands in the wrong list is recognisable.
    static FQAnalyticsPlayerInfo FullPlayer()
    {
        FQAnalyticsPlayerInfo player;
        for (int32 i = 0; i < 30; ++i)
        {
            player.m_inventory.m_moddedWeapons.Add({static_cast<uint32>(100 + i), i, 2, {}});
            player.m_inventory.m_stackableWeapons.Add({static_cast<uint32>(200 + i), 1});
            player.m_inventory.m_ammo.Add({static_cast<uint32>(300 + i), 60});
            player.m_inventory.m_craftingItems.Add({static_cast<uint32>(500 + i), 3});
            player.m_inventory.m_consumables.Add({static_cast<uint32>(600 + i), 4});
        }
        for (int32 i = 0; i < 80; ++i)
        {
            player.m_inventory.m_recipeCrcs.Add(400 + i);
            player.m_activeQuestCrcs.Add(700 + i);
            player.m_learnedSkillCrcs.Add(800 + i);
        }
        return player;
    }
    static TArray<FVector> Locations(int32 count)
    {
        TArray<FVector> out;
        // The x coordinate is the index, so positions can be told apart.
        for (int32 i = 0; i < count; ++i) out.Add(FVector(static_cast<float>(i), 1.0f, 2.0f));
        return out;
    }

    // The framework builds a new fixture for each test, so the counters start from zero every
    // time.
    FFakeClient m_fake;
    FGDSClientApi m_api = FakeApi();
    FString m_previousCommandLine;
};
}  // namespace

TEST_F(AnalyticsGDSEventsTest, TheAISpawnEventCarriesItsNineValuesBehindTheCommonHeader)
{
    Module().RecordAISpawn("00112233445566778899AABBCCDDEEFF", "SpawnPosition_Lookout", 1);
    // Fatal on failure, because everything below reads request 0.
    ASSERT_EQ(m_fake.processRequest, 1);
    const std::vector<GDS_value>& values = Request(0);
    ASSERT_EQ(values.size(), 9u);
    EXPECT_EQ(values[0].payload.i32, -1);
    EXPECT_EQ(GDS_value_get_type(&values[1]), GDS_TYPE_CRC32);
    EXPECT_EQ(values[1].payload.c32, FAnalyticsGDS::EventAISpawn);
    EXPECT_EQ(values[2].payload.i32, 0);
    EXPECT_EQ(values[3].payload.i64, 0x1122334455LL);
    EXPECT_EQ(values[4].payload.i32, 4321);
    EXPECT_EQ(m_fake.requestTexts[0], (std::vector<std::string>{"MX2", "00112233445566778899AABBCCDDEEFF", "SpawnPosition_Lookout"}));
    EXPECT_EQ(values[8].payload.i32, 1);
    EXPECT_EQ(m_fake.completions, 1) << "the completion forwards to the function the library's record carries";

    // the bytes the library would send
    const TArray<uint8>& bytes = Module().GetSentRequests()[0].m_bytes;
    const std::vector<uint8> expectStart = {0x40, 0x73, 0xE8, 0x0D, 0xD0, 0x89, 0x41};
    // The next line builds a vector from seven bytes behind a raw pointer, so a shorter capture
    // has to stop the test here.
    ASSERT_GE(bytes.Num(), 7);
    EXPECT_EQ(std::vector<uint8>(bytes.GetData(), bytes.GetData() + 7), expectStart);
}

TEST_F(AnalyticsGDSEventsTest, EveryEventHasItsIdentifierAndSize)
{
    FQAnalyticsPlayerInfo player;
    FQAnalyticsQuestInfo quest;
    FQAnalyticsServerStatus status;
    Module().RecordPlayerQuestChanged(1, 2, quest);
    Module().RecordPlayerLeveled(1, player, 3);
    Module().RecordSkillUnlocked(1, player, 4);
    Module().RecordPlayerDied(1, FQAnalyticsDamageInfo(), 1.0f, FVector::ZeroVector, 0, 0, player);
    Module().RecordPlayerSnapshot(1, player);
    Module().RecordServerQuestChanged("S", 1, 2, quest);
    Module().RecordServerSnapshot("S", status);
    Module().RecordAILimitHit("S", {}, {});
    Module().RecordAISpawn("S", "P", 1);
    struct FExpected
    {
        uint32 id;
        size_t values;
    };
    // empty lists: a count of 0 each
    const FExpected expected[] = {{807697070u, 28}, {4259460418u, 6 + 1 + 33 + 1}, {2987631479u, 6 + 1 + 33 + 1}, {1065106784u, 16}, {3654402138u, 6 + 1 + 33},
                                  {544434912u, 29}, {471381638u, 6 + 1 + 3 + 2}, {2821157490u, 6 + 1 + 2}, {2312113640u, 9}};
    // Checked before the loop, which indexes nine requests and nine table rows.
    ASSERT_EQ(m_fake.requests.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Request(i)[1].payload.c32, expected[i].id);
        EXPECT_EQ(Request(i).size(), expected[i].values);
        EXPECT_TRUE(Read(static_cast<int32>(i)).m_complete);
    }
}

TEST_F(AnalyticsGDSEventsTest, FullListsGiveTheLargestRequestsAndLongListsAreCut)
{
    const FQAnalyticsPlayerInfo player = FullPlayer();
    FQAnalyticsServerStatus status;
    // The two counts are set by hand and are independent of the list lengths. That lets the test
    // show that cutting the list to 120 positions leaves the reported 130 alone.
    status.numberOfEnemies = 130;
    status.numberOfPlayers = 12;
    status.m_aiLocations = Locations(130);
    status.m_playerLocations = Locations(12);
    Module().RecordPlayerLeveled(9, player, 10);
    Module().RecordSkillUnlocked(9, player, 11);
    Module().RecordPlayerSnapshot(9, player);
    Module().RecordServerSnapshot("S", status);
    Module().RecordAILimitHit("S", Locations(130), Locations(12));
    ASSERT_EQ(m_fake.requests.size(), 5u);
    // 6 header values, the player id, 33 fixed values and the new level make 41. The cut lists add
    // 8*3 modded weapons, 20*2 stackables, 8*2 each for ammo, crafting items and consumables, 36
    // recipes, 64 quests and 64 skills, which is 276; 41 + 276 = 317.
    EXPECT_EQ(Request(0).size(), 317u);
    EXPECT_EQ(Request(1).size(), 317u);
    // One value fewer than the two above: a snapshot has the same player data but no level or
    // skill at its end.
    EXPECT_EQ(Request(2).size(), 316u);
    // 12 values with empty lists, as in the size table above, plus 120*3 and 8*3 coordinates: 12 +
    // 360 + 24 = 396.
    EXPECT_EQ(Request(3).size(), 396u);
    // The same positions behind 9 fixed values instead of 12, as this event lacks the three extra
    // status values: 9 + 384 = 393.
    EXPECT_EQ(Request(4).size(), 393u);

    const FQAnalyticsRecordedEvent leveled = Read(0);
    ASSERT_TRUE(leveled.m_complete);
    EXPECT_EQ(leveled.m_newLevel, 10);
    const FQAnalyticsInventoryInfo& inventory = leveled.m_player.m_inventory;
    EXPECT_EQ(inventory.m_moddedWeapons.Num(), 8);
    EXPECT_EQ(inventory.m_stackableWeapons.Num(), 20);
    EXPECT_EQ(inventory.m_ammo.Num(), 8);
    EXPECT_EQ(inventory.m_recipeCrcs.Num(), 36);
    EXPECT_EQ(inventory.m_craftingItems.Num(), 8);
    EXPECT_EQ(inventory.m_consumables.Num(), 8);
    // Entries start at 600, so index 7 holding 607 shows that the tail was cut and not the front.
    EXPECT_EQ(inventory.m_consumables[7].m_itemCrc, 607u) << "the first entries are kept";
    EXPECT_EQ(leveled.m_player.m_activeQuestCrcs.Num(), 64);
    EXPECT_EQ(leveled.m_player.m_learnedSkillCrcs.Num(), 64);
    EXPECT_EQ(Read(1).m_skillCrc, 11u);

    const FQAnalyticsRecordedEvent snapshot = Read(3);
    ASSERT_TRUE(snapshot.m_complete);
    EXPECT_EQ(snapshot.m_serverStatus.numberOfEnemies, 130) << "the counts go as they are";
    EXPECT_EQ(snapshot.m_serverStatus.numberOfPlayers, 12);
    EXPECT_EQ(snapshot.m_serverStatus.m_aiLocations.Num(), 120);
    EXPECT_EQ(snapshot.m_serverStatus.m_playerLocations.Num(), 8);
    EXPECT_EQ(Read(4).m_playerLocations.Num(), 8);
}

TEST_F(AnalyticsGDSEventsTest, TenConsumablesAndTenModdedWeaponsGoAsTheirFirstEight)
{
    FQAnalyticsPlayerInfo player;
    for (int32 i = 0; i < 10; ++i)
    {
        player.m_inventory.m_consumables.Add({static_cast<uint32>(60 + i), i + 1});
        player.m_inventory.m_moddedWeapons.Add({static_cast<uint32>(10 + i), i, 1, {}});
    }
    Module().RecordPlayerSnapshot(3, player);
    const FQAnalyticsRecordedEvent snapshot = Read(0);
    ASSERT_TRUE(snapshot.m_complete);
    const TArray<FQAnalyticsItemCount>& consumables = snapshot.m_player.m_inventory.m_consumables;
    ASSERT_EQ(consumables.Num(), 8);
    EXPECT_EQ(consumables[0].m_itemCrc, 60u);
    // Entry i was given the count i + 1, so the eighth kept entry has 8.
    EXPECT_EQ(consumables[7].m_count, 8);
    EXPECT_EQ(snapshot.m_player.m_inventory.m_moddedWeapons.Num(), 8);
    // 40 values with empty lists, 24 for eight modded weapons of three values and 16 for eight
    // consumables of two: 80.
    EXPECT_EQ(Request(0).size(), size_t(6 + 1 + 33 + 8 * 3 + 8 * 2));
}

TEST_F(AnalyticsGDSEventsTest, TheAILimitEventCarriesAIPositionsBeforePlayerPositions)
{
    const TArray<FVector> ai = {FVector(1, 2, 3), FVector(4, 5, 6)};
    const TArray<FVector> players = {FVector(7, 8, 9)};
    Module().RecordAILimitHit("S", ai, players);
    const std::vector<GDS_value>& values = Request(0);
    // Layout by index: 0 to 5 header, 6 server id, 7 AI count, 8 to 13 two AI positions, 14 player
    // count, 15 to 17 one player position. The lists differ in length, so swapping them would
    // already show at index 7.
    ASSERT_EQ(values.size(), 6u + 1 + 1 + 6 + 1 + 3);
    EXPECT_EQ(values[7].payload.i32, 2);
    EXPECT_EQ(values[8].payload.f32, 1.0f);
    EXPECT_EQ(values[14].payload.i32, 1);
    EXPECT_EQ(values[15].payload.f32, 7.0f);
}

TEST_F(AnalyticsGDSEventsTest, TheDeathRecordsReservedFloatIsTheThirdValueAfterTheTitle)
{
    FQAnalyticsDamageInfo damage;
    damage.m_damageTypeCrc = 77;
    damage.m_damage = 12.5f;
    Module().RecordPlayerDied(5, damage, 30.0f, FVector(1, 2, 3), 0xFFFFFFF0u, 6, FQAnalyticsPlayerInfo());
    const std::vector<GDS_value>& values = Request(0);
    ASSERT_EQ(values.size(), 16u);
    EXPECT_EQ(values[6].payload.i64, 5);
    EXPECT_EQ(values[7].payload.c32, 77u);
    EXPECT_EQ(GDS_value_get_type(&values[8]), GDS_TYPE_FLOAT32);
    // Nothing passed to the call sets this value. It has to stay in place as a float, because the
    // damage and all values after it are found by position.
    EXPECT_EQ(values[8].payload.f32, 0.0f);
    EXPECT_EQ(values[9].payload.f32, 12.5f);
    EXPECT_EQ(values[10].payload.f32, 30.0f);
    EXPECT_EQ(GDS_value_get_type(&values[14]), GDS_TYPE_INT32) << "the killer identifier is an int32";
    // The killer id is passed as 0xFFFFFFF0 and sent with its bits unchanged: 4294967280 -
    // 4294967296 = -16. A small id would not tell the signed type from an unsigned one.
    EXPECT_EQ(values[14].payload.i32, -16);
    EXPECT_EQ(values[15].payload.i64, 6);
}

TEST_F(AnalyticsGDSEventsTest, AnEmptyServerIdIsATextHeaderAloneAndWideCharactersBecomeQuestionMarks)
{
    Module().RecordAISpawn("", "Pos\xC3\xA9\xE2\x82\xAC", 1);
    const std::vector<GDS_value>& values = Request(0);
    EXPECT_EQ(values[6].payload.ptr, nullptr);
    EXPECT_EQ(values[6].length, 0);
    // The five bytes after "Pos" are two UTF-8 characters, one of two bytes and one of three, so
    // there is one question mark per character and not per byte. The index is 2 because the empty
    // server id still holds index 1.
    EXPECT_EQ(m_fake.requestTexts[0][2], "Pos??");
    const TArray<uint8>& bytes = Module().GetSentRequests()[0].m_bytes;
    // ... 69 03 "MX2", then 68 for the empty id
    const std::vector<uint8> all(bytes.GetData(), bytes.GetData() + bytes.Num());
    const std::vector<uint8> titleThenEmpty = {0x69, 0x03, 'M', 'X', '2', 0x68, 0x69, 0x05};
    // Searched for and not compared at a fixed offset, so the check does not depend on how many
    // bytes the header values before the title take.
    EXPECT_NE(std::search(all.begin(), all.end(), titleThenEmpty.begin(), titleThenEmpty.end()), all.end());
}

TEST_F(AnalyticsGDSEventsTest, ADroppedEventAsksNothingMoreAndTelemetryOffAsksNothing)
{
    m_fake.dropEvent = FAnalyticsGDS::EventServerSnapshot;
    // Taken before the call, so the comparison below covers whatever the call allocates, including
    // the texts of an event that is dropped.
    const int64 before = FMemory::GetLiveAllocationCount();
    Module().RecordServerSnapshot("S", FQAnalyticsServerStatus());
    EXPECT_EQ(m_fake.getChance, 1);
    EXPECT_EQ(m_fake.sessionId, 0);
    EXPECT_EQ(m_fake.tickTime, 0);
    EXPECT_EQ(m_fake.processRequest, 0);
    EXPECT_EQ(FMemory::GetLiveAllocationCount(), before) << "its texts were released";

    FCommandLine::Set("-log");
    FAnalyticsGDS::ResetForTests();
    Module().SetClientApiForTests(&m_api);
    ASSERT_FALSE(Module().IsTelemetryEnabled());
    Module().RecordPlayerSnapshot(1, FQAnalyticsPlayerInfo());
    Module().RecordAISpawn("S", "P", 1);
    Module().RecordAILimitHit("S", {}, {});
    // Still the 1 from the dropped snapshot above: with telemetry off, the three calls do not even
    // ask for the chance.
    EXPECT_EQ(m_fake.getChance, 1);
    EXPECT_EQ(m_fake.processRequest, 0);
}

TEST_F(AnalyticsGDSEventsTest, TextsAreReleasedAfterTheCallUnlessTheLibraryTookThemOver)
{
    struct FCase
    {
        const char* name;
        FFakeClient::ETexts texts;
        // The expected growth in live engine allocations. All three texts are non-empty in this
        // test, so each has a buffer of its own and a takeover keeps exactly three.
        int64 keptByLibrary;  // per request: title, server id, position name
    };
    const FCase cases[] = {
        {"borrowed", FFakeClient::ETexts::Borrow, 0},
        {"taken over", FFakeClient::ETexts::TakeOver, 3},
        {"taken over and released in the call", FFakeClient::ETexts::TakeOverAndRelease, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_fake.texts = c.texts;
        const int64 before = FMemory::GetLiveAllocationCount();
        Module().RecordAISpawn("ID", "Position", 1);
        EXPECT_EQ(FMemory::GetLiveAllocationCount() - before, c.keptByLibrary);
        for (void* buffer : m_fake.takenOver) FMemory::Free(buffer);
        // The buffers were just freed; without the clear, the next case and TearDown would free
        // them again.
        m_fake.takenOver.clear();
        EXPECT_EQ(FMemory::GetLiveAllocationCount(), before);
    }
}
