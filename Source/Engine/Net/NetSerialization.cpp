/*
 * Turns property values into bits and back for network archives, with the same functions serving
 * both directions. SerializeNetValue walks a value by its kind, calling itself for array elements
 * and struct members, and leaves plain kinds to the type's own Serialize. Counts and bounded
 * integers are checked as they are read, and a bad one sets the archive's error flag, which stops
 * the walk at every level above.
 */
#include "Net/NetSerialization.h"

#include "Core/Serialization/NetBitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Net/FastArraySerializer.h"

namespace UE::Net
{
// Null for an archive that is neither a bit reader nor a bit writer, so a struct's NetSerialize
// can be handed a null map.
UPackageMap* GetPackageMap(FArchive& ar)
{
    if (!ar.IsNetArchive()) return nullptr;
    if (ar.IsLoading())
    {
        if (FNetBitReader* reader = dynamic_cast<FNetBitReader*>(&ar)) return reader->GetPackageMap();
    }
    else if (FNetBitWriter* writer = dynamic_cast<FNetBitWriter*>(&ar))
    {
        return writer->GetPackageMap();
    }
    return nullptr;
}

bool SerializeNetCount(FArchive& ar, int32& num)
{
    uint32 packed = static_cast<uint32>(num < 0 ? 0 : num);
    ar.SerializeIntPacked(packed);
    if (ar.IsLoading())
    {
        // every element takes at least a bit, so more elements than bits left is a lie
        const int64 bytesLeft = ar.TotalSize() - ar.Tell();
        // The extra byte allows for one that is partly read: with 2 bytes left, up to 24 elements
        // pass. A negative remainder skips this test and leaves MaxNetArrayNum as the bound.
        if (ar.IsError() || packed > static_cast<uint32>(MaxNetArrayNum) || (bytesLeft >= 0 && static_cast<int64>(packed) > (bytesLeft + 1) * 8))
        {
            ar.SetError();
            num = 0;
            return false;
        }
        num = static_cast<int32>(packed);
    }
    return !ar.IsError();
}

// Smallest width whose range covers 0 to max - 1: 5 gives 3 bits, 8 also 3, while 0 and 1 give
// none. The 64-bit shift keeps the comparison valid for a max above 2^31.
int32 BitsForMax(uint32 max)
{
    int32 bits = 0;
    while (bits < 32 && (uint64(1) << bits) < max) ++bits;
    return bits;
}

bool SerializeCheckedInt(FArchive& ar, uint32& value, uint32 max)
{
    if (ar.IsSaving())
    {
        ar.SerializeInt(value, max);
        return !ar.IsError();
    }
    uint32 raw = 0;
    const int32 bits = BitsForMax(max);
    // Raw bits can hold more than max allows: with max 5, three bits may carry 6, which is refused
    // below. A max of 1 reads nothing and yields 0; a max of 0 fails.
    if (bits > 0) ar.SerializeBits(&raw, bits);
    if (ar.IsError() || raw >= max)
    {
        ar.SetError();
        value = 0;
        return false;
    }
    value = raw;
    return true;
}

void SerializeNetValue(const FPropertyTypeOps& ops, FArchive& ar, void* value)
{
    if (ar.IsError()) return;
    switch (ops.GetKind())
    {
    case EPropertyKind::Bool:
    {
        bool& flag = *static_cast<bool*>(value);
        SerializeNetValue(ar, flag);
        return;
    }
    case EPropertyKind::Array:
    {
        const FPropertyTypeOps* inner = ops.GetInner();
        if (!inner) break;
        int32 num = ops.GetArrayNum(value);
        if (!SerializeNetCount(ar, num))
        {
            if (ar.IsLoading()) ops.SetArrayNum(value, 0);
            return;
        }
        // Sized before the loop, since elements are read in place.
        if (ar.IsLoading()) ops.SetArrayNum(value, num);
        for (int32 i = 0; i < num && !ar.IsError(); ++i) SerializeNetValue(*inner, ar, ops.GetArrayElement(value, i));
        return;
    }
    case EPropertyKind::Struct:
    {
        UScriptStruct* structType = ops.GetStruct();
        if (!structType) break;
        // A struct's own NetSerialize wins over both the fast array and the member-by-member form.
        if (structType->HasNetSerialize())
        {
            bool bSuccess = true;
            structType->NetSerialize(value, ar, GetPackageMap(ar), bSuccess);
            return;
        }
        if (structType->IsChildOf(FFastArraySerializer::StaticStruct()))
        {
            // nested: the whole item list, so the client can still tell adds, changes and removals
            FNetDeltaSerializeInfo parms;
            if (ar.IsLoading()) parms.Reader = &ar;
            else parms.Writer = &ar;
            static_cast<FFastArraySerializer*>(value)->NetDeltaSerialize(parms);
            return;
        }
        structType->ForEachProperty([&](FProperty* property) {
            // True moves on to the next property. No marker is written for a skipped one, so both
            // ends must skip the same set.
            if (property->HasAnyPropertyFlags(CPF_NotReplicated | CPF_RepSkip)) return true;
            SerializeNetValue(property->GetOps(), ar, property->ContainerPtrToValuePtr(value));
            return !ar.IsError();
        });
        return;
    }
    default:
        break;
    }
    // Also reached by an array without inner ops or a struct value without a type.
    ops.Serialize(ar, value);
}
}
