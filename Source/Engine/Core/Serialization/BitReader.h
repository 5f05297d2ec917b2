// FBitReader: reads what an FBitWriter wrote, from a copy of the given bits. Its input comes from the
// network, so it trusts nothing: a read past the last bit reads zeros and sets the error flag (logged
// once), the flag stays set, and lengths read from the stream are checked against the bits left
// (FArchive::CheckLoadedCount) before anything is allocated for them.
#pragma once

#include "Core/Serialization/Archive.h"

class FBitReader : public FArchive
{
public:
    // data: [in, opt] numBits bits to copy; null with numBits > 0 gives that many zero bits.
    explicit FBitReader(const uint8* data = nullptr, int64 numBits = 0);

    // Replaces the contents with a copy of numBits bits and rewinds; clears the error flag.
    void SetData(const uint8* data, int64 numBits);
    // Replaces the contents with the next numBits bits read from source (which advances),
    // taking over its error state, as a sub-stream of a packet.
    void SetData(FBitReader& source, int64 numBits);

    // reading
    void Serialize(void* data, int64 numBytes) override;
    // Fills the low numBits bits of data; the rest of the last byte touched is cleared.
    void SerializeBits(void* data, int64 numBits) override;
    // Reads BitsForMax(max) bits (none for max <= 1, giving 0); a value >= max, which only a
    // corrupt or hostile stream holds, comes back as max - 1.
    void SerializeInt(uint32& value, uint32 max) override;
    uint32 ReadInt(uint32 max);
    uint8 ReadBit();
    // Skips to the next byte boundary.
    void EatByteAlign();

    // state
    const uint8* GetData() const { return m_buffer.GetData(); }
    int64 GetNumBits() const { return m_numBits; }
    int64 GetNumBytes() const { return (m_numBits + 7) >> 3; }
    int64 GetPosBits() const { return m_pos; }
    int64 GetBitsLeft() const { return m_numBits - m_pos; }
    int64 GetBytesLeft() const { return (m_numBits - m_pos + 7) >> 3; }
    bool AtEnd() override { return IsError() || m_pos >= m_numBits; }
    // Byte positions, so that FArchive::CheckLoadedCount bounds counts by what is left.
    int64 Tell() override { return m_pos >> 3; }
    int64 TotalSize() override { return m_numBits >> 3; }

    void SetOverflowed(int64 lengthBits);

    FString GetArchiveName() const override { return FString("FBitReader"); }

private:
    // Whether lengthBits more bits are there; sets the error flag if not.
    bool CanRead(int64 lengthBits);

    TArray<uint8> m_buffer;
    int64 m_numBits = 0;
    int64 m_pos = 0;
};
