#include "Core/CoreMinimal.h"
#include "Core/Strings/Text.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#define LOCTEXT_NAMESPACE "TextTest"

namespace
{
const FText& LocalizedFromOneSite() { return LOCTEXT("OneSite", "From one site"); }
}

TEST(TextTest, SourcesCarryNamespaceKeyAndFlags)
{
    struct FCase
    {
        const char* what;
        FText text;
        const char* display;
        const char* textNamespace;
        const char* key;
        bool invariant;
        bool transient;
    };
    const FCase cases[] = {
        {"FromString", FText::FromString("Hello"), "Hello", "", "", true, false},
        {"FromName", FText::FromName(FName("TextTestName_3")), "TextTestName_3", "", "", true, false},
        {"FromName None", FText::FromName(FName()), "None", "", "", true, false},
        {"AsCultureInvariant", FText::AsCultureInvariant(FString("Fixed")), "Fixed", "", "", true, false},
        {"NSLOCTEXT", NSLOCTEXT("Menu", "Quit", "Quit game"), "Quit game", "Menu", "Quit", false, false},
        {"LOCTEXT", LOCTEXT("Greeting", "Hi"), "Hi", "TextTest", "Greeting", false, false},
        {"invariant copy of a localised text", FText::AsCultureInvariant(NSLOCTEXT("Menu", "Quit", "Quit game")),
         "Quit game", "", "", true, false},
        {"AsNumber", FText::AsNumber(12), "12", "", "", true, true},
        {"Format", FText::Format(FText::FromString("{0}!"), 1), "1!", "", "", false, true},
        {"GetEmpty", FText::GetEmpty(), "", "", "", true, false},
    };
    for (const FCase& c : cases)
    {
        EXPECT_STREQ(*c.text.ToString(), c.display) << c.what;
        EXPECT_STREQ(*c.text.GetNamespace(), c.textNamespace) << c.what;
        EXPECT_STREQ(*c.text.GetKey(), c.key) << c.what;
        EXPECT_EQ(c.text.IsCultureInvariant(), c.invariant) << c.what;
        EXPECT_EQ(c.text.IsTransient(), c.transient) << c.what;
    }
}

TEST(TextTest, EmptinessEqualityAndIdentity)
{
    EXPECT_TRUE(FText().IsEmpty());
    EXPECT_TRUE(FText::GetEmpty().IsEmpty());
    EXPECT_TRUE(FText().IdenticalTo(FText::GetEmpty()));
    EXPECT_TRUE(FText::FromString("  \t").IsEmptyOrWhitespace());
    EXPECT_FALSE(FText::FromString("  \t").IsEmpty());
    EXPECT_FALSE(FText::FromString(" x ").IsEmptyOrWhitespace());

    const FText a = FText::FromString("Same");
    const FText b = FText::FromString("Same");
    const FText copy = a;
    EXPECT_TRUE(a.EqualTo(b));
    EXPECT_FALSE(a.IdenticalTo(b));  // equal letters, different texts
    EXPECT_TRUE(a.IdenticalTo(copy));
    EXPECT_FALSE(a.EqualTo(FText::FromString("same")));
    EXPECT_TRUE(a.EqualToCaseIgnored(FText::FromString("SAME")));
    EXPECT_LT(FText::FromString("Apple").CompareTo(FText::FromString("apple")), 0);
    EXPECT_EQ(FText::FromString("Apple").CompareToCaseIgnored(FText::FromString("apple")), 0);

    // one localised entry is the same text wherever it is made
    EXPECT_TRUE(NSLOCTEXT("Menu", "Play", "Play").IdenticalTo(NSLOCTEXT("Menu", "Play", "Play")));
    EXPECT_TRUE(LocalizedFromOneSite().IdenticalTo(LocalizedFromOneSite()));
    EXPECT_FALSE(NSLOCTEXT("Menu", "Play", "Play").IdenticalTo(NSLOCTEXT("Other", "Play", "Play")));
    EXPECT_FALSE(NSLOCTEXT("Menu", "Play", "Play").IdenticalTo(FText::FromString("Play")));
    EXPECT_TRUE(NSLOCTEXT("Menu", "Play", "Play").EqualTo(FText::FromString("Play")));

    EXPECT_STREQ(*FText::FromString("MiXeD").ToUpper().ToString(), "MIXED");
    EXPECT_STREQ(*FText::FromString("MiXeD").ToLower().ToString(), "mixed");
}

TEST(TextTest, AsNumberUsesTheInvariantCulture)
{
    struct FCase
    {
        const char* what;
        FText text;
        const char* expected;
    };
    FNumberFormattingOptions grouped;
    grouped.SetUseGrouping(true);
    FNumberFormattingOptions padded;
    padded.SetMinimumIntegralDigits(3).SetMinimumFractionalDigits(2);
    FNumberFormattingOptions whole;
    whole.SetMaximumFractionalDigits(0);
    const FCase cases[] = {
        {"int", FText::AsNumber(1234567), "1234567"},
        {"negative int", FText::AsNumber(-42), "-42"},
        {"int32 min", FText::AsNumber(MIN_int32), "-2147483648"},
        {"int64", FText::AsNumber(int64(9000000000LL)), "9000000000"},
        {"uint32", FText::AsNumber(MAX_uint32), "4294967295"},
        {"float", FText::AsNumber(1.5f), "1.5"},
        {"whole float", FText::AsNumber(2.0f), "2"},
        {"rounded to three digits", FText::AsNumber(3.14159f), "3.142"},
        {"double", FText::AsNumber(-0.125), "-0.125"},
        {"tiny negative has no sign", FText::AsNumber(-0.0001), "0"},
        {"large float", FText::AsNumber(1234567.0), "1234567"},
        {"grouping", FText::AsNumber(1234567, &grouped), "1,234,567"},
        {"grouping short", FText::AsNumber(123, &grouped), "123"},
        {"grouping negative double", FText::AsNumber(-1234.5, &grouped), "-1,234.5"},
        {"padding", FText::AsNumber(7, &padded), "007.00"},
        {"padding float", FText::AsNumber(1.5f, &padded), "001.50"},
        {"no fraction", FText::AsNumber(2.75, &whole), "3"},
        {"exact tie rounds to even", FText::AsNumber(0.0625), "0.062"},
        {"exact tie rounds to even, whole", FText::AsNumber(2.5, &whole), "2"},
        {"nan", FText::AsNumber(std::nan("")), "NaN"},
        {"infinity", FText::AsNumber(-std::numeric_limits<double>::infinity()), "-Infinity"},
    };
    for (const FCase& c : cases) EXPECT_STREQ(*c.text.ToString(), c.expected) << c.what;
}

TEST(TextTest, FormatOrderedArguments)
{
    struct FCase
    {
        const char* pattern;
        FFormatOrderedArguments arguments;
        const char* expected;
    };
    const FCase cases[] = {
        {"{0} of {1}", {3, 10}, "3 of 10"},
        {"{1} before {0}", {"a", "b"}, "b before a"},
        {"{0}{0}{0}", {"x"}, "xxx"},
        {"{0} and {2}", {"only"}, "only and {2}"},     // missing argument stays
        {"{Name} {0}", {"v"}, "{Name} v"},             // names are not indices
        {"{-1} {+0} { 0}", {"v"}, "{-1} {+0} { 0}"},
        {"{} {0", {"v"}, "{} {0"},                     // empty and unterminated
        {"{{0}}", {"v"}, "{v}"},                       // the inner pair is the argument
        {"`{0} `}`` `x", {"v"}, "{0} }` `x"},          // backtick escapes
        {"No arguments", {}, "No arguments"},
        {"{0}", {FText::FromString("{1}")}, "{1}"},    // arguments are not formatted again
        {"{0}|{1}|{2}|{3}|{4}|{5}", {int32(-7), uint32(7), 1.5f, 0.1, FString("str"), FText::FromString("txt")},
         "-7|7|1.5|0.1|str|txt"},
        {"{0}", {int64(-9000000000LL)}, "-9000000000"},
        {"{0}", {2.0f / 3.0f}, "0.667"},
        {"", {"v"}, ""},
    };
    for (const FCase& c : cases)
    {
        EXPECT_STREQ(*FText::Format(FText::FromString(c.pattern), c.arguments).ToString(), c.expected) << c.pattern;
    }

    // arguments given directly
    EXPECT_STREQ(*FText::Format(LOCTEXT("Progress", "{0} of {1}"), FText::AsNumber(3), 10).ToString(), "3 of 10");
    EXPECT_STREQ(*FText::Format(FText::FromString("{0}: {1}"), "Level", 2.5).ToString(), "Level: 2.5");
    // the pattern itself is left unchanged
    const FText pattern = FText::FromString("{0}");
    FText::Format(pattern, 1);
    EXPECT_STREQ(*pattern.ToString(), "{0}");
}

TEST(TextTest, FormatNamedArguments)
{
    FFormatNamedArguments arguments;
    arguments.Add("Player", FText::FromString("Ann"));
    arguments.Add("Count", 3);
    arguments.Add("Ratio", 0.25f);
    arguments.Add("0", FString("zero"));

    struct FCase
    {
        const char* pattern;
        const char* expected;
    };
    const FCase cases[] = {
        {"{Player} has {Count} keys", "Ann has 3 keys"},
        {"{player} / {COUNT}", "Ann / 3"},  // names ignore case
        {"{Ratio}", "0.25"},
        {"{Missing} {Player}", "{Missing} Ann"},
        {"{0}", "zero"},                    // a named map may use digits as names
        {"`{Player`} is {Player}", "{Player} is Ann"},
        {"{Play{Player}", "{PlayAnn"},
    };
    for (const FCase& c : cases)
    {
        EXPECT_STREQ(*FText::Format(FText::FromString(c.pattern), arguments).ToString(), c.expected) << c.pattern;
    }
    EXPECT_STREQ(*FText::Format(FText::FromString("{Player}"), FFormatNamedArguments()).ToString(), "{Player}");
}

TEST(TextTest, FormatArgumentValueIsASmallVariant)
{
    using EType = FFormatArgumentValue::EType;
    struct FCase
    {
        FFormatArgumentValue value;
        EType type;
        const char* formatted;
    };
    const FCase cases[] = {
        {FFormatArgumentValue(int32(-3)), EType::Int, "-3"},
        {FFormatArgumentValue(int64(1) << 40), EType::Int, "1099511627776"},
        {FFormatArgumentValue(uint32(3)), EType::UInt, "3"},
        {FFormatArgumentValue(MAX_uint64), EType::UInt, "18446744073709551615"},
        {FFormatArgumentValue(0.5f), EType::Float, "0.5"},
        {FFormatArgumentValue(1e6), EType::Double, "1000000"},
        {FFormatArgumentValue(FText::FromString("t")), EType::Text, "t"},
        {FFormatArgumentValue(FString("s")), EType::Text, "s"},
        {FFormatArgumentValue(), EType::Text, ""},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(c.value.GetType(), c.type) << c.formatted;
        EXPECT_STREQ(*c.value.ToFormattedString(), c.formatted);
    }
    const FFormatArgumentValue number(int32(5));
    EXPECT_EQ(number.GetIntValue(), 5);
    EXPECT_EQ(number.GetUIntValue(), 0u);  // asking for another type gives its zero
    EXPECT_TRUE(number.GetTextValue().IsEmpty());
    EXPECT_EQ(FFormatArgumentValue(2.5).GetDoubleValue(), 2.5);
    EXPECT_EQ(FFormatArgumentValue(2.5f).GetFloatValue(), 2.5f);
}

TEST(TextTest, ArchiveRoundTrip)
{
    TArray<FText> saved{NSLOCTEXT("Quest", "Title", "The Long Road"), FText::FromString("Plain"), FText(),
                        FText::Format(FText::FromString("{0}"), 7)};
    TArray<uint8> bytes;
    {
        FMemoryWriter writer(bytes);
        writer << saved;
        ASSERT_FALSE(writer.IsError());
    }
    TArray<FText> loaded;
    {
        FMemoryReader reader(bytes);
        reader << loaded;
        ASSERT_FALSE(reader.IsError());
        EXPECT_TRUE(reader.AtEnd());
    }
    ASSERT_EQ(loaded.Num(), saved.Num());
    for (int32 i = 0; i < saved.Num(); ++i)
    {
        EXPECT_STREQ(*loaded[i].ToString(), *saved[i].ToString()) << i;
        EXPECT_STREQ(*loaded[i].GetNamespace(), *saved[i].GetNamespace()) << i;
        EXPECT_STREQ(*loaded[i].GetKey(), *saved[i].GetKey()) << i;
    }
    EXPECT_TRUE(loaded[0].IdenticalTo(saved[0]));  // the same localised entry
    EXPECT_FALSE(loaded[0].IsCultureInvariant());
    EXPECT_TRUE(loaded[1].IsCultureInvariant());
    EXPECT_TRUE(loaded[2].IdenticalTo(FText::GetEmpty()));

    // a cut stream gives an error and the empty text
    TArray<uint8> cut = bytes;
    cut.SetNum(12);
    FMemoryReader reader(cut);
    int32 count = 0;
    FText text = FText::FromString("before");
    reader << count << text;
    EXPECT_TRUE(reader.IsError());
    EXPECT_TRUE(text.IsEmpty());
}

#undef LOCTEXT_NAMESPACE
