/*
 * Does the FColor work that needs more than a byte of room: saturating addition, conversion to
 * float fractions, and parsing from text. The two parsers report failure differently: FromHex logs
 * and returns a zero color, while InitFromString returns false and leaves the object as it was.
 */
#include "Core/Math/Color.h"

#include "Core/Math/LinearColor.h"
#include "Core/Math/MathStringParse.h"
#include "Core/Math/UnrealMathUtility.h"

FColor& FColor::operator+=(const FColor& C)
{
    // Summed as int32 so the total can pass 255 before it is capped: 200 + 100 is stored as 255,
    // where narrowing the bare sum would leave 44.
    R = static_cast<uint8>(FMath::Min(static_cast<int32>(R) + static_cast<int32>(C.R), 255));
    G = static_cast<uint8>(FMath::Min(static_cast<int32>(G) + static_cast<int32>(C.G), 255));
    B = static_cast<uint8>(FMath::Min(static_cast<int32>(B) + static_cast<int32>(C.B), 255));
    A = static_cast<uint8>(FMath::Min(static_cast<int32>(A) + static_cast<int32>(C.A), 255));
    return *this;
}

// Byte 128 becomes about 0.502 here, while the FLinearColor constructor decodes sRGB and gives
// about 0.216.
FLinearColor FColor::ReinterpretAsLinear() const { return FLinearColor(R / 255.f, G / 255.f, B / 255.f, A / 255.f); }

namespace
{
// Gives 0..15, or -1 for a character that is not a hex digit, which FromHex detects by the sign.
int32 HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}

FColor FColor::FromHex(const FString& HexString)
{
    // The emptiness test has to come first, because it guards the read of character 0.
    const int32 start = (!HexString.IsEmpty() && HexString[0] == '#') ? 1 : 0;
    const int32 digitCount = HexString.Len() - start;
    int32 digits[8] = {};
    // Checking the length before the loop keeps the index within digits[8]; the loop then stops at
    // the first bad digit.
    bool bValid = digitCount == 3 || digitCount == 6 || digitCount == 8;
    for (int32 i = 0; bValid && i < digitCount; ++i)
    {
        digits[i] = HexDigitValue(HexString[start + i]);
        bValid = digits[i] >= 0;
    }
    if (!bValid)
    {
        UE_LOG(LogMath, Warning, "FColor::FromHex: '%s' is not RGB, RRGGBB or RRGGBBAA in hex; using (0,0,0,0)", *HexString);
        return FColor(ForceInit);
    }
    // Multiplying by 17 equals d * 16 + d, so F gives 255 and 8 gives 136.
    if (digitCount == 3)
    {
        // each digit doubled: "F80" is FF8800
        return FColor(static_cast<uint8>(digits[0] * 17), static_cast<uint8>(digits[1] * 17), static_cast<uint8>(digits[2] * 17), 255);
    }
    // i is the index of the high digit of a pair, hence the steps of two below.
    auto byteAt = [&digits](int32 i) { return static_cast<uint8>((digits[i] << 4) + digits[i + 1]); };
    return FColor(byteAt(0), byteAt(2), byteAt(4), digitCount == 8 ? byteAt(6) : 255);
}

bool FColor::InitFromString(const FString& SourceString)
{
    // Parsed into locals and assigned only at the end, so a failure cannot leave a half-changed
    // color.
    int32 r = 0, g = 0, b = 0, a = 255;
    if (!MathStringParse::ParseInt(*SourceString, "R=", r) || !MathStringParse::ParseInt(*SourceString, "G=", g) ||
        !MathStringParse::ParseInt(*SourceString, "B=", b))
    {
        return false;
    }
    // The result is ignored because alpha is optional, but the value must still pass the range
    // check.
    MathStringParse::ParseInt(*SourceString, "A=", a);
    // Checked before narrowing, since 256 cast to uint8 would silently become 0.
    auto inByteRange = [](int32 v) { return v >= 0 && v <= 255; };
    if (!inByteRange(r) || !inByteRange(g) || !inByteRange(b) || !inByteRange(a)) return false;
    *this = FColor(static_cast<uint8>(r), static_cast<uint8>(g), static_cast<uint8>(b), static_cast<uint8>(a));
    return true;
}
