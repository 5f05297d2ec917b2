/*
 * Converts FLinearColor to and from sRGB bytes, HSV and text. Bytes are decoded through a table of
 * 256 entries, while encoding computes the curve for each channel after clamping. The HSV pair
 * reuses the same struct with hue, saturation and value in R, G and B, so nothing in the type
 * shows which form a color is in; alpha passes through both unchanged.
 */
#include "Core/Math/LinearColor.h"

#include "Core/Math/MathStringParse.h"

#include <array>

namespace
{
// The standard sRGB decoding curve: a straight line near black, where c / 12.92 applies, and a
// power curve above it.
float SRGBToLinear(float c) { return c <= 0.04045f ? c / 12.92f : FMath::Pow((c + 0.055f) / 1.055f, 2.4f); }

// The inverse of SRGBToLinear, with the threshold expressed in linear units.
float LinearToSRGB(float c) { return c <= 0.0031308f ? c * 12.92f : FMath::Pow(c, 1.0f / 2.4f) * 1.055f - 0.055f; }

// Built on the first call and kept, so decoding a color costs three lookups instead of up to three
// Pow calls.
const std::array<float, 256>& SRGBToLinearTable()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int32 i = 0; i < 256; ++i) t[static_cast<SIZE_T>(i)] = SRGBToLinear(i / 255.f);
        return t;
    }();
    return table;
}

// Expects 0..1. Scaling by just under 256 gives the byte values nearly equal shares of the range,
// while 1.0 still floors to 255 rather than overflowing to 256.
uint8 ToByte(float unitValue) { return static_cast<uint8>(FMath::FloorToInt(unitValue * 255.999f)); }
}

FLinearColor::FLinearColor(const FColor& Color)
{
    const std::array<float, 256>& table = SRGBToLinearTable();
    R = table[Color.R];
    G = table[Color.G];
    B = table[Color.B];
    // Alpha is coverage, not light, so it skips the sRGB table.
    A = Color.A / 255.f;
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
    // Clamping comes before encoding and ToByte, both of which expect 0..1.
    float r = FMath::Clamp(R, 0.0f, 1.0f);
    float g = FMath::Clamp(G, 0.0f, 1.0f);
    float b = FMath::Clamp(B, 0.0f, 1.0f);
    const float a = FMath::Clamp(A, 0.0f, 1.0f);
    if (bSRGB)
    {
        r = LinearToSRGB(r);
        g = LinearToSRGB(g);
        b = LinearToSRGB(b);
    }
    return FColor(ToByte(r), ToByte(g), ToByte(b), ToByte(a));
}

FColor FLinearColor::Quantize() const
{
    // Truncates rather than rounds, so 0.5 gives 127; clamping the integer before the cast keeps
    // 1.5 from wrapping.
    auto q = [](float v) { return static_cast<uint8>(FMath::Clamp(FMath::TruncToInt(v * 255.f), 0, 255)); };
    return FColor(q(R), q(G), q(B), q(A));
}

FLinearColor FLinearColor::LinearRGBToHSV() const
{
    const float rgbMin = FMath::Min3(R, G, B);
    const float rgbMax = FMath::Max3(R, G, B);
    const float rgbRange = rgbMax - rgbMin;

    // Equal channels are handled first, which avoids dividing by a zero range. The largest channel
    // picks the base angle of 0, 120 or 240 degrees. Adding 360 before Fmod keeps the red case
    // from going negative: (1, 0, 1) gives -60 + 360 = 300.
    const float hue = (rgbMax == rgbMin ? 0.0f
                       : rgbMax == R    ? FMath::Fmod((((G - B) / rgbRange) * 60.0f) + 360.0f, 360.0f)
                       : rgbMax == G    ? (((B - R) / rgbRange) * 60.0f) + 120.0f
                                        : (((R - G) / rgbRange) * 60.0f) + 240.0f);
    // Black has no maximum to divide by, so its saturation is set to 0.
    const float saturation = (rgbMax == 0.0f ? 0.0f : rgbRange / rgbMax);
    return FLinearColor(hue, saturation, rgbMax, A);
}

FLinearColor FLinearColor::HSVToLinearRGB() const
{
    const float hue = R;
    const float saturation = G;
    const float value = B;

    // Splits the hue into a 60 degree sector and the position within it: 90 degrees is sector 1,
    // fraction 0.5.
    const float hDiv60 = hue / 60.0f;
    const float hDiv60Floor = FMath::FloorToFloat(hDiv60);
    const float hDiv60Fraction = hDiv60 - hDiv60Floor;

    // In order: the full value, the lowest channel, one falling across the sector and one rising
    // across it.
    const float rgbValues[4] = {value, value * (1.0f - saturation), value * (1.0f - (hDiv60Fraction * saturation)),
                                value * (1.0f - ((1.0f - hDiv60Fraction) * saturation))};
    // One row per sector, giving the rgbValues index for red, green and blue. Hue 90 with
    // saturation and value 1 has values {1, 0, 0.5, 0.5}; row 1 picks 2, 0, 1 and gives (0.5, 1,
    // 0).
    static constexpr uint32 rgbSwizzle[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
    // The second + 6 and % 6 bring negative hues into range: -60 degrees is sector -1, which
    // becomes 5, and 360 becomes 0.
    const uint32 swizzleIndex = static_cast<uint32>(((FMath::TruncToInt(hDiv60Floor) % 6) + 6) % 6);
    return FLinearColor(rgbValues[rgbSwizzle[swizzleIndex][0]], rgbValues[rgbSwizzle[swizzleIndex][1]],
                        rgbValues[rgbSwizzle[swizzleIndex][2]], A);
}

bool FLinearColor::InitFromString(const FString& SourceString)
{
    // Locals are filled first, so a missing R=, G= or B= leaves the color unchanged. Unlike
    // FColor, no range is checked, as values above 1 are legal here.
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;
    if (!MathStringParse::ParseFloat(*SourceString, "R=", r) || !MathStringParse::ParseFloat(*SourceString, "G=", g) ||
        !MathStringParse::ParseFloat(*SourceString, "B=", b))
    {
        return false;
    }
    MathStringParse::ParseFloat(*SourceString, "A=", a);
    *this = FLinearColor(r, g, b, a);
    return true;
}
