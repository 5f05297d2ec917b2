/*
 * Checks the type-erased operations that GetTypeOps returns for core value types: text export and
 * import, comparison and binary serialization. Most cases go through ExpectRoundTrip, which
 * exports a value, imports the text into a fresh one and compares the two. The remaining tests
 * cover very large numbers, incomplete or bad text, and the binary form of a URL.
 */
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "CoreUObject/CoreUObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Without expectedText the exact spelling goes unchecked and only the round trip counts.
template <typename T>
void ExpectRoundTrip(const T& value, const char* expectedText = nullptr)
{
    const FPropertyTypeOps& ops = GetTypeOps<T>();
    FString text;
    ops.ExportText(text, &value, false);
    if (expectedText)
    {
        EXPECT_STREQ(*text, expectedText);
    }
    T back{};
    const char* cursor = *text;
    // A failed ASSERT leaves just this helper, so the calling test still runs its later values.
    ASSERT_TRUE(ops.ImportText(cursor, &back, false)) << *text;
    EXPECT_TRUE(ops.Identical(&value, &back)) << *text;
}
}

TEST(CoreTypeTraitsTest, TextFormsRoundTrip)
{
    ExpectRoundTrip(FVector(1.0f, -2.5f, 3.0f), "(X=1.000000,Y=-2.500000,Z=3.000000)");
    ExpectRoundTrip(FRotator(10.0f, 20.0f, 30.0f), "(Pitch=10.000000,Yaw=20.000000,Roll=30.000000)");
    ExpectRoundTrip(FColor(1, 2, 3, 4), "(R=1,G=2,B=3,A=4)");
    ExpectRoundTrip(FLinearColor(0.5f, 0.25f, 1.0f, 1.0f));
    ExpectRoundTrip(FTransform(FQuat::Identity, FVector(5.0f, 6.0f, 7.0f), FVector(2.0f, 2.0f, 2.0f)));
    // The quotes and the comma inside the text must not end it early on import.
    ExpectRoundTrip(FText::FromString("Hello, \"world\""));
    ExpectRoundTrip(FGuid(1, 2, 3, 4));
    ExpectRoundTrip(FDateTime(621355968000000000LL));
    ExpectRoundTrip(TArray<FVector>{FVector(1.0f, 2.0f, 3.0f), FVector::ZeroVector});
}

TEST(CoreTypeTraitsTest, NumbersOfEveryMagnitudeExportWhole)
{
    // %f writes every digit before the point: 309 of them for the largest double
    const double largest = std::numeric_limits<double>::max();
    FString text;
    GetTypeOps<double>().ExportText(text, &largest, false);
    // 309 digits, the point and the six decimals of %f make 316 characters.
    EXPECT_EQ(text.Len(), 316);
    ExpectRoundTrip(largest);
    ExpectRoundTrip(-largest);
    ExpectRoundTrip(std::numeric_limits<float>::max());
    // lowest() is the most negative float; min() would be the smallest positive normal one.
    ExpectRoundTrip(std::numeric_limits<float>::lowest());
    // 1e40 has no exact double, so the expected digits are those of the nearest one.
    ExpectRoundTrip(1.0e40, "10000000000000000303786028427003666890752.000000");
}

TEST(CoreTypeTraitsTest, PartialAndBadFields)
{
    FVector v(9.0f, 9.0f, 9.0f);
    const char* partial = "(Z=1.5)";
    ASSERT_TRUE(GetTypeOps<FVector>().ImportText(partial, &v, false));
    // Fields the text does not name keep their earlier values, here X and Y at 9.
    EXPECT_EQ(v, FVector(9.0f, 9.0f, 1.5f));
    const char* bad = "(X=1,Q=2)";
    // X=1 is readable and comes before the unknown Q, so fields must not reach the target until
    // the whole text is accepted.
    EXPECT_FALSE(GetTypeOps<FVector>().ImportText(bad, &v, false));
    EXPECT_EQ(v, FVector(9.0f, 9.0f, 1.5f));  // a refused import changes nothing
    const char* garbage = "(X=abc)";
    EXPECT_FALSE(GetTypeOps<FVector>().ImportText(garbage, &v, false));
}

TEST(CoreTypeTraitsTest, UrlsTravelAsTheirTextAndFieldByField)
{
    const FURL url(nullptr, "10.0.0.7:15003?SessionId=abc?ConnectionString=steam.10.0.0.7", TRAVEL_Absolute);
    ExpectRoundTrip(url);
    const FPropertyTypeOps& ops = GetTypeOps<FURL>();
    // Differs in port and has no options, which shows that Identical can also say no.
    FURL other(nullptr, "10.0.0.7:15004", TRAVEL_Absolute);
    EXPECT_FALSE(ops.Identical(&url, &other));
    // the wire form keeps every field
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    // The same Serialize call writes or reads depending on the archive, so it gets a copy instead
    // of the const url.
    FURL copy = url;
    ops.Serialize(writer, &copy);
    FURL read;
    FMemoryReader reader(bytes);
    ops.Serialize(reader, &read);
    EXPECT_TRUE(ops.Identical(&url, &read));
    EXPECT_STREQ(read.GetOption("SessionId=", ""), "abc");
}
