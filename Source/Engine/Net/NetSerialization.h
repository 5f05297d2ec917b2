// How values travel inside packets. Replicated properties and remote-call parameters both come down to
// SerializeNetValue, on the connection's net bit archive (FNetBitWriter / FNetBitReader), so object
// references go through its package map as NetGUIDs:
//   - a struct with NetSerialize(FArchive&, UPackageMap*, bool&) uses it (found with CNetSerializable
//     where the C++ type is known: remote-call parameters and DOREPLIFETIME'd properties);
//   - a bool is one bit; a TArray is a bounded count then its elements;
//   - a reflected struct is its reflected members in order (those not marked CPF_NotReplicated or
//     CPF_RepSkip), a fast array nested in it as its whole item list (with the item callbacks);
//   - everything else as its reflected type serializes it.
// Both ends run the same binary, so nothing travels but the values. Every count read is bounded: a
// stream that lies sets the archive's error flag, which the connection treats as malformed.
// Object references go through operator<<(UObject*&); everything else must write the same bits on
// any net archive, with or without a package map: the server serializes a replicated value once and
// sends those bits to every connection.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Net/LifetimeProperty.h"

#include <concepts>
#include <type_traits>

class UPackageMap;

template <typename T>
concept CNetSerializable = requires(T& value, FArchive& ar, UPackageMap* map, bool& bOutSuccess) {
    { value.NetSerialize(ar, map, bOutSuccess) } -> std::convertible_to<bool>;
};

namespace UE::Net
{
// Longest array a packet may announce.
constexpr int32 MaxNetArrayNum = 1 << 16;

// The package map of a net bit archive; null for any other archive.
UPackageMap* GetPackageMap(FArchive& ar);
// An element count: packed on the wire; on load, a count that can not fit in what is left (or above
// MaxNetArrayNum) sets the archive's error and returns false.
bool SerializeNetCount(FArchive& ar, int32& num);
// Width of a value in [0, max): 0 for max <= 1, otherwise ceil(log2(max)), as SerializeInt writes it.
int32 BitsForMax(uint32 max);
// Reads what SerializeInt(value, max) wrote, but a value >= max sets the error instead of being clamped:
// an index out of range is a malformed packet.
bool SerializeCheckedInt(FArchive& ar, uint32& value, uint32 max);

// One value described only by its type ops.
void SerializeNetValue(const FPropertyTypeOps& ops, FArchive& ar, void* value);

template <typename T>
struct TIsTArray : std::false_type
{
};
template <typename T>
struct TIsTArray<TArray<T>> : std::true_type
{
    using ElementType = T;
};

template <typename T>
void SerializeNetValue(FArchive& ar, T& value)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        uint8 bit = value ? 1 : 0;
        ar.SerializeBits(&bit, 1);
        if (ar.IsLoading()) value = (bit & 1) != 0;
    }
    else if constexpr (CNetSerializable<T>)
    {
        bool bSuccess = true;
        value.NetSerialize(ar, GetPackageMap(ar), bSuccess);
    }
    else if constexpr (TIsTArray<T>::value)
    {
        int32 num = value.Num();
        if (!SerializeNetCount(ar, num))
        {
            if (ar.IsLoading()) value.Empty();
            return;
        }
        if (ar.IsLoading()) value.SetNum(num);
        for (int32 i = 0; i < num && !ar.IsError(); ++i) SerializeNetValue(ar, value[i]);
    }
    else
    {
        static_assert(CReflectable<T>, "this type can not travel: it has neither TPropertyTraits nor NetSerialize");
        SerializeNetValue(GetTypeOps<T>(), ar, &value);
    }
}

// A type whose object bytes are its whole value (an object pointer stands for the object it names).
template <typename T>
concept CNetImageBytes = std::is_trivially_copyable_v<T> && !std::is_member_pointer_v<T>;

template <typename T>
bool GetNetValueImage(const void* value, const uint8*& outData, int32& outSize)
{
    const T& typed = *static_cast<const T*>(value);
    if constexpr (std::is_same_v<T, FString>)
    {
        outData = reinterpret_cast<const uint8*>(*typed);
        outSize = typed.Len();
    }
    else if constexpr (TIsTArray<T>::value)
    {
        outData = reinterpret_cast<const uint8*>(typed.GetData());
        outSize = typed.Num() * static_cast<int32>(sizeof(typename TIsTArray<T>::ElementType));
    }
    else
    {
        outData = reinterpret_cast<const uint8*>(&typed);
        outSize = static_cast<int32>(sizeof(T));
    }
    return true;
}

template <typename T>
constexpr bool HasNetValueImage()
{
    if constexpr (std::is_same_v<T, FString>) return true;
    else if constexpr (TIsTArray<T>::value)
        return CNetImageBytes<typename TIsTArray<T>::ElementType> && !std::is_same_v<typename TIsTArray<T>::ElementType, bool>;
    else return CNetImageBytes<T>;
}

template <typename T>
constexpr auto GetNetValueImageFunction() -> bool (*)(const void*, const uint8*&, int32&)
{
    if constexpr (HasNetValueImage<T>()) return &GetNetValueImage<T>;
    else return nullptr;
}

template <typename T>
const FNetPropertySerializer& GetNetPropertySerializer()
{
    constexpr bool bCustom = [] {
        if constexpr (TIsTArray<T>::value) return CNetSerializable<typename TIsTArray<T>::ElementType>;
        else return CNetSerializable<T>;
    }();
    static const FNetPropertySerializer serializer{[](FArchive& ar, void* value) { SerializeNetValue(ar, *static_cast<T*>(value)); },
                                                   GetNetValueImageFunction<T>(), bCustom};
    return serializer;
}
}
