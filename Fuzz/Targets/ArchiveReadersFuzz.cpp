// The archive readers on hostile bytes. The first byte picks the reader; from then on the stream
// holds both what to read next (an operation byte) and the value itself, so the fuzzer steers a
// reader through every kind of value, container and bit-level call, in any order, with any lengths.
// Each value read is then used as its callers use it (shown, compared, looked up).
#include "FuzzTargets.h"

#include "Content/ObjectPathArchive.h"
#include "Core/Math/Vector_NetQuantize.h"
#include "Core/Math/Vector_NetQuantize10.h"
#include "Core/Math/Vector_NetQuantize100.h"
#include "Core/Math/Vector_NetQuantizeNormal.h"
#include "Core/Misc/DateTime.h"
#include "Core/Misc/Guid.h"
#include "Core/Misc/Url.h"
#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/NetBitReader.h"
#include "Core/Strings/Text.h"
#include "CoreUObject/CoreUObject.h"
#include "GameFramework/DamageEvents.h"
#include "Net/NetSerialization.h"
#include "Net/NetworkGuid.h"
#include "Net/PackageMap.h"

namespace DavFuzz
{
namespace
{
// Enough for any path through the operations; an input can not make a run last longer.
constexpr int32 MaxOperations = 512;
constexpr int32 MaxSubStreamDepth = 2;

enum class EReaderKind : uint8
{
    Memory,
    ObjectPath,
    Bit,
    NetBit,
    Count,
};

// What a caller does with a value it read: show it, hash it, compare it.
template <typename T>
void Use(const T& value)
{
    volatile uint32 sink = 0;
    if constexpr (requires { value.ToString(); }) sink = sink + static_cast<uint32>(value.ToString().Len());
    (void)sink;
}

void UseName(const FName& name)
{
    volatile int32 sink = name.ToString().Len() + (name == "None" ? 1 : 0) + static_cast<int32>(GetTypeHash(name));
    (void)sink;
}

template <typename T>
void ReadNet(FArchive& ar)
{
    T value{};
    UE::Net::SerializeNetValue(ar, value);
    Use(value);
}

void RunOperations(FArchive& ar, FBitReader* bits, int32 depth, int32& budget);

void RunOperation(FArchive& ar, FBitReader* bits, uint8 op, int32 depth, int32& budget)
{
    switch (op % 48)
    {
    case 0: { int8 v = 0; ar << v; break; }
    case 1: { uint16 v = 0; ar << v; break; }
    case 2: { int32 v = 0; ar << v; break; }
    case 3: { int64 v = 0; ar << v; break; }
    case 4: { float v = 0; ar << v; break; }
    case 5: { double v = 0; ar << v; break; }
    case 6: { bool v = false; ar << v; break; }
    case 7: { FString v; ar << v; Use(v); break; }
    case 8: { FName v; ar << v; UseName(v); break; }
    case 9: { FText v; ar << v; Use(v); break; }
    case 10: { TArray<uint8> v; ar << v; break; }
    case 11: { TArray<int32> v; ar << v; break; }
    case 12: { TArray<FString> v; ar << v; for (const FString& s : v) Use(s); break; }
    case 13: { TArray<FName> v; ar << v; for (const FName& n : v) UseName(n); break; }
    case 14: { TArray<bool> v; ar << v; break; }
    case 15: { TMap<FName, int32> v; ar << v; for (const auto& pair : v) UseName(pair.Key); break; }
    case 16: { TMap<FString, FString> v; ar << v; break; }
    case 17: { TSet<FName> v; ar << v; for (const FName& n : v) UseName(n); break; }
    case 18: { uint32 v = 0; ar.SerializeIntPacked(v); break; }
    case 19:
    {
        uint32 max = 0;
        ar << max;
        uint32 v = 0;
        ar.SerializeInt(v, max);
        break;
    }
    case 20:
    {
        uint8 count = 0;
        ar << count;
        uint8 bytes[32] = {};
        ar.SerializeBits(bytes, count);
        break;
    }
    case 21: { FVector v; ar << v; Use(v); break; }
    case 22: { FRotator v; ar << v; Use(v); break; }
    case 23: { FTransform v; ar << v; Use(v); break; }
    case 24: { FGuid v; ar << v; Use(v); break; }
    case 25: { FDateTime v; ar << v; Use(v); break; }
    case 26: { FURL v; ar << v; Use(v); break; }
    case 27:
    {
        UObject* object = nullptr;
        ar << object;
        if (object) Use(object->GetPathName());
        break;
    }
    case 28: { FNetworkGUID v; ar << v; Use(v); break; }
    case 29: { int32 v = 0; UE::Net::SerializeNetCount(ar, v); break; }
    case 30:
    {
        uint32 max = 0;
        ar << max;
        uint32 v = 0;
        UE::Net::SerializeCheckedInt(ar, v, max);
        break;
    }
    case 31:
    {
        int64 position = 0;
        ar << position;
        if (!bits) ar.Seek(position);
        break;
    }
    case 32: { FQuat v; ar << v; break; }
    case 33: { FBox v; ar << v; Use(v); break; }
    case 34: { TArray<FVector> v; ar << v; break; }
    case 35: { TMap<FString, TArray<int32>> v; ar << v; break; }
    case 36: ReadNet<FVector_NetQuantize>(ar); break;
    case 37: ReadNet<FVector_NetQuantize10>(ar); break;
    case 38: ReadNet<FVector_NetQuantize100>(ar); break;
    case 39: ReadNet<FVector_NetQuantizeNormal>(ar); break;
    case 40: ReadNet<TArray<FName>>(ar); break;
    case 41: ReadNet<TArray<FString>>(ar); break;
    case 42: ReadNet<bool>(ar); break;
    case 43: ReadNet<FDamageEvent>(ar); break;
    case 44: if (bits) bits->ReadBit(); break;
    case 45: if (bits) bits->EatByteAlign(); break;
    case 46:
    {
        uint32 max = 0;
        ar << max;
        if (bits) bits->ReadInt(max);
        break;
    }
    case 47:
    {
        // a sub-stream cut from this one, as a packet's bunches are
        if (!bits || depth >= MaxSubStreamDepth) break;
        uint32 numBits = 0;
        ar.SerializeIntPacked(numBits);
        FBitReader sub;
        sub.SetData(*bits, static_cast<int64>(numBits));
        RunOperations(sub, &sub, depth + 1, budget);
        break;
    }
    }
}

void RunOperations(FArchive& ar, FBitReader* bits, int32 depth, int32& budget)
{
    while (budget-- > 0 && !ar.IsError() && !ar.AtEnd())
    {
        uint8 op = 0;
        ar << op;
        if (ar.IsError()) return;
        RunOperation(ar, bits, op, depth, budget);
    }
}
}

int FuzzArchiveReaders(const uint8_t* data, size_t size)
{
    InitFuzzProcess();
    // the net archives' object references go through the package map's serializer, as on a server
    UPackageMap::InstallNetObjectSerializer();
    if (size == 0) return 0;
    const EReaderKind kind = static_cast<EReaderKind>(data[0] % static_cast<uint8>(EReaderKind::Count));
    const uint8* stream = data + 1;
    const int32 streamBytes = static_cast<int32>(size - 1);
    int32 budget = MaxOperations;
    switch (kind)
    {
    case EReaderKind::Memory:
    case EReaderKind::ObjectPath:
    {
        const TArray<uint8> bytes(stream, streamBytes);
        if (kind == EReaderKind::Memory)
        {
            FMemoryReader reader(bytes, true);
            RunOperations(reader, nullptr, 0, budget);
        }
        else
        {
            FObjectPathReader reader(bytes);
            reader.SetIsSaveGame(true);
            RunOperations(reader, nullptr, 0, budget);
        }
        break;
    }
    case EReaderKind::Bit:
    {
        FBitReader reader(stream, static_cast<int64>(streamBytes) * 8);
        RunOperations(reader, &reader, 0, budget);
        break;
    }
    case EReaderKind::NetBit:
    default:
    {
        FNetBitReader reader(nullptr, stream, static_cast<int64>(streamBytes) * 8);
        reader.SetFindNamesOnly(true);  // as a server reads a client's bunches
        RunOperations(reader, &reader, 0, budget);
        break;
    }
    }
    return 0;
}
}
