#include "Core/Misc/Guid.h"

#include "Core/Misc/AssertionMacros.h"
#include "Core/Serialization/Archive.h"
#include "Core/Templates/TypeHash.h"

#include <mutex>
#include <random>
#include <tuple>

namespace
{
int32 HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads exactly `count` hex digits from text[pos]; no sign, no prefix, no spaces.
bool ReadHex(std::string_view text, SIZE_T pos, SIZE_T count, uint32& out)
{
    if (count == 0 || count > 8 || pos + count > text.size())
    {
        return false;
    }
    uint32 value = 0;
    for (SIZE_T i = 0; i < count; ++i)
    {
        const int32 digit = HexValue(text[pos + i]);
        if (digit < 0)
        {
            return false;
        }
        value = value << 4 | static_cast<uint32>(digit);
    }
    out = value;
    return true;
}

// The hyphenated form's groups are 8-4-4-4-12 digits: A, B>>16, B&0xFFFF, C>>16, (C&0xFFFF)+D.
bool ParseHyphenated(std::string_view text, FGuid& out)
{
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    {
        return false;
    }
    uint32 a, b1, b2, c1, c2, d;
    if (!ReadHex(text, 0, 8, a) || !ReadHex(text, 9, 4, b1) || !ReadHex(text, 14, 4, b2) || !ReadHex(text, 19, 4, c1) ||
        !ReadHex(text, 24, 4, c2) || !ReadHex(text, 28, 8, d))
    {
        return false;
    }
    out = FGuid(a, b1 << 16 | b2, c1 << 16 | c2, d);
    return true;
}

bool ParseDigits(std::string_view text, FGuid& out)
{
    uint32 a, b, c, d;
    if (text.size() != 32 || !ReadHex(text, 0, 8, a) || !ReadHex(text, 8, 8, b) || !ReadHex(text, 16, 8, c) ||
        !ReadHex(text, 24, 8, d))
    {
        return false;
    }
    out = FGuid(a, b, c, d);
    return true;
}

bool ParseHexValues(std::string_view text, FGuid& out)
{
    // {0xAAAAAAAA,0xBBBBBBBB,0xCCCCCCCC,0xDDDDDDDD}: 4 * 10 digits-with-prefix, 3 commas, 2 braces
    if (text.size() != 45 || text.front() != '{' || text.back() != '}')
    {
        return false;
    }
    uint32 words[4];
    for (SIZE_T i = 0; i < 4; ++i)
    {
        const SIZE_T start = 1 + i * 11;
        if (text[start] != '0' || (text[start + 1] != 'x' && text[start + 1] != 'X') ||
            !ReadHex(text, start + 2, 8, words[i]))
        {
            return false;
        }
        if (i < 3 && text[start + 10] != ',')
        {
            return false;
        }
    }
    out = FGuid(words[0], words[1], words[2], words[3]);
    return true;
}

bool ParseUniqueObject(std::string_view text, FGuid& out)
{
    uint32 a, b, c, d;
    if (text.size() != 35 || text[8] != '-' || text[17] != '-' || text[26] != '-' || !ReadHex(text, 0, 8, a) ||
        !ReadHex(text, 9, 8, b) || !ReadHex(text, 18, 8, c) || !ReadHex(text, 27, 8, d))
    {
        return false;
    }
    out = FGuid(a, b, c, d);
    return true;
}

bool ParseEnclosed(std::string_view text, char open, char close, FGuid& out)
{
    if (text.size() != 38 || text.front() != open || text.back() != close)
    {
        return false;
    }
    return ParseHyphenated(text.substr(1, 36), out);
}
}

FGuid FGuid::NewGuid()
{
    // One generator seeded from the OS entropy source; a mutex since any thread may ask.
    static std::mutex mutex;
    static std::mt19937_64 engine = []
    {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();

    std::lock_guard<std::mutex> lock(mutex);
    FGuid result;
    do
    {
        const uint64 high = engine();
        const uint64 low = engine();
        result = FGuid(static_cast<uint32>(high >> 32), static_cast<uint32>(high), static_cast<uint32>(low >> 32),
                       static_cast<uint32>(low));
    } while (!result.IsValid());
    return result;
}

FString FGuid::ToString(EGuidFormats format) const
{
    switch (format)
    {
    case EGuidFormats::DigitsWithHyphens:
        return FString::Printf("%08X-%04X-%04X-%04X-%04X%08X", A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
    case EGuidFormats::DigitsWithHyphensInBraces:
        return FString::Printf("{%08X-%04X-%04X-%04X-%04X%08X}", A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
    case EGuidFormats::DigitsWithHyphensInParentheses:
        return FString::Printf("(%08X-%04X-%04X-%04X-%04X%08X)", A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
    case EGuidFormats::HexValuesInBraces:
        return FString::Printf("{0x%08X,0x%08X,0x%08X,0x%08X}", A, B, C, D);
    case EGuidFormats::UniqueObjectGuid:
        return FString::Printf("%08X-%08X-%08X-%08X", A, B, C, D);
    case EGuidFormats::Digits:
    default:
        return FString::Printf("%08X%08X%08X%08X", A, B, C, D);
    }
}

bool FGuid::ParseExact(const FString& text, EGuidFormats format, FGuid& outGuid)
{
    const std::string_view view = text.View();
    FGuid parsed;
    bool ok = false;
    switch (format)
    {
    case EGuidFormats::Digits: ok = ParseDigits(view, parsed); break;
    case EGuidFormats::DigitsWithHyphens: ok = ParseHyphenated(view, parsed); break;
    case EGuidFormats::DigitsWithHyphensInBraces: ok = ParseEnclosed(view, '{', '}', parsed); break;
    case EGuidFormats::DigitsWithHyphensInParentheses: ok = ParseEnclosed(view, '(', ')', parsed); break;
    case EGuidFormats::HexValuesInBraces: ok = ParseHexValues(view, parsed); break;
    case EGuidFormats::UniqueObjectGuid: ok = ParseUniqueObject(view, parsed); break;
    }
    if (ok)
    {
        outGuid = parsed;
    }
    return ok;
}

bool FGuid::Parse(const FString& text, FGuid& outGuid)
{
    // The forms differ in length and punctuation, so the length picks the candidate.
    switch (text.Len())
    {
    case 32: return ParseExact(text, EGuidFormats::Digits, outGuid);
    case 35: return ParseExact(text, EGuidFormats::UniqueObjectGuid, outGuid);
    case 36: return ParseExact(text, EGuidFormats::DigitsWithHyphens, outGuid);
    case 38:
        return text[0] == '(' ? ParseExact(text, EGuidFormats::DigitsWithHyphensInParentheses, outGuid)
                              : ParseExact(text, EGuidFormats::DigitsWithHyphensInBraces, outGuid);
    case 45: return ParseExact(text, EGuidFormats::HexValuesInBraces, outGuid);
    default: return false;
    }
}

uint32& FGuid::operator[](int32 index)
{
    check(index >= 0 && index < 4);
    switch (index)
    {
    case 0: return A;
    case 1: return B;
    case 2: return C;
    default: return D;
    }
}

uint32 FGuid::operator[](int32 index) const
{
    return const_cast<FGuid&>(*this)[index];
}

bool operator<(const FGuid& x, const FGuid& y)
{
    return std::tie(x.A, x.B, x.C, x.D) < std::tie(y.A, y.B, y.C, y.D);
}

uint32 GetTypeHash(const FGuid& guid)
{
    return HashCombine(HashCombine(guid.A, guid.B), HashCombine(guid.C, guid.D));
}

FArchive& operator<<(FArchive& ar, FGuid& guid)
{
    return ar << guid.A << guid.B << guid.C << guid.D;
}
