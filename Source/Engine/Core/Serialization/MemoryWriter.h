// FMemoryWriter: an archive that saves into a byte array the caller owns. It writes at its position,
// overwriting what is there and growing the array past its end, so a caller can seek back and patch
// a length or checksum written earlier.
#pragma once

#include "Core/Serialization/Archive.h"

class FMemoryWriter : public FArchive
{
public:
    // bytes: [in, out] the array written into; it must outlive the writer.
    // setOffset: start at the end of what bytes already holds (append) instead of at 0.
    explicit FMemoryWriter(TArray<uint8>& bytes, bool persistent = false, bool setOffset = false);

    void Serialize(void* data, int64 numBytes) override;
    int64 Tell() override { return m_offset; }
    int64 TotalSize() override { return m_bytes.Num(); }
    // Positions past the end of the array are refused (error flag, position unchanged).
    void Seek(int64 position) override;
    FString GetArchiveName() const override { return FString("FMemoryWriter"); }

private:
    TArray<uint8>& m_bytes;
    int64 m_offset = 0;
};
