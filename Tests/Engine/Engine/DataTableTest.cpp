/*
 * Checks a table of named struct rows through the ways of filling it: JSON assets, CSV text, a
 * memory archive and direct edits. Tests look rows up by name with FindRow, which compares the
 * requested type with the table's row struct before handing out a pointer, and then check fields,
 * defaults and row order. Failures show up as a null result plus a log line, so a log capture is
 * opened before the load or lookup in question. Tables built by hand get SetRowStruct before any
 * rows. The last test covers how rows keep other objects alive.
 */
#include "Content/AssetLoader.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "CoreUObject/CoreUObject.h"
#include "Engine/Content/ContentTestClasses.h"
#include "TestUtilities/ContentTestFixture.h"
#include "Engine/DataTable.h"

#include <gtest/gtest.h>

class FDataTableTest : public FContentTestFixture
{
protected:
    // Apple leaves out m_label and m_weight, and Mace leaves out m_count and m_weight, so tests
    // can tell defaults from loaded values. The result of LoadObject is passed on unchecked;
    // callers assert that it is not null.
    UDataTable* LoadItems()
    {
        // row names deliberately out of alphabetical order: the table keeps file order
        WriteAsset("/Game/DT/DT_Items", R"({"type":"DataTable","rowStruct":"/Script/ContentTests.ContentTestRow","rows":[
            {"Name":"Sword","m_count":3,"m_label":"Sharp","m_weight":1.5},
            {"Name":"Apple","m_count":10},
            {"Name":"Mace","m_label":"Heavy blunt thing"}]})");
        return LoadObject<UDataTable>(nullptr, "/Game/DT/DT_Items.DT_Items");
    }
};

TEST_F(FDataTableTest, RowsComeInFileOrderWithTheirFields)
{
    UDataTable* table = LoadItems();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRowStruct(), FContentTestRow::StaticStruct());
    const TArray<FName> names = table->GetRowNames();
    ASSERT_EQ(names.Num(), 3);
    EXPECT_EQ(names[0], FName("Sword"));
    EXPECT_EQ(names[1], FName("Apple"));
    EXPECT_EQ(names[2], FName("Mace"));

    FContentTestRow* sword = table->FindRow<FContentTestRow>("Sword", "test");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->m_count, 3);
    EXPECT_EQ(sword->m_label.GetStd(), "Sharp");
    EXPECT_FLOAT_EQ(sword->m_weight, 1.5f);
    FContentTestRow* apple = table->FindRow<FContentTestRow>("apple", "test");  // names ignore case
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->m_count, 10);
    EXPECT_FLOAT_EQ(apple->m_weight, 0.5f);  // default kept
    EXPECT_EQ(table->FindRow<FContentTestRow>("Mace", "test")->m_label.GetStd(), "Heavy blunt thing");

    // each row ran the struct's post-serialize hook once, with a loading archive
    for (const FName& name : names)
    {
        const FContentTestRow* row = table->FindRow<FContentTestRow>(name, "test");
        // 0 would mean the load skipped the hook for this row, 2 that it ran the hook twice.
        EXPECT_EQ(row->m_postSerializeCount, 1) << name.ToString().GetStd();
        EXPECT_TRUE(row->m_postSerializeSawLoading);
    }
}

TEST_F(FDataTableTest, LookupsThatFailSayWhyInTheEnginesWords)
{
    UDataTable* table = LoadItems();
    ASSERT_NE(table, nullptr);
    // bWarn is passed as FindRow's third argument. It affects the log alone: the lookup returns
    // null in all four cases.
    struct FCase
    {
        const char* row;
        bool bWarn;
        const char* message;  // null: nothing logged
    };
    const FCase cases[] = {
        {"Nope", true, "UDataTable::FindRow : Row 'Nope' not found in DataTable '/Game/DT/DT_Items.DT_Items' (ctx)."},
        {"Nope", false, nullptr},
        {"None", true, "UDataTable::FindRow : NAME_None is invalid row name for DataTable '/Game/DT/DT_Items.DT_Items' (ctx)."},
        {"None", false, nullptr},
    };
    for (const FCase& c : cases)
    {
        // A fresh capture for each case, so the expected count of 1 or 0 cannot include a line
        // from the case before.
        FLogCapture capture;
        EXPECT_EQ(table->FindRow<FContentTestRow>(FName(c.row), "ctx", c.bWarn), nullptr);
        if (c.message)
        {
            ASSERT_EQ(capture.Count("", "LogDataTable"), 1) << c.row;
            EXPECT_EQ(capture.Lines("LogDataTable")[0].Text.GetStd(), c.message);
            EXPECT_EQ(capture.Lines("LogDataTable")[0].Verbosity, ELogVerbosity::Warning);
        }
        else
        {
            EXPECT_EQ(capture.Count("", "LogDataTable"), 0) << c.row;
        }
    }

    FLogCapture capture;
    // The warning flag is false, yet an Error is logged: asking for the wrong row type is not
    // silenced the way a missing row is. Sword exists, so the type alone makes this lookup fail.
    EXPECT_EQ(table->FindRow<FContentOtherRow>("Sword", "ctx", false), nullptr);
    ASSERT_EQ(capture.Count("", "LogDataTable", ELogVerbosity::Error), 1);
    EXPECT_EQ(capture.Lines("LogDataTable")[0].Text.GetStd(),
              "UDataTable::FindRow : Incorrect type specified for DataTable '/Game/DT/DT_Items.DT_Items' (ctx).");
}

TEST_F(FDataTableTest, RowsAnswerToTheirParentTypesButNotToTheirChildren)
{
    // Uses two more accepted forms: the struct by its C++ name with the leading F, and rows as an
    // object whose keys are the row names.
    WriteAsset("/Game/DT/DT_Derived", R"({"type":"DataTable","rowStruct":"FContentTestDerivedRow","rows":{
        "First":{"m_count":2,"m_extra":"Bonus"}}})");
    UDataTable* table = LoadObject<UDataTable>(nullptr, "/Game/DT/DT_Derived.DT_Derived");
    ASSERT_NE(table, nullptr);
    FContentTestDerivedRow* derived = table->FindRow<FContentTestDerivedRow>("First", "");
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->m_extra, FName("Bonus"));
    FContentTestRow* asParent = table->FindRow<FContentTestRow>("First", "");
    // Equal addresses mean the parent-typed lookup returns the stored row itself, not a sliced
    // copy, so a write through one pointer is seen through the other.
    EXPECT_EQ(static_cast<void*>(asParent), static_cast<void*>(derived));
    EXPECT_EQ(asParent->m_count, 2);
    EXPECT_NE(table->FindRow<FTableRowBase>("First", ""), nullptr);
    EXPECT_TRUE(table->IsRowStructA(FContentTestRow::StaticStruct()));

    UDataTable* parentTable = LoadItems();
    FLogCapture capture;
    // The opposite direction has to fail: Sword's storage holds only an FContentTestRow, and
    // reading m_extra through a derived pointer would run past it.
    EXPECT_EQ(parentTable->FindRow<FContentTestDerivedRow>("Sword", ""), nullptr);
    EXPECT_TRUE(capture.Contains("Incorrect type specified", "LogDataTable", ELogVerbosity::Error));
}

TEST_F(FDataTableTest, AMisspelledFieldWarnsAndTheRowKeepsItsDefaults)
{
    // Three mistakes with two outcomes: an unknown field is ignored and its row stays, while a
    // repeated name or a missing one drops the row. The message counts rows from 0, so the third
    // entry is "row 2".
    WriteAsset("/Game/DT/DT_Typo", R"({"type":"DataTable","rowStruct":"ContentTestRow","rows":[
        {"Name":"Row1","m_cuont":5,"m_label":"ok"},{"Name":"Row1","m_count":9},{"m_count":1}]})");
    FLogCapture capture;
    UDataTable* table = LoadObject<UDataTable>(nullptr, "/Game/DT/DT_Typo.DT_Typo");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(capture.Contains("has no property 'm_cuont'", "LogContent", ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("duplicate row 'Row1'", "LogDataTable", ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("row 2 has no \"Name\"", "LogDataTable", ELogVerbosity::Warning));
    ASSERT_EQ(table->GetNumRows(), 1);
    FContentTestRow* row = table->FindRow<FContentTestRow>("Row1", "");
    // 1 is the default: the 5 was given to a misspelled field, and a 9 would mean that the
    // duplicate had overwritten the first Row1.
    EXPECT_EQ(row->m_count, 1);
    EXPECT_EQ(row->m_label.GetStd(), "ok");
}

TEST_F(FDataTableTest, ATableWithAnUnknownRowStructLoadsEmptyAndSaysSo)
{
    WriteAsset("/Game/DT/DT_NoStruct", R"({"type":"DataTable","rowStruct":"NoSuchRow","rows":[{"Name":"A"}]})");
    FLogCapture capture;
    UDataTable* table = LoadObject<UDataTable>(nullptr, "/Game/DT/DT_NoStruct.DT_NoStruct");
    // The asset still loads as an object, so a null check alone does not tell a caller that the
    // table has usable rows.
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(capture.Contains("row struct 'NoSuchRow' not found", "LogDataTable", ELogVerbosity::Warning));
    EXPECT_EQ(table->GetNumRows(), 0);
    EXPECT_EQ(table->FindRow<FContentTestRow>("A", "ctx"), nullptr);
    EXPECT_TRUE(capture.Contains("UDataTable::FindRow : DataTable '/Game/DT/DT_NoStruct.DT_NoStruct' has no RowStruct specified (ctx).",
                                 "LogDataTable", ELogVerbosity::Error));
}

TEST_F(FDataTableTest, EditingKeepsOrderAndOwnership)
{
    UDataTable* table = NewObject<UDataTable>();
    table->SetRowStruct(FContentTestRow::StaticStruct());
    // The same local row feeds all three AddRow calls, which works because the table keeps its own
    // copy: A still has 5 after row.m_count becomes 6. m_label is set once and so reaches A as
    // "four" too.
    FContentTestRow row;
    row.m_count = 4;
    row.m_label = "four";
    table->AddRow("B", row);
    row.m_count = 5;
    table->AddRow("A", row);
    row.m_count = 6;
    table->AddRow("B", row);  // replaces in place
    ASSERT_EQ(table->GetRowNames().Num(), 2);
    EXPECT_EQ(table->GetRowNames()[0], FName("B"));
    EXPECT_EQ(table->FindRow<FContentTestRow>("B", "")->m_count, 6);
    EXPECT_EQ(table->FindRow<FContentTestRow>("A", "")->m_label.GetStd(), "four");

    TArray<FContentTestRow*> all;
    // The order matches the row names, B then A, so index 1 is A with its 5. Replacing B did not
    // move it to the end.
    table->GetAllRows("", all);
    ASSERT_EQ(all.Num(), 2);
    EXPECT_EQ(all[1]->m_count, 5);

    table->RemoveRow("B");
    EXPECT_EQ(table->GetRowNames().Num(), 1);
    EXPECT_EQ(table->FindRow<FContentTestRow>("B", "", false), nullptr);
    table->EmptyTable();
    EXPECT_EQ(table->GetNumRows(), 0);
}

TEST_F(FDataTableTest, TheJsonFormReadsBackToTheSameRows)
{
    UDataTable* table = LoadItems();
    ASSERT_NE(table, nullptr);
    const FString text = table->GetTableAsJSON();

    // The exported text is inserted unchanged as the value of "rows", so it must be valid JSON in
    // a form the loader takes, with the row names included.
    WriteAsset("/Game/DT/DT_Copy", R"({"type":"DataTable","rowStruct":"ContentTestRow","rows":)" + text.GetStd() + "}");
    UDataTable* copy = LoadObject<UDataTable>(nullptr, "/Game/DT/DT_Copy.DT_Copy");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetRowNames().Num(), 3);
    for (const FName& name : table->GetRowNames())
    {
        const FContentTestRow* a = table->FindRow<FContentTestRow>(name, "");
        const FContentTestRow* b = copy->FindRow<FContentTestRow>(name, "");
        ASSERT_NE(b, nullptr) << name.ToString().GetStd();
        EXPECT_EQ(a->m_count, b->m_count);
        EXPECT_EQ(a->m_label.GetStd(), b->m_label.GetStd());
        // Defaulted fields must survive as well: Apple's weight was never in the source asset and
        // still has to read back as 0.5.
        EXPECT_FLOAT_EQ(a->m_weight, b->m_weight);
    }
    EXPECT_EQ(copy->GetRowNames()[0], FName("Sword"));
}

TEST_F(FDataTableTest, CsvTextFillsTheTable)
{
    UDataTable* table = NewObject<UDataTable>();
    table->SetRowStruct(FContentTestRow::StaticStruct());
    // The first column holds the row names, and its "---" header is not reported as an unknown
    // property. The text also mixes \n and \r\n line ends, puts a comma inside quotes and doubles
    // the quotes within a quoted cell.
    const TArray<FString> problems = table->CreateTableFromCSVString(
        "---,m_count,m_label,m_weight\n"
        "Bow,2,\"Long, curved\",0.25\r\n"
        "Axe,x,\"Say \"\"hi\"\"\",1\n");
    ASSERT_EQ(problems.Num(), 1);
    EXPECT_TRUE(problems[0].Contains("'x' is not a valid int32 for 'm_count'"));
    ASSERT_EQ(table->GetNumRows(), 2);
    const FContentTestRow* bow = table->FindRow<FContentTestRow>("Bow", "");
    EXPECT_EQ(bow->m_count, 2);
    EXPECT_EQ(bow->m_label.GetStd(), "Long, curved");
    EXPECT_FLOAT_EQ(bow->m_weight, 0.25f);
    EXPECT_EQ(bow->m_postSerializeCount, 1);
    const FContentTestRow* axe = table->FindRow<FContentTestRow>("Axe", "");
    // Only the bad cell is lost: "x" leaves m_count at its default 1, while the label on the same
    // line is still read.
    EXPECT_EQ(axe->m_count, 1);
    EXPECT_EQ(axe->m_label.GetStd(), "Say \"hi\"");
}

TEST_F(FDataTableTest, AnArchiveCarriesRowNamesAndRows)
{
    UDataTable* table = LoadItems();
    ASSERT_NE(table, nullptr);
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes, true);
    table->Serialize(writer);
    ASSERT_FALSE(writer.IsError());

    // No SetRowStruct here: the archive has to bring the row struct along with the names and rows.
    UDataTable* copy = NewObject<UDataTable>();
    FMemoryReader reader(bytes, true);
    copy->Serialize(reader);
    ASSERT_FALSE(reader.IsError());
    EXPECT_EQ(copy->GetRowStruct(), FContentTestRow::StaticStruct());
    ASSERT_EQ(copy->GetRowNames().Num(), 3);
    EXPECT_EQ(copy->GetRowNames()[2], FName("Mace"));
    const FContentTestRow* sword = copy->FindRow<FContentTestRow>("Sword", "");
    EXPECT_EQ(sword->m_count, 3);
    EXPECT_EQ(sword->m_label.GetStd(), "Sharp");
    EXPECT_EQ(sword->m_postSerializeCount, 1);

    // cut short: an error, no crash, no half row
    TArray<uint8> truncated = bytes;
    // Ten bytes short, the data cannot yield all three rows. The reader must end in its error
    // state, and the table must hold fewer than 3 rows.
    truncated.SetNum(bytes.Num() - 10);
    UDataTable* broken = NewObject<UDataTable>();
    FLogCapture capture;
    FMemoryReader shortReader(truncated, true);
    broken->Serialize(shortReader);
    EXPECT_TRUE(shortReader.IsError());
    EXPECT_LT(broken->GetNumRows(), 3);
}

TEST_F(FDataTableTest, ObjectsRowsReferToStayAlive)
{
    UDataTable* table = NewObject<UDataTable>();
    // Rooting keeps the table itself through both collections, so the outcome depends only on the
    // object its row refers to.
    table->AddToRoot();
    table->SetRowStruct(FContentTestRow::StaticStruct());
    FContentTestRow row;
    row.m_object = NewObject<UContentTestDataAsset>();
    TWeakObjectPtr<UObject> weak(row.m_object);
    // From here the table's row keeps the object alive. The local row names it too, but that does
    // not count for the collector: after RemoveRow the second collection destroys the object, and
    // row.m_object must not be used any more.
    table->AddRow("Ref", row);
    CollectGarbage();
    EXPECT_TRUE(weak.IsValid());
    table->RemoveRow("Ref");
    CollectGarbage();
    EXPECT_FALSE(weak.IsValid());
    // Undoes AddToRoot; otherwise the table would outlive this test.
    table->RemoveFromRoot();
}
