// The profile manager on a player's machine: the five loads from the save slots (defaults where no
// file is), the slot selection and the name and class of a fresh character, the class chosen from
// -QPlayerClass= or at random; and the local persistent data kept in its profiles, which a dedicated
// server keeps in each player's own profile instead.
#include "Profile/QRKProfileManager.h"

#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Core/Logging/LogCapture.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "SaveGame/QPlayerProfileSaveGame.h"
#include "RKGame/SaveGame/SaveGameTestSupport.h"
#include "Statistics/LocalPersistentDataSystem/QLocalPersistentDataSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
bool IsPlayerClass(FName className)
{
    for (const FName& name : UQPlayerCharacterPersistenceComponent::PlayerClassNames)
    {
        if (name == className) return true;
    }
    return false;
}

// Writes a character of the class into the slot's save file, as an earlier game did.
void SaveCharacter(const FString& slot, FName className, const FString& name)
{
    // SetSlotName picks the file that SaveToDisk writes, so the slot must be named before the
    // save.
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    profile->m_saveData.m_selectedClassName = className;
    profile->m_saveData.m_characterName = name;
    profile->SetSlotName(slot);
    // ASSERT_TRUE leaves only this helper when it fails. The calling test runs on, and its own
    // checks then fail because the character is absent.
    ASSERT_TRUE(profile->SaveToDisk(nullptr));
    // The file has to be finished before a test builds its engine and loads, otherwise the manager
    // could find an empty slot.
    ASSERT_TRUE(WaitForSaveWriter());
}
}  // namespace

TEST(QRKProfileManagerTest, WithoutSaveFilesTheFiveLoadsFinishWithDefaultsAndSlotZeroBecomesAFreshCharacter)
{
    // The saved directory is declared before the engine, so it is destroyed after it and outlives
    // anything the engine still does with its files on the way down. The other tests that load
    // from or save to disk keep this order too.
    const FScopedSavedDir saved;
    const FScopedGameEngine engine;
    UQRKProfileManager* manager = engine.Singleton()->GetProfileManager();
    EXPECT_EQ(manager->GetPlayerProfile(), nullptr) << "nothing before a load";
    EXPECT_EQ(manager->GetCharacterProfile(0), nullptr);

    manager->LoadProfileData();
    // No frame is ticked between the load and this check, so the loads must be complete by the
    // time LoadProfileData returns.
    EXPECT_FALSE(manager->HasPendingLoads());
    ASSERT_TRUE(manager->IsProfileDataLoaded());
    ASSERT_NE(manager->GetPlayerProfile(), nullptr);
    for (int32 slot = 0; slot < manager->GetNumCharacterSlots(); ++slot)
    {
        ASSERT_NE(manager->GetCharacterProfile(slot), nullptr) << slot;
        // A default profile has no class yet. The class and the name are filled in only by
        // GetCurrentCharacterProfile(true) below, so this check has to come before that call.
        EXPECT_TRUE(manager->GetCharacterProfile(slot)->m_saveData.m_selectedClassName.IsNone()) << slot;
    }

    // No slot holds a character, so the choice falls back to slot 0 and turns its default profile
    // into a fresh character. The slot number ends up in the name: slot 0 gives "NewCharacter_0".
    UQCharacterProfileSaveGame* current = manager->GetCurrentCharacterProfile(true);
    EXPECT_EQ(manager->GetSelectedCharacterSlot(), 0);
    ASSERT_EQ(current, manager->GetCharacterProfile(0));
    EXPECT_EQ(current->m_saveData.m_characterName, "NewCharacter_0");
    // Nothing here seeds the random pick, so the test can only ask that the class is one of the
    // known ones.
    EXPECT_TRUE(IsPlayerClass(current->m_saveData.m_selectedClassName)) << *current->m_saveData.m_selectedClassName.ToString();
}

TEST(QRKProfileManagerTest, ASavedCharacterInSlotTwoOnlyIsSelectedAndKeepsItsNameAndClass)
{
    const FScopedSavedDir saved;
    // The character is written before the engine exists, so the manager meets the file on its
    // first load.
    SaveCharacter("CharacterProfile2", FName("Support"), "Bishop");
    const FScopedGameEngine engine;
    UQRKProfileManager* manager = engine.Singleton()->GetProfileManager();
    // No LoadProfileData comes first: asking for the current character with true also brings in
    // the profiles. Slot 2 wins over the empty slots 0 and 1, and its stored name and class are
    // not replaced by fresh ones.
    const UQCharacterProfileSaveGame* current = manager->GetCurrentCharacterProfile(true);
    EXPECT_EQ(manager->GetSelectedCharacterSlot(), 2);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->m_saveData.m_characterName, "Bishop");
    EXPECT_EQ(current->m_saveData.m_selectedClassName, FName("Support"));
}

TEST(QRKProfileManagerTest, ThePlayerProfilesChallengesGoIntoEveryCharacterOnLoad)
{
    const FScopedSavedDir saved;
    {
        UQPlayerProfileSaveGame* player = NewObject<UQPlayerProfileSaveGame>(GetTransientPackage());
        player->m_challenges = {{FName("Ch_Headshots"), 12}};
        player->SetSlotName("PlayerProfile");
        ASSERT_TRUE(player->SaveToDisk(nullptr));
        ASSERT_TRUE(WaitForSaveWriter());
    }
    const FScopedGameEngine engine;
    UQRKProfileManager* manager = engine.Singleton()->GetProfileManager();
    manager->LoadProfileData();
    ASSERT_TRUE(manager->IsProfileDataLoaded());
    // No character file exists here, so the challenge with its value 12 can only have come from
    // the player profile, and it must reach default characters as well.
    for (int32 slot = 0; slot < manager->GetNumCharacterSlots(); ++slot)
        EXPECT_EQ(manager->GetCharacterProfile(slot)->m_saveData.m_challenges, (TArray<FQChallenge>{{FName("Ch_Headshots"), 12}})) << slot;
}

TEST(QRKProfileManagerTest, InvalidSlotsAreLoggedAndChangeNothing)
{
    const FScopedSavedDir saved;
    const FScopedGameEngine engine;
    UQRKProfileManager* manager = engine.Singleton()->GetProfileManager();
    manager->LoadProfileData();
    // Slot 1 is selected first so that an unchanged selection can be told from a fall back to slot
    // 0.
    manager->SetSelectedCharacterProfile(1);
    FLogCapture log;
    // 4 lies above the valid slots and -1 below them. Both calls must be refused with an error and
    // leave slot 1 selected.
    manager->SetSelectedCharacterProfile(4);
    manager->SetSelectedCharacterProfile(-1);
    EXPECT_EQ(manager->GetSelectedCharacterSlot(), 1);
    EXPECT_TRUE(log.Contains("UQRKProfileManager::SetSelectedCharacterProfile: Invalid slot: 4", "LogQCharacterProfile", ELogVerbosity::Error));
    EXPECT_TRUE(log.Contains("UQRKProfileManager::SetSelectedCharacterProfile: Invalid slot: -1", "LogQCharacterProfile", ELogVerbosity::Error));
    // Reading a slot out of range gives null and an error in the log, so callers have to check the
    // pointer.
    EXPECT_EQ(manager->GetCharacterProfile(7), nullptr);
    EXPECT_TRUE(log.Contains("UQRKProfileManager::GetCurrentCharacterProfile: Invalid character slot selected: 7", "LogQCharacterProfile", ELogVerbosity::Error));
}

TEST(QRKProfileManagerTest, ANewCharactersClassComesFromTheCommandLineInAnyCaseOrAtRandom)
{
    // An unknown name is an error and falls back to the random pick, while an empty value or no
    // switch at all picks at random silently. In "SUPPORT,extra" the value ends at the comma, and
    // the result carries the spelling of the class list, not that of the command line.
    const struct
    {
        const char* commandLine;
        const char* expected;  // nullptr: the random pick
        bool bError;
    } cases[] = {
        {"-QPlayerClass=speeder", "Speeder", false},
        {"-QPlayerClass=SUPPORT,extra", "Support", false},
        {"-QPlayerClass=VuroRiz", "VuroRiz", false},
        {"-QPlayerClass=Medic", nullptr, true},
        {"-QPlayerClass=", nullptr, false},
        {"", nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.commandLine);
        FScopedCommandLine commandLine(c.commandLine);
        FLogCapture log;
        std::srand(11);
        // This repeats the arithmetic of the pick. The mask keeps 0 to 32767, the division gives 0
        // up to just below 1, and times 4 cut to an integer gives 0 to 3. For example 16384 gives
        // 0.5 and index 2, and 32767 gives about 3.9999 and index 3.
        const int32 expectedIndex = static_cast<int32>(static_cast<double>(std::rand() & 0x7FFF) / 32768.0 * 4.0);
        ASSERT_TRUE(expectedIndex >= 0 && expectedIndex < 4);
        // The prediction used up the first number of the sequence, so the seed is set again. The
        // pick must draw exactly that first number: another rand call ahead of it would break the
        // match.
        std::srand(11);
        const FName chosen = UQPlayerCharacterPersistenceComponent::GetAutoClassForNewProfile();
        EXPECT_EQ(chosen, c.expected ? FName(c.expected) : UQPlayerCharacterPersistenceComponent::PlayerClassNames[expectedIndex]);
        // Comparing with bError also checks the rows without an error, where the message must be
        // absent.
        EXPECT_EQ(log.Contains("UQPlayerCharacterPersistenceComponent::GetAutoClassForNewProfile: unknown command line class name: Medic", "LogQCharacterProfile",
                               ELogVerbosity::Error),
                  c.bError);
    }
}

TEST(QRKProfileManagerTest, AutomaticSavingIsOffWithAClassOnTheCommandLineOrTheSwitch)
{
    // The switch counts even with an empty value: "-QPlayerClass=" picks a random class in the
    // test above, yet it turns saving off here. An unrelated argument such as -Name leaves saving
    // on.
    const struct
    {
        const char* commandLine;
        bool bEnabled;
    } cases[] = {{"", true}, {"-QPlayerClass=", false}, {"-QPlayerClass=Speeder", false}, {"-NoCharacterProfileAutoLoadAndSave", false}, {"-Name=Rook", true}};
    for (const auto& c : cases)
    {
        // The answer must follow each new command line within one process, so it cannot be cached
        // from the first call.
        FScopedCommandLine commandLine(c.commandLine);
        EXPECT_EQ(UQPlayerCharacterPersistenceComponent::IsAutoLoadAndSaveEnabled(), c.bEnabled) << c.commandLine;
    }
}

TEST(QLocalPersistentDataSystemTest, CountersLiveInTheLocalProfilesAndTheTwoStoresAreApart)
{
    const FScopedSavedDir saved;
    const FScopedGameEngine engine;
    UQRKProfileManager* manager = engine.Singleton()->GetProfileManager();
    // This call loads the profiles and selects a character. Without it the counters below would
    // have no store to live in.
    ASSERT_NE(manager->GetCurrentCharacterProfile(true), nullptr);
    const FName kills("Kills");
    // A key that was never written counts from zero, and the value returned is the one after the
    // increment.
    EXPECT_EQ(UQLocalPersistentDataSystem::IncrementValue(PersistentDatabase_CharacterProfile, kills), 1.0f);
    EXPECT_EQ(UQLocalPersistentDataSystem::IncrementValue(PersistentDatabase_CharacterProfile, kills), 2.0f);
    EXPECT_EQ(UQLocalPersistentDataSystem::IncrementValue(PersistentDatabase_CharacterProfile, kills), 3.0f);
    EXPECT_EQ(UQLocalPersistentDataSystem::GetValue(PersistentDatabase_CharacterProfile, kills), 3.0f);
    EXPECT_EQ(UQLocalPersistentDataSystem::GetValue(PersistentDatabase_PlayerProfile, kills), 0.0f) << "the player profile is another store";

    const FName time("PlayTime");
    UQLocalPersistentDataSystem::SetValue(PersistentDatabase_PlayerProfile, time, 1.0f);
    // 1.0 plus -2.5 gives -1.5: values may go below zero and are not clamped. These numbers are
    // exact in a float, so plain equality works.
    EXPECT_EQ(UQLocalPersistentDataSystem::AddToValue(PersistentDatabase_PlayerProfile, time, -2.5f), -1.5f);
    EXPECT_EQ(UQLocalPersistentDataSystem::GetValue(PersistentDatabase_CharacterProfile, time), 0.0f);
    float stored = 0.0f;
    // Reading the profile object directly shows that the value really lies in the player profile
    // and not in some store of the system's own.
    ASSERT_TRUE(manager->GetPlayerProfile()->GetNumericValue(time, stored));
    EXPECT_EQ(stored, -1.5f);
}

TEST(QLocalPersistentDataSystemTest, AStoreThatIsNotThereReadsZeroAndSaysWhy)
{
    FLogCapture log;
    {
        // An engine built with false offers no profile manager, so the increment is dropped and
        // returns 0 instead of 1.
        const FScopedGameEngine engine(false);
        EXPECT_EQ(UQLocalPersistentDataSystem::IncrementValue(PersistentDatabase_CharacterProfile, FName("Kills")), 0.0f);
        EXPECT_TRUE(log.Contains("ProfileManager is not available yet", "LogQLocalPersistentData", ELogVerbosity::Warning));
    }
    const FScopedSavedDir saved;
    const FScopedGameEngine engine;
    // The rows depend on their order. The first two need profiles that are not loaded yet, and the
    // last loads them to show that PersistentDatabase_MAX names no store even then. Reading a
    // value does not start a load by itself.
    const struct
    {
        EPersistentDatabase db;
        bool bLoad;
    } cases[] = {{PersistentDatabase_CharacterProfile, false}, {PersistentDatabase_PlayerProfile, false}, {PersistentDatabase_MAX, true}};
    for (const auto& c : cases)
    {
        if (c.bLoad) engine.Singleton()->GetProfileManager()->LoadProfileData();
        FLogCapture caseLog;
        EXPECT_EQ(UQLocalPersistentDataSystem::GetValue(c.db, FName("Kills")), 0.0f) << static_cast<int32>(c.db);
        UQLocalPersistentDataSystem::SetValue(c.db, FName("Kills"), 5.0f);
        EXPECT_EQ(UQLocalPersistentDataSystem::AddToValue(c.db, FName("Kills"), 1.0f), 0.0f);
        // One warning each for the read, the write and the add makes 3. The add must therefore
        // warn once, although it both reads and writes. The capture is new for each row, so counts
        // do not carry over.
        EXPECT_EQ(caseLog.Count("Save file is not available yet", "LogQLocalPersistentData", ELogVerbosity::Warning), 3) << static_cast<int32>(c.db);
    }
}
