/*
 * Saves a test object to slots and to memory, reads it back, and checks that damaged data, foreign
 * classes and bad slot names are refused. The fixture moves the saved directory into a temporary
 * one, so slot "Profile0" becomes SaveGames/Profile0.sav there and the tests can inspect or
 * replace the file directly. A save is a header of magic, version, class path, payload size and
 * checksum, followed by the payload; the damage and forgery tests depend on that layout. Refusals
 * give null or false and log a warning under LogSaveGame.
 */
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/Paths.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "CoreUObject/CoreUObject.h"
#include "Engine/Content/ContentTestClasses.h"
#include "Engine/SaveGame.h"
#include "Engine/SaveGameSystem.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class FSaveGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPaths::SetSavedDirOverride(FString(m_root.string()));
    }
    void TearDown() override
    {
        FPaths::SetSavedDirOverride(FString());
    }

    // Fills each kind of field once: numbers, text, an array, a map and a flag. The quotes inside
    // the name check that text with special characters survives the trip.
    UContentTestSaveGame* MakeSave()
    {
        UContentTestSaveGame* save = Cast<UContentTestSaveGame>(FSaveGameSystem::CreateSaveGameObject(UContentTestSaveGame::StaticClass()));
        save->m_level = 17;
        save->m_xp = 1234.5f;
        save->m_name = "Ilse \"the bold\"";
        save->m_items = {FString("Sword"), FString("Bow")};
        save->m_stats.Add(FName("Kills"), 40);
        save->m_stats.Add(FName("Deaths"), 2);
        save->m_online = false;
        return save;
    }

    // Builds the path without asking the save system, so a test can check where a slot really ends
    // up on disk.
    std::filesystem::path SlotFile(const char* slot) const { return m_root / "SaveGames" / (std::string(slot) + ".sav"); }

    FTempDirectory m_dir{"dav-savegame"};
    // Has to be declared after m_dir: members are initialised in order of declaration, and this
    // one is taken from it.
    const std::filesystem::path& m_root = m_dir.Path();
};

TEST_F(FSaveGameTest, ASaveGameComesBackFromItsSlot)
{
    ASSERT_FALSE(FSaveGameSystem::DoesSaveGameExist("Profile0", 0));
    ASSERT_TRUE(FSaveGameSystem::SaveGameToSlot(MakeSave(), "Profile0", 0));
    EXPECT_TRUE(std::filesystem::is_regular_file(SlotFile("Profile0")));
    EXPECT_TRUE(FSaveGameSystem::DoesSaveGameExist("Profile0", 0));

    USaveGame* loaded = FSaveGameSystem::LoadGameFromSlot("Profile0", 0);
    UContentTestSaveGame* save = Cast<UContentTestSaveGame>(loaded);
    ASSERT_NE(save, nullptr);
    // Loading is not told which class to expect; it comes from the file.
    EXPECT_EQ(save->GetClass(), UContentTestSaveGame::StaticClass());
    EXPECT_EQ(save->m_level, 17);
    EXPECT_FLOAT_EQ(save->m_xp, 1234.5f);
    EXPECT_EQ(save->m_name.GetStd(), "Ilse \"the bold\"");
    ASSERT_EQ(save->m_items.Num(), 2);
    EXPECT_EQ(save->m_items[1].GetStd(), "Bow");
    ASSERT_EQ(save->m_stats.Num(), 2);
    EXPECT_EQ(save->m_stats.FindRef(FName("Kills")), 40);
    EXPECT_FALSE(save->m_online);

    // a second save replaces the first
    UContentTestSaveGame* newer = MakeSave();
    newer->m_level = 18;
    ASSERT_TRUE(FSaveGameSystem::SaveGameToSlot(newer, "Profile0", 0));
    EXPECT_EQ(Cast<UContentTestSaveGame>(FSaveGameSystem::LoadGameFromSlot("Profile0", 0))->m_level, 18);

    EXPECT_TRUE(FSaveGameSystem::DeleteGameInSlot("Profile0", 0));
    EXPECT_FALSE(FSaveGameSystem::DoesSaveGameExist("Profile0", 0));
    // Deleting reports whether there was something to delete, so the second call gives false, and
    // loading the empty slot gives null.
    EXPECT_FALSE(FSaveGameSystem::DeleteGameInSlot("Profile0", 0));
    EXPECT_EQ(FSaveGameSystem::LoadGameFromSlot("Profile0", 0), nullptr);
}

TEST_F(FSaveGameTest, DamagedFilesAreRefusedAndLeftAlone)
{
    ASSERT_TRUE(FSaveGameSystem::SaveGameToSlot(MakeSave(), "Good", 0));
    TArray<uint8> good;
    ASSERT_TRUE(FFileHelper::LoadFileToArray(good, FString(SlotFile("Good").string())));

    struct FCase
    {
        const char* name;
        TArray<uint8> bytes;
        const char* message;
    };
    TArray<uint8> flipped = good;
    // The payload ends the file, so the third byte from the end belongs to it. The length stays
    // right, and only the checksum can notice the change.
    flipped[flipped.Num() - 3] ^= 0x5a;
    TArray<uint8> truncated = good;
    // The payload is now shorter than the size given in the header.
    truncated.SetNum(good.Num() / 2);
    TArray<uint8> header = good;
    // Six bytes hold the 4-byte magic and half of the 4-byte version.
    header.SetNum(6);
    TArray<uint8> magic = good;
    magic[0] = 'X';
    TArray<uint8> trailing = good;
    // One byte more than the header and its payload size account for.
    trailing.Add(0);
    // With no bytes there is no magic to find, so the message is the same as for a wrong one.
    TArray<uint8> empty;
    FCase cases[] = {
        {"Flipped", flipped, "checksum mismatch"},
        {"Truncated", truncated, "truncated"},
        {"Header", header, "header is cut short"},
        {"Magic", magic, "is not a save game"},
        {"Trailing", trailing, "trailing bytes"},
        {"Empty", empty, "is not a save game"},
    };
    for (FCase& c : cases)
    {
        const FString file(SlotFile(c.name).string());
        ASSERT_TRUE(FFileHelper::SaveArrayToFile(c.bytes, file));
        FLogCapture capture;
        EXPECT_EQ(FSaveGameSystem::LoadGameFromSlot(c.name, 0), nullptr) << c.name;
        EXPECT_TRUE(capture.Contains(c.message, "LogSaveGame", ELogVerbosity::Warning)) << c.name;
        TArray<uint8> after;
        // The file is read again because a refused save must be neither deleted nor rewritten.
        ASSERT_TRUE(FFileHelper::LoadFileToArray(after, file));
        EXPECT_TRUE(after == c.bytes) << c.name << ": the file was changed";
    }
}

TEST_F(FSaveGameTest, OnlySaveGameClassesAreMadeFromAFile)
{
    // a real save's payload under a header naming another class
    TArray<uint8> bytes;
    ASSERT_TRUE(FSaveGameSystem::SaveGameToMemory(MakeSave(), bytes));
    FMemoryReader reader(bytes);
    uint32 magic = 0;
    int32 version = 0, size = 0;
    uint32 crc = 0;
    FString classPath;
    // The fields have to be read in the order they were written; afterwards the reader stands at
    // the first byte of the payload.
    reader << magic << version << classPath << size << crc;
    ASSERT_EQ(classPath.GetStd(), "/Script/ContentTests.ContentTestSaveGame");
    TArray<uint8> payload;
    payload.SetNum(size);
    reader.Serialize(payload.GetData(), size);

    // A class that exists but is no save game, a class that doesn't exist, and a path that isn't
    // well formed.
    const char* const foreignClasses[] = {"/Script/ContentTests.ContentTestNotSaveGame", "/Script/ContentTests.NoSuchClass", "/Game/../x.x_C"};
    for (const char* foreign : foreignClasses)
    {
        TArray<uint8> forged;
        FMemoryWriter writer(forged);
        FString path(foreign);
        // Everything but the class path is taken from the real save, so the path is the only
        // reason to refuse the data.
        writer << magic << version << path << size << crc;
        writer.Serialize(payload.GetData(), size);
        FLogCapture capture;
        EXPECT_EQ(FSaveGameSystem::LoadGameFromMemory(forged), nullptr) << foreign;
        EXPECT_GE(capture.Count("", nullptr, ELogVerbosity::Warning), 1) << foreign;
    }
    {
        // the one a class that exists but is no save game gets: the class is refused, not made
        TArray<uint8> forged;
        FMemoryWriter writer(forged);
        FString path("/Script/ContentTests.ContentTestNotSaveGame");
        writer << magic << version << path << size << crc;
        writer.Serialize(payload.GetData(), size);
        FLogCapture capture;
        EXPECT_EQ(FSaveGameSystem::LoadGameFromMemory(forged), nullptr);
        EXPECT_TRUE(capture.Contains("save game class '/Script/ContentTests.ContentTestNotSaveGame' is not available", "LogSaveGame",
                                     ELogVerbosity::Warning));
    }

    // Creating an object directly applies the same class rule, and a null class gives null as
    // well.
    EXPECT_EQ(FSaveGameSystem::CreateSaveGameObject(UContentTestNotSaveGame::StaticClass()), nullptr);
    EXPECT_EQ(FSaveGameSystem::CreateSaveGameObject(nullptr), nullptr);
}

TEST_F(FSaveGameTest, SlotNamesFromOutsideAreChecked)
{
    // Joined from pieces, because a plain literal would end at the zero character and leave the
    // acceptable name "a".
    const std::string nul = std::string("a") + '\0' + "b";
    // The run of 101 characters is one longer than the longest name accepted below.
    const std::string cases[] = {"", "../escape", "a/b", "a\\b", "..", ".hidden", "C:save", nul, std::string(101, 'x'), "tab\there"};
    for (const std::string& slot : cases)
    {
        FLogCapture capture;
        // Each of the four slot functions has to check the name itself, since a caller may start
        // with any of them.
        EXPECT_FALSE(FSaveGameSystem::SaveGameToSlot(MakeSave(), FString(slot), 0)) << slot;
        EXPECT_EQ(FSaveGameSystem::LoadGameFromSlot(FString(slot), 0), nullptr) << slot;
        EXPECT_FALSE(FSaveGameSystem::DoesSaveGameExist(FString(slot), 0)) << slot;
        EXPECT_FALSE(FSaveGameSystem::DeleteGameInSlot(FString(slot), 0)) << slot;
        EXPECT_GE(capture.Count("Refusing save slot name", "LogSaveGame", ELogVerbosity::Warning), 1) << slot;
    }
    // nothing was written anywhere
    EXPECT_FALSE(std::filesystem::exists(m_root / "SaveGames") && !std::filesystem::is_empty(m_root / "SaveGames"));
    // "../escape" taken from the SaveGames directory would have landed here.
    EXPECT_FALSE(std::filesystem::exists(m_root / "escape.sav"));

    // Spaces, hyphens and a dot inside the name are allowed, unlike a dot at the start, and 100
    // characters still fit.
    const std::string fine[] = {"CharacterProfile3", "Player Profile", "slot-1.backup", std::string(100, 'y')};
    for (const std::string& slot : fine) EXPECT_TRUE(FSaveGameSystem::IsValidSlotName(FString(slot))) << slot;
}
