#include "Core/Serialization/BitCopy.h"

#include <algorithm>
#include <bit>
#include <cstring>

// the words above hold the stream's bytes in order, lowest first
static_assert(std::endian::native == std::endian::little);

namespace SerializationPrivate
{
namespace
{
// Up to 8 bits starting at any bit position; touches the next byte only when the bits reach into it.
inline uint32 ReadByteAt(const uint8* src, int64 bit, int32 count)
{
    const uint8* at = src + (bit >> 3);
    const int32 shift = static_cast<int32>(bit & 7);
    uint32 value = static_cast<uint32>(at[0]) >> shift;
    if (shift + count > 8) value |= static_cast<uint32>(at[1]) << (8 - shift);
    return value & ((1u << count) - 1u);
}

inline void WriteByteAt(uint8* dest, int64 bit, uint32 value, int32 count)
{
    uint8* at = dest + (bit >> 3);
    const int32 shift = static_cast<int32>(bit & 7);
    const uint32 mask = ((1u << count) - 1u) << shift;
    const uint32 shifted = value << shift;
    at[0] = static_cast<uint8>((at[0] & ~mask) | (shifted & mask));
    if (shift + count > 8)
    {
        const uint32 highMask = mask >> 8;
        at[1] = static_cast<uint8>((at[1] & ~highMask) | ((shifted >> 8) & highMask));
    }
}
}

void appBitsCpy(uint8* dest, int64 destBit, const uint8* src, int64 srcBit, int64 bitCount)
{
    if (bitCount <= 0) return;
    if (((destBit | srcBit) & 7) == 0)
    {
        const int64 wholeBytes = bitCount >> 3;
        std::memcpy(dest + (destBit >> 3), src + (srcBit >> 3), static_cast<SIZE_T>(wholeBytes));
        const int32 tail = static_cast<int32>(bitCount & 7);
        if (tail) WriteByteAt(dest, destBit + wholeBytes * 8, ReadByteAt(src, srcBit + wholeBytes * 8, tail), tail);
        return;
    }
    // Unaligned: up to 56 bits a step through a 64-bit word, reading and writing only the bytes
    // the ranges lie in (a whole word where the range goes on past it).
    const uint8* const srcEnd = src + ((srcBit + bitCount + 7) >> 3);
    uint8* const destEnd = dest + ((destBit + bitCount + 7) >> 3);
    int64 done = 0;
    while (done < bitCount)
    {
        const int32 count = static_cast<int32>(std::min<int64>(56, bitCount - done));
        const int64 from = srcBit + done;
        const int64 to = destBit + done;
        const uint8* const fromByte = src + (from >> 3);
        uint8* const toByte = dest + (to >> 3);
        const int32 fromShift = static_cast<int32>(from & 7);
        const int32 toShift = static_cast<int32>(to & 7);
        uint64 word = 0;
        if (srcEnd - fromByte >= 8) std::memcpy(&word, fromByte, 8);
        else std::memcpy(&word, fromByte, static_cast<SIZE_T>((fromShift + count + 7) >> 3));
        const uint64 mask = ((uint64{1} << count) - 1) << toShift;
        const uint64 bits = ((word >> fromShift) << toShift) & mask;
        const SIZE_T toBytes = destEnd - toByte >= 8 ? 8 : static_cast<SIZE_T>((toShift + count + 7) >> 3);
        uint64 target = 0;
        std::memcpy(&target, toByte, toBytes);
        target = (target & ~mask) | bits;
        std::memcpy(toByte, &target, toBytes);
        done += count;
    }
}
}
