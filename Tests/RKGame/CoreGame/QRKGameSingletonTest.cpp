// The game singleton: the demo type from the command line, the profile manager and preloader it
// makes (not on templates), the player location fallback and the current profile blob.
#include "CoreGame/QRKGameSingleton.h"

#include "Core/Logging/LogCapture.h"
#include "CoreGame/QContentPreloader.h"
#include "Profile/QRKProfileManager.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

#include <gtest/gtest.h>

// Keywords match by exact case: "nodemo" is accepted while "NoDemo" is logged as unknown. An
// unknown word falls back to the same MilestoneDemo that a missing switch gives without a message.
TEST(QRKGameSingletonTest, DemoTypeComesFromTheCommandLineKeywordExactly)
{
    struct Case
    {
        const char* commandLine;
        FQDemoType expected;
        bool bError;
    } cases[] = {
        {"", FQDemoType::MilestoneDemo, false},
        {"-QDemoType=nodemo", FQDemoType::NoDemo, false},
        {"-QDemoType=TechnicalAlpha", FQDemoType::TechnicalAlpha, false},
        {"-QDemoType=NoDemo", FQDemoType::MilestoneDemo, true},
        {"-QDemoType=whatever -other", FQDemoType::MilestoneDemo, true},
    };
    for (const Case& c : cases)
    {
        // The command line and the log capture stand before the engine is made, so the singleton
        // meets this case's switch however early it reads it, and its error is caught.
        FScopedCommandLine commandLine(c.commandLine);
        FLogCapture log;
        FScopedGameEngine engine;
        EXPECT_EQ(engine.Singleton()->GetDemoType(), c.expected) << c.commandLine;
        EXPECT_EQ(log.Contains("AQGameReplicationInfo::PreInitializeComponents: Unknown QDemoType:"), c.bError) << c.commandLine;
    }
}

// The class default object is a template that exists whether or not a game runs, so it must hold
// neither a manager nor a preloader.
TEST(QRKGameSingletonTest, OnlyRealSingletonsOwnAProfileManagerAndGetAccessors)
{
    const UQRKGameSingleton* defaults = UQRKGameSingleton::StaticClass()->GetDefaultObject<UQRKGameSingleton>();
    EXPECT_EQ(defaults->GetProfileManager(), nullptr);
    EXPECT_EQ(defaults->GetContentPreloader(), nullptr);

    {
        // An engine made with false has no singleton, and Get answers null for it. The braces end
        // this engine before the next one is made.
        FScopedGameEngine engine(false);
        EXPECT_EQ(UQRKGameSingleton::Get(), nullptr);
    }
    FScopedGameEngine engine;
    ASSERT_NE(engine.Singleton()->GetProfileManager(), nullptr);
    EXPECT_EQ(engine.Singleton()->GetProfileManager()->GetName(), "m_profileManager");
    EXPECT_EQ(&UQRKGameSingleton::GetChecked(), engine.Singleton());
    CollectGarbage();  // the engine keeps the singleton, the singleton its manager
    EXPECT_NE(engine.Singleton()->GetProfileManager(), nullptr);
}

TEST(QRKGameSingletonTest, AMissingPreloadTableIsLoggedAndLeavesNoPreloader)
{
    FScopedTestContent content;  // an empty content root: the default table is not there
    // The capture has to come before the engine, because the message is written from
    // PostInitProperties, which runs while the singleton is being created.
    FLogCapture log;
    FScopedGameEngine engine;
    EXPECT_EQ(engine.Singleton()->GetContentPreloader(), nullptr);
    EXPECT_TRUE(log.Contains("UQRKGameSingleton::PostInitProperties: Unable to load preloadAssetsDT /Game/Generic/DataTables/Preloading/Engine_Preload_QDT.Engine_Preload_QDT"));
}

TEST(QRKGameSingletonTest, PlayerLocationPrefersTheProfileThenTheFixedSpots)
{
    FScopedGameEngine engine;
    UQRKGameSingleton* singleton = engine.Singleton();
    // No profile is selected yet, so these are the built-in spots. Level names are FNames, which
    // compare without case, so "sf_world" here also finds the saved entry "SF_World" below. A
    // level with neither entry nor spot gives the zero vector.
    EXPECT_EQ(singleton->GetPlayerLocationForLevel(FName("sf_world")), FVector(88445.2890625f, -16533.07421875f, 20832.150390625f));
    EXPECT_EQ(singleton->GetPlayerLocationForLevel(FName("RW_World")), FVector(-21161.697265625f, -9592.23828125f, 9747.150390625f));
    EXPECT_EQ(singleton->GetPlayerLocationForLevel(FName("Unknown")), FVector::ZeroVector);

    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(singleton);
    FQPlayerCharacterLevelSaveData entry;
    entry.m_levelName = "SF_World";
    entry.m_lastLocation = FVector(1, 2, 3);
    profile->m_saveData.m_levelData.Add(entry);
    // The entry takes effect once its profile is the manager's current one: the query that gave
    // the fixed spot above then gives (1, 2, 3).
    singleton->GetProfileManager()->SetCurrentCharacterProfile(profile);
    EXPECT_EQ(singleton->GetPlayerLocationForLevel(FName("sf_world")), FVector(1, 2, 3));
}

TEST(QRKGameSingletonTest, CurrentProfileBlobCarriesTheSelectedOrAFreshCharacter)
{
    // The name comes from the selected profile first, then from -Name, then from the default; the
    // third case sets both to show that Rook wins over Tester.
    const struct
    {
        const char* commandLine;
        const char* selected;  // a character the player chose, or none
        const char* expected;
    } cases[] = {
        {"", nullptr, "NewCharacter_0"},
        {"-Name=Tester", nullptr, "Tester"},
        {"-Name=Tester", "Rook", "Rook"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.commandLine);
        FScopedCommandLine commandLine(c.commandLine);
        FScopedGameEngine engine;
        UQRKGameSingleton* singleton = engine.Singleton();
        if (c.selected)
        {
            UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(singleton);
            profile->m_saveData.m_characterName = c.selected;
            singleton->GetProfileManager()->SetCurrentCharacterProfile(profile);
        }
        FQGenericBlob blob;
        ASSERT_TRUE(singleton->GetCurrentProfileBlob(blob, true));
        EXPECT_TRUE(singleton->GetProfileManager()->IsProfileDataLoaded());
        EXPECT_TRUE(blob.IsValid());
        EXPECT_EQ(blob.CompressionFlags, 33u);

        // Reading back into a new object proves that the name travelled in the blob. bSuccess
        // starts false and is checked right after the call, so a callback that comes late or not
        // at all fails the case.
        UQCharacterProfileSaveGame* read = NewObject<UQCharacterProfileSaveGame>(singleton);
        bool bSuccess = false;
        read->SerializeFromBlob(blob, [&](bool bOk, UQSaveGame*) { bSuccess = bOk; });
        EXPECT_TRUE(bSuccess);
        EXPECT_EQ(read->m_saveData.m_characterName, c.expected);
    }
}
