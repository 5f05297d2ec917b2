// FArchive: the one interface for serialisation, whether to memory, to a file or to the network.
// Byte order is little-endian. Bit-level archives override SerializeBits and SerializeInt;
// byte-level ones get byte-rounded defaults.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Containers/Map.h"
#include "Core/Containers/Set.h"
#include "Core/CoreTypes.h"
#include "Core/Strings/UnrealString.h"

#include <algorithm>
#include <bit>
#include <type_traits>

// Every archive copies numbers as they lie in memory; that is only the wire format on a
// little-endian machine, which is all the server runs on.
static_assert(std::endian::native == std::endian::little, "archives assume a little-endian host");

class FName;
class UObject;

class FArchive
{
public:
    virtual ~FArchive() = default;

    // The raw transfer every other operation comes down to.
    virtual void Serialize(void* data, int64 numBytes) = 0;
    // Bit-exact transfer; byte archives round up to whole bytes.
    virtual void SerializeBits(void* data, int64 numBits) { Serialize(data, (numBits + 7) / 8); }
    // A value in [0, max): bit archives write only the bits max needs.
    virtual void SerializeInt(uint32& value, uint32 max) { Serialize(&value, sizeof(value)); }
    // 7 bits a byte, high bit set while more follow.
    virtual void SerializeIntPacked(uint32& value);

    virtual FArchive& operator<<(FName& value);       // defined with FName
    virtual FArchive& operator<<(UObject*& value);    // the object model overrides where it can
    virtual int64 Tell() { return INDEX_NONE; }
    virtual int64 TotalSize() { return INDEX_NONE; }
    virtual void Seek(int64 position) {}
    virtual bool AtEnd() { const int64 pos = Tell(); return pos != INDEX_NONE && pos >= TotalSize(); }
    virtual FString GetArchiveName() const { return FString("FArchive"); }

    bool IsLoading() const { return m_isLoading; }
    bool IsSaving() const { return m_isSaving; }
    bool IsError() const { return m_isError; }
    bool IsNetArchive() const { return m_isNetArchive; }
    bool IsPersistent() const { return m_isPersistent; }
    bool IsSaveGame() const { return m_isSaveGame; }
    void SetError() { m_isError = true; }
    void ClearError() { m_isError = false; }
    void SetIsLoading(bool value) { m_isLoading = value; m_isSaving = !value; }
    void SetIsSaving(bool value) { m_isSaving = value; m_isLoading = !value; }
    void SetIsPersistent(bool value) { m_isPersistent = value; }
    void SetIsSaveGame(bool value) { m_isSaveGame = value; }
    void SetIsNetArchive(bool value) { m_isNetArchive = value; }
    // Loading names only looks them up: an unknown text reads as None instead of growing the name
    // table, which never shrinks (names from clients).
    bool IsFindNamesOnly() const { return m_isFindNamesOnly; }
    void SetFindNamesOnly(bool value) { m_isFindNamesOnly = value; }

    // Refuses a length read from the stream that is negative or larger than what is left,
    // so a corrupt or hostile stream can not make us allocate without bound.
    bool CheckLoadedCount(int64 count, int64 elementSize);

    friend FArchive& operator<<(FArchive& ar, int8& v) { ar.Serialize(&v, 1); return ar; }
    friend FArchive& operator<<(FArchive& ar, uint8& v) { ar.Serialize(&v, 1); return ar; }
    friend FArchive& operator<<(FArchive& ar, int16& v) { ar.Serialize(&v, 2); return ar; }
    friend FArchive& operator<<(FArchive& ar, uint16& v) { ar.Serialize(&v, 2); return ar; }
    friend FArchive& operator<<(FArchive& ar, int32& v) { ar.Serialize(&v, 4); return ar; }
    friend FArchive& operator<<(FArchive& ar, uint32& v) { ar.Serialize(&v, 4); return ar; }
    friend FArchive& operator<<(FArchive& ar, int64& v) { ar.Serialize(&v, 8); return ar; }
    friend FArchive& operator<<(FArchive& ar, uint64& v) { ar.Serialize(&v, 8); return ar; }
    friend FArchive& operator<<(FArchive& ar, float& v) { ar.Serialize(&v, 4); return ar; }
    friend FArchive& operator<<(FArchive& ar, double& v) { ar.Serialize(&v, 8); return ar; }
    // bools travel as 32-bit words, as the engine writes them
    friend FArchive& operator<<(FArchive& ar, bool& v);
    friend FArchive& operator<<(FArchive& ar, FString& v);

protected:
    bool m_isLoading = false;
    bool m_isSaving = false;
    bool m_isError = false;
    bool m_isNetArchive = false;
    bool m_isPersistent = false;
    bool m_isSaveGame = false;
    bool m_isFindNamesOnly = false;
};

template <typename E>
    requires std::is_enum_v<E>
FArchive& operator<<(FArchive& ar, E& value)
{
    ar.Serialize(&value, sizeof(E));
    return ar;
}

// The fewest bytes one value of T takes through operator<<, so that a container's read refuses a
// count the bytes left could not hold before it sizes anything. Other types are taken at one byte.
template <typename T>
struct TArchiveMinBytes
{
    static constexpr int64 Value = std::is_same_v<T, bool> ? 4 : (std::is_arithmetic_v<T> || std::is_enum_v<T>) ? static_cast<int64>(sizeof(T)) : 1;
};
template <>
struct TArchiveMinBytes<FString>
{
    static constexpr int64 Value = 4;  // an empty text is its count alone
};
template <>
struct TArchiveMinBytes<FName>
{
    static constexpr int64 Value = 8;  // its text's count and its number
};
template <typename T>
struct TArchiveMinBytes<TArray<T>>
{
    static constexpr int64 Value = 4;
};
template <typename T>
struct TArchiveMinBytes<TSet<T>>
{
    static constexpr int64 Value = 4;
};
template <typename K, typename V>
struct TArchiveMinBytes<TMap<K, V>>
{
    static constexpr int64 Value = 4;
};

// Elements of a type the archive can not size are reserved for at most this many bytes up front;
// the rest grows as they are read, each taking bytes from the stream.
constexpr int64 ArchiveMaxReserveBytes = 1 << 20;

template <typename T>
FArchive& operator<<(FArchive& ar, TArray<T>& array)
{
    int32 count = array.Num();
    ar << count;
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    {
        // Plain numbers go as one block: the same bytes as one by one, without a call per element.
        if (ar.IsLoading())
        {
            if (!ar.CheckLoadedCount(count, static_cast<int64>(sizeof(T)))) { array.Empty(); return ar; }
            array.SetNum(count);
        }
        ar.Serialize(array.GetData(), static_cast<int64>(count) * static_cast<int64>(sizeof(T)));
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        // TArray<bool> packs its bits, so its elements are not addressable as bool&;
        // each travels as a 32-bit word, as a lone bool does.
        auto& bits = array.GetStdVector();
        if (ar.IsLoading())
        {
            if (!ar.CheckLoadedCount(count, 4)) { array.Empty(); return ar; }
            array.Empty(count);
            for (int32 i = 0; i < count && !ar.IsError(); ++i)
            {
                bool item = false;
                ar << item;
                bits.push_back(item);
            }
        }
        else
        {
            for (SIZE_T i = 0; i < bits.size(); ++i)
            {
                bool item = bits[i];
                ar << item;
            }
        }
    }
    else if (ar.IsLoading())
    {
        if (!ar.CheckLoadedCount(count, TArchiveMinBytes<T>::Value)) { array.Empty(); return ar; }
        constexpr int64 maxReserve = std::max<int64>(1, ArchiveMaxReserveBytes / static_cast<int64>(sizeof(T)));
        array.Empty(static_cast<int32>(std::min<int64>(count, maxReserve)));
        for (int32 i = 0; i < count && !ar.IsError(); ++i)
        {
            ar << array.Emplace_GetRef();
        }
    }
    else
    {
        for (T& item : array) ar << item;
    }
    return ar;
}

template <typename K, typename V>
FArchive& operator<<(FArchive& ar, TMap<K, V>& map)
{
    int32 count = map.Num();
    ar << count;
    if (ar.IsLoading())
    {
        map.Empty();
        if (!ar.CheckLoadedCount(count, TArchiveMinBytes<K>::Value + TArchiveMinBytes<V>::Value)) return ar;
        for (int32 i = 0; i < count && !ar.IsError(); ++i)
        {
            K key{};
            V value{};
            ar << key << value;
            map.Add(key, std::move(value));
        }
    }
    else
    {
        for (auto& pair : map)
        {
            K key = pair.Key;
            ar << key << pair.Value;
        }
    }
    return ar;
}

template <typename T>
FArchive& operator<<(FArchive& ar, TSet<T>& set)
{
    int32 count = set.Num();
    ar << count;
    if (ar.IsLoading())
    {
        set.Empty();
        if (!ar.CheckLoadedCount(count, TArchiveMinBytes<T>::Value)) return ar;
        for (int32 i = 0; i < count && !ar.IsError(); ++i)
        {
            T item{};
            ar << item;
            set.Add(item);
        }
    }
    else
    {
        for (const T& item : set)
        {
            T copy = item;
            ar << copy;
        }
    }
    return ar;
}
