/*
 * Checks the data-table manager from its creation through configuration, directory scans and the
 * re-reading of changed sources. The tests write .tablesrc files through the fixture, scan or look
 * up, then compare rows and log lines. A source counts as changed by its modification time, which
 * the fixture moves forward on each write. The manager is a single shared instance, so a setting
 * made through one pointer holds for the rest of the test, until the instance is destroyed.
 */
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/Paths.h"
#include "Net/NetTestHooks.h"
#include "QEngine/DataTable/QDataTableTestFixture.h"
#include "QEngine/DataTable/QDataTableTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// Row order matters as much as the values: Sword, Apple, Mace is the order GetRowNames and index
// lookups must give for this version.
const char* const GFirstVersion = "RowStruct=QTableTestRow\n[Sword]\nm_weight=3\n[Apple]\nm_weight=10\n[Mace]\nm_weight=7\n";
// Sword changed, Apple gone, Pear new, Mace moved first
const char* const GSecondVersion = "RowStruct=QTableTestRow\n[Mace]\nm_weight=7\n[Sword]\nm_weight=30\nm_levels=(1,1)\n[Pear]\nm_weight=1\n";
}

class FQDataTableManagerTest : public FQDataTableTestFixture
{
protected:
    // Narrows the shared manager to one directory, so the source and table counts in the scan
    // messages cover just what a test writes under /Game/Tables.
    UQDataTableManager* Manager()
    {
        UQDataTableManager* manager = UQDataTableManager::GetInstance();
        manager->SetManagedDirectories({"/Game/Tables"});
        return manager;
    }

    // Gives 0 for a row that is not there, so a row under test needs a weight other than 0. The
    // false argument keeps an expected miss from being logged as a warning.
    static int32 Weight(UQDataTable* table, const char* row)
    {
        const FQTableTestRow* found = table->FindRowOverride<FQTableTestRow>(row, "", false);
        return found ? found->m_weight : 0;
    }
};

TEST_F(FQDataTableManagerTest, TheInstanceIsMadeOnceAndOutlivesTheCollector)
{
    UQDataTableManager* manager = UQDataTableManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(UQDataTableManager::GetInstance(), manager);
    // configured defaults: the whole content folder, no re-reading on lookups
    EXPECT_EQ(manager->GetManagedDirectories(), TArray<FString>{FString("/Game/")});
    EXPECT_FALSE(manager->IsReloadOnLookupEnabled());

    // A weak pointer does not keep its object alive, so it stays valid after the collection only
    // if something else holds the manager.
    const TWeakObjectPtr<UQDataTableManager> weak(manager);
    CollectGarbage();
    EXPECT_TRUE(weak.IsValid());
    EXPECT_EQ(UQDataTableManager::GetInstance(), manager);

    // the shared test reset lets it go, so one test's tables never reach the next
    UE::Net::ResetForTests();
    // The reset drops the hold on the manager, but the object itself goes only with a collection,
    // so the weak pointer is checked after this call.
    CollectGarbage();
    EXPECT_FALSE(weak.IsValid());
    EXPECT_NE(UQDataTableManager::GetInstance(), nullptr);
}

TEST_F(FQDataTableManagerTest, TheManagerTakesItsSettingsFromTheGamesConfig)
{
    UQDataTableManager* defaults = UQDataTableManager::StaticClass()->GetDefaultObject<UQDataTableManager>();
    // LoadConfig below writes into the class default object, which outlives this test, so its
    // directories are copied first and put back at the end.
    const TArray<FString> builtIn = defaults->GetManagedDirectories();
    FTempDirectory saved("dav-tables-config");
    struct FCase
    {
        FString configDir;
        TArray<FString> directories;
        bool bReloadOnLookup;
    };
    FTempDirectory own("dav-tables-ini");
    // Each line with a leading + adds one entry to the array, so the two lines give /Game/A and
    // /Game/B/C in that order.
    std::ofstream(own.Path() / "DefaultGame.ini") << "[/Script/QEngine.QDataTableManager]\n+m_managedDirectories=/Game/A\n"
                                                     "+m_managedDirectories=/Game/B/C\nm_bReloadOutdatedTablesOnLookup=True\n";
    const FCase cases[] = {
        {FPaths::ProjectConfigDir(), {FString("/Game/")}, false},  // what the project ships
        {FString(own.Path().string()), {FString("/Game/A"), FString("/Game/B/C")}, true},
    };
    for (const FCase& c : cases)
    {
        FConfigCacheIni::InitializeConfigSystem(c.configDir, FString(saved.Path().string()));
        // The order matters: the defaults are loaded first, then the old instance is destroyed,
        // then a new one is made from them. Without the destroy, GetInstance would hand back the
        // manager that still has the previous case's settings.
        defaults->LoadConfig();
        UQDataTableManager::DestroyInstance();
        UQDataTableManager* manager = UQDataTableManager::GetInstance();
        EXPECT_EQ(manager->GetManagedDirectories(), c.directories) << c.configDir.GetStd();
        EXPECT_EQ(manager->IsReloadOnLookupEnabled(), c.bReloadOnLookup) << c.configDir.GetStd();
        FConfigCacheIni::Reset();
    }
    // later tests see the built-in defaults
    defaults->SetManagedDirectories(builtIn);
    defaults->SetReloadOnLookupEnabled(false);
}

TEST_F(FQDataTableManagerTest, AScanLoadsTheTablesOfItsDirectoriesAndKeepsThem)
{
    WriteStub("/Game/Tables/DT_WithStub");
    WriteSource("/Game/Tables/DT_WithStub", GFirstVersion);
    WriteSource("/Game/Tables/Deep/Deeper/DT_SourceOnly", "RowStruct=QTableTestOtherRow\n[Only]\nm_other=5\n");
    WriteSource("/Game/Elsewhere/DT_Unmanaged", GFirstVersion);
    // This content file declares the engine's own table type and has a source beside it. The
    // source is counted by the scan, but the asset is refused with a warning.
    WriteAsset("/Game/Tables/DT_Engine", R"({"type":"DataTable","rowStruct":"QTableTestOtherRow","rows":[]})");
    WriteSource("/Game/Tables/DT_Engine", GFirstVersion);

    UQDataTableManager* manager = Manager();
    // overlapping and refused entries do no harm
    manager->SetManagedDirectories({"/Game/Tables", "/Game/Tables/Deep/", "/Game/Missing", "/etc", "/Game/../..", ""});
    FLogCapture capture;
    // Three sources lie under /Game/Tables: DT_WithStub, DT_SourceOnly and DT_Engine. Deep is
    // covered by two entries yet its source counts once, and DT_Unmanaged is outside. DT_Engine
    // has the wrong type, which leaves 2 tables loaded, one of them without any stub.
    manager->ScanManagedDirectories();
    EXPECT_TRUE(capture.Contains("UQDataTableManager: managed directory '/etc' is not a content directory (/Game/...); skipped", "LogQDataTable",
                                 ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("managed directory '/Game/../..' is not a content directory", "LogQDataTable", ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("/Game/Tables/DT_Engine is a DataTable, not a QDataTable", "LogQDataTable", ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("UQDataTableManager::ScanManagedDirectories: 3 sources, 2 tables loaded, 0 re-read; 2 tables managed", "LogQDataTable",
                                 ELogVerbosity::Log));
    ASSERT_EQ(manager->GetManagedTables().Num(), 2);

    // what was loaded stays loaded, and other code finds it by path
    CollectGarbage();
    UQDataTable* withStub = Load("/Game/Tables/DT_WithStub");
    UQDataTable* sourceOnly = Load("/Game/Tables/Deep/Deeper/DT_SourceOnly");
    EXPECT_EQ(manager->GetManagedTables(), (TArray<UQDataTable*>{sourceOnly, withStub}));  // the file manager's sorted order
    ASSERT_NE(sourceOnly, nullptr);
    EXPECT_EQ(sourceOnly->FindRowOverride<FQTableTestOtherRow>("Only", "")->m_other, 5);
    EXPECT_EQ(Weight(withStub, "Apple"), 10);

    // a scan with nothing changed loads and reads nothing
    capture.Clear();
    manager->ScanManagedDirectories();
    EXPECT_TRUE(capture.Contains("3 sources, 0 tables loaded, 0 re-read; 2 tables managed", "LogQDataTable"));
    EXPECT_EQ(capture.Count(" read ", "LogQDataTable"), 0);
}

TEST_F(FQDataTableManagerTest, AnEditedSourceIsTakenByTheNextScanAndNotByLookups)
{
    UQDataTable* table = WriteAndLoad("/Game/Tables/DT_Edited", GFirstVersion);
    ASSERT_NE(table, nullptr);
    UQDataTableManager* manager = Manager();
    // Both row pointers are kept across the re-read below, one to a row that stays and one to a
    // row that is removed.
    FQTableTestRow* sword = table->FindRowOverride<FQTableTestRow>("Sword", "");
    FQTableTestRow* apple = table->FindRowOverride<FQTableTestRow>("Apple", "");
    EXPECT_FALSE(manager->IsTableSrcNewer(table));

    WriteSource("/Game/Tables/DT_Edited", GSecondVersion);
    EXPECT_TRUE(manager->IsTableSrcNewer(table));
    // lookups in a running match keep the rows they had
    {
        FLogCapture capture;
        EXPECT_EQ(Weight(table, "Sword"), 3);
        EXPECT_EQ(table->GetRowNames(), (TArray<FName>{FName("Sword"), FName("Apple"), FName("Mace")}));
        // No re-read line may appear, which shows that the lookups left the newer file alone and
        // did not merely return old values by chance.
        EXPECT_EQ(capture.Count("SerializeDataTableRowMapOverride", "LogQDataTable"), 0);
    }

    FLogCapture capture;
    manager->ScanManagedDirectories();
    EXPECT_TRUE(capture.Contains("1 sources, 0 tables loaded, 1 re-read; 1 tables managed", "LogQDataTable"));
    EXPECT_FALSE(manager->IsTableSrcNewer(table));
    EXPECT_EQ(table->GetRowNames(), (TArray<FName>{FName("Mace"), FName("Sword"), FName("Pear")}));
    EXPECT_EQ(Weight(table, "Pear"), 1);
    EXPECT_EQ(Weight(table, "Apple"), 0);
    // a row pointer taken before stays the row and sees the new values, its post-serialize run again
    EXPECT_EQ(table->FindRowOverride<FQTableTestRow>("Sword", ""), sword);
    EXPECT_EQ(sword->m_weight, 30);
    // The second version gives Sword m_levels=(1,1). PostSerialize resets the sum before adding,
    // so a second run yields 1 + 1 = 2 and nothing is carried over.
    EXPECT_EQ(sword->m_levelSum, 2);
    // one to a row that left the table still reads its last values instead of freed memory
    EXPECT_EQ(apple->m_weight, 10);
}

TEST_F(FQDataTableManagerTest, WithReloadOnLookupsAnOutdatedTableIsReReadFirst)
{
    UQDataTable* table = WriteAndLoad("/Game/Tables/DT_Live", GFirstVersion);
    ASSERT_NE(table, nullptr);
    UQDataTableManager* manager = Manager();
    manager->SetReloadOnLookupEnabled(true);
    // The message names the method that set off the re-read, here FindRowOverride, so the check
    // also tells a lookup's re-read from one made by a scan.
    const FString succeeded = "UQDataTable: '/Game/Tables/DT_Live.DT_Live' FindRowOverride SerializeDataTableRowMapOverride succeeded.";
    {
        FLogCapture capture;
        EXPECT_EQ(Weight(table, "Sword"), 3);
        EXPECT_EQ(capture.Count(succeeded, "LogQDataTable"), 0);  // nothing changed
    }
    WriteSource("/Game/Tables/DT_Live", GSecondVersion);
    {
        FLogCapture capture;
        EXPECT_EQ(Weight(table, "Sword"), 30);
        // As the last line logged, the re-read comes after the lookup's own "Called" line, and the
        // weight of 30 shows it was finished before the row was handed out.
        EXPECT_EQ(capture.Texts("LogQDataTable", ELogVerbosity::Log).Last(), succeeded);
    }
    {
        FLogCapture capture;
        // Index 2 is Pear with weight 1 in the second version (Mace, Sword, Pear); in the first it
        // was Mace with weight 7.
        EXPECT_EQ(table->FindRowOverride<FQTableTestRow>(2, true)->m_weight, 1);
        EXPECT_EQ(capture.Count(succeeded, "LogQDataTable"), 0);  // read once per change
    }
    WriteSource("/Game/Tables/DT_Live", GFirstVersion);
    // GetRowNames is the first call after the write, so it has to take in the newer source by
    // itself, just as FindRowOverride does.
    EXPECT_EQ(table->GetRowNames(), (TArray<FName>{FName("Sword"), FName("Apple"), FName("Mace")}));
    EXPECT_EQ(table->FindRowOverride<FQTableTestRow>(1, true)->m_weight, 10);
}

TEST_F(FQDataTableManagerTest, AReReadThatGoesWrongKeepsWhatTheTableHad)
{
    UQDataTable* table = WriteAndLoad("/Game/Tables/DT_Kept", GFirstVersion);
    ASSERT_NE(table, nullptr);
    UQDataTableManager* manager = Manager();
    struct FCase
    {
        const char* name;
        const char* source;  // null: the file is deleted
        const char* message;
    };
    const FCase cases[] = {
        {"garbage", "\x01\x02 not a table at all", "no \"RowStruct=\" line before the first row"},
        {"another row type", "RowStruct=QTableTestOtherRow\n[Sword]\nm_other=1\n", "the table's rows are QTableTestRow, not QTableTestOtherRow"},
        {"gone", nullptr, nullptr},
    };
    for (const FCase& c : cases)
    {
        if (c.source) WriteSource("/Game/Tables/DT_Kept", c.source);
        else std::filesystem::remove(SourcePath("/Game/Tables/DT_Kept"));
        FLogCapture capture;
        // A direct update and then a scan both run against the faulty or missing source, and
        // neither may alter the rows the table already holds.
        manager->UpdateDataTableRowMapOverride(table);
        manager->ScanManagedDirectories();
        if (c.message)
        {
            EXPECT_TRUE(capture.Contains(c.message, "LogQDataTable", ELogVerbosity::Error)) << c.name;
        }
        EXPECT_FALSE(manager->IsTableSrcNewer(table)) << c.name;  // tried once per change, not on every lookup
        EXPECT_EQ(table->GetRowNames(), (TArray<FName>{FName("Sword"), FName("Apple"), FName("Mace")})) << c.name;
        EXPECT_EQ(Weight(table, "Sword"), 3) << c.name;
    }

    // a row the edited file still names but that no longer reads keeps its previous values
    WriteSource("/Game/Tables/DT_Kept", "RowStruct=QTableTestRow\n[Apple]\nm_weight=11\n[Sword]\nm_weight=oops\n");
    FLogCapture capture;
    manager->ScanManagedDirectories();
    EXPECT_TRUE(capture.Contains("'oops' is not a valid int32 for column 'm_weight'", "LogQDataTable", ELogVerbosity::Error));
    EXPECT_TRUE(capture.Contains("row 'Sword' keeps its previous values", "LogQDataTable", ELogVerbosity::Warning));
    // Mace is gone because the file no longer names it, while Sword stays because its header is
    // still there and only its value failed. The order is the new file's, so Apple now comes
    // first.
    EXPECT_EQ(table->GetRowNames(), (TArray<FName>{FName("Apple"), FName("Sword")}));
    EXPECT_EQ(Weight(table, "Apple"), 11);
    EXPECT_EQ(Weight(table, "Sword"), 3);
}
