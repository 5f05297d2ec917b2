#include "SaveGame/QSaveGame.h"

#include "Content/AssetPaths.h"
#include "Content/ObjectPathArchive.h"
#include "Core/Compression/Compression.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Net/QGenericBlob.h"
#include "RKGameModule.h"

#include <cstddef>
#include <new>

IMPLEMENT_CLASS(UQSaveGame, "/Script/RKGame", CLASS_None)

namespace
{
// The save-game properties of an object, kept aside while a payload is read over them: only those
// change when a save game is read, and copying them costs far less than reading the payload twice.
class FSaveGameSnapshot
{
public:
    explicit FSaveGameSnapshot(UObject& object) : m_object(object)
    {
        for (FProperty* property : object.GetClass()->GetProperties())
        {
            if (!property->HasAnyPropertyFlags(CPF_SaveGame)) continue;
            const FPropertyTypeOps& ops = property->GetOps();
            void* value = ::operator new(static_cast<SIZE_T>(ops.GetSize()), ValueAlignment);
            ops.Construct(value);
            ops.Copy(value, property->ContainerPtrToValuePtr(&object));
            m_saved.Add({property, value});
        }
    }
    ~FSaveGameSnapshot()
    {
        for (const FSaved& saved : m_saved)
        {
            saved.Property->GetOps().Destruct(saved.Value);
            ::operator delete(saved.Value, ValueAlignment);
        }
    }
    FSaveGameSnapshot(const FSaveGameSnapshot&) = delete;
    FSaveGameSnapshot& operator=(const FSaveGameSnapshot&) = delete;

    void Restore()
    {
        for (const FSaved& saved : m_saved) saved.Property->GetOps().Copy(saved.Property->ContainerPtrToValuePtr(&m_object), saved.Value);
    }

private:
    static constexpr std::align_val_t ValueAlignment{alignof(std::max_align_t)};
    struct FSaved
    {
        FProperty* Property;
        void* Value;
    };
    UObject& m_object;
    TArray<FSaved> m_saved;
};
}

void UQSaveGame::Serialize(FArchive& ar)
{
    if (ar.IsSaving())
    {
        uint32 magic = HeaderMagic;
        int32 version = GetCurrentVersion();
        ar << magic << version;
        Super::Serialize(ar);
        m_success = !ar.IsError();
        return;
    }
    m_success = false;
    uint32 magic = 0;
    ar << magic;
    if (ar.IsError() || magic != HeaderMagic)
    {
        UE_LOG(LogQCharacterProfile, Warning, "%s: No QSaveGame header found", *m_slotName);
        return;
    }
    int32 version = 0;
    ar << version;
    if (version < GetLowestCompatibleVersion())
    {
        UE_LOG(LogQCharacterProfile, Warning, "%s: version %d too old (lowest compatible is %d)", *m_slotName, version, GetLowestCompatibleVersion());
        return;
    }
    if (version > GetCurrentVersion())
    {
        UE_LOG(LogQCharacterProfile, Warning, "%s: version %d unknown (current version is %d)", *m_slotName, version, GetCurrentVersion());
        return;
    }
    Super::Serialize(ar);
    m_success = !ar.IsError();
}

bool UQSaveGame::SerializeToBlob(FQGenericBlob& blob, bool bCompress)
{
    blob.m_blob.Reset();
    // save-game properties only; object references as their paths
    FObjectPathWriter writer(blob.m_blob);
    writer.SetIsSaveGame(true);
    Serialize(writer);
    blob.CompressionFlags = COMPRESS_None;
    blob.UncompressedSize = static_cast<uint32>(blob.m_blob.Num());
    if (bCompress) blob.Compress();
    return true;
}

void UQSaveGame::SerializeFromBlob(const FQGenericBlob& blob, FOnSerializedFromBlob completion)
{
    auto finish = [&](bool bSuccess) {
        if (completion) completion(bSuccess, this);
    };
    TArray<uint8> uncompressed;
    const TArray<uint8>* payload = &blob.m_blob;
    if (blob.CompressionFlags != COMPRESS_None)
    {
        // only zlib is ever written; the size comes from the sender and is bounded like a save file
        constexpr uint32 MaxProfileSize = 64u * 1024 * 1024;
        if ((blob.CompressionFlags & COMPRESSION_FLAGS_TYPE_MASK) != COMPRESS_ZLIB || blob.UncompressedSize > MaxProfileSize)
        {
            finish(false);
            return;
        }
        uncompressed.SetNumUninitialized(static_cast<int32>(blob.UncompressedSize));
        if (!FCompression::UncompressMemory(blob.CompressionFlags, uncompressed.GetData(), uncompressed.Num(), blob.m_blob.GetData(), blob.m_blob.Num()))
        {
            finish(false);
            return;
        }
        UE_LOG(LogQCharacterProfile, Display, "UQSaveGame::SerializeFromBlob: %s uncompressed profile size: %d compressed size: %d", *GetName(),
               static_cast<int32>(blob.UncompressedSize), blob.m_blob.Num());
        payload = &uncompressed;
    }
    // read once, straight into this profile; a refused or cut payload puts back what it had
    FSaveGameSnapshot snapshot(*this);
    FObjectPathReader reader(*payload);
    reader.SetIsSaveGame(true);
    // the blob comes from a client: its names must not grow the name table, which never shrinks
    reader.SetFindNamesOnly(true);
    Serialize(reader);
    const bool bSuccess = m_success && !reader.IsError();
    if (!bSuccess)
    {
        snapshot.Restore();
        m_success = false;
    }
    finish(bSuccess);
}
