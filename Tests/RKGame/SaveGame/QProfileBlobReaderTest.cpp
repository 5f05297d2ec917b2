// A stored profile blob read by code we did not write: a short Python reader (struct, zlib) takes it
// apart field by field, and xxhsum (Debian's xxhash) computes the XXH32 it must carry.
#include "SaveGame/QCharacterProfileSaveGame.h"

#include "Core/Misc/Paths.h"
#include "Core/Serialization/MemoryReader.h"
#include "Net/QGenericBlob.h"
#include "RKGame/SaveGame/SaveGameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// The command's standard output (the command says where its errors go); exitCode gets its status.
std::string RunCommand(const std::string& command, int& exitCode)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        exitCode = -1;
        return output;
    }
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    exitCode = pclose(pipe);
    return output;
}

std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}
}

TEST(QProfileBlobReaderTest, AStoredBlobReadsFieldByFieldAndCarriesTheXxh32OfItsPayload)
{
    const FScopedSavedDir saved;
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    profile->m_saveData.m_characterName = "Rook of the Eastern Reach";
    profile->m_saveData.m_level = 31;
    for (int32 i = 0; i < 20; ++i) profile->m_saveData.m_collectibles.Add(FName(*FString::Printf("Col_Radio_%d", i)));
    profile->SetSlotName("CharacterProfile2");
    ASSERT_TRUE(profile->SaveToDisk(nullptr));
    ASSERT_TRUE(WaitForSaveWriter());
    const std::filesystem::path file = saved.SaveFile("CharacterProfile2");
    const std::filesystem::path payload = file.parent_path() / "payload.bin";

    const std::string script = (FPaths::ProjectDir() + "Tests/RKGame/SaveGame/read_profile_blob.py").GetStd();
    int exitCode = 0;
    const std::string fields = RunCommand("python3 '" + script + "' " + Quoted(file) + " " + Quoted(payload) + " 2>&1", exitCode);
    ASSERT_EQ(exitCode, 0) << fields;
    EXPECT_NE(fields.find("flags=33\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("version=2\n"), std::string::npos) << fields;

    const std::string hashed = RunCommand("xxhsum -H0 " + Quoted(payload) + " 2>/dev/null", exitCode);
    ASSERT_EQ(exitCode, 0) << hashed;
    // the blob's checksum as the reader printed it, against what xxhsum says of the same bytes
    const SIZE_T at = fields.find("hash=");
    ASSERT_NE(at, std::string::npos);
    const std::string stored = fields.substr(at + 5, 8);
    EXPECT_EQ(hashed.substr(0, 8), stored) << hashed;

    // one payload byte flipped: the game's own reader clears both tags
    std::vector<uint8> bytes = FScopedSavedDir::Read(file);
    ASSERT_GT(bytes.size(), 30u);
    TArray<uint8> flipped;
    for (const uint8 byte : bytes) flipped.Add(byte);
    flipped[18] ^= 0x10;
    FMemoryReader reader(flipped, true);
    FQGenericBlob blob;
    reader << blob;
    EXPECT_EQ(blob.PreTag, 0u);
    EXPECT_EQ(blob.PostTag, 0u);
}
