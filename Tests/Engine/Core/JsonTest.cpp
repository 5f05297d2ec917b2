#include "Core/CoreMinimal.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Json/JsonValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
TSharedPtr<FJsonObject> ParseObject(const char* text)
{
    TSharedPtr<FJsonObject> object;
    EXPECT_TRUE(FJsonSerializer::Deserialize(FString(text), object)) << text;
    return object;
}

FString Write(const TSharedPtr<FJsonObject>& object, bool condensed = true)
{
    FString text;
    EXPECT_TRUE(FJsonSerializer::Serialize(object, text, condensed));
    return text;
}
}

TEST(JsonTest, BuildsABodyInInsertionOrder)
{
    TSharedPtr<FJsonObject> body = MakeShared<FJsonObject>();
    body->SetStringField("titleId", "rk-live");
    body->SetNumberField("players", 4);
    body->SetNumberField("ratio", 0.25);
    body->SetBoolField("secure", true);
    TSharedPtr<FJsonObject> region = MakeShared<FJsonObject>();
    region->SetStringField("name", "eu-west");
    body->SetObjectField("region", region);
    body->SetArrayField("ports", {MakeShared<FJsonValueNumber>(7777), MakeShared<FJsonValueNumber>(7778)});
    body->SetField("nothing", MakeShared<FJsonValueNull>());
    body->SetStringField("aardvark", "last");  // order is kept, not sorted

    EXPECT_STREQ(*Write(body),
                 R"({"titleId":"rk-live","players":4,"ratio":0.25,"secure":true,"region":{"name":"eu-west"},)"
                 R"("ports":[7777,7778],"nothing":null,"aardvark":"last"})");

    // Setting a field again replaces it where it stands; names ignore case as FString keys do.
    body->SetNumberField("PLAYERS", 5);
    body->RemoveField("nothing");
    EXPECT_STREQ(*Write(body),
                 R"({"titleId":"rk-live","players":5,"ratio":0.25,"secure":true,"region":{"name":"eu-west"},)"
                 R"("ports":[7777,7778],"aardvark":"last"})");
}

TEST(JsonTest, PrettyOutputUsesTabsAndReadsBack)
{
    TSharedPtr<FJsonObject> body = MakeShared<FJsonObject>();
    body->SetStringField("a", "x");
    body->SetArrayField("b", {MakeShared<FJsonValueBoolean>(false)});
    const FString pretty = Write(body, false);
    EXPECT_STREQ(*pretty, "{\n\t\"a\": \"x\",\n\t\"b\": [\n\t\tfalse\n\t]\n}");
    EXPECT_STREQ(*Write(ParseObject(*pretty)), R"({"a":"x","b":[false]})");
}

TEST(JsonTest, RoundTripKeepsValuesAndOrder)
{
    const char* text =
        R"({"zeta":"first","alpha":-12,"big":12345678901,"pi":3.141592653589793,"tiny":1e-7,"yes":true,"no":false,)"
        R"("none":null,"text":"quote \" backslash \\ newline \n tab \t unicode \u00e9 \ud83d\ude00",)"
        R"("nested":{"list":[1,[2,[3,{"deep":"end"}]],{}],"empty":[]}})";
    const TSharedPtr<FJsonObject> object = ParseObject(text);
    ASSERT_TRUE(object);

    TArray<FString> keys;
    object->Values.GetKeys(keys);
    ASSERT_EQ(keys.Num(), 10);
    EXPECT_STREQ(*keys[0], "zeta");
    EXPECT_STREQ(*keys[1], "alpha");
    EXPECT_STREQ(*keys[9], "nested");

    const FString written = Write(object);
    const TSharedPtr<FJsonObject> again = ParseObject(*written);
    ASSERT_TRUE(again);
    EXPECT_TRUE(FJsonValue::CompareEqual(FJsonValueObject(object), FJsonValueObject(again)));
    EXPECT_STREQ(*Write(again), *written);

    EXPECT_STREQ(*object->GetStringField("text"), "quote \" backslash \\ newline \n tab \t unicode \xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_DOUBLE_EQ(object->GetNumberField("pi"), 3.141592653589793);
    EXPECT_DOUBLE_EQ(object->GetNumberField("big"), 12345678901.0);
    EXPECT_DOUBLE_EQ(object->GetNumberField("tiny"), 1e-7);
    EXPECT_NE(written.GetStd().find("\"big\":12345678901,"), std::string::npos) << *written;
}

TEST(JsonTest, TypedReadsAreStrict)
{
    const TSharedPtr<FJsonObject> object =
        ParseObject(R"({"s":"5","n":5,"f":2.5,"neg":-2.5,"b":true,"o":{"k":"v"},"a":["x"],"z":null,"huge":1e20})");
    ASSERT_TRUE(object);

    FString text = "untouched";
    EXPECT_TRUE(object->TryGetStringField("s", text));
    EXPECT_STREQ(*text, "5");
    text = "untouched";
    EXPECT_FALSE(object->TryGetStringField("n", text));   // a number is not a string
    EXPECT_FALSE(object->TryGetStringField("z", text));
    EXPECT_FALSE(object->TryGetStringField("missing", text));
    EXPECT_STREQ(*text, "untouched");

    double number = -1;
    EXPECT_TRUE(object->TryGetNumberField("f", number));
    EXPECT_DOUBLE_EQ(number, 2.5);
    number = -1;
    EXPECT_FALSE(object->TryGetNumberField("s", number));  // nor a string a number
    EXPECT_FALSE(object->TryGetNumberField("b", number));
    EXPECT_DOUBLE_EQ(number, -1);

    int32 integer = -1;
    EXPECT_TRUE(object->TryGetNumberField("n", integer));
    EXPECT_EQ(integer, 5);
    EXPECT_TRUE(object->TryGetNumberField("f", integer));
    EXPECT_EQ(integer, 3);  // rounded half away from zero
    EXPECT_TRUE(object->TryGetNumberField("neg", integer));
    EXPECT_EQ(integer, -3);
    integer = -1;
    EXPECT_FALSE(object->TryGetNumberField("huge", integer));  // outside int32
    EXPECT_EQ(integer, -1);

    bool flag = false;
    EXPECT_TRUE(object->TryGetBoolField("b", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(object->TryGetBoolField("n", flag));

    const TSharedPtr<FJsonObject>* inner = nullptr;
    ASSERT_TRUE(object->TryGetObjectField("o", inner));
    EXPECT_STREQ(*(*inner)->GetStringField("k"), "v");
    EXPECT_FALSE(object->TryGetObjectField("a", inner));
    EXPECT_FALSE(object->TryGetObjectField("z", inner));

    const TArray<TSharedPtr<FJsonValue>>* array = nullptr;
    ASSERT_TRUE(object->TryGetArrayField("a", array));
    ASSERT_EQ(array->Num(), 1);
    EXPECT_STREQ(*(*array)[0]->AsString(), "x");
    EXPECT_FALSE(object->TryGetArrayField("o", array));

    // defaults for what is absent or of another type
    EXPECT_STREQ(*object->GetStringField("missing"), "");
    EXPECT_STREQ(*object->GetStringField("n"), "");
    EXPECT_DOUBLE_EQ(object->GetNumberField("s"), 0.0);
    EXPECT_EQ(object->GetIntegerField("n"), 5);
    EXPECT_FALSE(object->GetBoolField("s"));
    EXPECT_FALSE(object->GetObjectField("a"));
    EXPECT_TRUE(object->GetArrayField("o").IsEmpty());
    EXPECT_DOUBLE_EQ(object->Values.FindRef("s")->AsNumber(), 0.0);

    EXPECT_TRUE(object->HasField("z"));
    EXPECT_TRUE(object->HasField("S"));
    EXPECT_FALSE(object->HasField("missing"));
    EXPECT_TRUE(object->HasTypedField("z", EJson::Null));
    EXPECT_TRUE(object->HasTypedField("o", EJson::Object));
    EXPECT_FALSE(object->HasTypedField("o", EJson::Array));
}

TEST(JsonTest, DeserializeRefusesMalformedAndNonObjectText)
{
    const char* bad[] = {
        "",
        "   ",
        "{",
        "{\"a\":}",
        "{\"a\":1,}",
        "{a:1}",
        "{'a':1}",
        "{\"a\":1} trailing",
        "{\"a\":\"unterminated}",
        "{\"a\":\"bad \\x escape\"}",
        "{\"a\":\"\xff\xfe invalid utf-8\"}",
        "{\"a\":NaN}",
        "{\"a\":01}",
        "[1,2,3]",
        "\"text\"",
        "42",
        "null",
    };
    for (const char* text : bad)
    {
        TSharedPtr<FJsonObject> object = MakeShared<FJsonObject>();
        object->SetStringField("keep", "me");
        const TSharedPtr<FJsonObject> before = object;
        EXPECT_FALSE(FJsonSerializer::Deserialize(FString(text), object)) << text;
        EXPECT_TRUE(object == before) << text;
    }
}

TEST(JsonTest, NestingIsBoundedBothWays)
{
    const int32 deep = FJsonSerializer::MaxDepth + 1;
    const std::string tooDeep = "{\"a\":" + std::string(deep, '[') + std::string(deep, ']') + "}";
    TSharedPtr<FJsonObject> object;
    EXPECT_FALSE(FJsonSerializer::Deserialize(FString(tooDeep), object));
    EXPECT_FALSE(object);

    // Brackets inside strings do not count.
    const std::string inString = "{\"a\":\"" + std::string(2000, '[') + "\\\"" + "\"}";
    ASSERT_TRUE(FJsonSerializer::Deserialize(FString(inString), object));
    EXPECT_EQ(object->GetStringField("a").Len(), 2001);

    const std::string deepButFine = "{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_TRUE(FJsonSerializer::Deserialize(FString(deepButFine), object));

    // An object that contains itself can not be written.
    TSharedPtr<FJsonObject> loop = MakeShared<FJsonObject>();
    loop->SetObjectField("self", loop);
    FString text = "unchanged";
    EXPECT_FALSE(FJsonSerializer::Serialize(loop, text));
    EXPECT_STREQ(*text, "unchanged");
    loop->RemoveField("self");  // break the cycle so the test does not leak
}

TEST(JsonTest, TopLevelArraysAndSpecialNumbers)
{
    TArray<TSharedPtr<FJsonValue>> values;
    ASSERT_TRUE(FJsonSerializer::Deserialize(FString(R"([{"name":"server.metrics"},1,"two",null])"), values));
    ASSERT_EQ(values.Num(), 4);
    EXPECT_EQ(values[0]->Type, EJson::Object);
    EXPECT_STREQ(*values[0]->AsObject()->GetStringField("name"), "server.metrics");
    EXPECT_EQ(values[3]->Type, EJson::Null);
    EXPECT_FALSE(FJsonSerializer::Deserialize(FString(R"({"a":1})"), values));

    FString text;
    ASSERT_TRUE(FJsonSerializer::Serialize(values, text));
    EXPECT_STREQ(*text, R"([{"name":"server.metrics"},1,"two",null])");

    // JSON has no NaN or infinity; a null pointer is null too.
    TSharedPtr<FJsonObject> object = MakeShared<FJsonObject>();
    object->SetNumberField("nan", std::nan(""));
    object->SetNumberField("inf", std::numeric_limits<double>::infinity());
    object->SetNumberField("negZero", -0.0);
    object->SetNumberField("half", -0.5);
    object->SetField("nothing", TSharedPtr<FJsonValue>());
    object->SetObjectField("noObject", TSharedPtr<FJsonObject>());
    EXPECT_STREQ(*Write(object), R"({"nan":null,"inf":null,"negZero":0,"half":-0.5,"nothing":null,"noObject":null})");

    FString out = "unchanged";
    EXPECT_FALSE(FJsonSerializer::Serialize(TSharedPtr<FJsonObject>(), out));
    EXPECT_STREQ(*out, "unchanged");
}

TEST(JsonTest, ValueConversionsReportWrongTypes)
{
    const FJsonValueString text("hello");
    EXPECT_STREQ(*text.AsString(), "hello");
    EXPECT_DOUBLE_EQ(text.AsNumber(), 0.0);
    EXPECT_FALSE(text.AsBool());
    EXPECT_TRUE(text.AsArray().IsEmpty());
    EXPECT_FALSE(text.AsObject());
    EXPECT_FALSE(text.IsNull());
    EXPECT_TRUE(FJsonValueNull().IsNull());

    int64 wide = 0;
    EXPECT_TRUE(FJsonValueNumber(9007199254740992.0).TryGetNumber(wide));
    EXPECT_EQ(wide, 9007199254740992LL);
    EXPECT_FALSE(FJsonValueNumber(1e19).TryGetNumber(wide));
    int32 narrow = 0;
    EXPECT_TRUE(FJsonValueNumber(-2147483648.0).TryGetNumber(narrow));
    EXPECT_EQ(narrow, MIN_int32);
    EXPECT_FALSE(FJsonValueNumber(2147483648.0).TryGetNumber(narrow));
    EXPECT_FALSE(FJsonValueNumber(std::nan("")).TryGetNumber(narrow));

    EXPECT_TRUE(FJsonValue::CompareEqual(FJsonValueNumber(1), FJsonValueNumber(1.0)));
    EXPECT_FALSE(FJsonValue::CompareEqual(FJsonValueString("a"), FJsonValueString("A")));
    EXPECT_FALSE(FJsonValue::CompareEqual(FJsonValueNumber(1), FJsonValueBoolean(true)));
}
