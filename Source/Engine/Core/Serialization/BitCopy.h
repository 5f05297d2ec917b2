// The one bit-block copy under the bit archives: bits are numbered from the least significant bit
// of byte 0 upward, the order the network stream uses. Internal to Core/Serialization.
#pragma once

#include "Core/CoreTypes.h"

#include <bit>

namespace SerializationPrivate
{
// Copies bitCount bits from src (starting at bit srcBit) to dest (starting at bit destBit).
// Bits of dest outside the written range keep their value. The ranges must not overlap.
void appBitsCpy(uint8* dest, int64 destBit, const uint8* src, int64 srcBit, int64 bitCount);

// Width of a value in [0, max): 0 for max <= 1, otherwise ceil(log2(max)).
inline int32 BitsForMax(uint32 max)
{
    return max <= 1 ? 0 : static_cast<int32>(std::bit_width(max - 1));
}
}
