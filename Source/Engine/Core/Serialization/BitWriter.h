// FBitWriter: an archive that packs bits, for network packets and replicated records, where a bool
// costs one bit and a value known to lie in [0, max) costs ceil(log2(max)) bits. Bits fill each byte
// from its least significant bit up. The buffer has a fixed size unless resizing was allowed: a write
// that does not fit sets the error flag (logged once) and writes nothing, then and afterwards, so a
// caller checks IsError() once after building the whole packet.
#pragma once

#include "Core/Serialization/Archive.h"

class FBitWriter : public FArchive
{
public:
    FBitWriter() : FBitWriter(0, true) {}
    // maxBits: the capacity; allowResize: grow instead of overflowing.
    explicit FBitWriter(int64 maxBits, bool allowResize = false);

    // writing
    void Serialize(void* data, int64 numBytes) override;
    // The low numBits bits of data, byte 0 first.
    void SerializeBits(void* data, int64 numBits) override;
    // Writes value in exactly BitsForMax(max) bits (none for max <= 1); a value >= max is written as max - 1.
    void SerializeInt(uint32& value, uint32 max) override;
    // Like SerializeInt, but a value >= max wraps around (value % max), as sequence numbers do.
    void WriteIntWrapped(uint32 value, uint32 max);
    void WriteBit(uint8 bit);
    // Pads with zero bits up to the next byte boundary.
    void WriteAlign();

    // state
    uint8* GetData() { return m_buffer.GetData(); }
    const uint8* GetData() const { return m_buffer.GetData(); }
    const TArray<uint8>* GetBuffer() const { return &m_buffer; }
    int64 GetNumBytes() const { return (m_numBits + 7) >> 3; }
    int64 GetNumBits() const { return m_numBits; }
    int64 GetMaxBits() const { return m_maxBits; }
    void SetAllowResize(bool allowResize) { m_allowResize = allowResize; }
    // Empties the writer, keeps its capacity and clears the error flag.
    void Reset();

    // Whether lengthBits more bits fit (growing the buffer when allowed); sets the error flag if not.
    bool AllowAppend(int64 lengthBits)
    {
        // the common case inline: room left and no error
        if (!IsError() && lengthBits >= 0 && lengthBits <= m_maxBits - m_numBits) return true;
        return AllowAppendSlow(lengthBits);
    }
    void SetOverflowed(int64 lengthBits);

    FString GetArchiveName() const override { return FString("FBitWriter"); }

private:
    friend class FBitWriterMark;

    bool AllowAppendSlow(int64 lengthBits);
    void WriteBitsUnchecked(uint32 value, int32 numBits);
    // The low numBits (at most 64) bits of word, which has no bit set above them, after the last;
    // room for them is known.
    void AppendWordUnchecked(uint64 word, int32 numBits);
    // numBits bits of src (byte 0 first) after the last; room for them is known.
    void AppendBitsUnchecked(const uint8* src, int64 numBits);

    // Invariant: every bit at or past m_numBits is zero, so writes only need to set bits.
    TArray<uint8> m_buffer;
    int64 m_numBits = 0;
    int64 m_maxBits = 0;
    bool m_allowResize = false;
};

// FBitWriterMark: remembers a writer's position so that a partly written record can be taken back,
// for instance when it turned out not to fit in the packet.
class FBitWriterMark
{
public:
    FBitWriterMark() = default;
    explicit FBitWriterMark(const FBitWriter& writer) { Init(writer); }

    void Init(const FBitWriter& writer);
    // Rewinds the writer to the mark (clearing the bits written since) and restores its error flag.
    void Pop(FBitWriter& writer) const;
    int64 GetNumBits() const { return m_numBits; }

private:
    int64 m_numBits = 0;
    bool m_wasError = false;
};
