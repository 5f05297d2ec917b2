#include "Core/CoreMinimal.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonPrettyWriter.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Json/JsonValue.h"
#include "Core/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
FString WriteObject(const TSharedPtr<FJsonObject>& object)
{
    FString text;
    EXPECT_TRUE(FJsonPrettyWriter::Write(object, text));
    return text;
}

FString Number(double value)
{
    FString text;
    FJsonPrettyWriter::AppendNumber(value, text);
    return text;
}

FString Quoted(const FString& value)
{
    FString text;
    FJsonPrettyWriter::AppendString(value, text);
    return text;
}
}

TEST(JsonPrettyWriterTest, WritesMembersAndElementsOneALineWithTabsAndCrLf)
{
    TSharedPtr<FJsonObject> inner = MakeShared<FJsonObject>();
    inner->SetBoolField("on", true);
    TSharedPtr<FJsonObject> body = MakeShared<FJsonObject>();
    body->SetStringField("name", "x");
    body->SetArrayField("list", {MakeShared<FJsonValueNumber>(1), MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>())});
    body->SetObjectField("inner", inner);
    body->SetObjectField("empty", MakeShared<FJsonObject>());
    body->SetField("nothing", nullptr);

    EXPECT_STREQ(*WriteObject(body),
                 "{\r\n"
                 "\t\"name\": \"x\",\r\n"
                 "\t\"list\": [\r\n"
                 "\t\t1,\r\n"
                 "\t\t[]\r\n"
                 "\t],\r\n"
                 "\t\"inner\": {\r\n"
                 "\t\t\"on\": true\r\n"
                 "\t},\r\n"
                 "\t\"empty\": {},\r\n"
                 "\t\"nothing\": null\r\n"
                 "}");
}

TEST(JsonPrettyWriterTest, PrintsNumbersAsSeventeenSignificantDigits)
{
    struct FCase
    {
        double Value;
        const char* Text;
    };
    const FCase cases[] = {
        {3.0, "3"},
        {0.5, "0.5"},
        {0.1, "0.10000000000000001"},
        {-2147483648.0, "-2147483648"},
        {1e300, "1.0000000000000001e+300"},
        {-0.0, "-0"},
        // JSON has no form for these; null keeps the text readable.
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Text);
        EXPECT_STREQ(*Number(c.Value), c.Text);
    }
}

TEST(JsonPrettyWriterTest, EscapesStringsAndKeepsTheOutputValidUtf8)
{
    struct FCase
    {
        FString Value;
        const char* Text;
    };
    const FCase cases[] = {
        {FString("say \"hi\""), "\"say \\\"hi\\\"\""},
        {FString("a\\b/c"), "\"a\\\\b/c\""},
        {FString("\t\r\n\b\f"), "\"\\t\\r\\n\\b\\f\""},
        {FString("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {FString(std::string("a\0b", 3)), "\"a\\u0000b\""},
        {FString("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x8E\xAE"), "\"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x8E\xAE\""},
        // stray continuation, cut-off sequence, overlong '/', UTF-16 surrogate, beyond U+10FFFF
        {FString("a\x80z"), "\"a\xEF\xBF\xBDz\""},
        {FString("a\xE2\x82"), "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {FString("\xC0\xAF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {FString("\xED\xA0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {FString("\xF4\x90\x80\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Text);
        const FString text = Quoted(c.Value);
        EXPECT_STREQ(*text, c.Text);
        // Whatever went in, the engine's parser reads the result back.
        TArray<TSharedPtr<FJsonValue>> parsed;
        EXPECT_TRUE(FJsonSerializer::Deserialize("[" + text + "]", parsed));
    }
}

TEST(JsonPrettyWriterTest, TextReadsBackAsTheSameTree)
{
    TSharedPtr<FJsonObject> body = MakeShared<FJsonObject>();
    body->SetStringField("quote\"d", "line\nbreak");
    body->SetNumberField("tenth", 0.1);
    body->SetNumberField("big", 123456789012.0);
    body->SetArrayField("row", {MakeShared<FJsonValueString>("\xC3\xA9t\xC3\xA9"), MakeShared<FJsonValueBoolean>(false), MakeShared<FJsonValueNull>()});

    TSharedPtr<FJsonObject> parsed;
    ASSERT_TRUE(FJsonSerializer::Deserialize(WriteObject(body), parsed));
    EXPECT_TRUE(FJsonValue::CompareEqual(FJsonValueObject(body), FJsonValueObject(parsed)));
}

TEST(JsonPrettyWriterTest, RefusesANullObjectAndACycleWithoutTouchingTheText)
{
    FLogCapture capture;
    FString text("kept");
    EXPECT_FALSE(FJsonPrettyWriter::Write(TSharedPtr<FJsonObject>(), text));

    TSharedPtr<FJsonObject> loop = MakeShared<FJsonObject>();
    loop->SetObjectField("self", loop);
    EXPECT_FALSE(FJsonPrettyWriter::Write(loop, text));
    loop->RemoveField("self");  // let the object go

    EXPECT_STREQ(*text, "kept");
    EXPECT_TRUE(capture.Contains("FJsonPrettyWriter::Write: no object", "LogJson", ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("nesting deeper than 512", "LogJson", ELogVerbosity::Warning));
}
