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

uint32 FCrc::StrCrc32(const char* text, uint32 crc)
{
    if (!text)
    {
        return crc;
    }
    // Characters go through in batches widened to four bytes each, so long names need no heap.
    constexpr int32 BatchChars = 64;
    uint8 wide[BatchChars * 4];
    uLong result = crc;
    const SIZE_T length = std::strlen(text);
    for (SIZE_T start = 0; start < length; start += BatchChars)
    {
        const SIZE_T count = std::min<SIZE_T>(BatchChars, length - start);
        std::memset(wide, 0, count * 4);
        for (SIZE_T i = 0; i < count; ++i)
        {
            wide[i * 4] = static_cast<uint8>(text[start + i]);
        }
        result = crc32(result, wide, static_cast<uInt>(count * 4));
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
