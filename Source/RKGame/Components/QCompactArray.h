// TQCompactArray<T>: an array the size of one pointer, for a value bag of many arrays most of which
// are empty: its count and capacity live in front of the elements, in the one block it allocates
// when it holds something. A bag of thirteen takes a third of the bytes of thirteen TArrays, and a
// walk over records of bags (a level hidden or shown, a world's teardown) reads well under half.
//
// To the reflection it is an array of T like TArray<T>, under the same type name: saved and network
// forms are TArray<T>'s, byte for byte.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/PropertyTraits.h"

#include <algorithm>

#include <new>
#include <utility>

template <typename T>
class TQCompactArray
{
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "elements are placed at the default alignment");

public:
    using ElementType = T;

    TQCompactArray() noexcept = default;
    TQCompactArray(const TQCompactArray& other) { Assign(other); }
    TQCompactArray(TQCompactArray&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    ~TQCompactArray() { Release(); }
    TQCompactArray& operator=(const TQCompactArray& other)
    {
        if (this != &other) Assign(other);
        return *this;
    }
    TQCompactArray& operator=(TQCompactArray&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }

    int32 Num() const { return m_block ? m_block->num : 0; }
    bool IsEmpty() const { return Num() == 0; }
    bool IsValidIndex(int32 index) const { return index >= 0 && index < Num(); }
    int32 Max() const { return m_block ? m_block->capacity : 0; }

    T* GetData() { return m_block ? Elements(m_block) : nullptr; }
    const T* GetData() const { return m_block ? Elements(m_block) : nullptr; }
    // unchecked, as TArray's
    T& operator[](int32 index) { return GetData()[index]; }
    const T& operator[](int32 index) const { return GetData()[index]; }
    T& Last() { return (*this)[Num() - 1]; }
    const T& Last() const { return (*this)[Num() - 1]; }

    T* begin() { return GetData(); }
    T* end() { return GetData() + Num(); }
    const T* begin() const { return GetData(); }
    const T* end() const { return GetData() + Num(); }

    int32 Add(const T& item) { return Emplace(item); }
    int32 Add(T&& item) { return Emplace(std::move(item)); }
    template <typename... TArgs>
    int32 Emplace(TArgs&&... args)
    {
        Emplace_GetRef(std::forward<TArgs>(args)...);
        return Num() - 1;
    }
    template <typename... TArgs>
    T& Emplace_GetRef(TArgs&&... args)
    {
        const int32 num = Num();
        if (num == Max())
        {
            // built before the move: an argument may be one of the elements
            T item(std::forward<TArgs>(args)...);
            Grow(num + 1);
            T* placed = new (Elements(m_block) + num) T(std::move(item));
            ++m_block->num;
            return *placed;
        }
        T* placed = new (Elements(m_block) + num) T(std::forward<TArgs>(args)...);
        ++m_block->num;
        return *placed;
    }

    // No element left; the storage is kept for the next ones.
    void Reset()
    {
        if (!m_block) return;
        DestroyRange(Elements(m_block), m_block->num);
        m_block->num = 0;
    }
    // No element and no storage left (or room for slack elements).
    void Empty(int32 slack = 0)
    {
        Release();
        if (slack > 0) Grow(slack);
    }
    // Default elements are added, or the last ones go.
    void SetNum(int32 num)
    {
        if (num < 0) num = 0;
        const int32 current = Num();
        if (num < current)
        {
            DestroyRange(Elements(m_block) + num, current - num);
            m_block->num = num;
            return;
        }
        if (num == current) return;
        if (num > Max()) Grow(num);
        for (int32 i = current; i < num; ++i)
        {
            new (Elements(m_block) + i) T();
            ++m_block->num;
        }
    }

private:
    struct FBlock
    {
        int32 num;
        int32 capacity;
    };
    static constexpr SIZE_T HeaderBytes = (sizeof(FBlock) + alignof(T) - 1) / alignof(T) * alignof(T);

    static T* Elements(FBlock* block) { return reinterpret_cast<T*>(reinterpret_cast<uint8*>(block) + HeaderBytes); }
    static const T* Elements(const FBlock* block) { return reinterpret_cast<const T*>(reinterpret_cast<const uint8*>(block) + HeaderBytes); }
    static void DestroyRange(T* first, int32 count)
    {
        for (int32 i = 0; i < count; ++i) first[i].~T();
    }

    // Room for at least capacity elements, the elements moved along.
    void Grow(int32 capacity)
    {
        const int32 current = Max();
        if (capacity <= current) return;
        const int32 grown = std::max(capacity, current * 2);
        auto* block = static_cast<FBlock*>(::operator new(HeaderBytes + static_cast<SIZE_T>(grown) * sizeof(T)));
        block->num = 0;
        block->capacity = grown;
        if (m_block)
        {
            T* from = Elements(m_block);
            for (int32 i = 0; i < m_block->num; ++i)
            {
                new (Elements(block) + i) T(std::move(from[i]));
                ++block->num;
            }
            Release();
        }
        m_block = block;
    }

    void Release()
    {
        if (!m_block) return;
        DestroyRange(Elements(m_block), m_block->num);
        ::operator delete(m_block);
        m_block = nullptr;
    }

    // The other's elements, in the storage already here when it is large enough.
    void Assign(const TQCompactArray& other)
    {
        const int32 num = other.Num();
        if (num == 0)
        {
            Reset();
            return;
        }
        if (num > Max())
        {
            Release();
            Grow(num);
        }
        const T* from = other.GetData();
        T* to = Elements(m_block);
        const int32 overlap = std::min(num, m_block->num);
        for (int32 i = 0; i < overlap; ++i) to[i] = from[i];
        for (int32 i = overlap; i < num; ++i)
        {
            new (to + i) T(from[i]);
            ++m_block->num;
        }
        if (m_block->num > num)
        {
            DestroyRange(to + num, m_block->num - num);
            m_block->num = num;
        }
    }

    FBlock* m_block = nullptr;
};

template <typename T>
struct TPropertyTraits<TQCompactArray<T>>
{
    using FArray = TQCompactArray<T>;
    static constexpr EPropertyKind Kind = EPropertyKind::Array;
    using InnerType = T;
    static constexpr bool bHasReferences = requires { TPropertyTraits<T>::bHasReferences; };
    // TArray's name: the type tags of a saved bag stay as they were
    static FString CPPType() { return "TArray<" + TPropertyTraits<T>::CPPType() + ">"; }
    static constexpr int64 MinSerializedBytes() { return 4; }
    static bool Identical(const FArray& a, const FArray& b)
    {
        if (a.Num() != b.Num()) return false;
        for (int32 i = 0; i < a.Num(); ++i)
        {
            if (!TTypeOps<T>::Get().Identical(&a[i], &b[i])) return false;
        }
        return true;
    }
    static void Serialize(FArchive& ar, FArray& v)
    {
        int32 num = v.Num();
        ar << num;
        if (ar.IsLoading())
        {
            // sized before it is read: a count the bytes left could not hold is refused first
            if (!ar.CheckLoadedCount(num, ::MinSerializedBytes<T>()))
            {
                v.Empty();
                return;
            }
            v.Empty(num);
            v.SetNum(num);
        }
        for (int32 i = 0; i < v.Num() && !ar.IsError(); ++i) TPropertyTraits<T>::Serialize(ar, v[i]);
    }
    static void Export(FString& out, const FArray& v, bool) { UE::PropertyText::ExportList(out, v); }
    static bool Import(const char*& buffer, FArray& v, bool)
    {
        FArray parsed;
        if (!UE::PropertyText::ImportList<T>(buffer, [&](T&& e) { parsed.Add(std::move(e)); })) return false;
        v = std::move(parsed);
        return true;
    }
    static void Visit(FArray& v, FReferenceVisitor& visitor)
    {
        if constexpr (bHasReferences)
        {
            for (T& item : v) TPropertyTraits<T>::Visit(item, visitor);
        }
    }
};
