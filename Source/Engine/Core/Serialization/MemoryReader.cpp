#include "Core/Serialization/MemoryReader.h"

#include "Core/Serialization/SerializationLog.h"

#include <algorithm>
#include <cstring>

FMemoryReader::FMemoryReader(const TArray<uint8>& bytes, bool persistent) : m_bytes(bytes)
{
    SetIsLoading(true);
    SetIsPersistent(persistent);
}

int64 FMemoryReader::TotalSize()
{
    return std::max<int64>(0, std::min<int64>(m_bytes.Num(), m_limitSize));
}

void FMemoryReader::Serialize(void* data, int64 numBytes)
{
    if (numBytes <= 0)
    {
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
    if (position < 0 || position > TotalSize())
    {
        UE_LOG(LogSerialization, Warning, "FMemoryReader::Seek: position %lld is outside the %lld readable bytes",
               static_cast<long long>(position), static_cast<long long>(TotalSize()));
        SetError();
        return;
    }
    m_offset = position;
}
