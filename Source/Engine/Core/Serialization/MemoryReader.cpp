/*
 * Reads copy bytes out of the caller's array at a moving offset, bounded by the array's size or
 * the limit, whichever is smaller. A read either advances the offset by its full length or fails
 * whole and leaves it in place. Seek keeps to the same bounds, and positions count from the start
 * of the array even when only a record inside it is readable.
 */
#include "Core/Serialization/MemoryReader.h"

#include "Core/Serialization/SerializationLog.h"

#include <algorithm>
#include <cstring>

FMemoryReader::FMemoryReader(const TArray<uint8>& bytes, bool persistent) : m_bytes(bytes)
{
    SetIsLoading(true);
    SetIsPersistent(persistent);
}

FMemoryReader::FMemoryReader(const TArray<uint8>& bytes, bool persistent, int64 offset, int64 size) : FMemoryReader(bytes, persistent)
{
    const int64 total = bytes.Num();
    m_offset = std::clamp<int64>(offset, 0, total);
    // The limit is an absolute end, not a length: with 10 bytes, offset 4 and size 20, size is cut
    // to 6 and the limit becomes 10. This needs the offset already clamped.
    m_limitSize = std::clamp<int64>(size, 0, total - m_offset) + m_offset;
}

int64 FMemoryReader::TotalSize()
{
    return ReadableSize();
}

void FMemoryReader::Serialize(void* data, int64 numBytes)
{
    // the common case first: small reads of what is there
    if (numBytes > 0 && !IsError() && numBytes <= ReadableSize() - m_offset)
    {
        std::memcpy(data, m_bytes.GetData() + m_offset, static_cast<SIZE_T>(numBytes));
        m_offset += numBytes;
        return;
    }
    if (numBytes <= 0)
    {
        // A negative length fails without touching data, since there is no size to zero-fill.
        if (numBytes < 0) SetError();
        return;
    }
    if (IsError() || numBytes > TotalSize() - m_offset)
    {
        if (!IsError())
        {
            UE_LOG(LogSerialization, Warning, "FMemoryReader::Serialize: %lld bytes wanted at %lld, only %lld there",
                   static_cast<long long>(numBytes), static_cast<long long>(m_offset),
                   static_cast<long long>(TotalSize() - m_offset));
        }
        SetError();
        std::memset(data, 0, static_cast<SIZE_T>(numBytes));
        return;
    }
    std::memcpy(data, m_bytes.GetData() + m_offset, static_cast<SIZE_T>(numBytes));
    m_offset += numBytes;
}

void FMemoryReader::Seek(int64 position)
{
    if (position < 0 || position > ReadableSize())
    {
        UE_LOG(LogSerialization, Warning, "FMemoryReader::Seek: position %lld is outside the %lld readable bytes",
               static_cast<long long>(position), static_cast<long long>(ReadableSize()));
        SetError();
        return;
    }
    m_offset = position;
}
