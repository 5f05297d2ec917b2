// TMap and TPair: a hash map that iterates in insertion order (removal keeps the order of the rest),
// so that game code walking a map behaves the same on every run.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Templates/TypeHash.h"

#include <cassert>
#include <unordered_map>

// Stores key/value pairs in one dense array and keeps a hash index from each key to its place in
// that array. Lookups by key ask the index and then read the array, while iteration, sorting and
// FindKey walk the array alone. Adding goes through FindOrAdd, removing through RemoveIndex, and a
// sort ends in Reindex, so these three bring array and index back in step. Positions shift on
// removal, which makes it linear in the number of pairs.
template <typename K, typename V>
struct TPair
{
    K Key;
    V Value;

    TPair() = default;
    TPair(const K& key, const V& value) : Key(key), Value(value) {}
    TPair(K&& key, V&& value) : Key(std::move(key)), Value(std::move(value)) {}
    bool operator==(const TPair& other) const { return Key == other.Key && Value == other.Value; }
};

// A key is stored twice, in the pair and in the index, so K must be copyable, hashable by
// FTypeHashFunctor and comparable with ==. The add paths build a V{} first, so V needs a default
// constructor.
template <typename K, typename V>
class TMap
{
public:
    using KeyType = K;
    using ValueType = V;
    using ElementType = TPair<K, V>;

    TMap() = default;
    TMap(std::initializer_list<TPair<K, V>> init)
    {
        // A repeated key keeps its first place and takes the last value: {1,a}, {2,b}, {1,c}
        // iterates as (1,c), (2,b).
        for (const auto& pair : init) Add(pair.Key, pair.Value);
    }

    int32 Num() const { return m_pairs.Num(); }
    bool IsEmpty() const { return m_pairs.IsEmpty(); }
    void Empty(int32 slack = 0) { m_pairs.Empty(slack); m_index.clear(); }
    void Reset() { Empty(); }
    void Reserve(int32 count) { m_pairs.Reserve(count); m_index.reserve(static_cast<SIZE_T>(count)); }

    // Adds or replaces; returns the stored value.
    V& Add(const K& key, const V& value) { V& slot = FindOrAdd(key); slot = value; return slot; }
    V& Add(const K& key, V&& value) { V& slot = FindOrAdd(key); slot = std::move(value); return slot; }
    // Sets an existing key back to V{}, unlike FindOrAdd, which leaves a stored value as it is.
    V& Add(const K& key) { V& slot = FindOrAdd(key); slot = V{}; return slot; }
    template <typename... Args>
    V& Emplace(const K& key, Args&&... args) { V& slot = FindOrAdd(key); slot = V(std::forward<Args>(args)...); return slot; }
    V& FindOrAdd(const K& key)
    {
        auto it = m_index.find(key);
        if (it != m_index.end()) return m_pairs[it->second].Value;
        // The new pair goes to the end and its position is recorded for the key. Do not hold the
        // returned reference across a later add or removal, which can move the pairs.
        const int32 index = m_pairs.Emplace(key, V{});
        m_index.emplace(key, index);
        return m_pairs[index].Value;
    }

    V* Find(const K& key)
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_pairs[it->second].Value;
    }
    const V* Find(const K& key) const { return const_cast<TMap*>(this)->Find(key); }
    // Returns a copy. A missing key and a stored V{} give the same result, so use Find or Contains
    // to tell them apart.
    V FindRef(const K& key) const
    {
        const V* found = Find(key);
        return found ? *found : V{};
    }
    V& FindChecked(const K& key)
    {
        V* found = Find(key);
        // With NDEBUG defined the assert vanishes, so the key must be present. operator[] comes
        // through here too and never inserts.
        assert(found && "TMap::FindChecked: key not present");
        return *found;
    }
    const V& FindChecked(const K& key) const { return const_cast<TMap*>(this)->FindChecked(key); }
    V& operator[](const K& key) { return FindChecked(key); }
    const V& operator[](const K& key) const { return FindChecked(key); }
    bool Contains(const K& key) const { return m_index.find(key) != m_index.end(); }
    const K* FindKey(const V& value) const
    {
        for (const auto& pair : m_pairs)
        {
            if (pair.Value == value) return &pair.Key;
        }
        return nullptr;
    }

    int32 Remove(const K& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end()) return 0;
        RemoveIndex(it->second);
        return 1;
    }
    bool RemoveAndCopyValue(const K& key, V& outValue)
    {
        V* found = Find(key);
        if (!found) return false;
        // The value is moved out before Remove destroys the pair; when the key is missing,
        // outValue stays untouched.
        outValue = std::move(*found);
        Remove(key);
        return true;
    }
    V FindAndRemoveChecked(const K& key)
    {
        V value{};
        const bool removed = RemoveAndCopyValue(key, value);
        assert(removed && "TMap::FindAndRemoveChecked: key not present");
        (void)removed;
        return value;
    }

    int32 GetKeys(TArray<K>& outKeys) const
    {
        outKeys.Reset();
        for (const auto& pair : m_pairs) outKeys.Add(pair.Key);
        return outKeys.Num();
    }
    void GenerateKeyArray(TArray<K>& outKeys) const { GetKeys(outKeys); }
    void GenerateValueArray(TArray<V>& outValues) const
    {
        outValues.Reset();
        for (const auto& pair : m_pairs) outValues.Add(pair.Value);
    }

    template <typename Pred>
    void KeySort(Pred pred)
    {
        // Ties keep their order. Pairs added afterwards go to the end, not to their sorted place.
        m_pairs.StableSort([&](const ElementType& a, const ElementType& b) { return pred(a.Key, b.Key); });
        Reindex();
    }
    template <typename Pred>
    void ValueSort(Pred pred)
    {
        m_pairs.StableSort([&](const ElementType& a, const ElementType& b) { return pred(a.Value, b.Value); });
        Reindex();
    }

    bool operator==(const TMap& other) const
    {
        // With equal counts and unique keys, finding each pair in the other map proves equality.
        // Order does not count, so {1:a, 2:b} equals {2:b, 1:a}.
        if (Num() != other.Num()) return false;
        for (const auto& pair : m_pairs)
        {
            const V* theirs = other.Find(pair.Key);
            if (!theirs || !(*theirs == pair.Value)) return false;
        }
        return true;
    }
    bool operator!=(const TMap& other) const { return !(*this == other); }

    // Iteration that may remove the current element.
    template <bool bConst>
    class TIteratorBase
    {
    public:
        using MapType = std::conditional_t<bConst, const TMap, TMap>;
        using PairType = std::conditional_t<bConst, const ElementType, ElementType>;
        explicit TIteratorBase(MapType& map, int32 index = 0) : m_map(map), m_index(index) {}
        explicit operator bool() const { return m_index < m_map.Num(); }
        // After RemoveCurrent the next pair has slid into m_index, so this step stays put:
        // removing at 1 of three puts old pair 2 at 1, and ++ only clears the flag.
        TIteratorBase& operator++() { if (!m_removed) ++m_index; m_removed = false; return *this; }
        PairType& operator*() const { return m_map.m_pairs[m_index]; }
        PairType* operator->() const { return &m_map.m_pairs[m_index]; }
        const K& Key() const { return m_map.m_pairs[m_index].Key; }
        auto& Value() const { return m_map.m_pairs[m_index].Value; }
        // Until the next ++ the iterator stands on the following pair, or at the end if the last
        // one was removed.
        void RemoveCurrent()
            requires(!bConst)
        {
            m_map.RemoveIndex(m_index);
            m_removed = true;
        }
        bool operator!=(const TIteratorBase& other) const { return m_index != other.m_index; }

    private:
        MapType& m_map;
        int32 m_index;
        bool m_removed = false;
    };
    using TIterator = TIteratorBase<false>;
    using TConstIterator = TIteratorBase<true>;
    TIterator CreateIterator() { return TIterator(*this); }
    TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

    // Values may be changed through these, but a Key must not be, as m_index would still hold the
    // old one.
    auto begin() { return m_pairs.begin(); }
    auto end() { return m_pairs.end(); }
    auto begin() const { return m_pairs.begin(); }
    auto end() const { return m_pairs.end(); }

private:
    void RemoveIndex(int32 index)
    {
        // The key is read from the pair, so the index entry has to go before RemoveAt takes the
        // pair away. Places above it then drop by one: removing 1 turns 2 and 3 into 1 and 2.
        m_index.erase(m_pairs[index].Key);
        m_pairs.RemoveAt(index);
        for (auto& entry : m_index)
        {
            if (entry.second > index) --entry.second;
        }
    }
    void Reindex()
    {
        m_index.clear();
        for (int32 i = 0; i < m_pairs.Num(); ++i) m_index.emplace(m_pairs[i].Key, i);
    }

    TArray<ElementType> m_pairs;
    std::unordered_map<K, int32, FTypeHashFunctor> m_index;
};
