// TInlineArray: a contiguous array of trivially copyable elements whose first InlineCount live in the
// array itself, so a short one is read without going to another block. Past that it moves to the
// heap; shrunk back within InlineCount it moves in again and frees the heap block.
#pragma once

#include "Core/CoreTypes.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>

template <typename T, int32 InlineCount>
class TInlineArray
{
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");
    static_assert(InlineCount > 0);

public:
    using ElementType = T;

    TInlineArray() = default;
    TInlineArray(const T* data, int32 count) { Assign(data, count); }
    TInlineArray(const TInlineArray& other) { Assign(other.GetData(), other.Num()); }
    TInlineArray(TInlineArray&& other) noexcept { TakeFrom(other); }
    TInlineArray& operator=(const TInlineArray& other)
    {
        if (this != &other) Assign(other.GetData(), other.Num());
        return *this;
    }
    TInlineArray& operator=(TInlineArray&& other) noexcept
    {
        if (this != &other)
        {
            FreeHeap();
            TakeFrom(other);
        }
        return *this;
    }
    ~TInlineArray() { FreeHeap(); }

    int32 Num() const { return m_num; }
    bool IsEmpty() const { return m_num == 0; }
    int32 Max() const { return m_max; }
    bool IsInline() const { return m_max == InlineCount; }
    bool IsValidIndex(int32 index) const { return index >= 0 && index < m_num; }

    T* GetData() { return IsInline() ? reinterpret_cast<T*>(m_inline) : m_heap; }
    const T* GetData() const { return IsInline() ? reinterpret_cast<const T*>(m_inline) : m_heap; }
    T& operator[](int32 index)
    {
        assert(IsValidIndex(index));
        return GetData()[index];
    }
    const T& operator[](int32 index) const
    {
        assert(IsValidIndex(index));
        return GetData()[index];
    }
    T* begin() { return GetData(); }
    T* end() { return GetData() + m_num; }
    const T* begin() const { return GetData(); }
    const T* end() const { return GetData() + m_num; }

    // New elements are zeroed; the kept ones stay.
    void SetNum(int32 count)
    {
        const int32 old = m_num;
        SetNumUninitialized(count);
        if (m_num > old) std::memset(static_cast<void*>(GetData() + old), 0, sizeof(T) * static_cast<SIZE_T>(m_num - old));
    }
    void SetNumUninitialized(int32 count)
    {
        count = std::max(count, 0);
        if (count <= InlineCount)
        {
            if (!IsInline()) MoveInline(count);
        }
        else if (count > m_max)
        {
            Grow(count);
        }
        m_num = count;
    }
    void Reset() { SetNumUninitialized(0); }
    void Assign(const T* data, int32 count)
    {
        SetNumUninitialized(count);
        if (m_num > 0) std::memmove(static_cast<void*>(GetData()), data, sizeof(T) * static_cast<SIZE_T>(m_num));
    }
    int32 Add(const T& item)
    {
        const T copy = item;  // item may be an element of this array, which growing moves
        SetNumUninitialized(m_num + 1);
        GetData()[m_num - 1] = copy;
        return m_num - 1;
    }

    // as TArray's
    template <typename Pred>
    int32 IndexOfByPredicate(Pred pred) const
    {
        const T* data = GetData();
        for (int32 i = 0; i < m_num; ++i)
        {
            if (pred(data[i])) return i;
        }
        return INDEX_NONE;
    }
    template <typename Pred>
    bool ContainsByPredicate(Pred pred) const
    {
        return IndexOfByPredicate(pred) != INDEX_NONE;
    }

    bool operator==(const TInlineArray& other) const { return Equals(other.GetData(), other.Num()); }
    bool operator!=(const TInlineArray& other) const { return !(*this == other); }
    bool Equals(const T* data, int32 count) const
    {
        return count == m_num && (m_num == 0 || std::memcmp(GetData(), data, sizeof(T) * static_cast<SIZE_T>(m_num)) == 0);
    }

private:
    void Grow(int32 count)
    {
        const int32 newMax = std::max(count, m_max * 2);
        T* block = new T[static_cast<SIZE_T>(newMax)];
        if (m_num > 0) std::memcpy(static_cast<void*>(block), GetData(), sizeof(T) * static_cast<SIZE_T>(m_num));
        FreeHeap();
        m_heap = block;
        m_max = newMax;
    }
    // from the heap back into the array, keeping the first count elements
    void MoveInline(int32 count)
    {
        T* block = m_heap;
        const int32 kept = std::min(count, m_num);
        if (kept > 0) std::memcpy(static_cast<void*>(m_inline), block, sizeof(T) * static_cast<SIZE_T>(kept));
        delete[] block;
        m_max = InlineCount;
    }
    void FreeHeap()
    {
        if (!IsInline()) delete[] m_heap;
        m_max = InlineCount;
    }
    // expects this array empty of heap storage
    void TakeFrom(TInlineArray& other)
    {
        m_num = other.m_num;
        if (other.IsInline())
        {
            if (m_num > 0) std::memcpy(static_cast<void*>(m_inline), other.m_inline, sizeof(T) * static_cast<SIZE_T>(m_num));
        }
        else
        {
            m_heap = other.m_heap;
            m_max = other.m_max;
            other.m_max = InlineCount;
        }
        other.m_num = 0;
    }

    // the count first: it is read before the elements
    int32 m_num = 0;
    int32 m_max = InlineCount;
    // raw room, so that elements with member initializers need no constructor run here
    union
    {
        alignas(T) uint8 m_inline[sizeof(T) * InlineCount];
        T* m_heap;
    };
};
