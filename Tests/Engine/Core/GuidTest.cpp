#include "Core/CoreMinimal.h"
#include "Core/Misc/Guid.h"

#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace
{
const FGuid SampleGuid(0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u);

struct FFormatCase
{
    EGuidFormats Format;
    const char* Text;
};

const FFormatCase SampleForms[] = {
    {EGuidFormats::Digits, "0123456789ABCDEFFEDCBA9876543210"},
    {EGuidFormats::DigitsWithHyphens, "01234567-89AB-CDEF-FEDC-BA9876543210"},
    {EGuidFormats::DigitsWithHyphensInBraces, "{01234567-89AB-CDEF-FEDC-BA9876543210}"},
    {EGuidFormats::DigitsWithHyphensInParentheses, "(01234567-89AB-CDEF-FEDC-BA9876543210)"},
    {EGuidFormats::HexValuesInBraces, "{0x01234567,0x89ABCDEF,0xFEDCBA98,0x76543210}"},
    {EGuidFormats::UniqueObjectGuid, "01234567-89ABCDEF-FEDCBA98-76543210"},
};
}

TEST(GuidTest, ToStringWritesEveryForm)
{
    for (const FFormatCase& c : SampleForms)
    {
        EXPECT_STREQ(*SampleGuid.ToString(c.Format), c.Text);
    }
    EXPECT_STREQ(*SampleGuid.ToString(), "0123456789ABCDEFFEDCBA9876543210");
    EXPECT_STREQ(*FGuid().ToString(), "00000000000000000000000000000000");
    // leading zeros of every group are kept
    EXPECT_STREQ(*FGuid(1, 2, 3, 4).ToString(EGuidFormats::DigitsWithHyphens), "00000001-0000-0002-0000-000300000004");
}

TEST(GuidTest, ParseReadsEveryFormBackExactlyAndAutomatically)
{
    for (const FFormatCase& c : SampleForms)
    {
        FGuid exact;
        EXPECT_TRUE(FGuid::ParseExact(c.Text, c.Format, exact)) << c.Text;
        EXPECT_EQ(exact, SampleGuid) << c.Text;

        FGuid detected;
        EXPECT_TRUE(FGuid::Parse(c.Text, detected)) << c.Text;
        EXPECT_EQ(detected, SampleGuid) << c.Text;

        // lower-case hex is read as well
        std::string lowered = c.Text;
        for (char& ch : lowered)
        {
            if (ch >= 'A' && ch <= 'F') ch = static_cast<char>(ch - 'A' + 'a');
        }
        FGuid lower;
        EXPECT_TRUE(FGuid::Parse(FString(lowered), lower)) << lowered;
        EXPECT_EQ(lower, SampleGuid) << c.Text;
    }
}

TEST(GuidTest, ParseRejectsMalformedTextAndLeavesOutputAlone)
{
    const char* bad[] = {
        "",
        "0123456789ABCDEFFEDCBA987654321",     // 31 digits
        "0123456789ABCDEFFEDCBA98765432100",   // 33 digits
        "0123456789ABCDEFFEDCBA987654321G",    // not hex
        "01234567-89AB-CDEF-FEDC_BA9876543210",
        "0123456-789AB-CDEF-FEDC-BA9876543210",  // hyphen in the wrong place
        "{01234567-89AB-CDEF-FEDC-BA9876543210)",
        "[01234567-89AB-CDEF-FEDC-BA9876543210]",
        "{0x01234567,0x89ABCDEF,0xFEDCBA98;0x76543210}",
        "{0y01234567,0x89ABCDEF,0xFEDCBA98,0x76543210}",
        "01234567-89ABCDEF-FEDCBA98+76543210",
        " 0123456789ABCDEFFEDCBA987654321",
        "+123456789ABCDEFFEDCBA9876543210",
    };
    for (const char* text : bad)
    {
        FGuid out(9, 9, 9, 9);
        EXPECT_FALSE(FGuid::Parse(text, out)) << text;
        EXPECT_EQ(out, FGuid(9, 9, 9, 9)) << text;
    }
    // the exact parser does not accept another form
    FGuid out(9, 9, 9, 9);
    EXPECT_FALSE(FGuid::ParseExact("0123456789ABCDEFFEDCBA9876543210", EGuidFormats::DigitsWithHyphens, out));
    EXPECT_FALSE(FGuid::ParseExact("(01234567-89AB-CDEF-FEDC-BA9876543210)", EGuidFormats::DigitsWithHyphensInBraces, out));
    EXPECT_EQ(out, FGuid(9, 9, 9, 9));
}

TEST(GuidTest, NewGuidsAreValidAndDistinct)
{
    std::set<std::tuple<uint32, uint32, uint32, uint32>> seen;
    for (int32 i = 0; i < 1000; ++i)
    {
        const FGuid guid = FGuid::NewGuid();
        EXPECT_TRUE(guid.IsValid());
        EXPECT_TRUE(seen.insert({guid.A, guid.B, guid.C, guid.D}).second);
    }
}

TEST(GuidTest, ValidityComparisonAndHash)
{
    FGuid guid = SampleGuid;
    EXPECT_TRUE(guid.IsValid());
    EXPECT_TRUE(FGuid(0, 0, 0, 1).IsValid());
    guid.Invalidate();
    EXPECT_FALSE(guid.IsValid());
    EXPECT_EQ(guid, FGuid());

    // Ordering goes by A first, then B, C and D.
    EXPECT_LT(FGuid(1, 9, 9, 9), FGuid(2, 0, 0, 0));
    EXPECT_LT(FGuid(1, 1, 9, 9), FGuid(1, 2, 0, 0));
    EXPECT_LT(FGuid(1, 1, 1, 9), FGuid(1, 1, 2, 0));
    EXPECT_LT(FGuid(1, 1, 1, 1), FGuid(1, 1, 1, 2));
    EXPECT_FALSE(FGuid(1, 1, 1, 1) < FGuid(1, 1, 1, 1));
    EXPECT_NE(FGuid(1, 2, 3, 4), FGuid(4, 3, 2, 1));
    EXPECT_NE(GetTypeHash(FGuid(1, 2, 3, 4)), GetTypeHash(FGuid(4, 3, 2, 1)));
    EXPECT_EQ(SampleGuid[0], SampleGuid.A);
    EXPECT_EQ(SampleGuid[3], SampleGuid.D);

    TSet<FGuid> set;
    set.Add(SampleGuid);
    set.Add(FGuid(SampleGuid.A, SampleGuid.B, SampleGuid.C, SampleGuid.D));
    EXPECT_EQ(set.Num(), 1);
}

TEST(GuidTest, ArchiveRoundTripIsFourLittleEndianWords)
{
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    FGuid written = SampleGuid;
    writer << written;
    ASSERT_EQ(bytes.Num(), 16);
    EXPECT_EQ(bytes[0], 0x67);  // A's low byte first
    EXPECT_EQ(bytes[15], 0x76);

    FMemoryReader reader(bytes);
    FGuid read;
    reader << read;
    EXPECT_FALSE(reader.IsError());
    EXPECT_EQ(read, SampleGuid);
}
