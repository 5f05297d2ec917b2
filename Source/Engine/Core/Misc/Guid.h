// FGuid: a 128-bit globally unique identifier, as four 32-bit words. Sessions, saved objects
// and services name things by it, and it is written in several text forms that other programs
// read back, so those forms are exact.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/UnrealString.h"

class FArchive;

enum class EGuidFormats
{
    Digits,                          // 00000000000000000000000000000000
    DigitsWithHyphens,               // 00000000-0000-0000-0000-000000000000
    DigitsWithHyphensInBraces,       // {00000000-0000-0000-0000-000000000000}
    DigitsWithHyphensInParentheses,  // (00000000-0000-0000-0000-000000000000)
    HexValuesInBraces,               // {0x00000000,0x00000000,0x00000000,0x00000000}
    UniqueObjectGuid,                // 00000000-00000000-00000000-00000000
};

struct FGuid
{
    uint32 A = 0;
    uint32 B = 0;
    uint32 C = 0;
    uint32 D = 0;

    constexpr FGuid() = default;
    constexpr FGuid(uint32 a, uint32 b, uint32 c, uint32 d) : A(a), B(b), C(c), D(d) {}

    // A random identifier from the operating system's entropy source; never all zeros.
    static FGuid NewGuid();

    // The all-zero identifier is the invalid one.
    bool IsValid() const { return (A | B | C | D) != 0; }
    void Invalidate() { A = B = C = D = 0; }

    // Upper-case hex in the given form.
    FString ToString(EGuidFormats format = EGuidFormats::Digits) const;

    // Reads any of the EGuidFormats forms (hex digits of either case). On failure returns false
    // and leaves `outGuid` as it was.
    static bool Parse(const FString& text, FGuid& outGuid);
    static bool ParseExact(const FString& text, EGuidFormats format, FGuid& outGuid);

    uint32& operator[](int32 index);
    uint32 operator[](int32 index) const;

    friend bool operator==(const FGuid& x, const FGuid& y) { return x.A == y.A && x.B == y.B && x.C == y.C && x.D == y.D; }
    friend bool operator!=(const FGuid& x, const FGuid& y) { return !(x == y); }
    // Orders by A, then B, C, D.
    friend bool operator<(const FGuid& x, const FGuid& y);
    friend uint32 GetTypeHash(const FGuid& guid);
    friend FArchive& operator<<(FArchive& ar, FGuid& guid);
};
