/*
 * Feeds .tablesrc text to the table reader and checks the rows, the log and the table's state
 * afterwards. The cases go from a source with every kind of column, through single faults in rows
 * and headers, to random, oversized and cut-off input, and end with a table that is written out
 * and read again. The reader is expected to contain a fault in a row to that row, while a fault in
 * the header rejects the whole text. Some tests go through a file on disk, and the others pass
 * text straight to a new table.
 */
#include "Core/Logging/LogCapture.h"
#include "Core/Math/RandomStream.h"
#include "DataTable/QTableSrcReader.h"
#include "QEngine/DataTable/QDataTableTestFixture.h"
#include "QEngine/DataTable/QDataTableTestTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Every kind of column, comments, a value over several lines and rows out of alphabetical order.
const char* const GLootSource = R"(# loot for the tests
RowStruct=QTableTestRow

[Sword]
m_weight=3
m_scale=1.5
m_bEnabled=False
m_label=  A sharp one
m_id=Blade
m_displayName="Sword of \"Testing\""
m_rarity=Epic
m_levels=(1, 2, 3)
m_tags=(Melee, OneHanded)
m_range=(m_min=5, m_max=10)
m_bands=(
    (m_min=1, m_max=2),
    ; a comment inside a value
    (m_min=3, m_max=4)
)
m_object=/Game/DTRead/Things/Thing.Thing
m_class=/Script/QEngineTests.QTableTestSubAsset
m_softObject=/Game/DTRead/Things/Elsewhere.Elsewhere

[Apple]
m_weight=10

[Mace]
m_label="  padded  "
m_levels=()
)";
}

class FQTableSrcReaderTest : public FQDataTableTestFixture
{
protected:
    void SetUp() override
    {
        FQDataTableTestFixture::SetUp();
        // Has to be written before a source that names it is read, because m_object loads its
        // target while the row is being read. The 42 proves that the real asset was loaded.
        WriteAsset("/Game/DTRead/Things/Thing", R"({"type":"Object","class":"/Script/QEngineTests.QTableTestAsset","properties":{"m_value":42}})");
    }

    // A table read from text alone (no file), for the cases that only differ in their text.
    UQDataTable* ReadText(const std::string& text, const char* context = "test.tablesrc")
    {
        // Drops the result of ReadFromText, since callers judge by the rows and the log. The
        // context is the file name that appears in messages, and no such file needs to exist.
        UQDataTable* table = NewObject<UQDataTable>();
        table->ReadFromText(FString(text), context);
        return table;
    }
};

TEST_F(FQTableSrcReaderTest, RowsReadEveryKindOfColumnThroughTheirProperties)
{
    UQDataTable* table = WriteAndLoad("/Game/DTRead/DT_Loot", GLootSource);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRowStruct(), FQTableTestRow::StaticStruct());

    const FQTableTestRow* sword = table->FindRowOverride<FQTableTestRow>("Sword", "");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->m_weight, 3);
    EXPECT_FLOAT_EQ(sword->m_scale, 1.5f);
    EXPECT_FALSE(sword->m_bEnabled);
    EXPECT_EQ(sword->m_label.GetStd(), "A sharp one");  // bare text is trimmed
    EXPECT_EQ(sword->m_id, FName("Blade"));
    EXPECT_EQ(sword->m_displayName.ToString().GetStd(), "Sword of \"Testing\"");
    EXPECT_EQ(sword->m_rarity, EQTableTestRarity::Epic);
    EXPECT_EQ(sword->m_levels, (TArray<int32>{1, 2, 3}));
    EXPECT_EQ(sword->m_tags, (TArray<FName>{FName("Melee"), FName("OneHanded")}));
    EXPECT_EQ(sword->m_range.m_min, 5);
    EXPECT_EQ(sword->m_range.m_max, 10);
    // Two entries and not three: the line starting with a semicolon between them is a comment,
    // even inside an open parenthesis.
    ASSERT_EQ(sword->m_bands.Num(), 2);
    EXPECT_EQ(sword->m_bands[0].m_min, 1);
    EXPECT_EQ(sword->m_bands[1].m_max, 4);
    // references: the object is loaded with the table, the soft one only named
    ASSERT_NE(sword->m_object, nullptr);
    EXPECT_EQ(sword->m_object->m_value, 42);
    // The column is declared for UQTableTestAsset but names a class derived from it, which the
    // column has to accept.
    EXPECT_EQ(sword->m_class.Get(), UQTableTestSubAsset::StaticClass());
    // No asset called Elsewhere is written in this fixture, so the column can only be filled if
    // the path is stored without being loaded.
    EXPECT_EQ(sword->m_softObject.ToStringReference().ToString().GetStd(), "/Game/DTRead/Things/Elsewhere.Elsewhere");

    // columns a row leaves out keep the struct's defaults; quotes keep spaces
    const FQTableTestRow* apple = table->FindRowOverride<FQTableTestRow>("Apple", "");
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->m_weight, 10);
    EXPECT_FLOAT_EQ(apple->m_scale, 1.0f);
    EXPECT_TRUE(apple->m_bEnabled);
    EXPECT_EQ(apple->m_object, nullptr);
    EXPECT_EQ(table->FindRowOverride<FQTableTestRow>("Mace", "")->m_label.GetStd(), "  padded  ");
}

TEST_F(FQTableSrcReaderTest, RowsKeepTheOrderOfTheSourceAndRunTheirPostSerializeOnceValuesAreIn)
{
    UQDataTable* table = WriteAndLoad("/Game/DTRead/DT_Order", GLootSource);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRowNames(), (TArray<FName>{FName("Sword"), FName("Apple"), FName("Mace")}));
    for (const FName& name : table->GetRowNames())
    {
        const FQTableTestRow* row = table->FindRowOverride<FQTableTestRow>(name, "");
        ASSERT_NE(row, nullptr);
        // The lookup that fetched the row and the GetRowNames calls must not run it again, so the
        // count stays at 1.
        EXPECT_EQ(row->m_postSerializeCount, 1) << name.ToString().GetStd();
        EXPECT_TRUE(row->m_postSerializeSawLoading);
    }
    // The sum 1 + 2 + 3 = 6 is only reached if PostSerialize runs after m_levels is filled; run
    // earlier, it would leave 0.
    EXPECT_EQ(table->FindRowOverride<FQTableTestRow>("Sword", "")->m_levelSum, 6);
}

TEST_F(FQTableSrcReaderTest, LineEndingsAndAByteOrderMarkReadLikePlainText)
{
    const std::string plain = "RowStruct=QTableTestRow\n[A]\nm_weight=4\nm_levels=(\n1,\n2)\n";
    std::string crlf;
    for (char c : plain)
    {
        // Puts a carriage return before each line feed, including those inside the parenthesised
        // value, where the reader has to cope with them too.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    struct FCase
    {
        const char* name;
        std::string text;
    };
    // The last case drops only the closing line feed, so the text ends in "2)" and the final
    // column must be taken without a line end after it.
    const FCase cases[] = {{"crlf", crlf}, {"bom", "\xEF\xBB\xBF" + plain}, {"no final line break", plain.substr(0, plain.size() - 1)}};
    int32 index = 0;
    for (const FCase& c : cases)
    {
        // Each case needs a package name of its own, because loading a name a second time returns
        // the table already in memory.
        const std::string package = "/Game/DTRead/DT_Endings" + std::to_string(index++);
        // Goes through a real file. The fixture writes it in binary mode, so the line endings and
        // the leading bytes reach the reader unchanged.
        UQDataTable* table = WriteAndLoad(package, c.text);
        ASSERT_NE(table, nullptr) << c.name;
        const FQTableTestRow* row = table->FindRowOverride<FQTableTestRow>("A", "");
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->m_weight, 4) << c.name;
        EXPECT_EQ(row->m_levels, (TArray<int32>{1, 2})) << c.name;
    }
}

TEST_F(FQTableSrcReaderTest, ABadRowIsSkippedWithItsLineAndTheOthersAreRead)
{
    struct FCase
    {
        const char* badRow;    // lines 4 on, between the good rows
        int32 line;            // where the problem is reported
        const char* message;   // part of the logged line after "<file>:<line>: "
    };
    const FCase cases[] = {
        {"[Bad]\nm_weight=heavy", 5, "'heavy' is not a valid int32 for column 'm_weight'; row 'Bad' (line 4) skipped"},
        {"[Bad]\nm_rarity=Legendary", 5, "is not a valid"},
        {"[Bad]\nm_levels=(1, 2) 3", 5, "'(1, 2) 3' is not a valid TArray<int32>"},
        {"[Bad]\nm_levels=(1, 2", 6, "the value of column 'm_levels' opened at line 5 is not closed; row 'Bad' (line 4) skipped"},
        {"[Bad]\nm_levels=1, 2)", 5, "column 'm_levels' closes a parenthesis it did not open"},
        {"[Bad]\nm_label=\"unterminated", 5, "the quoted text of column 'm_label' does not end on its line"},
        {"[Bad]\nm_weight=1\nm_weight=2", 6, "column 'm_weight' is set twice (first at line 5); row 'Bad' (line 4) skipped"},
        {"[Bad]\njust some words", 5, "expected column=value, found 'just some words'"},
        {"[Bad]\n=5", 5, "a value without a column name"},
        {"[Bad\nm_weight=1", 4, "a row name must be written as [Name]"},
        {"[None]\nm_weight=1", 4, "a row may not be named 'None'"},
        {"[]\nm_weight=1", 4, "a row needs a name"},
        {"[Good1]\nm_weight=9", 4, "row 'Good1' is already defined at line 2; this one is skipped"},
        {"[Bad]\nm_object=/Game/DTRead/Things/Missing.Missing", 5, "is not a valid UQTableTestAsset* for column 'm_object'"},
        {"[Bad]\nm_object=/Game/../../etc/passwd", 5, "is not a valid UQTableTestAsset* for column 'm_object'"},
        {"[Bad]\nm_class=/Script/QEngine.QDataTableManager", 5, "is not a valid TSubclassOf<UQTableTestAsset>"},
        {"[Bad]\nm_range=(m_min=1, m_max=x)", 5, "is not a valid FQTableTestRange for column 'm_range'"},
        {"[Bad]\nm_weight=1\x01", 5, "the line holds a control character"},
    };
    for (const FCase& c : cases)
    {
        const std::string text = std::string("RowStruct=QTableTestRow\n[Good1]\nm_weight=1\n") + c.badRow + "\n[Good2]\nm_weight=2\n";
        FLogCapture capture;
        UQDataTable* table = ReadText(text, "DT_Case.tablesrc");
        const std::string expected = "DT_Case.tablesrc:" + std::to_string(c.line) + ": ";
        bool found = false;
        for (const FString& line : capture.Texts("LogQDataTable", ELogVerbosity::Error))
        {
            // The prefix ties the message to the expected line number. One bad row may log several
            // errors, so it is enough that one of them matches.
            found |= line.GetStd().starts_with(expected) && line.GetStd().find(c.message) != std::string::npos;
        }
        EXPECT_TRUE(found) << c.badRow << "\nlogged:\n" << FString::Join(capture.Texts("LogQDataTable"), "\n").GetStd();
        ASSERT_NE(table->FindRowOverride<FQTableTestRow>("Good1", "", false), nullptr) << c.badRow;
        // In the duplicate case this also shows that the first definition wins: the weight stays 1
        // and does not become 9.
        EXPECT_EQ(table->FindRowOverride<FQTableTestRow>("Good1", "", false)->m_weight, 1) << c.badRow;
        ASSERT_NE(table->FindRowOverride<FQTableTestRow>("Good2", "", false), nullptr) << c.badRow;
        EXPECT_EQ(table->FindRowOverride<FQTableTestRow>("Good2", "", false)->m_weight, 2) << c.badRow;
        EXPECT_EQ(table->FindRowOverride<FQTableTestRow>("Bad", "", false), nullptr) << c.badRow;
        // Exactly two rows also catches a bad row that was kept under some other name, such as one
        // built from the broken header "[Bad".
        EXPECT_EQ(table->GetNumRows(), 2) << c.badRow;
    }
}

TEST_F(FQTableSrcReaderTest, AnUnknownColumnIsNamedAndIgnoredAndAnEmptyValueKeepsTheDefault)
{
    FLogCapture capture;
    UQDataTable* table = ReadText("RowStruct=QTableTestRow\n[A]\nm_wieght=5\nm_scale=\nm_label=kept\n", "DT_Typo.tablesrc");
    EXPECT_TRUE(capture.Contains("DT_Typo.tablesrc:3: row 'A': QTableTestRow has no column 'm_wieght'; ignored", "LogQDataTable",
                                 ELogVerbosity::Warning));
    const FQTableTestRow* row = table->FindRowOverride<FQTableTestRow>("A", "");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_weight, 1);
    EXPECT_FLOAT_EQ(row->m_scale, 1.0f);
    EXPECT_EQ(row->m_label.GetStd(), "kept");
}

TEST_F(FQTableSrcReaderTest, AFileWithoutAUsableHeaderReadsNothingAndSaysWhy)
{
    struct FCase
    {
        const char* text;
        const char* message;
    };
    // Before the first row there is no row to give up, so a malformed line or a second RowStruct
    // fails the whole read, where a malformed line inside a row would only lose that row.
    const FCase cases[] = {
        {"", "no \"RowStruct=\" line before the first row"},
        {"[A]\nm_weight=1\n", "no \"RowStruct=\" line before the first row"},
        {"RowStruct=NoSuchRow\n[A]\n", "'NoSuchRow' is not a data-table row struct"},
        {"RowStruct=QTableTestNotARow\n[A]\n", "'QTableTestNotARow' is not a data-table row struct"},
        {"RowStruct=QTableTestRow\nRowStruct=QTableTestOtherRow\n[A]\n", "RowStruct is given twice (first at line 1)"},
        {"RowStruct=QTableTestRow\nwhat is this\n[A]\n", "expected column=value"},
    };
    for (const FCase& c : cases)
    {
        FLogCapture capture;
        UQDataTable* table = NewObject<UQDataTable>();
        EXPECT_FALSE(table->ReadFromText(c.text, "DT_Header.tablesrc")) << c.text;
        EXPECT_TRUE(capture.Contains(c.message, "LogQDataTable", ELogVerbosity::Error)) << c.text;
        EXPECT_EQ(table->GetNumRows(), 0) << c.text;
        // The row struct must stay unset as well. In the case with two RowStruct lines the first
        // one is valid, and it may not be left behind on the table.
        EXPECT_EQ(table->GetRowStruct(), nullptr) << c.text;
    }
    // other header entries are for later formats: named, not fatal
    FLogCapture capture;
    UQDataTable* table = NewObject<UQDataTable>();
    // Two things are tried at once: an unknown entry ahead of RowStruct, and the struct given by
    // its full /Script path instead of its short name.
    EXPECT_TRUE(table->ReadFromText("Version=2\nRowStruct=/Script/QEngineTests.QTableTestRow\n[A]\n", "DT_Header.tablesrc"));
    EXPECT_TRUE(capture.Contains("DT_Header.tablesrc:1: unknown header entry 'Version' ignored", "LogQDataTable", ELogVerbosity::Warning));
    EXPECT_EQ(table->GetNumRows(), 1);
}

TEST_F(FQTableSrcReaderTest, MalformedTextNeverBreaksTheReader)
{
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    FRandomStream random(1234);
    std::string noise;
    for (int32 i = 0; i < 20000; ++i) noise += static_cast<char>(random.RandRange(0, 255));
    std::string structured = "RowStruct=QTableTestRow\n";
    for (int32 i = 0; i < 2000; ++i)
    {
        static const char* const pieces[] = {"[", "]", "(", ")", "=", "\"", "\\", ",", "m_bands", "m_levels", "m_range", "\n", " ", "x", "7"};
        // RandRange includes both ends, so 0 to 14 covers the fifteen pieces; a piece added to the
        // list needs a higher upper bound.
        structured += pieces[random.RandRange(0, 14)];
    }
    const std::string header = "RowStruct=QTableTestRow\n[Huge]\n";
    struct FCase
    {
        const char* name;
        std::string text;
    };
    // The NUL case passes its length, 10 characters plus 3 NULs = 13, because the string would
    // otherwise end at the first NUL. The last check in this test picks the huge line by its
    // position, 4, so a case inserted before it would shift that index.
    const FCase cases[] = {
        {"noise", noise},
        {"noise after a header", header + noise},
        {"structured noise", structured},
        {"NUL bytes", header + std::string("m_weight=1\0\0\0", 13) + "\n[B]\n"},
        {"huge line", header + "m_label=" + std::string(200000, 'x') + "\n[B]\n"},
        {"huge value over many lines", header + "m_levels=(\n" + [] {
             // Builds 400000 lines of three characters, about 1.2 million in one value, to try a
             // value that is long in total though each of its lines is short.
             std::string lines;
             for (int32 i = 0; i < 400000; ++i) lines += "1,\n";
             return lines;
         }() + "1)\n[B]\n"},
        {"deep parentheses", header + "m_bands=" + std::string(20000, '(') + std::string(20000, ')') + "\n[B]\n"},
        {"deep parentheses never closed", header + "m_bands=" + std::string(20000, '(') + "\n[B]\n"},
        {"lone brackets", "RowStruct=QTableTestRow\n[\n]\n[[[]]]\n[B]\n"},
    };
    for (const FCase& c : cases)
    {
        FLogCapture capture;
        UQDataTable* table = NewObject<UQDataTable>();
        table->ReadFromText(FString(c.text), "DT_Noise.tablesrc");
        // What survives of the noise is not fixed, so the check is only that the read returns and
        // that each row the table lists can also be fetched.
        for (const FName& name : table->GetRowNames()) EXPECT_NE(table->FindRowOverride<FQTableTestRow>(name, "", false), nullptr) << c.name;
    }
    // the rows after a broken one are still read
    UQDataTable* table = NewObject<UQDataTable>();
    // Uses the case with a label of 200000 characters. Its row, Huge, is dropped for the long
    // line, and B, which follows it, has to be there.
    table->ReadFromText(FString(cases[4].text), "DT_Noise.tablesrc");
    EXPECT_EQ(table->GetRowNames(), TArray<FName>{FName("B")});
}

TEST_F(FQTableSrcReaderTest, EveryCutOfATableReadsWithoutHarm)
{
    // a file cut short at every byte, as a copy interrupted mid-way leaves it
    const std::string full = GLootSource;
    // Runs from the empty text up to and including the full one, so cuts fall inside names,
    // quotes, parentheses and comments alike.
    for (SIZE_T length = 0; length <= full.size(); ++length)
    {
        FLogCapture capture;  // keeps the expected errors out of the output
        UQDataTable* table = NewObject<UQDataTable>();
        table->ReadFromText(FString(full.substr(0, length)), "DT_Cut.tablesrc");
        // The full source has three rows, so a shortened one may hold fewer but must not produce
        // extra rows from a half-read line.
        EXPECT_LE(table->GetNumRows(), 3) << length;
    }
}

TEST_F(FQTableSrcReaderTest, WrittenTablesReadBackToTheSameRows)
{
    UQDataTable* original = WriteAndLoad("/Game/DTRead/DT_RoundTrip", GLootSource);
    ASSERT_NE(original, nullptr);
    FQTableTestRow* mace = original->FindRowOverride<FQTableTestRow>("Mace", "");
    // Changes the loaded row and not the file. The value has a line break, quotes and a backslash
    // at its very end, each of which would break the one-line quoted form if written without
    // escaping.
    mace->m_label = "line one\nline \"two\"\\";
    mace->m_tags = {FName("With Space")};

    const FString written = FQTableSrcReader::Write(*original);
    FLogCapture capture;
    UQDataTable* copy = ReadText(written.GetStd(), "DT_Written.tablesrc");
    EXPECT_EQ(capture.Count("", "LogQDataTable", ELogVerbosity::Warning), 0) << written.GetStd();
    // Stops the test if the names differ, so the loop below can fetch each name from both tables
    // without meeting a missing row.
    ASSERT_EQ(copy->GetRowNames(), original->GetRowNames());
    for (const FName& name : original->GetRowNames())
    {
        // Compares whole rows through the struct's reflection, so a column added to
        // FQTableTestRow::DeclareReflection is covered without a change here.
        EXPECT_TRUE(FQTableTestRow::StaticStruct()->AreIdentical(original->FindRowUnchecked(name), copy->FindRowUnchecked(name)))
            << name.ToString().GetStd() << "\n" << written.GetStd();
    }
}
