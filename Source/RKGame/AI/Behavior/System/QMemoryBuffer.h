// QMemoryBuffer: a fixed block in which a behaviour tree is built node by node. Nothing is freed on its
// own: the whole block is reset at once, after the nodes' destructors have run. The root of the tree is
// always the first object in it.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Misc/AssertionMacros.h"

#include <cstring>

template <int32 Capacity>
class QMemoryBuffer
{
public:
    static constexpr int32 Granularity = 8;  // every block starts on an 8-byte boundary
    static constexpr int32 RoundUp(int32 size) { return (size + Granularity - 1) & ~(Granularity - 1); }

    // size bytes (raised to the next multiple of 8) at the current position; null when they do not
    // fit in the rest (ending exactly at the capacity fits).
    void* Allocate(int32 size)
    {
        size = RoundUp(size);
        if (size < 0 || m_bufferPosition + size > Capacity) return nullptr;
        void* memory = m_data + m_bufferPosition;
        m_bufferPosition += size;
        return memory;
    }
    // The object at the start of the buffer, or null while the buffer is empty.
    template <typename T>
    T* Get() const
    {
        if (m_bufferPosition <= 0) return nullptr;
        checkf(m_bufferPosition >= int32(sizeof(T)), "m_bufferPosition >=sizeof(T)");
        return reinterpret_cast<T*>(const_cast<uint8*>(m_data));
    }
    // Forgets everything in it; the objects must already be destroyed.
    void Reset()
    {
        m_bufferPosition = 0;
        std::memset(m_data, 0, sizeof(m_data));
    }

    int32 m_bufferPosition = 0;  // bytes in use

private:
    alignas(16) uint8 m_data[Capacity] = {};
};
