#include <zlib.h>

#include "Core/Hash/Crc.h"

#include "Core/Strings/UnrealString.h"

#include <algorithm>
#include <cstring>

uint32 FCrc::MemCrc32(const void* data, int64 length, uint32 crc)
{
    if (!data || length <= 0)
    {
        return crc;
    }
    // zlib takes a uInt length: feed large buffers in chunks that fit.
    const Bytef* bytes = static_cast<const Bytef*>(data);
    uLong result = crc;
    while (length > 0)
    {
        const uInt chunk = static_cast<uInt>(std::min<int64>(length, 1 << 30));
        result = crc32(result, bytes, chunk);
        bytes += chunk;
        length -= chunk;
    }
    return static_cast<uint32>(result);
}

namespace
{
// The next character of UTF-8 text as a code point; a byte that starts no valid sequence stands
// for itself, so any input hashes and nothing is skipped.
uint32 DecodeUtf8(const uint8*& p, const uint8* end)
{
    const uint8 lead = *p++;
    int32 extra = 0;
    uint32 codePoint = lead;
    if (lead >= 0xF0 && lead <= 0xF4)
    {
        extra = 3;
        codePoint = lead & 0x07;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        extra = 2;
        codePoint = lead & 0x0F;
    }
    else if (lead >= 0xC2 && lead <= 0xDF)
    {
        extra = 1;
        codePoint = lead & 0x1F;
    }
    if (extra == 0 || end - p < extra) return lead;
    for (int32 i = 0; i < extra; ++i)
    {
        if ((p[i] & 0xC0) != 0x80) return lead;
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }
    // overlong forms and surrogates are not characters
    const uint32 minimum[] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < minimum[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return lead;
    p += extra;
    return codePoint;
}
}

uint32 FCrc::StrCrc32(const char* text, uint32 crc)
{
    if (!text)
    {
        return crc;
    }
    // Characters go through in batches of 16-bit units widened to four bytes each, so long names
    // need no heap.
    constexpr int32 BatchUnits = 64;
    uint8 wide[(BatchUnits + 1) * 4];
    uLong result = crc;
    const uint8* p = reinterpret_cast<const uint8*>(text);
    const uint8* end = p + std::strlen(text);
    while (p < end)
    {
        int32 units = 0;
        std::memset(wide, 0, sizeof(wide));
        while (p < end && units < BatchUnits)
        {
            uint32 codePoint = DecodeUtf8(p, end);
            if (codePoint > 0xFFFF)
            {
                // beyond 16 bits a character is two units, as a wide string holds it
                codePoint -= 0x10000;
                const uint32 high = 0xD800 + (codePoint >> 10);
                wide[units * 4] = static_cast<uint8>(high & 0xFF);
                wide[units * 4 + 1] = static_cast<uint8>(high >> 8);
                ++units;
                codePoint = 0xDC00 + (codePoint & 0x3FF);
            }
            wide[units * 4] = static_cast<uint8>(codePoint & 0xFF);
            wide[units * 4 + 1] = static_cast<uint8>(codePoint >> 8);
            ++units;
        }
        result = crc32(result, wide, static_cast<uInt>(units * 4));
    }
    return static_cast<uint32>(result);
}

uint32 FCrc::StrCrc32(const FString& text, uint32 crc)
{
    return StrCrc32(*text, crc);
}

uint32 FCrc::StrCrc32Lower(const FString& text)
{
    if (text.IsEmpty())
    {
        return 0;
    }
    // FString lowers ASCII only: names are ASCII, and other bytes must hash as they are.
    return StrCrc32(*text.ToLower());
}

namespace
{
struct FStriHashTable
{
    uint32 m_crc[256];
    constexpr FStriHashTable() : m_crc{}
    {
        for (uint32 i = 0; i < 256; ++i)
        {
            uint32 value = i << 24;
            for (int32 bit = 0; bit < 8; ++bit) value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : (value << 1);
            m_crc[i] = value;
        }
    }
};
constexpr FStriHashTable StriHashTable;

uint32 StriHashUnit(uint32 hash, uint16 unit)
{
    if (unit >= 'a' && unit <= 'z') unit = static_cast<uint16>(unit - 'a' + 'A');
    hash = (hash >> 8) ^ StriHashTable.m_crc[(hash ^ (unit & 0xFF)) & 0xFF];
    hash = (hash >> 8) ^ StriHashTable.m_crc[(hash ^ (unit >> 8)) & 0xFF];
    return hash;
}
}

uint32 FCrc::StriHash(const FString& text)
{
    uint32 hash = 0;
    const char* chars = *text;
    const uint8* p = reinterpret_cast<const uint8*>(chars);
    const uint8* end = p + std::strlen(chars);
    while (p < end)
    {
        uint32 codePoint = DecodeUtf8(p, end);
        if (codePoint > 0xFFFF)
        {
            codePoint -= 0x10000;
            hash = StriHashUnit(hash, static_cast<uint16>(0xD800 + (codePoint >> 10)));
            codePoint = 0xDC00 + (codePoint & 0x3FF);
        }
        hash = StriHashUnit(hash, static_cast<uint16>(codePoint));
    }
    return hash;
}
