/*
 * Each write goes in whole at the current offset or not at all, and after an error later writes
 * are dropped silently.
 */
#include "Core/Serialization/MemoryWriter.h"

#include "Core/Serialization/SerializationLog.h"

#include <cstring>

FMemoryWriter::FMemoryWriter(TArray<uint8>& bytes, bool persistent, bool setOffset)
    : m_bytes(bytes), m_offset(setOffset ? bytes.Num() : 0)
{
    SetIsSaving(true);
    SetIsPersistent(persistent);
}

void FMemoryWriter::Serialize(void* data, int64 numBytes)
{
    if (numBytes == 0 || IsError()) return;
    const int64 end = m_offset + numBytes;
    // The array is grown by an int32 count, so no write may end past MAX_int32.
    if (numBytes < 0 || end > MAX_int32)
    {
        UE_LOG(LogSerialization, Error, "FMemoryWriter::Serialize: refusing to write %lld bytes at %lld",
               static_cast<long long>(numBytes), static_cast<long long>(m_offset));
        SetError();
        return;
    }
    // Growth comes before GetData because it may move the bytes. With 10 bytes held, writing 5 at
    // offset 8 adds 3 and overwrites 2.
    if (end > m_bytes.Num()) m_bytes.AddZeroed(static_cast<int32>(end - m_bytes.Num()));
    std::memcpy(m_bytes.GetData() + m_offset, data, static_cast<SIZE_T>(numBytes));
    m_offset = end;
}

void FMemoryWriter::Seek(int64 position)
{
    if (position < 0 || position > m_bytes.Num())
    {
        UE_LOG(LogSerialization, Error, "FMemoryWriter::Seek: position %lld is outside the %d bytes written",
               static_cast<long long>(position), m_bytes.Num());
        SetError();
        return;
    }
    m_offset = position;
}
