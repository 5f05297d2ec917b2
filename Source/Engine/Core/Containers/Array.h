// TArray: the engine's dynamic array, a contiguous std::vector underneath with the engine's API
// (int32 indices, INDEX_NONE for "not found", Add returning the index).
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Templates/TypeHash.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

// Keeps its elements in one std::vector, so growth, copying, moving and destruction follow the
// vector's rules, and the count is read from it rather than stored beside it. Indices are int32 at
// the interface and become the unsigned size type just before the storage is touched, with asserts
// checking indexed access, inserts and removals by index. Searches are linear scans returning
// INDEX_NONE on a miss; the unique add, the single removals and the key look-ups build on them.
// Adding may move the block and removing shifts elements, so references, pointers and iterators
// taken earlier may no longer hold.
template <typename T>
class TArray
{
public:
    using ElementType = T;
    using StorageType = std::vector<T>;
    using iterator = typename StorageType::iterator;
    using const_iterator = typename StorageType::const_iterator;

    TArray() = default;
    TArray(std::initializer_list<T> init) : m_data(init) {}
    TArray(const T* ptr, int32 count) : m_data(ptr, ptr + count) {}
    // Takes over the vector's block without copying elements; explicit, so a vector never turns
    // into an array by accident.
    explicit TArray(StorageType&& data) : m_data(std::move(data)) {}

    // size
    int32 Num() const { return static_cast<int32>(m_data.size()); }
    bool IsEmpty() const { return m_data.empty(); }
    int32 Max() const { return static_cast<int32>(m_data.capacity()); }
    bool IsValidIndex(int32 index) const { return index >= 0 && index < Num(); }
    SIZE_T GetAllocatedSize() const { return m_data.capacity() * sizeof(T); }
    static constexpr SIZE_T GetTypeSize() { return sizeof(T); }

    // element access
    T& operator[](int32 index) { assert(IsValidIndex(index)); return m_data[static_cast<SIZE_T>(index)]; }
    const T& operator[](int32 index) const { assert(IsValidIndex(index)); return m_data[static_cast<SIZE_T>(index)]; }
    T* GetData() { return m_data.data(); }
    const T* GetData() const { return m_data.data(); }
    // Counts back from the end: with 5 elements Last() is index 4 and Last(1) is index 3. On an
    // empty array the index becomes -1, which the assert in operator[] catches.
    T& Last(int32 fromEnd = 0) { return (*this)[Num() - 1 - fromEnd]; }
    const T& Last(int32 fromEnd = 0) const { return (*this)[Num() - 1 - fromEnd]; }
    T& Top() { return Last(); }
    const T& Top() const { return Last(); }

    // adding
    int32 Add(const T& item) { m_data.push_back(item); return Num() - 1; }
    int32 Add(T&& item) { m_data.push_back(std::move(item)); return Num() - 1; }
    template <typename... Args>
    int32 Emplace(Args&&... args) { m_data.emplace_back(std::forward<Args>(args)...); return Num() - 1; }
    // The reference points into the block and holds only until an add has to reallocate, so use it
    // before adding more.
    template <typename... Args>
    T& Emplace_GetRef(Args&&... args) { return m_data.emplace_back(std::forward<Args>(args)...); }
    T& Add_GetRef(const T& item) { m_data.push_back(item); return m_data.back(); }
    // Scans the whole array before adding. With [4, 7], AddUnique(7) returns 1 and adds nothing,
    // while AddUnique(9) appends and returns 2.
    int32 AddUnique(const T& item)
    {
        const int32 found = Find(item);
        return found != INDEX_NONE ? found : Add(item);
    }
    // Returns the index of the first new element, not the last: with 3 elements, AddDefaulted(2)
    // returns 3 and fills indices 3 and 4.
    int32 AddDefaulted(int32 count = 1)
    {
        const int32 first = Num();
        m_data.resize(m_data.size() + static_cast<SIZE_T>(count));
        return first;
    }
    // New elements are copies of T{}, not raw zero bytes, so a struct's member initializers still
    // apply and T must be copyable.
    int32 AddZeroed(int32 count = 1)
    {
        const int32 first = Num();
        m_data.resize(m_data.size() + static_cast<SIZE_T>(count), T{});
        return first;
    }
    // The new elements are value-initialized all the same, so plain numbers start at 0.
    int32 AddUninitialized(int32 count = 1) { return AddDefaulted(count); }
    void Push(const T& item) { Add(item); }
    void Push(T&& item) { Add(std::move(item)); }
    int32 Insert(const T& item, int32 index)
    {
        assert(index >= 0 && index <= Num());
        m_data.insert(m_data.begin() + index, item);
        return index;
    }
    int32 Insert(T&& item, int32 index)
    {
        assert(index >= 0 && index <= Num());
        m_data.insert(m_data.begin() + index, std::move(item));
        return index;
    }
    int32 Insert(const TArray& items, int32 index)
    {
        assert(index >= 0 && index <= Num());
        m_data.insert(m_data.begin() + index, items.m_data.begin(), items.m_data.end());
        return index;
    }
    void InsertDefaulted(int32 index, int32 count = 1)
    {
        assert(index >= 0 && index <= Num());
        m_data.insert(m_data.begin() + index, static_cast<SIZE_T>(count), T{});
    }
    void Append(const TArray& other) { m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end()); }
    // Moves the elements one by one to the end, then clears the source, which would otherwise
    // still count its moved-from elements.
    void Append(TArray&& other)
    {
        m_data.insert(m_data.end(), std::make_move_iterator(other.m_data.begin()), std::make_move_iterator(other.m_data.end()));
        other.m_data.clear();
    }
    void Append(const T* ptr, int32 count) { m_data.insert(m_data.end(), ptr, ptr + count); }
    void Append(std::initializer_list<T> init) { m_data.insert(m_data.end(), init); }
    TArray& operator+=(const TArray& other) { Append(other); return *this; }

    // removing
    void RemoveAt(int32 index, int32 count = 1, bool allowShrinking = true)
    {
        assert(count >= 0 && index >= 0 && index + count <= Num());
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }
    void RemoveAtSwap(int32 index, int32 count = 1, bool allowShrinking = true)
    {
        assert(count >= 0 && index >= 0 && index + count <= Num());
        for (int32 i = 0; i < count; ++i)
        {
            const int32 last = Num() - 1;
            // An element that is itself the last is just popped; moving it onto itself could leave
            // it in an unspecified state.
            if (index + i != last)
            {
                m_data[static_cast<SIZE_T>(index + i)] = std::move(m_data[static_cast<SIZE_T>(last)]);
            }
            m_data.pop_back();
        }
    }
    // Packs the kept elements to the front in order, then erases the leftover tail once, so many
    // matches still cost a single pass. Removing 7 from [7, 2, 7] leaves [2] and returns 2.
    int32 Remove(const T& item)
    {
        const int32 before = Num();
        m_data.erase(std::remove(m_data.begin(), m_data.end(), item), m_data.end());
        return before - Num();
    }
    int32 RemoveSingle(const T& item)
    {
        const int32 index = Find(item);
        if (index == INDEX_NONE) return 0;
        RemoveAt(index);
        return 1;
    }
    int32 RemoveSwap(const T& item)
    {
        int32 removed = 0;
        // Runs backwards because the element swapped into the hole comes from the end, which has
        // already been checked; a forward walk would skip it.
        for (int32 i = Num() - 1; i >= 0; --i)
        {
            if (m_data[static_cast<SIZE_T>(i)] == item) { RemoveAtSwap(i); ++removed; }
        }
        return removed;
    }
    int32 RemoveSingleSwap(const T& item)
    {
        const int32 index = Find(item);
        if (index == INDEX_NONE) return 0;
        RemoveAtSwap(index);
        return 1;
    }
    template <typename Pred>
    int32 RemoveAll(Pred pred)
    {
        const int32 before = Num();
        m_data.erase(std::remove_if(m_data.begin(), m_data.end(), pred), m_data.end());
        return before - Num();
    }
    // Unlike RemoveSwap, this keeps the order of the remaining elements.
    template <typename Pred>
    int32 RemoveAllSwap(Pred pred) { return RemoveAll(pred); }
    // Expects a non-empty array; nothing here checks it. The value is moved out before the slot is
    // destroyed.
    T Pop(bool allowShrinking = true)
    {
        T result = std::move(m_data.back());
        m_data.pop_back();
        return result;
    }
    // Without slack it asks the vector to give its block back, as TFlatMap::Reset relies on to let
    // storage go. Reset below keeps the block for refilling.
    void Empty(int32 slack = 0) { m_data.clear(); if (slack > 0) m_data.reserve(static_cast<SIZE_T>(slack)); else m_data.shrink_to_fit(); }
    void Reset(int32 newSize = 0) { m_data.clear(); if (newSize > 0) m_data.reserve(static_cast<SIZE_T>(newSize)); }
    void Reserve(int32 count) { if (count > 0) m_data.reserve(static_cast<SIZE_T>(count)); }
    void Shrink() { m_data.shrink_to_fit(); }
    // A negative count is clamped to 0, since the cast to an unsigned size would turn -1 into a
    // huge request. Added elements are value-initialized; TFlatMap::Grow needs this for its new
    // slots to start unused.
    void SetNum(int32 count, bool allowShrinking = true) { m_data.resize(static_cast<SIZE_T>(std::max(count, 0))); }
    void SetNumZeroed(int32 count) { m_data.resize(static_cast<SIZE_T>(std::max(count, 0)), T{}); }
    void SetNumUninitialized(int32 count) { SetNum(count); }
    void Init(const T& value, int32 count) { m_data.assign(static_cast<SIZE_T>(std::max(count, 0)), value); }

    // searching
    int32 Find(const T& item) const
    {
        for (int32 i = 0; i < Num(); ++i)
        {
            if (m_data[static_cast<SIZE_T>(i)] == item) return i;
        }
        return INDEX_NONE;
    }
    // outIndex is written on a miss too, as INDEX_NONE.
    bool Find(const T& item, int32& outIndex) const { outIndex = Find(item); return outIndex != INDEX_NONE; }
    int32 FindLast(const T& item) const
    {
        for (int32 i = Num() - 1; i >= 0; --i)
        {
            if (m_data[static_cast<SIZE_T>(i)] == item) return i;
        }
        return INDEX_NONE;
    }
    bool FindLast(const T& item, int32& outIndex) const { outIndex = FindLast(item); return outIndex != INDEX_NONE; }
    // Compares element == key, so a struct with a matching operator== can be found by an id or
    // name without building a whole T.
    template <typename Key>
    int32 IndexOfByKey(const Key& key) const
    {
        for (int32 i = 0; i < Num(); ++i)
        {
            if (m_data[static_cast<SIZE_T>(i)] == key) return i;
        }
        return INDEX_NONE;
    }
    template <typename Pred>
    int32 IndexOfByPredicate(Pred pred) const
    {
        for (int32 i = 0; i < Num(); ++i)
        {
            if (pred(m_data[static_cast<SIZE_T>(i)])) return i;
        }
        return INDEX_NONE;
    }
    template <typename Pred>
    int32 FindLastByPredicate(Pred pred) const
    {
        for (int32 i = Num() - 1; i >= 0; --i)
        {
            if (pred(m_data[static_cast<SIZE_T>(i)])) return i;
        }
        return INDEX_NONE;
    }
    template <typename Key>
    T* FindByKey(const Key& key)
    {
        const int32 i = IndexOfByKey(key);
        return i == INDEX_NONE ? nullptr : &m_data[static_cast<SIZE_T>(i)];
    }
    // Casting const away lets both versions share one search; the non-const one only reads, and
    // the result is const again.
    template <typename Key>
    const T* FindByKey(const Key& key) const { return const_cast<TArray*>(this)->FindByKey(key); }
    template <typename Pred>
    T* FindByPredicate(Pred pred)
    {
        const int32 i = IndexOfByPredicate(pred);
        return i == INDEX_NONE ? nullptr : &m_data[static_cast<SIZE_T>(i)];
    }
    template <typename Pred>
    const T* FindByPredicate(Pred pred) const { return const_cast<TArray*>(this)->FindByPredicate(pred); }
    template <typename Pred>
    TArray FilterByPredicate(Pred pred) const
    {
        TArray result;
        for (const T& item : m_data)
        {
            if (pred(item)) result.Add(item);
        }
        return result;
    }
    template <typename Key>
    bool Contains(const Key& key) const { return IndexOfByKey(key) != INDEX_NONE; }
    template <typename Pred>
    bool ContainsByPredicate(Pred pred) const { return IndexOfByPredicate(pred) != INDEX_NONE; }

    // ordering; arrays of pointers sort by the pointed-to values, as the engine's do
    void Sort() { std::sort(m_data.begin(), m_data.end(), DefaultLess{}); }
    template <typename Pred>
    void Sort(Pred pred) { std::sort(m_data.begin(), m_data.end(), DereferencingPred<Pred>{pred}); }
    // Elements that compare equal keep their relative order, which Sort does not promise.
    void StableSort() { std::stable_sort(m_data.begin(), m_data.end(), DefaultLess{}); }
    template <typename Pred>
    void StableSort(Pred pred) { std::stable_sort(m_data.begin(), m_data.end(), DereferencingPred<Pred>{pred}); }
    void Swap(int32 a, int32 b) { assert(IsValidIndex(a) && IsValidIndex(b)); std::swap(m_data[static_cast<SIZE_T>(a)], m_data[static_cast<SIZE_T>(b)]); }
    void SwapMemory(int32 a, int32 b) { Swap(a, b); }

    // Compares element by element. Arrays of pointers compare addresses here, although sorting
    // them looks at the pointed-to values.
    bool operator==(const TArray& other) const { return m_data == other.m_data; }
    bool operator!=(const TArray& other) const { return !(*this == other); }

    // These make range-for work. A loop whose body may add or remove elements should go by index
    // instead, as FSelfRegisteringExec::StaticExec does.
    iterator begin() { return m_data.begin(); }
    iterator end() { return m_data.end(); }
    const_iterator begin() const { return m_data.begin(); }
    const_iterator end() const { return m_data.end(); }

    StorageType& GetStdVector() { return m_data; }
    const StorageType& GetStdVector() const { return m_data; }

private:
    // For pointer elements both pointers are dereferenced, so an array sorted without a predicate
    // must hold no nulls.
    struct DefaultLess
    {
        bool operator()(const T& a, const T& b) const
        {
            if constexpr (std::is_pointer_v<T>) return *a < *b;
            else return a < b;
        }
    };
    // Lets a predicate for pointer arrays take either objects or pointers. It is called through a
    // const member, so a mutable lambda does not compile.
    template <typename Pred>
    struct DereferencingPred
    {
        Pred pred;
        bool operator()(const T& a, const T& b) const
        {
            if constexpr (std::is_pointer_v<T>)
            {
                // References are tried first: for TArray<FFoo*>, a predicate taking const FFoo&
                // gets the objects, and one taking const FFoo* falls through to the raw pointers.
                if constexpr (std::is_invocable_v<Pred&, std::remove_pointer_t<T>&, std::remove_pointer_t<T>&>) return pred(*a, *b);
                else return pred(a, b);
            }
            else
            {
                return pred(a, b);
            }
        }
    };

    StorageType m_data;
};

// Folds the element hashes in index order, starting from 0, which is also an empty array's hash. T
// needs its own GetTypeHash, and equal elements must hash alike for equal arrays to do so.
template <typename T>
uint32 GetTypeHash(const TArray<T>& array)
{
    uint32 hash = 0;
    for (const T& item : array) hash = HashCombine(hash, GetTypeHash(item));
    return hash;
}
