/*
 * Covers what game code sees of a data table: lookups by name and by index, type checks, loading
 * at once or in the background, and saving through an archive. Most tests write the same three-row
 * table through the fixture, load it and compare both the returned row and the exact log lines.
 * Lookup calls are logged under LogQDataTable, while missing names and wrong row types are
 * reported under LogDataTable, so the two categories are checked separately.
 */
#include "Content/StreamableManager.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "QEngine/DataTable/QDataTableTestFixture.h"
#include "QEngine/DataTable/QDataTableTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// The full object path, package then asset name, is what LoadObject takes and what the log
// messages print. The fixture's helpers take the package part alone and add the name themselves.
const char* const GItemsPath = "/Game/DTLookup/DT_Items.DT_Items";
const char* const GItemsSource = "RowStruct=QTableTestRow\n[Sword]\nm_weight=3\n[Apple]\nm_weight=10\n[Mace]\nm_weight=7\n";
}

class FQDataTableTest : public FQDataTableTestFixture
{
protected:
    // Rewrites the stub and source before loading, so a test calls it once and keeps the pointer.
    UQDataTable* Items() { return WriteAndLoad("/Game/DTLookup/DT_Items", GItemsSource); }
};

TEST_F(FQDataTableTest, LookupsByNameLogEveryCallAndReportMissesAsTheEngineDoes)
{
    UQDataTable* table = Items();
    ASSERT_NE(table, nullptr);
    // One such line is expected for each lookup, whether or not it finds a row and whatever bWarn
    // says.
    const FString called = FString::Printf("UQDataTable::FindRowOverride Called '%s'.", GItemsPath);
    struct FCase
    {
        const char* row;
        bool bWarn;
        int32 weight;          // 0: no row
        const char* message;   // of LogDataTable; null: nothing there
    };
    const FCase cases[] = {
        {"Apple", true, 10, nullptr},
        {"mace", false, 7, nullptr},  // names ignore case
        {"Pear", true, 0, "UDataTable::FindRow : Row 'Pear' not found in DataTable '/Game/DTLookup/DT_Items.DT_Items' ()."},
        {"Pear", false, 0, nullptr},
        {"", true, 0, "UDataTable::FindRow : NAME_None is invalid row name for DataTable '/Game/DTLookup/DT_Items.DT_Items' ()."},
        {"", false, 0, nullptr},
        {"None", false, 0, nullptr},
    };
    for (const FCase& c : cases)
    {
        // A fresh capture for each case keeps the lines of one lookup out of the exact comparisons
        // made for the next.
        FLogCapture capture;
        const FQTableTestRow* row = table->FindRowOverride<FQTableTestRow>(FName(c.row), "", c.bWarn);
        EXPECT_EQ(row ? row->m_weight : 0, c.weight) << c.row;
        // Comparing the whole list, and not just searching it, also rules out any further line in
        // this category, such as one from a re-read.
        ASSERT_EQ(capture.Texts("LogQDataTable"), TArray<FString>{called}) << c.row;
        EXPECT_EQ(capture.Lines("LogQDataTable")[0].Verbosity, ELogVerbosity::Log);
        if (c.message)
        {
            ASSERT_EQ(capture.Texts("LogDataTable"), TArray<FString>{FString(c.message)}) << c.row;
            EXPECT_EQ(capture.Lines("LogDataTable")[0].Verbosity, ELogVerbosity::Warning);
        }
        else
        {
            EXPECT_EQ(capture.Count("", "LogDataTable"), 0) << c.row;
        }
    }
    // the context text reaches the engine's line
    FLogCapture capture;
    table->FindRowOverride<FQTableTestRow>("Pear", "loot", true);
    EXPECT_TRUE(capture.Contains("not found in DataTable '/Game/DTLookup/DT_Items.DT_Items' (loot).", "LogDataTable"));
}

TEST_F(FQDataTableTest, LookupsByIndexFollowTheRowOrderAndNameAnIndexOutside)
{
    UQDataTable* table = Items();
    ASSERT_NE(table, nullptr);
    struct FCase
    {
        int32 index;
        bool bWarn;
        int32 weight;  // 0: no row, and the index is named
    };
    // The table has three rows, so 0 to 2 are valid and 3 is the first index past the end. The
    // invalid indexes 3 and -1 are tried with both values of the flag.
    const FCase cases[] = {{0, true, 3}, {1, false, 10}, {2, true, 7}, {3, true, 0}, {3, false, 0}, {-1, true, 0}, {-1, false, 0}, {1000000, true, 0}};
    for (const FCase& c : cases)
    {
        FLogCapture capture;
        const FQTableTestRow* row = table->FindRowOverride<FQTableTestRow>(c.index, c.bWarn);
        EXPECT_EQ(row ? row->m_weight : 0, c.weight) << c.index;
        EXPECT_EQ(capture.Count(FString::Printf("UQDataTable::FindRowOverride Called '%s'.", GItemsPath), "LogQDataTable", ELogVerbosity::Log), 1);
        const FString outside = FString::Printf("UQDataTable::FindRowOverride : Row index '%d' not found in DataTable '%s'.", c.index, GItemsPath);
        // A weight of 0 can stand for a missing row because the rows in the source weigh 3, 10 and
        // 7.
        if (c.weight == 0)
        {
            // the index check does not depend on the flag: a table shorter than its callers think is a content fault
            ASSERT_EQ(capture.Texts("LogQDataTable", ELogVerbosity::Warning), TArray<FString>{outside}) << c.index;
        }
        else
        {
            EXPECT_EQ(capture.Count("", nullptr, ELogVerbosity::Warning), 0) << c.index;
        }
    }
}

TEST_F(FQDataTableTest, ARowOfAnotherTypeIsNotHandedOutButParentTypesAnswer)
{
    UQDataTable* table = Items();
    ASSERT_NE(table, nullptr);
    // A wrong row type is an error with either value of bWarn, unlike a missing name, which is
    // reported only on request. The three errors come from two lookups by name and one by index.
    for (bool bWarn : {true, false})
    {
        FLogCapture capture;
        EXPECT_EQ(table->FindRowOverride<FQTableTestOtherRow>("Sword", "", bWarn), nullptr);
        EXPECT_EQ(table->FindRowOverride<FQTableTestOtherRow>(0, bWarn), nullptr);
        // The derived struct has a member, m_extra, that the stored FQTableTestRow lacks. Handing
        // the row out under that type would let a caller read past its end.
        EXPECT_EQ(table->FindRowOverride<FQTableTestDerivedRow>("Sword", "", bWarn), nullptr);
        EXPECT_EQ(capture.Count("UDataTable::FindRow : Incorrect type specified for DataTable '/Game/DTLookup/DT_Items.DT_Items' ().",
                                "LogDataTable", ELogVerbosity::Error),
                  3);
    }

    // The header gives the struct name with its F prefix here, while other sources leave it out;
    // both spellings must find the same struct.
    UQDataTable* derived = WriteAndLoad("/Game/DTLookup/DT_Derived", "RowStruct=FQTableTestDerivedRow\n[First]\nm_weight=2\nm_extra=Bonus\n");
    ASSERT_NE(derived, nullptr);
    FQTableTestDerivedRow* asDerived = derived->FindRowOverride<FQTableTestDerivedRow>("First", "");
    ASSERT_NE(asDerived, nullptr);
    EXPECT_EQ(asDerived->m_extra, FName("Bonus"));
    FQTableTestRow* asParent = derived->FindRowOverride<FQTableTestRow>("First", "");
    // Equal addresses mean the parent type gets a view of the stored row and not a converted copy,
    // so a change made through one pointer is seen through the other.
    EXPECT_EQ(static_cast<void*>(asParent), static_cast<void*>(asDerived));
    EXPECT_EQ(asParent->m_weight, 2);
    EXPECT_NE(derived->FindRowOverride<FTableRowBase>(0, true), nullptr);

    // a table that has no rows because it has no readable source says so on every lookup
    WriteStub("/Game/DTLookup/DT_NoSource");
    UQDataTable* empty = Load("/Game/DTLookup/DT_NoSource");
    ASSERT_NE(empty, nullptr);
    FLogCapture capture;
    // With bWarn false the missing row struct is still logged as an error, because no lookup in
    // such a table can succeed.
    EXPECT_EQ(empty->FindRowOverride<FQTableTestRow>("Sword", "ctx", false), nullptr);
    EXPECT_TRUE(capture.Contains("UDataTable::FindRow : DataTable '/Game/DTLookup/DT_NoSource.DT_NoSource' has no RowStruct specified (ctx).",
                                 "LogDataTable", ELogVerbosity::Error));
}

TEST_F(FQDataTableTest, IsOfTypeWalksTheRowStructsParents)
{
    UQDataTable* derived = WriteAndLoad("/Game/DTLookup/DT_Kind", "RowStruct=QTableTestDerivedRow\n[A]\n");
    ASSERT_NE(derived, nullptr);
    UQDataTable* plain = Items();
    // A newly made table that has read nothing has no row struct, so IsOfType has to answer false
    // even for the base row type.
    UQDataTable* noRows = NewObject<UQDataTable>();
    struct FCase
    {
        const UQDataTable* table;
        const UScriptStruct* rowStruct;
        bool bExpected;
    };
    const FCase cases[] = {
        {derived, FQTableTestDerivedRow::StaticStruct(), true},
        {derived, FQTableTestRow::StaticStruct(), true},
        {derived, FTableRowBase::StaticStruct(), true},
        {derived, FQTableTestOtherRow::StaticStruct(), false},
        {plain, FQTableTestDerivedRow::StaticStruct(), false},
        {plain, nullptr, false},
        {noRows, FTableRowBase::StaticStruct(), false},
        {nullptr, FTableRowBase::StaticStruct(), false},
    };
    // The index goes into the failure message because a table or struct in a case may be null and
    // has no name to print.
    for (int32 i = 0; i < static_cast<int32>(std::size(cases)); ++i)
    {
        EXPECT_EQ(UQDataTable::IsOfType(cases[i].table, cases[i].rowStruct), cases[i].bExpected) << i;
    }
    EXPECT_TRUE(UQDataTable::IsOfType<FQTableTestRow>(derived));
}

TEST_F(FQDataTableTest, TablesLoadThroughTheAssetLoaderAndTheirSourceBesideThem)
{
    UQDataTable* table = Items();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetPathName().GetStd(), GItemsPath);
    EXPECT_EQ(table->GetSourceFilename().GetStd(), SourceName("/Game/DTLookup/DT_Items").GetStd());
    // The same pointer comes back, so a second load finds the table already in memory and does not
    // build another.
    EXPECT_EQ(Load("/Game/DTLookup/DT_Items"), table);  // loaded once
    // through the engine's data-table type too, as code that holds UDataTable references sees it
    EXPECT_EQ(LoadObject<UDataTable>(nullptr, GItemsPath), table);

    // rows belong in the .tablesrc; a content file that also lists some is told so
    WriteAsset("/Game/DTLookup/DT_Both", R"({"type":"QDataTable","rowStruct":"QTableTestOtherRow","rows":[{"Name":"X"}]})");
    WriteSource("/Game/DTLookup/DT_Both", GItemsSource);
    FLogCapture capture;
    UQDataTable* both = Load("/Game/DTLookup/DT_Both");
    ASSERT_NE(both, nullptr);
    EXPECT_TRUE(capture.Contains("a QDataTable takes its row struct and rows from its .tablesrc", "LogQDataTable", ELogVerbosity::Warning));
    // The content file names QTableTestOtherRow and one row X. The source wins on both points,
    // giving FQTableTestRow and its 3 rows.
    EXPECT_EQ(both->GetRowStruct(), FQTableTestRow::StaticStruct());
    EXPECT_EQ(both->GetNumRows(), 3);

    // without a source the table loads empty, and says where it looked
    capture.Clear();
    WriteStub("/Game/DTLookup/DT_Lonely");
    UQDataTable* lonely = Load("/Game/DTLookup/DT_Lonely");
    ASSERT_NE(lonely, nullptr);
    EXPECT_EQ(lonely->GetNumRows(), 0);
    EXPECT_TRUE(capture.Contains("its source " + SourceName("/Game/DTLookup/DT_Lonely") + " is missing", "LogQDataTable", ELogVerbosity::Warning));
}

TEST_F(FQDataTableTest, TablesLoadInTheBackgroundLikeOtherContent)
{
    WriteStub("/Game/DTLookup/DT_Async");
    WriteSource("/Game/DTLookup/DT_Async", GItemsSource);
    FStreamableManager streamer;
    bool done = false;
    // The callback only sets a flag. The handle is kept because the loaded table is fetched from
    // it afterwards.
    TSharedPtr<FStreamableHandle> handle = streamer.RequestAsyncLoad(FStringAssetReference("/Game/DTLookup/DT_Async.DT_Async"), [&done]() { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    UQDataTable* table = Cast<UQDataTable>(handle->GetLoadedAsset());
    ASSERT_NE(table, nullptr);
    // Seeing the three rows in source order shows that a background load reads the .tablesrc too
    // and not just the stub.
    EXPECT_EQ(table->GetRowNames(), (TArray<FName>{FName("Sword"), FName("Apple"), FName("Mace")}));
}

TEST_F(FQDataTableTest, TablesStillTravelThroughArchivesWithTheirPostSerialize)
{
    UQDataTable* table = WriteAndLoad("/Game/DTLookup/DT_Saved", "RowStruct=QTableTestRow\n[A]\nm_levels=(4,5)\n[B]\nm_weight=2\n");
    ASSERT_NE(table, nullptr);
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    // The writer fills the byte array here, so the reader is made only after this call has
    // finished.
    table->Serialize(writer);

    UQDataTable* copy = NewObject<UQDataTable>();
    FMemoryReader reader(bytes);
    copy->Serialize(reader);
    ASSERT_EQ(copy->GetRowNames(), table->GetRowNames());
    const FQTableTestRow* a = copy->FindRowOverride<FQTableTestRow>("A", "");
    ASSERT_NE(a, nullptr);
    // m_levelSum is not a reflected property, so the 9 (4 + 5) comes from PostSerialize running on
    // the copy.
    EXPECT_EQ(a->m_levelSum, 9);
    // The original row already had a count of 1. Had the count travelled in the archive, the copy
    // would show 2.
    EXPECT_EQ(a->m_postSerializeCount, 1);
}
