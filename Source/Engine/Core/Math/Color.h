// FColor: an 8-bit-per-channel colour as stored in textures and sent over the wire, laid out in
// memory as B, G, R, A (so DWColor() reads 0xAARRGGBB on a little-endian machine). Values are
// usually sRGB-encoded; FLinearColor is the form for arithmetic.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/TypeHash.h"

struct FLinearColor;

struct FColor
{
    uint8 B = 0;
    uint8 G = 0;
    uint8 R = 0;
    uint8 A = 0;

    static const FColor White;
    static const FColor Black;
    static const FColor Transparent;
    static const FColor Red;
    static const FColor Green;
    static const FColor Blue;
    static const FColor Yellow;
    static const FColor Cyan;
    static const FColor Magenta;
    static const FColor Orange;
    static const FColor Purple;
    static const FColor Turquoise;
    static const FColor Silver;
    static const FColor Emerald;

    constexpr FColor() = default;
    explicit constexpr FColor(EForceInit) {}
    constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
    // From 0xAARRGGBB.
    explicit constexpr FColor(uint32 InColor)
        : B(static_cast<uint8>(InColor & 0xFF)), G(static_cast<uint8>((InColor >> 8) & 0xFF)), R(static_cast<uint8>((InColor >> 16) & 0xFF)),
          A(static_cast<uint8>((InColor >> 24) & 0xFF))
    {
    }

    // 0xAARRGGBB
    constexpr uint32 DWColor() const
    {
        return (static_cast<uint32>(A) << 24) | (static_cast<uint32>(R) << 16) | (static_cast<uint32>(G) << 8) | static_cast<uint32>(B);
    }
    constexpr bool operator==(const FColor& C) const { return DWColor() == C.DWColor(); }
    constexpr bool operator!=(const FColor& C) const { return DWColor() != C.DWColor(); }
    // Channel-wise add, saturating at 255.
    FColor& operator+=(const FColor& C);
    constexpr FColor WithAlpha(uint8 Alpha) const { return FColor(R, G, B, Alpha); }

    // The bytes taken as linear values / 255, without sRGB decoding.
    FLinearColor ReinterpretAsLinear() const;

    // "RGB", "RRGGBB" or "RRGGBBAA" in hex, with or without a leading '#'; alpha is 255 when not
    // given. Anything else logs a warning and gives (0, 0, 0, 0).
    static FColor FromHex(const FString& HexString);
    // "RRGGBBAA", upper case.
    FString ToHex() const { return FString::Printf("%02X%02X%02X%02X", R, G, B, A); }
    // "(R=%i,G=%i,B=%i,A=%i)"
    FString ToString() const { return FString::Printf("(R=%i,G=%i,B=%i,A=%i)", R, G, B, A); }
    // True when R=, G= and B= were found (A= is optional, 255 by default) and all lie in 0..255.
    bool InitFromString(const FString& SourceString);
};

inline constexpr FColor FColor::White(255, 255, 255);
inline constexpr FColor FColor::Black(0, 0, 0);
inline constexpr FColor FColor::Transparent(0, 0, 0, 0);
inline constexpr FColor FColor::Red(255, 0, 0);
inline constexpr FColor FColor::Green(0, 255, 0);
inline constexpr FColor FColor::Blue(0, 0, 255);
inline constexpr FColor FColor::Yellow(255, 255, 0);
inline constexpr FColor FColor::Cyan(0, 255, 255);
inline constexpr FColor FColor::Magenta(255, 0, 255);
inline constexpr FColor FColor::Orange(243, 156, 18);
inline constexpr FColor FColor::Purple(169, 7, 228);
inline constexpr FColor FColor::Turquoise(26, 188, 156);
inline constexpr FColor FColor::Silver(189, 195, 199);
inline constexpr FColor FColor::Emerald(46, 204, 113);

inline uint32 GetTypeHash(const FColor& Color) { return Color.DWColor(); }
// One 32-bit word, 0xAARRGGBB.
inline FArchive& operator<<(FArchive& Ar, FColor& Color)
{
    uint32 packed = Color.DWColor();
    Ar << packed;
    if (Ar.IsLoading()) Color = FColor(packed);
    return Ar;
}
