// A byte archive over a vector for the serialization round trips of the Misc value types
// (FGuid, FDateTime, FTimespan, FURL), kept here so those tests need no other archive.
#pragma once

#include "Core/Serialization/Archive.h"

#include <cstring>
#include <vector>

class FMiscTestArchive : public FArchive
{
public:
    // A writer; call StartReading() to read the same bytes back.
    FMiscTestArchive() { SetIsSaving(true); }

    void StartReading()
    {
        SetIsLoading(true);
        m_position = 0;
    }

    void Serialize(void* data, int64 numBytes) override
    {
        if (numBytes <= 0) return;
        const SIZE_T count = static_cast<SIZE_T>(numBytes);
        if (IsSaving())
        {
            const uint8* bytes = static_cast<const uint8*>(data);
            m_bytes.insert(m_bytes.end(), bytes, bytes + count);
            return;
        }
        if (m_position + count > m_bytes.size())
        {
            SetError();
            std::memset(data, 0, count);
            return;
        }
        std::memcpy(data, m_bytes.data() + m_position, count);
        m_position += count;
    }

    int64 Tell() override { return IsSaving() ? static_cast<int64>(m_bytes.size()) : static_cast<int64>(m_position); }
    int64 TotalSize() override { return static_cast<int64>(m_bytes.size()); }

    const std::vector<uint8>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8> m_bytes;
    SIZE_T m_position = 0;
};
