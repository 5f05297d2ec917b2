// FMemoryReader: an archive that loads from a byte array, usually one that came from a client, a peer
// or a file. Reading past the end (or past the limit set with SetLimitSize) never touches memory
// outside the array: the read is zero-filled and the error flag is set, and stays set, so a caller
// can deserialise a whole record and check IsError() once at the end.
#pragma once

#include "Core/Serialization/Archive.h"

class FMemoryReader : public FArchive
{
public:
    // bytes: [in] the array read from; it must outlive the reader.
    explicit FMemoryReader(const TArray<uint8>& bytes, bool persistent = false);
    // Reads only bytes [offset, offset + size) of the array (a record inside it); a range outside
    // the array is cut to what the array holds.
    FMemoryReader(const TArray<uint8>& bytes, bool persistent, int64 offset, int64 size);

    void Serialize(void* data, int64 numBytes) override;
    int64 Tell() override { return m_offset; }
    int64 TotalSize() override;
    // Positions past the end are refused (error flag, position unchanged).
    void Seek(int64 position) override;
    FString GetArchiveName() const override { return FString("FMemoryReader"); }

    // Treat only the first limit bytes as readable (a record inside a larger buffer).
    void SetLimitSize(int64 limit) { m_limitSize = limit; }
    // The whole array read from, for a reader of a record inside it.
    const TArray<uint8>& GetBytes() const { return m_bytes; }

private:
    int64 ReadableSize() const
    {
        const int64 size = m_bytes.Num() < m_limitSize ? static_cast<int64>(m_bytes.Num()) : m_limitSize;
        return size > 0 ? size : 0;
    }

    const TArray<uint8>& m_bytes;
    int64 m_offset = 0;
    int64 m_limitSize = MAX_int64;
};
