// Profiles to and from blobs: the round trip, compressed payloads, and payloads that must be refused
// without touching the profile.
#include "SaveGame/QCharacterProfileSaveGame.h"

#include "Core/Compression/Compression.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Math/RandomStream.h"
#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/QGenericBlob.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "TestUtilities/SeasonedProfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct FReadResult
{
    int32 calls = 0;
    bool bSuccess = false;
};

// For blobs whose read finishes inside the call, that is with every class they name in memory. A
// completion that came later would write to a local that is gone.
FReadResult ReadInto(UQCharacterProfileSaveGame* profile, const FQGenericBlob& blob)
{
    FReadResult result;
    profile->SerializeFromBlob(blob, [&](bool bOk, UQSaveGame* saveGame) {
        ++result.calls;
        result.bSuccess = bOk;
        EXPECT_EQ(saveGame, profile);
    });
    return result;
}

// The blob's payload packed with zlib as the client's blob carries it.
FQGenericBlob Zipped(FQGenericBlob blob)
{
    // The blob is taken by value, so the caller's plain one stays as it was and can be packed
    // again.
    TArray<uint8> packed;
    // Starts as the worst case the packed data can need. CompressMemory then lowers it to the
    // bytes really used, and the second SetNum cuts the buffer to that.
    int32 size = FCompression::CompressMemoryBound(COMPRESS_ZLIB | COMPRESS_BiasSpeed, blob.m_blob.Num());
    packed.SetNum(size);
    EXPECT_TRUE(FCompression::CompressMemory(COMPRESS_ZLIB | COMPRESS_BiasSpeed, packed.GetData(), size, blob.m_blob.GetData(), blob.m_blob.Num()));
    packed.SetNum(size);
    // Has to be set before m_blob is replaced below, while its length is still that of the plain
    // payload.
    blob.UncompressedSize = static_cast<uint32>(blob.m_blob.Num());
    blob.CompressionFlags = COMPRESS_ZLIB | COMPRESS_BiasSpeed;
    blob.m_blob = packed;
    return blob;
}

UQCharacterProfileSaveGame* NamedProfile(const char* name)
{
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    profile->m_saveData.m_characterName = name;
    return profile;
}

// A profile with something in every kind of field, to see a refused read leave all of it.
UQCharacterProfileSaveGame* FullProfile(const char* name)
{
    UQCharacterProfileSaveGame* profile = NamedProfile(name);
    FQPlayerCharacterSaveData& data = profile->m_saveData;
    data.m_xp = 4200;
    data.m_level = 12;
    data.m_health = 77.5f;
    data.m_selectedClassName = FName("QClass_Medic");
    // The second name ends in a number, which a name keeps apart from its text, so both parts have
    // to survive a read.
    data.m_classSkillsAdded = {FName("QSkill_Heal"), FName("QSkill_Revive_2")};
    data.m_lastLevelName = "/Game/Maps/Sample";
    FQPlayerCharacterLevelSaveData& level = data.m_levelData.Emplace_GetRef();
    level.m_levelName = "/Game/Maps/Sample";
    level.m_lastLocation = FVector(1.0f, 2.0f, 3.0f);
    return profile;
}
}

TEST(QSaveGameTest, ABlobRestoresTheProfilePlainOrCompressed)
{
    const FQGenericBlob plain = MakeProfileBlob("Rook", false);
    ASSERT_EQ(plain.CompressionFlags, 0u);
    // A plain blob states its size as well, and there it equals the payload's length.
    EXPECT_EQ(plain.UncompressedSize, static_cast<uint32>(plain.m_blob.Num()));
    // The same payload twice, once as it is and once packed; the profile must come out the same,
    // and only the log may differ.
    for (const FQGenericBlob& blob : {plain, Zipped(plain)})
    {
        UQCharacterProfileSaveGame* profile = NamedProfile("");
        FLogCapture log;
        const FReadResult result = ReadInto(profile, blob);
        EXPECT_EQ(result.calls, 1);
        EXPECT_TRUE(result.bSuccess);
        EXPECT_EQ(profile->m_saveData.m_characterName, "Rook");
        EXPECT_EQ(profile->m_saveData.m_level, 7);
        // an inflated profile says so, with both sizes, once
        const TArray<FCapturedLogLine> lines = log.Lines("LogQCharacterProfile");
        if (blob.CompressionFlags == 0)
        {
            EXPECT_EQ(lines.Num(), 0);
            // A payload that was not inflated has no sizes to report, so the checks of the log
            // line do not apply.
            continue;
        }
        ASSERT_EQ(lines.Num(), 1);
        EXPECT_EQ(lines[0].Verbosity, ELogVerbosity::Display);
        EXPECT_EQ(lines[0].Text, FString::Printf("UQSaveGame::SerializeFromBlob: %s uncompressed profile size: %d compressed size: %d", *profile->GetName(),
                                                 plain.m_blob.Num(), blob.m_blob.Num()));
    }
}

// A profile without references is read once; one with a reference, even an empty one, still gets
// the read that resolves it: a class in memory becomes the reference, an empty path clears it.
TEST(QSaveGameTest, ReferencesInTheProfileResolveWhileTheRestReadsOnce)
{
    UClass* weapon = UQInventoryItem_Weapon::StaticClass();
    // Returns the profile it was given, so that building, filling and serializing can be written
    // as one expression.
    const auto withItem = [](UQCharacterProfileSaveGame* profile, UClass* itemClass) {
        FQInvItemRepData& item = profile->m_saveData.m_persistantInventoryData.m_data.Emplace_GetRef();
        item.m_itemBlueprintAsset = itemClass;
        return profile;
    };
    const auto blobOf = [](UQCharacterProfileSaveGame* profile) {
        FQGenericBlob blob;
        profile->SerializeToBlob(blob, true);
        return blob;
    };
    const FQGenericBlob armed = blobOf(withItem(NamedProfile("Rook"), weapon));
    // A null class is still written as a reference, with an empty path, and so takes the same road
    // as a real one.
    const FQGenericBlob emptyHanded = blobOf(withItem(NamedProfile("Rook"), nullptr));
    const struct
    {
        const char* name;
        const FQGenericBlob* blob;
        UClass* before;
        UClass* after;
    } cases[] = {{"class in memory", &armed, nullptr, weapon}, {"empty path", &emptyHanded, weapon, nullptr}};
    // Each target starts with the opposite of what it should end with: null becomes the weapon
    // class and the weapon class becomes null. A read that skipped the reference would fail both
    // cases.
    for (const auto& c : cases)
    {
        UQCharacterProfileSaveGame* profile = withItem(NamedProfile(""), c.before);
        const FReadResult result = ReadInto(profile, *c.blob);
        EXPECT_EQ(result.calls, 1) << c.name;
        EXPECT_TRUE(result.bSuccess) << c.name;
        EXPECT_EQ(profile->m_saveData.m_characterName, "Rook") << c.name;
        // The target already held one item, so 1 shows that the read replaced the array's content
        // and did not append to it.
        ASSERT_EQ(profile->m_saveData.m_persistantInventoryData.m_data.Num(), 1) << c.name;
        EXPECT_EQ(profile->m_saveData.m_persistantInventoryData.m_data[0].m_itemBlueprintAsset.Get(), c.after) << c.name;
    }
    // and a profile with no reference at all reads whole in its one pass
    UQCharacterProfileSaveGame* plain = NamedProfile("");
    // The expected profile is built anew by the same helper, so the comparison covers each field
    // the helper fills.
    const FReadResult result = ReadInto(plain, blobOf(FullProfile("Plain")));
    EXPECT_TRUE(result.bSuccess);
    EXPECT_TRUE(FQPlayerCharacterSaveData::StaticStruct()->AreIdentical(&plain->m_saveData, &FullProfile("Plain")->m_saveData));
}

// Each bad blob differs from the good one in a single respect, so a case that is accepted points
// to the check that let it through.
TEST(QSaveGameTest, RefusedPayloadsFailAndLeaveTheProfileAsItWas)
{
    const FQGenericBlob good = MakeProfileBlob("Rook", false);
    FQGenericBlob noHeader = good;
    noHeader.m_blob[0] ^= 0xFF;
    FQGenericBlob empty;
    FQGenericBlob otherMethod = Zipped(good);
    // The bytes are still a valid zlib stream; only the method they claim is different.
    otherMethod.CompressionFlags = 0x02;
    FQGenericBlob wrongSize = Zipped(good);
    // The stream inflates without fault but to one byte fewer than stated, so the size has to
    // match exactly.
    wrongSize.UncompressedSize += 1;
    FQGenericBlob truncated = Zipped(good);
    truncated.m_blob.SetNum(truncated.m_blob.Num() / 2);
    FQGenericBlob cutProperties = good;
    // Only the last 3 bytes are missing. Most of the properties read well before the end turns up
    // short, so this case needs the values already read to be undone.
    cutProperties.m_blob.SetNum(cutProperties.m_blob.Num() - 3);
    FQGenericBlob tooNew = good;
    // Bytes 0 to 3 hold the magic number, which puts the version at index 4.
    tooNew.m_blob[4] = 99;  // the version after the magic number

    const struct
    {
        const char* name;
        const FQGenericBlob* blob;
    } cases[] = {{"no header", &noHeader}, {"empty", &empty}, {"other method", &otherMethod}, {"wrong size", &wrongSize},
                 {"truncated", &truncated}, {"cut properties", &cutProperties}, {"too new", &tooNew}};
    const UQCharacterProfileSaveGame* before = FullProfile("Before");
    UScriptStruct* saveData = FQPlayerCharacterSaveData::StaticStruct();
    for (const auto& c : cases)
    {
        FLogCapture log;
        // A fresh profile for each case, so that damage done by one refused read cannot hide in
        // the next.
        UQCharacterProfileSaveGame* profile = FullProfile("Before");
        const FReadResult result = ReadInto(profile, *c.blob);
        EXPECT_EQ(result.calls, 1) << c.name;
        EXPECT_FALSE(result.bSuccess) << c.name;
        EXPECT_EQ(profile->m_saveData.m_characterName, "Before") << c.name;
        // Compares through reflection, so a change in the class name, the skills or the level
        // records is seen too, and not just one in the name.
        EXPECT_TRUE(saveData->AreIdentical(&profile->m_saveData, &before->m_saveData)) << c.name;
        EXPECT_FALSE(profile->WasSuccessful()) << c.name;
    }
}

TEST(QSaveGameTest, NamesAClientSendsAreOnlyLookedUp)
{
    // a blob written with names the table knows, then its texts changed to ones it has never held
    UQCharacterProfileSaveGame* source = FullProfile("Sender");
    // The constructor adds this text to the name table, which is why it has to be replaced in the
    // bytes before the read can meet an unknown name.
    source->m_saveData.m_selectedClassName = FName("QClass_ProbeAaaaaaa");
    // The second skill carries a number, so the lookup is tried on a numbered name as well as on a
    // plain one.
    source->m_saveData.m_classSkillsAdded = {FName("QSkill_Heal"), FName("QSkill_ProbeAaaaaaa", NAME_EXTERNAL_TO_INTERNAL(3))};
    FQGenericBlob blob;
    source->SerializeToBlob(blob, false);
    // Both texts have 12 characters. The lengths stored in the blob therefore stay right, and the
    // changed bytes fit back into the same buffer.
    const std::string known = "ProbeAaaaaaa";
    const std::string unknown = "ProbeZqzqzqz";
    std::string bytes(reinterpret_cast<const char*>(blob.m_blob.GetData()), static_cast<SIZE_T>(blob.m_blob.Num()));
    int32 replaced = 0;
    // Works on the uncompressed payload, where the names stand as readable text; packing comes
    // later, in the loop below.
    for (SIZE_T at = bytes.find(known); at != std::string::npos; at = bytes.find(known, at + 1), ++replaced) bytes.replace(at, known.size(), unknown);
    // One for the selected class and one for the second skill. Another count would mean the blob
    // stores names in some other way and the test proves nothing.
    ASSERT_EQ(replaced, 2);
    std::memcpy(blob.m_blob.GetData(), bytes.data(), bytes.size());

    // Taken after all the source's names were made. The replaced text has so far existed only as
    // bytes in a string, which adds nothing to the table.
    const int32 namesBefore = FName::GetNameTableSize();
    for (const FQGenericBlob& sent : {blob, Zipped(blob)})
    {
        UQCharacterProfileSaveGame* profile = NamedProfile("");
        const FReadResult result = ReadInto(profile, sent);
        EXPECT_TRUE(result.bSuccess);
        const FQPlayerCharacterSaveData& data = profile->m_saveData;
        EXPECT_EQ(data.m_characterName, "Sender");
        // An unknown name is no error: it reads as None, and the fields around it keep their
        // values.
        EXPECT_TRUE(data.m_selectedClassName.IsNone());
        ASSERT_EQ(data.m_classSkillsAdded.Num(), 2);
        EXPECT_EQ(data.m_classSkillsAdded[0], FName("QSkill_Heal"));
        // The entry stays in the array as None, so the skills after an unknown one would not move
        // up.
        EXPECT_TRUE(data.m_classSkillsAdded[1].IsNone());
        EXPECT_EQ(data.m_level, 12);
    }
    EXPECT_EQ(FName::GetNameTableSize(), namesBefore);
    // FNAME_Find looks a name up without adding it, so the check cannot create what it is looking
    // for.
    EXPECT_TRUE(FName("QClass_ProbeZqzqzqz", FNAME_Find).IsNone());
    EXPECT_TRUE(FName("QSkill_ProbeZqzqzqz", FNAME_Find).IsNone());
}

// ---------------------------------------------------------------------------------------------
// feat configuration sets in the profile

namespace
{
// A profile as the game wrote it before sets named their tables: Rook with one rare weapon record
// (id 9) whose set holds Keen 12.50 with a blend weight of 0.25, zlib-packed as a client sends it.
constexpr int32 TablelessProfileSize = 2046;
// Kept as fixed bytes, so the test reads the older form whatever the serializer writes today. Do
// not regenerate it from a current profile. The digits must be lower case for the decoder below.
constexpr const char* TablelessProfileHex =
    "780195554b6f1331107611af96f7a3e24dc501502f2d2d82531594260d8dfa4a9aa41c57d3ac9358b577b75e6f6838f15f3873e3f770e34f702933f6"
    "66b36913102b59aded6fbe19cfcc37793efffde705c6d8355cca8ba1cfcb6000378c3dc655a9d7240cb82ef54043db70dd18227e5c61ec1222947712"
    "119a5dc62502f376955db47bc66ee25fe4e43a51b510af627b7e1e776f846b1c0929ff0a7e60c1d00721e150f27f1ba4ec23e26668404e09e57e1a8a"
    "e4f858bf24218e7741f10c5db1bb1bb8a7b7ef8681bb723eda04b701c545dfe7beb5a224348b5ac360cd1a17b2f45cc51be549dee793a299c1db598b"
    "e87190a687ffba1c7764082623b96d21ed6179b26089bcd2305a045d4b43e1ee87e111bb6e0dacd7acd2aff16c18e3d9826f537cc3aa8f82777ef1c1"
    "c60226fa1df6c153eb32a246f24ba1523c306042bd2d02deaa965d57e4d2649be8ac271552463f7188c2c0592ce483dec95d4f0bf6880f0e4026bc06"
    "423b8a57798a338dbe95438f82214d282fe23a16b181c054833ebe26d4832c97f4d84abde1d5a66016302b281d64f187427b940f0319ab86ab7d1e11"
    "6581fd4675522fdcb23649208e134e806a190f1c5582195b79cf48c6b3697d05224a61129849a01976078f95074a85d56007baf0054b6191a93853b6"
    "d353d72dc466cb3c898d319283f208b40f5a988145d1e1469d224d0fe911179cbeda89d698b672a2e150c8a105f9ce37f7d70f0ead00e78e007980e4"
    "604418587e424f51a38be7b3ed156c0c57eb6788cf7a3c2b9b6b28048d4aeca656878329854147749df95d728765ad64e70d6ed82f3c9dc3a5bc760e"
    "4b2d90b9ca9bd8f62b3062a46cb82a384b12d026c44ee6d41f54d474962eaa6f732e2a87b5340871f3a0d2e42786517cc38f52b3b2baf4eecdf8909a"
    "c763d7754d9a9cdb5c474519f5c09a9d4b7e81264636e09c2d95781d1514e15831c538c60cd06753db480eedfcdbebacb5ea597ea9fe05b688a097b8"
    "961b6d2d22b3bcbff5119fbb340ef35c2dc663767ae3c7898822ee135bbc3e6839113801902ed2643b1d8c2af902af9437c578afd3d984c04788d3d6"
    "148e8796037ffa44dfcaee3fdc53495064d674835ed090a14b18257b54de53fcc692fdc41a4689c6b11e73ff80f7445bf256d4d5e073d78ef4b4acc5"
    "c601b5d46e948731f2b1cd1fa7fbd9d5";

FQGenericBlob TablelessProfileBlob()
{
    FQGenericBlob blob;
    const FString hex(TablelessProfileHex);
    // Takes 0 to 9 and lower case a to f: '7' gives 7, and 'b' gives 1 + 10 = 11. Other characters
    // are not checked for.
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    // Two digits make one byte, the high one first: "78" gives 7 * 16 + 8 = 120. The bound i + 1
    // keeps the second digit inside the string.
    for (int32 i = 0; i + 1 < hex.Len(); i += 2) blob.m_blob.Add(static_cast<uint8>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    blob.CompressionFlags = COMPRESS_ZLIB | COMPRESS_BiasSpeed;
    // Has to be the exact inflated length, because a size that is off by one is refused; the
    // constant belongs to the hex text and must change with it.
    blob.UncompressedSize = TablelessProfileSize;
    return blob;
}
}

TEST(QSaveGameTest, AFeatSetKeepsItsTablesAndBlendWeightInTheProfile)
{
    UQCharacterProfileSaveGame* written = NamedProfile("Rook");
    FQInvItemRepData record;
    record.m_itemBlueprintAsset = UQInventoryItem_Weapon::StaticClass();
    // Values are kept as text, so "12.50" must come back with its last zero.
    record.m_featConfigs.SetConfigValue("Keen", "12.50");
    record.m_featConfigs.m_generatingDataTable = FStringAssetReference("/Game/Tables/DT_FeatConfigs_Common.DT_FeatConfigs_Common");
    record.m_featConfigs.m_generatingDataTable2 = FStringAssetReference("/Game/Tables/DT_FeatConfigs_Rare.DT_FeatConfigs_Rare");
    // A half has an exact float value, which lets the check below compare with plain equality.
    record.m_featConfigs.m_dataTableLerpAlpha = 0.5f;
    FQInventoryWeaponMod& mod = record.m_weaponMods.Emplace_GetRef();
    mod.m_modSlot = FName("Scope");
    mod.m_featConfigs.SetConfigValue("Zoom", "2.00");
    // Only the first table is named here. The second must come back null, and must not pick up the
    // one of the item's own set.
    mod.m_featConfigs.m_generatingDataTable = FStringAssetReference("/Game/Tables/DT_ScopeConfigs.DT_ScopeConfigs");
    // Copies the record, so everything above has to be filled in before this line.
    written->m_saveData.m_persistantInventoryData.m_data = {record};
    FQGenericBlob blob;
    written->SerializeToBlob(blob, true);

    UQCharacterProfileSaveGame* read = NamedProfile("");
    EXPECT_TRUE(ReadInto(read, blob).bSuccess);
    const TArray<FQInvItemRepData>& records = read->m_saveData.m_persistantInventoryData.m_data;
    ASSERT_EQ(records.Num(), 1);
    const FQS_FeatConfigSet& set = records[0].m_featConfigs;
    ASSERT_EQ(set.m_configs.Num(), 1);
    EXPECT_EQ(set.m_configs[0].m_configValue, "12.50");
    EXPECT_EQ(set.m_generatingDataTable.ToString(), "/Game/Tables/DT_FeatConfigs_Common.DT_FeatConfigs_Common");
    EXPECT_EQ(set.m_generatingDataTable2.ToString(), "/Game/Tables/DT_FeatConfigs_Rare.DT_FeatConfigs_Rare");
    EXPECT_EQ(set.m_dataTableLerpAlpha, 0.5f);
    ASSERT_EQ(records[0].m_weaponMods.Num(), 1);
    EXPECT_EQ(records[0].m_weaponMods[0].m_featConfigs.m_generatingDataTable.ToString(), "/Game/Tables/DT_ScopeConfigs.DT_ScopeConfigs");
    EXPECT_TRUE(records[0].m_weaponMods[0].m_featConfigs.m_generatingDataTable2.IsNull());
}

TEST(QSaveGameTest, AProfileWrittenBeforeSetsNamedTheirTablesStillLoads)
{
    FLogCapture log;
    UQCharacterProfileSaveGame* read = NamedProfile("");
    const FReadResult result = ReadInto(read, TablelessProfileBlob());
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.bSuccess);
    EXPECT_EQ(read->m_saveData.m_characterName, "Rook");
    const TArray<FQInvItemRepData>& records = read->m_saveData.m_persistantInventoryData.m_data;
    ASSERT_EQ(records.Num(), 1);
    EXPECT_EQ(records[0].m_uniqueItemID, 9);
    EXPECT_EQ(records[0].m_itemRarity, QIR_Rare);
    EXPECT_EQ(records[0].GetItemBlueprint(), UQInventoryItem_Weapon::StaticClass());
    const FQS_FeatConfigSet& set = records[0].m_featConfigs;
    ASSERT_EQ(set.m_configs.Num(), 1);
    // The stored entry is identified by the hash of its name, so the hash function must go on
    // giving the value these older bytes hold.
    EXPECT_EQ(set.m_configs[0].m_configNameHash, FQS_FeatConfigSet::HashConfigName("Keen"));
    EXPECT_EQ(set.m_configs[0].m_configValue, "12.50");
    EXPECT_EQ(set.m_dataTableLerpAlpha, 0.25f);
    EXPECT_TRUE(set.m_generatingDataTable.IsNull()) << "a set of then names no table";
    EXPECT_TRUE(set.m_generatingDataTable2.IsNull());
    // Properties the payload does not have are no read error; they stay at their defaults, as the
    // two null tables show.
    EXPECT_FALSE(log.Contains("could not read"));
}

// A save game with more save-game values than a read keeps aside in place, and one value that is
// not part of a save game.
class UQTestWideSaveGame : public UQSaveGame
{
    DECLARE_CLASS(UQTestWideSaveGame, UQSaveGame)

public:
    using Super::Super;
    // Names and members are paired by index, so both lists must keep the same order and length.
    // CPF_SaveGame decides what is saved: m_notSaved is known to reflection but registered without
    // the flag.
    static void DeclareReflection(FClassBuilder& c)
    {
        static const char* const names[] = {"m_a", "m_b", "m_c", "m_d", "m_e", "m_f", "m_g", "m_h", "m_i", "m_j"};
        for (int32 i = 0; i < 10; ++i) c.Property(names[i], ValueMember(i), CPF_SaveGame);
        c.Property("m_text", &UQTestWideSaveGame::m_text, CPF_SaveGame);
        c.Property("m_notSaved", &UQTestWideSaveGame::m_notSaved);
    }
    // Turns an index into a pointer to member, so the tests can loop over ten separate fields. The
    // index must be 0 to 9; it is not checked.
    static int32 UQTestWideSaveGame::*ValueMember(int32 i)
    {
        static constexpr int32 UQTestWideSaveGame::*members[] = {&UQTestWideSaveGame::m_a, &UQTestWideSaveGame::m_b, &UQTestWideSaveGame::m_c,
                                                                 &UQTestWideSaveGame::m_d, &UQTestWideSaveGame::m_e, &UQTestWideSaveGame::m_f,
                                                                 &UQTestWideSaveGame::m_g, &UQTestWideSaveGame::m_h, &UQTestWideSaveGame::m_i,
                                                                 &UQTestWideSaveGame::m_j};
        return members[i];
    }
    // Returns a reference, so it serves for writing as well: Value(3) = 103 sets m_d.
    int32& Value(int32 i) { return this->*ValueMember(i); }
    int32 m_a = 0, m_b = 0, m_c = 0, m_d = 0, m_e = 0, m_f = 0, m_g = 0, m_h = 0, m_i = 0, m_j = 0;
    FString m_text;
    int32 m_notSaved = 0;
};
IMPLEMENT_CLASS(UQTestWideSaveGame, "/Script/RKGameTests", CLASS_None)

// A read that is refused puts back every save-game value, however many the class has.
TEST(QSaveGameTest, ARefusedReadPutsBackEverySaveGameValue)
{
    UQTestWideSaveGame* source = NewObject<UQTestWideSaveGame>(GetTransientPackage());
    // The source gets 100 to 109 and the target 0 to 9, so no field can look right by accident.
    for (int32 i = 0; i < 10; ++i) source->Value(i) = 100 + i;
    source->m_text = "a text too long for a string's own bytes";
    // This value is set by key through the base class and is no field of this class, yet it has to
    // be saved and put back with the others.
    source->SetNumericValue(FName("WideKey"), 4.5f);
    FQGenericBlob blob;
    source->SerializeToBlob(blob, false);
    FQGenericBlob cut = blob;
    // Cuts the very end, so that values have already been read into the object when the read finds
    // out that it must fail.
    cut.m_blob.SetNum(blob.m_blob.Num() - 3);

    const auto before = [](UQTestWideSaveGame* game) {
        for (int32 i = 0; i < 10; ++i) game->Value(i) = i;
        game->m_text = "what the game held before the read";
        game->m_notSaved = 9;
        game->SetNumericValue(FName("WideKey"), 1.0f);
    };
    UQTestWideSaveGame* refused = NewObject<UQTestWideSaveGame>(GetTransientPackage());
    before(refused);
    // Starts as true, so that false can only have come from the completion. The later read starts
    // from that false and must turn it to true.
    bool bRead = true;
    refused->SerializeFromBlob(cut, [&](bool bSuccess, UQSaveGame*) { bRead = bSuccess; });
    EXPECT_FALSE(bRead);
    for (int32 i = 0; i < 10; ++i) EXPECT_EQ(refused->Value(i), i) << i;
    EXPECT_EQ(refused->m_text, "what the game held before the read");
    // A value outside the save game is touched neither by the refused read nor by the successful
    // one further down.
    EXPECT_EQ(refused->m_notSaved, 9);
    float value = 0.0f;
    EXPECT_TRUE(refused->GetNumericValue(FName("WideKey"), value));
    EXPECT_EQ(value, 1.0f);

    UQTestWideSaveGame* read = NewObject<UQTestWideSaveGame>(GetTransientPackage());
    before(read);
    read->SerializeFromBlob(Zipped(blob), [&](bool bSuccess, UQSaveGame*) { bRead = bSuccess; });
    EXPECT_TRUE(bRead);
    for (int32 i = 0; i < 10; ++i) EXPECT_EQ(read->Value(i), 100 + i) << i;
    EXPECT_EQ(read->m_text, source->m_text);
    EXPECT_EQ(read->m_notSaved, 9);
    EXPECT_TRUE(read->GetNumericValue(FName("WideKey"), value));
    EXPECT_EQ(value, 4.5f);
}

// A thread keeps its last inflated payload for the next read: a payload read after a longer one
// reads only its own bytes, whole or refused as it would be alone, references and all.
TEST(QSaveGameTest, AProfileReadAfterALongerOneReadsOnlyItsOwnBytes)
{
    // The order of the reads matters, and they must share a thread: the long payload comes first,
    // so that the shorter ones after it find its bytes left behind.
    UQCharacterProfileSaveGame* seasoned = FullProfile("Seasoned");
    FillSeasonedProfile(seasoned->m_saveData, 200);
    FQGenericBlob plain;
    seasoned->SerializeToBlob(plain, false);
    FQGenericBlob cut = plain;
    cut.m_blob.SetNum(plain.m_blob.Num() - 3);  // its end tags: the longer payload's bytes go on with them
    UScriptStruct* saveData = FQPlayerCharacterSaveData::StaticStruct();

    UQCharacterProfileSaveGame* whole = NamedProfile("");
    EXPECT_TRUE(ReadInto(whole, Zipped(plain)).bSuccess);
    EXPECT_TRUE(saveData->AreIdentical(&whole->m_saveData, &seasoned->m_saveData));

    UQCharacterProfileSaveGame* refused = FullProfile("Before");
    // A reader that ran past its own 3 missing bytes would find the end tags of the payload before
    // and wrongly succeed.
    EXPECT_FALSE(ReadInto(refused, Zipped(cut)).bSuccess);
    EXPECT_TRUE(saveData->AreIdentical(&refused->m_saveData, &FullProfile("Before")->m_saveData));

    UQCharacterProfileSaveGame* small = NamedProfile("");
    EXPECT_TRUE(ReadInto(small, Zipped(MakeProfileBlob("Rook", false))).bSuccess);
    EXPECT_EQ(small->m_saveData.m_characterName, "Rook");
    // The long profile had many level records, so one showing up here would come from the earlier
    // payload.
    EXPECT_EQ(small->m_saveData.m_levelData.Num(), 0);

    // the pass that resolves references reads the same bytes
    UQCharacterProfileSaveGame* armed = NamedProfile("Armed");
    // A reference makes the read go over the payload a second time, and that pass must also stop
    // at this payload's end.
    armed->m_saveData.m_persistantInventoryData.m_data.Emplace_GetRef().m_itemBlueprintAsset = UQInventoryItem_Weapon::StaticClass();
    FQGenericBlob armedBlob;
    armed->SerializeToBlob(armedBlob, true);
    UQCharacterProfileSaveGame* resolved = NamedProfile("");
    EXPECT_TRUE(ReadInto(resolved, armedBlob).bSuccess);
    ASSERT_EQ(resolved->m_saveData.m_persistantInventoryData.m_data.Num(), 1);
    EXPECT_EQ(resolved->m_saveData.m_persistantInventoryData.m_data[0].m_itemBlueprintAsset.Get(), UQInventoryItem_Weapon::StaticClass());
    EXPECT_EQ(resolved->m_saveData.m_characterName, "Armed");
}

// The per-map records and key/value pairs are read flat from a memory stream and through the
// archive from any other: on a seasoned character's bytes damaged in many ways (bytes flipped,
// counts overwritten, the stream cut) both reads leave the same values and the same error.
TEST(QSaveGameTest, DamagedProfileBytesReadFromMemoryAsTheArchiveReadsThem)
{
    FQPlayerCharacterSaveData seasoned;
    // Adds records for the flat read to work on. The pairs are appended below, with values long
    // enough that their strings allocate.
    FillSeasonedProfile(seasoned, 40);
    for (int32 i = 0; i < 3; ++i)
    {
        FQPlayerCharacterKeyValuePair& pair = seasoned.m_keyValuePairs.Emplace_GetRef();
        pair.m_key = FName("Key", i + 1);
        pair.m_value = FString::Printf("a value long enough to need its own buffer %d", i);
    }
    UScriptStruct* type = FQPlayerCharacterSaveData::StaticStruct();
    TArray<uint8> bytes;
    {
        FMemoryWriter writer(bytes);
        type->SerializeTaggedProperties(writer, &seasoned);
    }
    // what a read left, compared as its bytes (a flipped float may be NaN)
    const auto written = [type](FQPlayerCharacterSaveData& data) {
        TArray<uint8> out;
        FMemoryWriter writer(out);
        type->SerializeTaggedProperties(writer, &data);
        return out;
    };
    // A fixed seed gives the same damage in each run, so a round named in a failure can be
    // repeated.
    const FRandomStream random(149);
    int32 differing = 0;
    for (int32 round = 0; round < 600; ++round)
    {
        // Starts from the whole bytes again, so damage does not add up from round to round.
        TArray<uint8> damaged = bytes;
        // Drawn in each round, though the flips of case 0 choose their own positions; for those
        // rounds the position in the failure message says nothing about where the damage is.
        const int32 at = random.RandRange(0, damaged.Num() - 1);
        switch (round % 3)
        {
        case 0:
            // Flips 1 to 4 bytes. The mask is 1 to 255 and never 0, so a flip changes its byte.
            for (int32 k = 0; k < 1 + round % 4; ++k) damaged[random.RandRange(0, damaged.Num() - 1)] ^= static_cast<uint8>(1 + random.RandRange(0, 254));
            break;
        case 1:
        {
            // a count or size: small, negative or huge
            const int32 values[] = {0, 1, 2, 7, -1, 1000, 0x7fffffff};
            const int32 value = values[random.RandRange(0, 6)];
            // The position is held back to Num - 4 so that the four bytes fit. It need not be
            // aligned, hence the memcpy.
            std::memcpy(damaged.GetData() + FMath::Min(at, damaged.Num() - 4), &value, 4);
            break;
        }
        default:
            // The position is at most Num - 1, so at least one byte is lost; 0 leaves an empty
            // stream.
            damaged.SetNum(at);
            break;
        }
        FQPlayerCharacterSaveData read[2];
        bool bError[2] = {};
        for (const bool bMemory : {true, false})
        {
            FLogCapture quiet;
            FMemoryReader memory(damaged);
            // This reader counts its size in bits, hence the factor 8. The length is widened
            // first, so the product cannot overflow 32 bits.
            FBitReader bits(damaged.GetData(), static_cast<int64>(damaged.Num()) * 8);
            FArchive& reader = bMemory ? static_cast<FArchive&>(memory) : static_cast<FArchive&>(bits);
            // The damage goes by round % 3 and this by round % 2, so each kind of damage is read
            // both ways, 100 rounds each.
            reader.SetFindNamesOnly(round % 2 == 0);
            FQPlayerCharacterSaveData& data = read[bMemory ? 0 : 1];
            // Both targets already hold a record, so the two roads must also agree on what becomes
            // of earlier content when a read breaks off.
            data.m_levelData.Emplace_GetRef().m_levelName = "Prior";
            type->SerializeTaggedProperties(reader, &data);
            bError[bMemory ? 0 : 1] = reader.IsError();
        }
        // Failing is allowed, but both must fail alike: the error flags have to match as well as
        // whatever values were read before the error.
        const bool bSame = bError[0] == bError[1] && written(read[0]) == written(read[1]);
        EXPECT_TRUE(bSame) << "round " << round << " at " << at;
        differing += bSame ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
}
