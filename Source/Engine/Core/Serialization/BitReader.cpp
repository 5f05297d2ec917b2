/*
 * Reads a bit stream from a private copy of its input, moving one bit position forward as fields
 * are taken. Non-empty reads are bounds-checked before the buffer is touched; after a failure the
 * error flag makes later reads yield zeros without advancing, until SetData clears it. Blocks are
 * copied by appBitsCpy, while ReadInt and ReadBit extract small values directly. Fields carry no
 * tags, so callers must read them in the order and widths they were written.
 */
#include "Core/Serialization/BitReader.h"

#include "Core/Serialization/BitCopy.h"
#include "Core/Serialization/SerializationLog.h"

#include <cstring>

using SerializationPrivate::appBitsCpy;
using SerializationPrivate::BitsForMax;

// Larger inputs than a TArray can hold are refused.
static constexpr int64 GLargestNumBits = static_cast<int64>(MAX_int32 - 7) * 8;

FBitReader::FBitReader(const uint8* data, int64 numBits)
{
    SetIsLoading(true);
    SetIsPersistent(true);
    SetData(data, numBits);
}

void FBitReader::SetData(const uint8* data, int64 numBits)
{
    ClearError();
    m_pos = 0;
    if (numBits < 0 || numBits > GLargestNumBits)
    {
        UE_LOG(LogSerialization, Warning, "FBitReader::SetData: refusing a size of %lld bits", static_cast<long long>(numBits));
        numBits = 0;
        SetError();
    }
    const int32 numBytes = static_cast<int32>((numBits + 7) >> 3);
    const uint8* current = m_buffer.GetData();
    // Resetting and zeroing m_buffer in place would overwrite the very bits still to be copied.
    if (data && current && data >= current && data < current + m_buffer.Num())
    {
        // data points into the current buffer: copied into a fresh array first
        TArray<uint8> copy;
        copy.AddZeroed(numBytes);
        if (numBits > 0) appBitsCpy(copy.GetData(), 0, data, 0, numBits);
        m_buffer = std::move(copy);
    }
    else
    {
        // a reader used again keeps its storage
        m_buffer.Reset();
        // Zeroing keeps the unused high bits of the last byte at zero when numBits is not a
        // multiple of 8.
        m_buffer.AddZeroed(numBytes);
        if (data && numBits > 0) appBitsCpy(m_buffer.GetData(), 0, data, 0, numBits);
    }
    m_numBits = numBits;
}

void FBitReader::SetData(FBitReader& source, int64 numBits)
{
    if (numBits < 0 || numBits > source.GetBitsLeft())
    {
        source.SetOverflowed(numBits);
        SetData(nullptr, 0);
        // Must follow SetData, which clears the error flag; both readers end up marked as failed.
        SetError();
        return;
    }
    SetData(nullptr, numBits);
    source.SerializeBits(m_buffer.GetData(), numBits);
    if (source.IsError()) SetError();
}

void FBitReader::SetOverflowed(int64 lengthBits)
{
    if (!IsError())
    {
        UE_LOG(LogSerialization, Warning, "FBitReader: read of %lld bits past the end (%lld of %lld bits left)",
               static_cast<long long>(lengthBits), static_cast<long long>(GetBitsLeft()),
               static_cast<long long>(m_numBits));
    }
    SetError();
}

bool FBitReader::CanRead(int64 lengthBits)
{
    if (IsError()) return false;
    // Comparing with the bits left, rather than adding lengthBits to m_pos, cannot overflow on a
    // huge length.
    if (lengthBits < 0 || lengthBits > m_numBits - m_pos)
    {
        SetOverflowed(lengthBits);
        return false;
    }
    return true;
}

void FBitReader::Serialize(void* data, int64 numBytes)
{
    if (numBytes <= 0)
    {
        if (numBytes < 0) SetOverflowed(numBytes);
        return;
    }
    // Tested before the multiplication by 8 below, which could overflow.
    if (numBytes > GLargestNumBits / 8)
    {
        SetOverflowed(numBytes);
        std::memset(data, 0, static_cast<SIZE_T>(numBytes));
        return;
    }
    SerializeBits(data, numBytes * 8);
}

void FBitReader::SerializeBits(void* data, int64 numBits)
{
    if (numBits <= 0)
    {
        if (numBits < 0) SetOverflowed(numBits);
        return;
    }
    uint8* dest = static_cast<uint8*>(data);
    if (!CanRead(numBits))
    {
        std::memset(dest, 0, static_cast<SIZE_T>((numBits + 7) >> 3));
        return;
    }
    // appBitsCpy preserves destination bits outside its range, so the last byte is cleared first:
    // after a 10-bit read the upper six bits of dest[1] are zero.
    dest[(numBits - 1) >> 3] = 0;
    appBitsCpy(dest, 0, m_buffer.GetData(), m_pos, numBits);
    m_pos += numBits;
}

void FBitReader::SerializeInt(uint32& value, uint32 max)
{
    value = ReadInt(max);
}

uint32 FBitReader::ReadInt(uint32 max)
{
    const int32 bits = BitsForMax(max);
    if (bits == 0 || !CanRead(bits)) return 0;
    // Gather the bytes the bits lie in (CanRead made sure they are all in the buffer), then cut.
    const int32 shift = static_cast<int32>(m_pos & 7);
    const uint8* at = m_buffer.GetData() + (m_pos >> 3);
    // With max 6 the width is three bits; starting at bit 6 they span (6 + 3 + 7) >> 3 = 2 bytes.
    // The widest case, 32 bits at shift 7, touches five, hence the 64-bit accumulator.
    const int32 touchedBytes = (shift + bits + 7) >> 3;
    uint64 gathered = 0;
    for (int32 i = 0; i < touchedBytes; ++i) gathered |= static_cast<uint64>(at[i]) << (8 * i);
    m_pos += bits;
    const uint32 value = static_cast<uint32>((gathered >> shift) & ((1ull << bits) - 1));
    // Three bits can also hold 6 and 7, so with max 6 both come back as 5.
    return value < max ? value : max - 1;
}

uint8 FBitReader::ReadBit()
{
    if (!CanRead(1)) return 0;
    const uint8 bit = (m_buffer[static_cast<int32>(m_pos >> 3)] >> (m_pos & 7)) & 1u;
    ++m_pos;
    return bit;
}

void FBitReader::EatByteAlign()
{
    // At position 13 the pad is 3; at 16 the outer mask turns 8 into 0, so an aligned reader stays
    // put.
    const int64 pad = (8 - (m_pos & 7)) & 7;
    if (pad && CanRead(pad)) m_pos += pad;
}
