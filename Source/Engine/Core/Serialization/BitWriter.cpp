#include "Core/Serialization/BitWriter.h"

#include "Core/Serialization/BitCopy.h"
#include "Core/Serialization/SerializationLog.h"

#include <algorithm>
#include <bit>
#include <cstring>

// the words below hold the stream's bytes in order, lowest first
static_assert(std::endian::native == std::endian::little);

using SerializationPrivate::BitsForMax;

// Growing stops short of 2^31 bytes, the most a TArray can index.
static constexpr int64 GLargestMaxBits = static_cast<int64>(MAX_int32 - 7) * 8;

FBitWriter::FBitWriter(int64 maxBits, bool allowResize)
    : m_maxBits(std::clamp<int64>(maxBits, 0, GLargestMaxBits)), m_allowResize(allowResize)
{
    m_buffer.AddZeroed(static_cast<int32>((m_maxBits + 7) >> 3));
    SetIsSaving(true);
    SetIsPersistent(true);
}

bool FBitWriter::AllowAppendSlow(int64 lengthBits)
{
    if (IsError()) return false;
    if (lengthBits < 0)
    {
        SetOverflowed(lengthBits);
        return false;
    }
    if (m_numBits + lengthBits <= m_maxBits) return true;
    if (m_allowResize && lengthBits <= GLargestMaxBits - m_numBits)
    {
        m_maxBits = std::min(GLargestMaxBits, std::max(m_maxBits * 2, m_numBits + lengthBits));
        m_buffer.AddZeroed(static_cast<int32>(((m_maxBits + 7) >> 3) - m_buffer.Num()));
        return true;
    }
    SetOverflowed(lengthBits);
    return false;
}

void FBitWriter::SetOverflowed(int64 lengthBits)
{
    if (!IsError())
    {
        UE_LOG(LogSerialization, Warning, "FBitWriter overflowed: %lld bits wanted, %lld of %lld used",
               static_cast<long long>(lengthBits), static_cast<long long>(m_numBits),
               static_cast<long long>(m_maxBits));
    }
    SetError();
}

void FBitWriter::Serialize(void* data, int64 numBytes)
{
    if (numBytes > MAX_int64 / 8)
    {
        SetOverflowed(numBytes);
        return;
    }
    const int64 numBits = numBytes * 8;
    if (numBits == 0 || !AllowAppend(numBits)) return;
    // the scalars (bytes, shorts, ints, floats, doubles) as one word
    switch (numBytes)
    {
    case 1:
        AppendWordUnchecked(*static_cast<const uint8*>(data), 8);
        return;
    case 2:
    {
        uint16 value = 0;
        std::memcpy(&value, data, 2);
        AppendWordUnchecked(value, 16);
        return;
    }
    case 4:
    {
        uint32 value = 0;
        std::memcpy(&value, data, 4);
        AppendWordUnchecked(value, 32);
        return;
    }
    case 8:
    {
        uint64 value = 0;
        std::memcpy(&value, data, 8);
        AppendWordUnchecked(value, 64);
        return;
    }
    default:
        AppendBitsUnchecked(static_cast<const uint8*>(data), numBits);
        return;
    }
}

void FBitWriter::AppendWordUnchecked(uint64 word, int32 numBits)
{
    const int64 byteIndex = m_numBits >> 3;
    uint8* at = m_buffer.GetData() + byteIndex;
    const int32 shift = static_cast<int32>(m_numBits & 7);
    m_numBits += numBits;
    const uint64 low = word << shift;
    const int32 touched = (shift + numBits + 7) >> 3;
    if (byteIndex + 8 <= m_buffer.Num())
    {
        // or-ing zeros into the bytes past the end leaves them zero
        uint64 first = 0;
        std::memcpy(&first, at, 8);
        first |= low;
        std::memcpy(at, &first, 8);
    }
    else
    {
        for (int32 i = 0; i < touched && i < 8; ++i) at[i] = static_cast<uint8>(at[i] | (low >> (8 * i)));
    }
    if (touched > 8) at[8] = static_cast<uint8>(word >> (64 - shift));
}

void FBitWriter::SerializeBits(void* data, int64 numBits)
{
    if (numBits == 0 || !AllowAppend(numBits)) return;
    const uint8* src = static_cast<const uint8*>(data);
    if (numBits <= 64)
    {
        // a short field (a packed vector's part, a mask) as one word: only its own bytes are read
        uint64 word = 0;
        const int32 bytes = static_cast<int32>((numBits + 7) >> 3);
        for (int32 i = 0; i < bytes; ++i) word |= static_cast<uint64>(src[i]) << (8 * i);
        if (numBits < 64) word &= (uint64{1} << numBits) - 1;
        AppendWordUnchecked(word, static_cast<int32>(numBits));
        return;
    }
    AppendBitsUnchecked(src, numBits);
}

void FBitWriter::AppendBitsUnchecked(const uint8* src, int64 numBits)
{
    // Everything past m_numBits is zero, so the block is or-ed in (or stored where a byte is all
    // new): no byte of the buffer needs reading back and masking.
    uint8* at = m_buffer.GetData() + (m_numBits >> 3);
    const int32 shift = static_cast<int32>(m_numBits & 7);
    const int64 wholeBytes = numBits >> 3;
    const int32 tail = static_cast<int32>(numBits & 7);
    m_numBits += numBits;
    if (shift == 0)
    {
        std::memcpy(at, src, static_cast<SIZE_T>(wholeBytes));
        if (tail) at[wholeBytes] = static_cast<uint8>(src[wholeBytes] & ((1u << tail) - 1u));
        return;
    }
    const int32 back = 8 - shift;
    int64 i = 0;
    // eight source bytes a step: they cover nine bytes here, the first shared with what is written
    for (; i + 8 <= wholeBytes; i += 8)
    {
        uint64 word = 0;
        std::memcpy(&word, src + i, 8);
        uint64 first = 0;
        std::memcpy(&first, at + i, 8);
        first |= word << shift;
        std::memcpy(at + i, &first, 8);
        at[i + 8] = static_cast<uint8>(word >> (64 - shift));
    }
    for (; i < wholeBytes; ++i)
    {
        const uint32 byte = src[i];
        at[i] = static_cast<uint8>(at[i] | (byte << shift));
        at[i + 1] = static_cast<uint8>(byte >> back);
    }
    if (tail)
    {
        const uint32 bits = src[wholeBytes] & ((1u << tail) - 1u);
        at[wholeBytes] = static_cast<uint8>(at[wholeBytes] | (bits << shift));
        if (shift + tail > 8) at[wholeBytes + 1] = static_cast<uint8>(bits >> back);
    }
}

void FBitWriter::WriteBitsUnchecked(uint32 value, int32 numBits)
{
    // The bits past m_numBits are all zero, so or-ing whole bytes in is enough.
    AppendWordUnchecked(numBits >= 32 ? static_cast<uint64>(value) : (static_cast<uint64>(value) & ((1ull << numBits) - 1)), numBits);
}

void FBitWriter::SerializeInt(uint32& value, uint32 max)
{
    const int32 bits = BitsForMax(max);
    if (bits == 0 || !AllowAppend(bits)) return;
    WriteBitsUnchecked(value < max ? value : max - 1, bits);
}

void FBitWriter::WriteIntWrapped(uint32 value, uint32 max)
{
    const int32 bits = BitsForMax(max);
    if (bits == 0 || !AllowAppend(bits)) return;
    WriteBitsUnchecked(value % max, bits);
}

void FBitWriter::WriteBit(uint8 bit)
{
    if (!AllowAppend(1)) return;
    WriteBitsUnchecked(bit ? 1u : 0u, 1);
}

void FBitWriter::WriteAlign()
{
    const int64 pad = (8 - (m_numBits & 7)) & 7;
    if (pad && AllowAppend(pad)) m_numBits += pad;
}

void FBitWriter::Reset()
{
    // past m_numBits every bit is zero already: a large reused writer clears only what it used
    const int64 usedBytes = std::min<int64>((m_numBits + 7) >> 3, m_buffer.Num());
    if (usedBytes > 0) std::memset(m_buffer.GetData(), 0, static_cast<SIZE_T>(usedBytes));
    m_numBits = 0;
    ClearError();
}

void FBitWriterMark::Init(const FBitWriter& writer)
{
    m_numBits = writer.m_numBits;
    m_wasError = writer.IsError();
}

void FBitWriterMark::Pop(FBitWriter& writer) const
{
    if (m_numBits > writer.m_numBits) return;  // not a mark of this writer's current contents
    // Clear what was written since, to keep the writer's all-zero-past-the-end invariant.
    uint8* data = writer.m_buffer.GetData();
    const int64 firstWholeByte = (m_numBits + 7) >> 3;
    if (m_numBits & 7) data[m_numBits >> 3] &= static_cast<uint8>((1u << (m_numBits & 7)) - 1u);
    const int64 usedBytes = (writer.m_numBits + 7) >> 3;
    if (usedBytes > firstWholeByte) std::memset(data + firstWholeByte, 0, static_cast<SIZE_T>(usedBytes - firstWholeByte));
    writer.m_numBits = m_numBits;
    if (m_wasError) writer.SetError();
    else writer.ClearError();
}
