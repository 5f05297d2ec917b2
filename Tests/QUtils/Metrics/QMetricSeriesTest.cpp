/*
 * Pins down the JSON a metric series turns into: an array around one object that holds a name, the
 * columns and a single row of points in the same order. Two tests compare the text character by
 * character, so a change of indentation or line ends fails them. One looks at the raw bytes, and
 * the rest parse the text back and check the names, kinds and order of the values whatever the
 * layout.
 */
#include "QMetricSample.h"
#include "QMetricSeries.h"

#include "Core/Logging/LogCapture.h"
#include "QUtils/Metrics/MetricTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace MetricTest;

TEST(QMetricSeriesTest, WritesTheStoresTextExactly)
{
    FQMetricSeries series("server.metrics");
    // No double is exactly 0.1, so the text carries 17 significant digits, 0.10000000000000001,
    // enough to read back the same double.
    series.AddSample(FQMetricSample("frameTime", 0.1));
    series.AddSample(FQMetricSample("map", FString("Sandbox")));
    series.AddSample(FQMetricSample("players", 3));

    EXPECT_STREQ(*SeriesText(series),
                 "[{\r\n"
                 "\t\"name\": \"server.metrics\",\r\n"
                 "\t\"columns\": [\r\n"
                 "\t\t\"frameTime\",\r\n"
                 "\t\t\"map\",\r\n"
                 "\t\t\"players\"\r\n"
                 "\t],\r\n"
                 "\t\"points\": [\r\n"
                 "\t\t[\r\n"
                 "\t\t\t0.10000000000000001,\r\n"
                 "\t\t\t\"Sandbox\",\r\n"
                 "\t\t\t3\r\n"
                 "\t\t]\r\n"
                 "\t]\r\n"
                 "}]");
}

TEST(QMetricSeriesTest, ValuesKeepTheirKindAndColumnsTheirOrder)
{
    FQMetricSeries series("mem");
    series.AddSample(FQMetricSample("zeta", 0.5));
    series.AddSample(FQMetricSample("alpha", -7));
    series.AddSample(FQMetricSample("label", FString("42")));
    // A double holds every int32 exactly, so the comparison with 2147483647.0 needs no tolerance.
    series.AddSample(FQMetricSample("max", std::numeric_limits<int32>::max()));

    const TSharedPtr<FJsonObject> datagram = ParseDatagram(SeriesText(series));
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->GetStringField("name"), FString("mem"));
    EXPECT_EQ(Columns(*datagram), (TArray<FString>{"zeta", "alpha", "label", "max"}));
    const TArray<TSharedPtr<FJsonValue>> row = OnlyRow(*datagram);
    ASSERT_EQ(row.Num(), 4);
    double number = 0.0;
    FString text;
    EXPECT_TRUE(row[0]->TryGetNumber(number));
    EXPECT_EQ(number, 0.5);
    EXPECT_TRUE(row[1]->TryGetNumber(number));
    EXPECT_EQ(number, -7.0);
    EXPECT_TRUE(row[2]->TryGetString(text));  // a text that looks like a number stays a text
    EXPECT_EQ(text, FString("42"));
    EXPECT_TRUE(row[3]->TryGetNumber(number));
    EXPECT_EQ(number, 2147483647.0);
}

TEST(QMetricSeriesTest, AnEmptySeriesStillHasItsNameAndAnEmptyRow)
{
    const FQMetricSeries series("idle");
    const FString text = SeriesText(series);
    // The columns shrink to [] on one line, but points still holds one row, so OnlyRow works for
    // an empty series too.
    EXPECT_STREQ(*text, "[{\r\n\t\"name\": \"idle\",\r\n\t\"columns\": [],\r\n\t\"points\": [\r\n\t\t[]\r\n\t]\r\n}]");
    const TSharedPtr<FJsonObject> datagram = ParseDatagram(text);
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->GetArrayField("columns").Num(), 0);
    EXPECT_EQ(OnlyRow(*datagram).Num(), 0);
}

TEST(QMetricSeriesTest, AwkwardNamesAndTextsReachTheStoreIntact)
{
    // Covers the characters JSON must escape (quote, backslash, tab, newline), UTF-8 characters of
    // two and three bytes, and the empty text.
    const FString names[] = {
        FString("say \"cheese\""),
        FString("back\\slash"),
        FString("tab\tand\nnewline"),
        FString("caf\xC3\xA9 \xE2\x82\xAC"),
        FString(),
    };
    for (const FString& name : names)
    {
        SCOPED_TRACE(*name);
        FQMetricSeries series(name);
        // The same text serves as series name, column and value, because each reaches the datagram
        // in its own place and has its own check below.
        series.AddSample(FQMetricSample(name, name));
        const TSharedPtr<FJsonObject> datagram = ParseDatagram(SeriesText(series));
        ASSERT_TRUE(datagram);
        EXPECT_EQ(datagram->GetStringField("name"), name);
        EXPECT_EQ(Columns(*datagram), TArray<FString>{name});
        const TArray<TSharedPtr<FJsonValue>> row = OnlyRow(*datagram);
        ASSERT_EQ(row.Num(), 1);
        EXPECT_EQ(row[0]->AsString(), name);
    }
}

TEST(QMetricSeriesTest, InvalidUtf8IsReplacedSoTheDatagramStaysReadable)
{
    // The byte FF never occurs in UTF-8, so it becomes the replacement character U+FFFD, which is
    // EF BF BD in bytes. The escape ends before the n, which is no hex digit.
    FQMetricSeries series("bad\xFFname");
    // C3 opens a two-byte character that the end of the text cuts off; it is replaced as well, and
    // the x before it stays.
    series.AddSample(FQMetricSample("col", FString("x\xC3")));
    const TSharedPtr<FJsonObject> datagram = ParseDatagram(SeriesText(series));
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->GetStringField("name"), FString("bad\xEF\xBF\xBDname"));
    EXPECT_EQ(OnlyRow(*datagram)[0]->AsString(), FString("x\xEF\xBF\xBD"));
}

TEST(QMetricSeriesTest, NumbersJsonCannotCarryGoOutAsNullWithAWarning)
{
    // Opened before the series is built, so it catches a warning whether it comes with adding or
    // with writing.
    FLogCapture capture;
    FQMetricSeries series("fps");
    series.AddSample(FQMetricSample("before", 1));
    series.AddSample(FQMetricSample("nan", std::numeric_limits<double>::quiet_NaN()));
    series.AddSample(FQMetricSample("inf", std::numeric_limits<double>::infinity()));
    series.AddSample(FQMetricSample("after", 2.5));

    const TSharedPtr<FJsonObject> datagram = ParseDatagram(SeriesText(series));
    ASSERT_TRUE(datagram);
    const TArray<TSharedPtr<FJsonValue>> row = OnlyRow(*datagram);
    // Four cells for four columns: if the two unusable numbers were left out, 2.5 would come
    // second and be read under the column nan.
    ASSERT_EQ(row.Num(), 4);
    EXPECT_EQ(row[0]->AsNumber(), 1.0);
    EXPECT_EQ(row[1]->Type, EJson::Null);
    EXPECT_EQ(row[2]->Type, EJson::Null);
    EXPECT_EQ(row[3]->AsNumber(), 2.5);  // later values stay under their own column

    EXPECT_EQ(capture.Count("which JSON cannot carry; sent as null", "LogQJsonUDP", ELogVerbosity::Warning), 2);
    EXPECT_TRUE(capture.Contains("column nan of series fps holds nan", "LogQJsonUDP", ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("column inf of series fps holds inf", "LogQJsonUDP", ELogVerbosity::Warning));
}

TEST(QMetricSeriesTest, AppendsToTheCallersBytes)
{
    FQMetricSeries series("s");
    // Stands for bytes the caller already has. ToJsonBytes must leave them in front, so a caller
    // who reuses an array has to empty it first.
    TArray<uint8> bytes = {'x'};
    series.ToJsonBytes(bytes);
    // Stops the test here if nothing was written, since reading bytes[1] would then be out of
    // range.
    ASSERT_GT(bytes.Num(), 2);
    EXPECT_EQ(bytes[0], 'x');
    EXPECT_EQ(bytes[1], '[');
    EXPECT_EQ(bytes.Last(), ']');  // no terminating zero
}
