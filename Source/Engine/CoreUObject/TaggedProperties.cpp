// Tagged property streams: each value goes with its name, type and size, so a reader skips members it
// does not know and values whose type changed, and a stream stays readable as classes evolve.
#include "CoreUObject/Class.h"
#include "CoreUObject/UObjectGlobals.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <cstdlib>

namespace
{
// Each tagged value is written into its own buffer; object references inside it go as path names,
// found (or loaded) again on reading, so nested structs and containers keep their references.
class FTaggedValueWriter final : public FMemoryWriter
{
public:
    using FMemoryWriter::FMemoryWriter;
    using FMemoryWriter::operator<<;
    FArchive& operator<<(UObject*& value) override
    {
        FString path = value ? value->GetPathName() : FString();
        *this << path;
        return *this;
    }
};

class FTaggedValueReader final : public FMemoryReader
{
public:
    using FMemoryReader::FMemoryReader;
    using FMemoryReader::operator<<;
    FArchive& operator<<(UObject*& value) override
    {
        FString path;
        *this << path;
        value = path.IsEmpty() ? nullptr : StaticLoadObject(nullptr, nullptr, *path);
        return *this;
    }
};
}

void UStruct::SerializeTaggedProperties(FArchive& ar, void* data) const
{
    if (ar.IsSaving())
    {
        for (FProperty* property : GetProperties())
        {
            if (property->HasAnyPropertyFlags(CPF_Transient)) continue;
            if (ar.IsSaveGame() && !property->HasAnyPropertyFlags(CPF_SaveGame)) continue;
            TArray<uint8> bytes;
            FTaggedValueWriter writer(bytes, ar.IsPersistent());
            writer.SetIsSaveGame(ar.IsSaveGame());
            property->GetOps().Serialize(writer, property->ContainerPtrToValuePtr(data));
            FName name = property->GetFName();
            FString type = property->GetCPPType();
            int32 size = bytes.Num();
            ar << name << type << size;
            ar.Serialize(bytes.GetData(), size);
        }
        FName end = NAME_None;
        ar << end;
        return;
    }

    for (;;)
    {
        FName name;
        ar << name;
        if (ar.IsError() || name.IsNone()) return;
        FString type;
        int32 size = 0;
        ar << type << size;
        if (ar.IsError() || !ar.CheckLoadedCount(size, 1))
        {
            UE_LOG(LogUObjectGlobals, Warning, "SerializeTaggedProperties: bad tag for %s in %s", *name.ToString(), *GetName());
            ar.SetError();
            return;
        }
        TArray<uint8> bytes;
        bytes.SetNum(size);
        ar.Serialize(bytes.GetData(), size);
        if (ar.IsError()) return;
        FProperty* property = FindPropertyByName(name);
        if (!property || !property->GetCPPType().Equals(type, ESearchCase::CaseSensitive))
        {
            UE_LOG(LogUObjectGlobals, Log, "SerializeTaggedProperties: %s skips %s (%s)", *GetName(), *name.ToString(), *type);
            continue;
        }
        // a damaged value must not replace the one we had
        const FPropertyTypeOps& ops = property->GetOps();
        void* value = property->ContainerPtrToValuePtr(data);
        const SIZE_T backupSize = (static_cast<SIZE_T>(ops.GetSize()) + 15) / 16 * 16;
        void* backup = std::aligned_alloc(16, backupSize);
        ops.Construct(backup);
        ops.Copy(backup, value);
        FTaggedValueReader reader(bytes, ar.IsPersistent());
        reader.SetIsSaveGame(ar.IsSaveGame());
        ops.Serialize(reader, value);
        if (reader.IsError())
        {
            ops.Copy(value, backup);
            UE_LOG(LogUObjectGlobals, Warning, "SerializeTaggedProperties: %s could not read %s; kept its value", *GetName(), *name.ToString());
        }
        ops.Destruct(backup);
        std::free(backup);
    }
}
