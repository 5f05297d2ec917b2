// FLinearColor: a colour as four floats in linear space, where blending and scaling are correct.
// Converting to FColor can encode to sRGB (what textures and the UI expect) or quantize directly.
#pragma once

#include "Core/Math/Color.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"

// Carries a color as four floats for arithmetic, and converts at the edges: an FColor is decoded
// from sRGB on the way in, and ToFColor or Quantize makes bytes on the way out. Values are not
// limited to 0..1 in between, so sums and scaled colors can exceed 1 until GetClamped or a byte
// conversion cuts them. The arithmetic treats alpha like any other channel, so code that must keep
// the opacity restores it with CopyWithNewOpacity. HSV results use this same type, and only the
// caller knows which form it holds.
struct FLinearColor
{
    float R = 0.f;
    float G = 0.f;
    float B = 0.f;
    float A = 0.f;

    static const FLinearColor White;
    static const FLinearColor Gray;
    static const FLinearColor Black;
    static const FLinearColor Transparent;
    static const FLinearColor Red;
    static const FLinearColor Green;
    static const FLinearColor Blue;
    static const FLinearColor Yellow;

    constexpr FLinearColor() = default;
    explicit constexpr FLinearColor(EForceInit) {}
    // Alpha defaults to 1 here, while a default-constructed color has alpha 0.
    constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}
    // Decodes an sRGB FColor (alpha is linear already).
    FLinearColor(const FColor& Color);
    // The same decoding as the converting constructor, but visible by name at the call site.
    static FLinearColor FromSRGBColor(const FColor& Color) { return FLinearColor(Color); }

    // ---- arithmetic (per channel, alpha included) ------------------------------------------
    constexpr FLinearColor operator+(const FLinearColor& C) const { return FLinearColor(R + C.R, G + C.G, B + C.B, A + C.A); }
    constexpr FLinearColor operator-(const FLinearColor& C) const { return FLinearColor(R - C.R, G - C.G, B - C.B, A - C.A); }
    constexpr FLinearColor operator*(const FLinearColor& C) const { return FLinearColor(R * C.R, G * C.G, B * C.B, A * C.A); }
    // Scales alpha too: opaque white * 0.5 is (0.5, 0.5, 0.5, 0.5), not an opaque gray.
    constexpr FLinearColor operator*(float Scalar) const { return FLinearColor(R * Scalar, G * Scalar, B * Scalar, A * Scalar); }
    friend constexpr FLinearColor operator*(float Scale, const FLinearColor& Value) { return Value * Scale; }
    // Divides channel by channel with no zero check, so C needs four nonzero channels, alpha
    // included, for a finite result.
    constexpr FLinearColor operator/(const FLinearColor& C) const { return FLinearColor(R / C.R, G / C.G, B / C.B, A / C.A); }
    // One division and four multiplications; the last bit can differ from dividing each channel.
    // Scalar must not be 0.
    FLinearColor operator/(float Scalar) const { const float inv = 1.f / Scalar; return *this * inv; }
    FLinearColor& operator+=(const FLinearColor& C) { R += C.R; G += C.G; B += C.B; A += C.A; return *this; }
    FLinearColor& operator-=(const FLinearColor& C) { R -= C.R; G -= C.G; B -= C.B; A -= C.A; return *this; }
    FLinearColor& operator*=(const FLinearColor& C) { R *= C.R; G *= C.G; B *= C.B; A *= C.A; return *this; }
    FLinearColor& operator*=(float Scalar) { R *= Scalar; G *= Scalar; B *= Scalar; A *= Scalar; return *this; }
    // Exact float comparison; for computed colors use Equals, which allows for rounding.
    constexpr bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    constexpr bool operator!=(const FLinearColor& C) const { return !(*this == C); }
    // Each channel must differ by less than Tolerance. The comparison is strict, so a Tolerance of
    // 0 matches nothing, not even the same color.
    bool Equals(const FLinearColor& C, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(R - C.R) < Tolerance && FMath::Abs(G - C.G) < Tolerance && FMath::Abs(B - C.B) < Tolerance &&
               FMath::Abs(A - C.A) < Tolerance;
    }

    // ---- queries --------------------------------------------------------------------------
    FLinearColor GetClamped(float InMin = 0.0f, float InMax = 1.0f) const
    {
        return FLinearColor(FMath::Clamp(R, InMin, InMax), FMath::Clamp(G, InMin, InMax), FMath::Clamp(B, InMin, InMax),
                            FMath::Clamp(A, InMin, InMax));
    }
    // Alpha takes part, so an opaque color gives at least 1 however dark it is.
    float GetMax() const { return FMath::Max(FMath::Max(FMath::Max(R, G), B), A); }
    float GetMin() const { return FMath::Min(FMath::Min(FMath::Min(R, G), B), A); }
    // A weighted sum in which green counts most. The weights add up to 1, so a gray of 0.5 keeps
    // luminance 0.5; alpha is ignored.
    float ComputeLuminance() const { return R * 0.3f + G * 0.59f + B * 0.11f; }
    // Replaces alpha without multiplying the color channels by it.
    FLinearColor CopyWithNewOpacity(float NewOpacity) const { return FLinearColor(R, G, B, NewOpacity); }
    // R = hue in degrees (0..360), G = saturation, B = value.
    FLinearColor LinearRGBToHSV() const;
    // Reads R as hue in degrees, G as saturation and B as value, the layout LinearRGBToHSV
    // produces. Hues outside 0..360 wrap around.
    FLinearColor HSVToLinearRGB() const;

    // ---- to bytes -------------------------------------------------------------------------
    // Clamped to [0, 1], sRGB-encoded when bSRGB (alpha never is), then scaled by 255.999 and floored.
    FColor ToFColor(bool bSRGB) const;
    // Clamped and truncated, channel * 255, no sRGB encoding.
    FColor Quantize() const;

    // "(R=%f,G=%f,B=%f,A=%f)"
    FString ToString() const { return FString::Printf("(R=%f,G=%f,B=%f,A=%f)", R, G, B, A); }
    // True when R=, G= and B= were found (A= optional, 1 by default).
    bool InitFromString(const FString& SourceString);
};

// These constants are defined below the struct because constexpr objects need the complete type.
// Those given three values are opaque through the default alpha of 1.
inline constexpr FLinearColor FLinearColor::White(1.f, 1.f, 1.f);
// Half intensity in linear space, so ToFColor with sRGB encoding gives bytes of about 188, not
// 127.
inline constexpr FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f);
inline constexpr FLinearColor FLinearColor::Black(0.f, 0.f, 0.f);
// Differs from Black only in alpha, so operator== tells the two apart.
inline constexpr FLinearColor FLinearColor::Transparent(0.f, 0.f, 0.f, 0.f);
inline constexpr FLinearColor FLinearColor::Red(1.f, 0.f, 0.f);
inline constexpr FLinearColor FLinearColor::Green(0.f, 1.f, 0.f);
inline constexpr FLinearColor FLinearColor::Blue(0.f, 0.f, 1.f);
inline constexpr FLinearColor FLinearColor::Yellow(1.f, 1.f, 0.f);

// Stores the four floats as they are, with no clamping or sRGB step, so values above 1 survive.
// The order R, G, B, A is part of the format.
inline FArchive& operator<<(FArchive& Ar, FLinearColor& Color) { return Ar << Color.R << Color.G << Color.B << Color.A; }
