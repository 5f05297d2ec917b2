// Character and player profiles: what their payload holds (defaults left out, names and types of
// earlier builds still read), the version gate, the numeric store, and the profile operations.
#include "SaveGame/QCharacterProfileSaveGame.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Net/QGenericBlob.h"
#include "Profile/QRKProfileManager.h"
#include "RKGame/SaveGame/SaveGameTestSupport.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "SaveGame/QPlayerProfileSaveGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Most tests here write one profile to a blob, read it into another object and compare the fields,
// or search the raw bytes for field names. Two go below that level: one builds an older payload
// tag by tag, the other patches the header of a good one. Reading fills only what the stream
// names, so what the target object held beforehand matters. The later tests cover reset, the text
// views and the merge of challenges into the player profile; where a file is expected, they wait
// for the save writer before looking for it.
UQCharacterProfileSaveGame* NewCharacterProfile()
{
    return NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
}

// Built from pointer and length, because the payload contains zero bytes that would end a plain C
// string. Searching it for field names works only on a blob from PlainBlob.
std::string PayloadText(const FQGenericBlob& blob)
{
    return std::string(reinterpret_cast<const char*>(blob.m_blob.GetData()), static_cast<SIZE_T>(blob.m_blob.Num()));
}

// Passing false keeps the payload as plain bytes, which the text searches and the header patching
// at fixed offsets depend on.
FQGenericBlob PlainBlob(UQSaveGame* saveGame)
{
    FQGenericBlob blob;
    saveGame->SerializeToBlob(blob, false);
    return blob;
}

// The callback writes to locals by reference, so it has to run before this function returns; the
// count checks that it ran exactly once.
bool ReadNow(UQSaveGame* saveGame, const FQGenericBlob& blob)
{
    int32 calls = 0;
    bool bResult = false;
    saveGame->SerializeFromBlob(blob, [&](bool bSuccess, UQSaveGame*) {
        ++calls;
        bResult = bSuccess;
    });
    EXPECT_EQ(calls, 1) << "every class named is in memory: the read completes at once";
    return bResult;
}

// A tagged value as the engine's writer lays it out: name (text and number), type, size, bytes.
void WriteTag(FArchive& ar, const char* name, const char* type, TArray<uint8> value)
{
    // The archive reads and writes through the same operators and so wants modifiable variables;
    // that is why the name, type and size become locals and the value is taken by copy.
    FName tagName(name);
    FString typeName(type);
    int32 size = value.Num();
    ar << tagName << typeName << size;
    ar.Serialize(value.GetData(), size);
}

// The name None closes a list of tags. Every nested record needs its own end as well as the
// payload itself.
void WriteEnd(FArchive& ar)
{
    FName end = NAME_None;
    ar << end;
}
}

// ---------------------------------------------------------------------------------------------
// the payload

TEST(QCharacterProfileSaveGameTest, AFreshProfileWritesNoSaveDataAndReadsBackAsTheDefault)
{
    // Every field of a fresh profile equals its default, so the whole record is left out, not
    // written as an empty one.
    UQCharacterProfileSaveGame* fresh = NewCharacterProfile();
    const FQGenericBlob blob = PlainBlob(fresh);
    EXPECT_EQ(PayloadText(blob).find("m_saveData"), std::string::npos);

    UQCharacterProfileSaveGame* read = NewCharacterProfile();
    ASSERT_TRUE(ReadNow(read, blob));
    const FQPlayerCharacterSaveData defaults;
    EXPECT_TRUE(FQPlayerCharacterSaveData::StaticStruct()->AreIdentical(&read->m_saveData, &defaults));
    // The default level is 1, so a read that zeroed the record would fail here.
    EXPECT_EQ(read->m_saveData.m_level, 1);

    // one field off its default is all the record holds
    fresh->m_saveData.m_xp = 300;
    const std::string text = PayloadText(PlainBlob(fresh));
    EXPECT_NE(text.find("m_saveData"), std::string::npos);
    EXPECT_NE(text.find("m_xp"), std::string::npos);
    // The level holds 1 and is still left out: a field is compared with its default, not with
    // zero.
    EXPECT_EQ(text.find("m_level"), std::string::npos);
    EXPECT_EQ(text.find("m_quests"), std::string::npos);
}

TEST(QCharacterProfileSaveGameTest, AStreamWithoutQuestsKeepsTheQuestsAlreadyThere)
{
    UQCharacterProfileSaveGame* writer = NewCharacterProfile();
    // One changed field makes sure the stream does contain m_saveData, so the reader enters the
    // record and finds no quests in it.
    writer->m_saveData.m_xp = 42;
    const FQGenericBlob withoutQuests = PlainBlob(writer);
    ASSERT_EQ(PayloadText(withoutQuests).find("m_quests"), std::string::npos);

    UQCharacterProfileSaveGame* holder = NewCharacterProfile();
    // The quest is there before the read. As the stream has no tag for quests, the read sets the
    // XP and leaves this entry alone.
    holder->m_saveData.m_quests = {{0xAB12u, 3, true, false, true}};
    ASSERT_TRUE(ReadNow(holder, withoutQuests));
    EXPECT_EQ(holder->m_saveData.m_xp, 42);
    ASSERT_EQ(holder->m_saveData.m_quests.Num(), 1);
    EXPECT_EQ(holder->m_saveData.m_quests[0].m_questIdHash, 0xAB12u);

    // The same bytes read into a fresh profile give no quests, so the one above came from the
    // object and not from the stream.
    UQCharacterProfileSaveGame* fresh = NewCharacterProfile();
    ASSERT_TRUE(ReadNow(fresh, withoutQuests));
    EXPECT_TRUE(fresh->m_saveData.m_quests.IsEmpty());
}

TEST(QCharacterProfileSaveGameTest, EveryRecordComesBackWhole)
{
    UQCharacterProfileSaveGame* writer = NewCharacterProfile();
    FQPlayerCharacterSaveData& data = writer->m_saveData;
    data.m_collectibles = {FName("Col_Radio"), FName("Col_Map")};
    data.m_journal = {FName("Jr_Harbor")};
    // The values sit at the ends of their ranges: the largest 32-bit hash, 65535, and further down
    // a negative challenge count and a line id too large for a signed 32-bit integer. A narrower
    // or signed type on the way would change them.
    data.m_quests = {{0x1u, 0, true, false, false}, {0xFFFFFFFFu, 65535, false, true, true}};
    data.m_challenges = {{FName("Ch_Headshots"), 17}, {FName("Ch_Melee"), -3}};
    data.m_playedCommentatorLineUIDs = {7u, 0xFFFFFFF0u};
    FQPlayerCharacterKeyValuePair& pair = data.m_keyValuePairs.Emplace_GetRef();
    pair.m_key = FName("Harbor.DoorOpened");
    pair.m_value = "yes";
    FQGenericBlob blob;
    // Uses the other form of the blob, not the plain one the rest of the tests write. The reader
    // is given only the blob and has to handle both.
    writer->SerializeToBlob(blob, true);

    UQCharacterProfileSaveGame* read = NewCharacterProfile();
    ASSERT_TRUE(ReadNow(read, blob));
    EXPECT_EQ(read->m_saveData.m_collectibles, data.m_collectibles);
    EXPECT_EQ(read->m_saveData.m_journal, data.m_journal);
    EXPECT_EQ(read->m_saveData.m_quests, data.m_quests);
    EXPECT_EQ(read->m_saveData.m_challenges, data.m_challenges);
    EXPECT_EQ(read->m_saveData.m_playedCommentatorLineUIDs, data.m_playedCommentatorLineUIDs);
    ASSERT_EQ(read->m_saveData.m_keyValuePairs.Num(), 1);
    EXPECT_EQ(read->m_saveData.m_keyValuePairs[0].m_key, FName("Harbor.DoorOpened"));
    EXPECT_EQ(read->m_saveData.m_keyValuePairs[0].m_value, "yes");
    // today's names and types in the stream
    const std::string text = PayloadText(PlainBlob(writer));
    // Line ids are written under an unsigned type name today; the next test feeds the signed one
    // that older payloads carry.
    EXPECT_NE(text.find("TArray<uint32>"), std::string::npos);
    EXPECT_NE(text.find("m_key"), std::string::npos);
}

TEST(QCharacterProfileSaveGameTest, APayloadOfAnEarlierBuildKeepsItsKeyValuesAndLineIds)
{
    // what an earlier build wrote: the pair's members as "key" and "value", the line ids as int32,
    // and the modded weapons it kept
    TArray<uint8> pairs;
    {
        // The payload is built from the inside out, since a tag states the size of its value and
        // the value must be finished first. An array of records is its count, then the tagged
        // members of each element closed by None.
        FMemoryWriter ar(pairs, true);
        int32 count = 1;
        ar << count;
        TArray<uint8> key, value;
        FMemoryWriter keyWriter(key, true);
        FName keyName("Harbor.DoorOpened");
        keyWriter << keyName;
        FMemoryWriter valueWriter(value, true);
        FString text("yes");
        valueWriter << text;
        WriteTag(ar, "key", "FName", key);
        WriteTag(ar, "value", "FString", value);
        WriteEnd(ar);
    }
    TArray<uint8> lines;
    {
        // An array of plain numbers has no tags inside: the count 2, then 101 and 202, which makes
        // 12 bytes.
        FMemoryWriter ar(lines, true);
        int32 count = 2;
        int32 first = 101;
        int32 second = 202;
        ar << count << first << second;
    }
    TArray<uint8> saveData;
    {
        FMemoryWriter ar(saveData, true);
        TArray<uint8> xp;
        FMemoryWriter xpWriter(xp, true);
        int32 value = 900;
        xpWriter << value;
        WriteTag(ar, "m_xp", "int32", xp);
        // The type text says int32 although the field now holds unsigned ids, so the reader has to
        // convert by the type named in the stream.
        WriteTag(ar, "m_playedCommentatorLineUIDs", "TArray<int32>", lines);
        WriteTag(ar, "m_keyValuePairs", "TArray<FQPlayerCharacterKeyValuePair>", pairs);
        WriteEnd(ar);
    }
    FQGenericBlob blob;
    {
        // The header is the magic number followed by the version, both 32-bit. Version 1 is the
        // lowest one the gate accepts.
        FMemoryWriter ar(blob.m_blob, true);
        uint32 magic = UQSaveGame::HeaderMagic;
        int32 version = 1;
        ar << magic << version;
        WriteTag(ar, "m_saveData", "FQPlayerCharacterSaveData", saveData);
        WriteEnd(ar);
    }
    // SerializeToBlob is not used here, so the size is set by hand; the bytes are stored plain and
    // both lengths are equal.
    blob.UncompressedSize = static_cast<uint32>(blob.m_blob.Num());

    UQCharacterProfileSaveGame* read = NewCharacterProfile();
    ASSERT_TRUE(ReadNow(read, blob));
    EXPECT_EQ(read->m_saveData.m_xp, 900);
    EXPECT_EQ(read->m_saveData.m_playedCommentatorLineUIDs, (TArray<uint32>{101u, 202u}));
    ASSERT_EQ(read->m_saveData.m_keyValuePairs.Num(), 1);
    // The stream called these members key and value, so finding them here shows the old names
    // still lead to the present fields.
    EXPECT_EQ(read->m_saveData.m_keyValuePairs[0].m_key, FName("Harbor.DoorOpened"));
    EXPECT_EQ(read->m_saveData.m_keyValuePairs[0].m_value, "yes");
}

TEST(QCharacterProfileSaveGameTest, TheVersionGateRefusesOldUnknownAndForeignPayloads)
{
    UQCharacterProfileSaveGame* writer = NewCharacterProfile();
    writer->m_saveData.m_characterName = "Rook";
    // The cases all start from this one valid payload and differ only in the patched header bytes,
    // so a refusal can come from nothing else.
    const FQGenericBlob good = PlainBlob(writer);
    // 0x1E is the first byte of the real magic number. The last row keeps a valid version and
    // breaks only that byte, so the missing header is the sole reason to refuse it.
    const struct
    {
        int32 version;
        uint8 firstByte;
        bool bAccepted;
        const char* logged;
    } cases[] = {
        {2, 0x1E, true, nullptr},
        {1, 0x1E, true, nullptr},
        {0, 0x1E, false, "Slot2: version 0 too old (lowest compatible is 1)"},
        {3, 0x1E, false, "Slot2: version 3 unknown (current version is 2)"},
        {2, 0x1F, false, "Slot2: No QSaveGame header found"},
    };
    for (const auto& c : cases)
    {
        FQGenericBlob blob = good;
        blob.m_blob[0] = c.firstByte;
        // Bytes 0 to 3 are the magic number and bytes 4 to 7 the version, written in the machine's
        // own byte order.
        std::memcpy(blob.m_blob.GetData() + 4, &c.version, 4);
        // Created anew for each case, so a message from an earlier row cannot satisfy a later one.
        FLogCapture log;
        UQCharacterProfileSaveGame* read = NewCharacterProfile();
        read->SetSlotName("Slot2");
        // A refused payload must leave the object untouched, so this name has to survive it, while
        // an accepted one replaces it with Rook.
        read->m_saveData.m_characterName = "Before";
        EXPECT_EQ(ReadNow(read, blob), c.bAccepted) << c.version;
        EXPECT_EQ(read->m_saveData.m_characterName, c.bAccepted ? "Rook" : "Before") << c.version;
        if (c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        }
    }
}

TEST(QCharacterProfileSaveGameTest, TheNumericStoreMergesOverWhatAProfileHolds)
{
    UQCharacterProfileSaveGame* writer = NewCharacterProfile();
    writer->SetNumericValue(FName("A"), 1.5f);
    writer->SetNumericValue(FName("B"), 2.0f);
    const FQGenericBlob blob = PlainBlob(writer);
    // The stored form is filled by writing, so this check has to follow PlainBlob.
    EXPECT_EQ(writer->m_internalPersistentData.Num(), 2) << "a write leaves the stored form filled";

    UQCharacterProfileSaveGame* read = NewCharacterProfile();
    // A is in both places and the stream wins, so 9 becomes 1.5. B comes from the stream alone,
    // and C, which the stream does not have, stays at 7, which makes three values.
    read->SetNumericValue(FName("C"), 7.0f);
    read->SetNumericValue(FName("A"), 9.0f);
    ASSERT_TRUE(ReadNow(read, blob));
    float value = 0.0f;
    ASSERT_TRUE(read->GetNumericValue(FName("A"), value));
    EXPECT_EQ(value, 1.5f);
    ASSERT_TRUE(read->GetNumericValue(FName("B"), value));
    EXPECT_EQ(value, 2.0f);
    ASSERT_TRUE(read->GetNumericValue(FName("C"), value));
    EXPECT_EQ(value, 7.0f);
    EXPECT_EQ(read->GetNumericStore().Num(), 3);
    EXPECT_TRUE(read->m_internalPersistentData.IsEmpty()) << "a read empties the stored form";
}

// ---------------------------------------------------------------------------------------------
// operations

TEST(QCharacterProfileSaveGameTest, ResetStartsAFreshRecordWithAShortName)
{
    // A name is cut to 15 characters: the 20 letters from A to t end at o. An empty name stays
    // empty for the class None but becomes NewCharacter for a real class.
    const struct
    {
        const char* className;
        const char* name;
        const char* expected;
    } cases[] = {
        {"None", "", ""},
        {"Berserker", "Abcdefghijklmnopqrst", "Abcdefghijklmno"},
        {"Speeder", "Rook", "Rook"},
        {"Speeder", "", "NewCharacter"},  // no local player in this process
    };
    for (const auto& c : cases)
    {
        UQCharacterProfileSaveGame* profile = NewCharacterProfile();
        // Progress is put in first so that the zero XP and empty quests below show that Reset
        // cleared it.
        profile->m_saveData.m_xp = 500;
        profile->m_saveData.m_quests = {{1u, 0, true, false, false}};
        profile->Reset(FName(c.className), c.name);
        EXPECT_EQ(profile->m_saveData.m_characterName, c.expected) << c.className << " " << c.name;
        EXPECT_EQ(profile->GetProfileClassName(), FName(c.className));
        EXPECT_EQ(profile->m_saveData.m_xp, 0);
        EXPECT_TRUE(profile->m_saveData.m_quests.IsEmpty());
    }
}

TEST(QCharacterProfileSaveGameTest, TheViewsOfAProfile)
{
    UQCharacterProfileSaveGame* profile = NewCharacterProfile();
    // The order is class, name, level, XP and last level name; the 1 is the default level.
    EXPECT_EQ(profile->GetSaveDataArray(), (TArray<FString>{"None", "", "1", "0", ""}));
    EXPECT_EQ(profile->GetProfileDetails().ToString(), "No Profile");
    EXPECT_TRUE(profile->GetAllMapNames().IsEmpty());

    profile->m_saveData.m_characterName = "Rook";
    profile->m_saveData.m_level = 7;
    profile->m_saveData.m_xp = 1234;
    profile->m_saveData.m_lastLevelName = "Harbor";
    // The map names come from these entries in the order they were added, not from the last level
    // name set above.
    profile->m_saveData.m_levelData.Emplace_GetRef().m_levelName = "Harbor";
    profile->m_saveData.m_levelData.Emplace_GetRef().m_levelName = "Old_Town";
    // The details show a display name, which can differ from the stored class name: VuroRiz reads
    // Hunter and Support reads Bishop. A class with no display name, such as Medic, reads
    // UnknownClass.
    const struct
    {
        const char* className;
        const char* details;
    } classes[] = {{"Berserker", "Rook: Level 7 Berserker"}, {"Speeder", "Rook: Level 7 Speeder"}, {"VuroRiz", "Rook: Level 7 Hunter"},
                   {"Support", "Rook: Level 7 Bishop"},       {"Medic", "Rook: Level 7 UnknownClass"}};
    for (const auto& c : classes)
    {
        profile->m_saveData.m_selectedClassName = FName(c.className);
        EXPECT_EQ(profile->GetProfileDetails().ToString(), c.details);
    }
    // The array gives the stored class name, not the display name; Medic is what the last round of
    // the loop left.
    EXPECT_EQ(profile->GetSaveDataArray(), (TArray<FString>{"Medic", "Rook", "7", "1234", "Harbor"}));
    EXPECT_EQ(profile->GetAllMapNames(), (TArray<FString>{"Harbor", "Old_Town"}));
}

TEST(QCharacterProfileSaveGameTest, ChallengeProgressMergesIntoThePlayerProfile)
{
    UQPlayerProfileSaveGame* player = NewObject<UQPlayerProfileSaveGame>(GetTransientPackage());
    player->m_challenges = {{FName("Ch_Kept"), 10}, {FName("Ch_Raised"), 2}};
    // The higher progress wins: 10 against 4 stays 10, and 2 against 9 becomes 9. Challenges the
    // player does not have yet are added at the end, and a negative value such as -3 goes in as 0.
    player->MergeChallenges({{FName("Ch_Kept"), 4}, {FName("Ch_Raised"), 9}, {FName("Ch_New"), -3}, {FName("Ch_Other"), 5}});
    EXPECT_EQ(player->m_challenges,
              (TArray<FQChallenge>{{FName("Ch_Kept"), 10}, {FName("Ch_Raised"), 9}, {FName("Ch_New"), 0}, {FName("Ch_Other"), 5}}));
}

TEST(QCharacterProfileSaveGameTest, ACharactersChallengesGoIntoTheLoadedPlayerProfileAndItIsSaved)
{
    const FScopedSavedDir saved;
    const FScopedGameEngine engine;
    UQRKProfileManager* manager = engine.Singleton()->GetProfileManager();
    // The merge finds the player profile through the manager, so it is set there under a slot
    // name, which also names the file expected at the end.
    UQPlayerProfileSaveGame* player = NewObject<UQPlayerProfileSaveGame>(manager);
    player->SetSlotName("PlayerProfile");
    player->m_challenges = {{FName("Ch_Kept"), 10}};
    manager->SetPlayerProfile(player);
    UQCharacterProfileSaveGame* character = NewCharacterProfile();
    character->m_saveData.m_challenges = {{FName("Ch_Kept"), 3}, {FName("Ch_New"), -3}};

    // before the profile data is loaded nothing is merged
    manager->m_isProfileDataLoaded = false;
    // With the loaded flag off the call returns without adding Ch_New, so the count stays at 1.
    character->SaveChallengesToPlayerProfile(nullptr);
    EXPECT_EQ(player->m_challenges.Num(), 1);

    manager->m_isProfileDataLoaded = true;
    character->SaveChallengesToPlayerProfile(nullptr);
    EXPECT_EQ(player->m_challenges, (TArray<FQChallenge>{{FName("Ch_Kept"), 10}, {FName("Ch_New"), 0}}));
    // The file is written in the background, so looking for it before the writer is done could
    // miss it.
    ASSERT_TRUE(WaitForSaveWriter());
    EXPECT_TRUE(std::filesystem::exists(saved.SaveFile("PlayerProfile")));
}

TEST(QCharacterProfileSaveGameTest, ThePlayerProfileSavesOnlyWhatChanged)
{
    const FScopedSavedDir saved;
    UQPlayerProfileSaveGame* player = NewObject<UQPlayerProfileSaveGame>(GetTransientPackage());
    EXPECT_TRUE(player->m_onlinePlayEnabled);
    player->SetSlotName("PlayerProfileTestSlot");
    // Set directly and not through SetSessionKey, so that the queue count read next does not
    // include a save for it.
    player->m_onlineSessionKey = "AbC-123";
    const int32 queuedBefore = UQSaveGame::GetNumQueuedSaves();
    // Keys are compared without regard to case, so this one counts as unchanged: the stored
    // spelling stays and no save is queued. The same goes for enabling online play, which is on by
    // default.
    player->SetSessionKey("abc-123");
    player->SetOnlinePlayEnabled(true);
    EXPECT_EQ(player->m_onlineSessionKey, "AbC-123");
    EXPECT_EQ(UQSaveGame::GetNumQueuedSaves(), queuedBefore);
    // The first real change, and so the only one that leads to a file.
    player->SetOnlinePlayEnabled(false);
    EXPECT_FALSE(player->GetOnlinePlayEnabled());
    // without a world to wait on, the save went to the writer at once
    ASSERT_TRUE(WaitForSaveWriter());
    EXPECT_TRUE(std::filesystem::exists(saved.SaveFile("PlayerProfileTestSlot")));
}
