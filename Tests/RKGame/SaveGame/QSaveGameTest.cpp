// Profiles to and from blobs: the round trip, compressed payloads, and payloads that must be refused
// without touching the profile.
#include "SaveGame/QCharacterProfileSaveGame.h"

#include "Core/Compression/Compression.h"
#include "Core/Logging/LogCapture.h"
#include "Net/QGenericBlob.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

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
    TArray<uint8> packed;
    int32 size = FCompression::CompressMemoryBound(COMPRESS_ZLIB | COMPRESS_BiasSpeed, blob.m_blob.Num());
    packed.SetNum(size);
    EXPECT_TRUE(FCompression::CompressMemory(COMPRESS_ZLIB | COMPRESS_BiasSpeed, packed.GetData(), size, blob.m_blob.GetData(), blob.m_blob.Num()));
    packed.SetNum(size);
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
    EXPECT_EQ(plain.UncompressedSize, static_cast<uint32>(plain.m_blob.Num()));
    for (const FQGenericBlob& blob : {plain, Zipped(plain)})
    {
        UQCharacterProfileSaveGame* profile = NamedProfile("");
        const FReadResult result = ReadInto(profile, blob);
        EXPECT_EQ(result.calls, 1);
        EXPECT_TRUE(result.bSuccess);
        EXPECT_EQ(profile->m_saveData.m_characterName, "Rook");
        EXPECT_EQ(profile->m_saveData.m_level, 7);
    }
}

TEST(QSaveGameTest, RefusedPayloadsFailAndLeaveTheProfileAsItWas)
{
    const FQGenericBlob good = MakeProfileBlob("Rook", false);
    FQGenericBlob noHeader = good;
    noHeader.m_blob[0] ^= 0xFF;
    FQGenericBlob empty;
    FQGenericBlob otherMethod = Zipped(good);
    otherMethod.CompressionFlags = 0x02;
    FQGenericBlob wrongSize = Zipped(good);
    wrongSize.UncompressedSize += 1;
    FQGenericBlob truncated = Zipped(good);
    truncated.m_blob.SetNum(truncated.m_blob.Num() / 2);
    FQGenericBlob cutProperties = good;
    cutProperties.m_blob.SetNum(cutProperties.m_blob.Num() - 3);
    FQGenericBlob tooNew = good;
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
        UQCharacterProfileSaveGame* profile = FullProfile("Before");
        const FReadResult result = ReadInto(profile, *c.blob);
        EXPECT_EQ(result.calls, 1) << c.name;
        EXPECT_FALSE(result.bSuccess) << c.name;
        EXPECT_EQ(profile->m_saveData.m_characterName, "Before") << c.name;
        EXPECT_TRUE(saveData->AreIdentical(&profile->m_saveData, &before->m_saveData)) << c.name;
        EXPECT_FALSE(profile->WasSuccessful()) << c.name;
    }
}

TEST(QSaveGameTest, NamesAClientSendsAreOnlyLookedUp)
{
    // a blob written with names the table knows, then its texts changed to ones it has never held
    UQCharacterProfileSaveGame* source = FullProfile("Sender");
    source->m_saveData.m_selectedClassName = FName("QClass_ProbeAaaaaaa");
    source->m_saveData.m_classSkillsAdded = {FName("QSkill_Heal"), FName("QSkill_ProbeAaaaaaa", NAME_EXTERNAL_TO_INTERNAL(3))};
    FQGenericBlob blob;
    source->SerializeToBlob(blob, false);
    const std::string known = "ProbeAaaaaaa";
    const std::string unknown = "ProbeZqzqzqz";
    std::string bytes(reinterpret_cast<const char*>(blob.m_blob.GetData()), static_cast<SIZE_T>(blob.m_blob.Num()));
    int32 replaced = 0;
    for (SIZE_T at = bytes.find(known); at != std::string::npos; at = bytes.find(known, at + 1), ++replaced) bytes.replace(at, known.size(), unknown);
    ASSERT_EQ(replaced, 2);
    std::memcpy(blob.m_blob.GetData(), bytes.data(), bytes.size());

    const int32 namesBefore = FName::GetNameTableSize();
    for (const FQGenericBlob& sent : {blob, Zipped(blob)})
    {
        UQCharacterProfileSaveGame* profile = NamedProfile("");
        const FReadResult result = ReadInto(profile, sent);
        EXPECT_TRUE(result.bSuccess);
        const FQPlayerCharacterSaveData& data = profile->m_saveData;
        EXPECT_EQ(data.m_characterName, "Sender");
        EXPECT_TRUE(data.m_selectedClassName.IsNone());
        ASSERT_EQ(data.m_classSkillsAdded.Num(), 2);
        EXPECT_EQ(data.m_classSkillsAdded[0], FName("QSkill_Heal"));
        EXPECT_TRUE(data.m_classSkillsAdded[1].IsNone());
        EXPECT_EQ(data.m_level, 12);
    }
    EXPECT_EQ(FName::GetNameTableSize(), namesBefore);
    EXPECT_TRUE(FName("QClass_ProbeZqzqzqz", FNAME_Find).IsNone());
    EXPECT_TRUE(FName("QSkill_ProbeZqzqzqz", FNAME_Find).IsNone());
}
