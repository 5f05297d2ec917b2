#include "SaveGame/QSaveGame.h"

#include "Content/AssetPaths.h"
#include "Content/ObjectPathArchive.h"
#include "Core/Compression/Compression.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Misc/CoreDelegates.h"
#include "CoreUObject/TaggedPropertyStreams.h"
#include "Engine/EngineDelegates.h"
#include "Engine/QEngineGameSingleton.h"
#include "Net/QGenericBlob.h"
#include "RKGameModule.h"
#include "SaveGame/QSaveGameAssetProxyArchive.h"

#include <memory>

#include <cstddef>
#include <new>

IMPLEMENT_CLASS(UQSaveGame, "/Script/RKGame", CLASS_None)

namespace
{
// The inflated payload of the last profile this thread read, kept for the next: a payload is only
// read while its read runs, and a buffer already large enough is not zero-filled again before the
// inflate writes over it (152 KB for a large profile). Larger payloads get a buffer of their own.
constexpr uint32 MaxReusedPayloadBytes = 1024 * 1024;
struct FReusedPayload
{
    TArray<uint8> Bytes;
    bool bInUse = false;  // a read inside a read (from a completion) gets its own
};
FReusedPayload& ThreadPayload()
{
    thread_local FReusedPayload payload;
    return payload;
}
class FReusedPayloadLease
{
public:
    FReusedPayloadLease() = default;
    FReusedPayloadLease(const FReusedPayloadLease&) = delete;
    FReusedPayloadLease& operator=(const FReusedPayloadLease&) = delete;
    ~FReusedPayloadLease()
    {
        if (m_payload) m_payload->bInUse = false;
    }
    // The thread's buffer, or null when it is taken or size is beyond what it keeps.
    TArray<uint8>* Take(uint32 size)
    {
        FReusedPayload& payload = ThreadPayload();
        if (payload.bInUse || size > MaxReusedPayloadBytes) return nullptr;
        payload.bInUse = true;
        m_payload = &payload;
        return &payload.Bytes;
    }

private:
    FReusedPayload* m_payload = nullptr;
};

// The game singleton's streamer; none before the engine has one (tools, early start-up).
UQContentStreamer* FindSaveGameContentStreamer()
{
    const UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
    return singleton ? singleton->GetOwnContentStreamer() : nullptr;
}
}

void UQSaveGame::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_internalPersistentData", &UQSaveGame::m_internalPersistentData, CPF_SaveGame);
}

UQSaveGame::UQSaveGame(const FObjectInitializer& init) : Super(init)
{
    // the first save game of the process (a class default) makes sure queued saves are written on exit
    static bool bPreExitFlushRegistered = false;
    if (!bPreExitFlushRegistered)
    {
        bPreExitFlushRegistered = true;
        FCoreDelegates::OnPreExit.AddStatic(&UQSaveGame::FlushSaveQueueAtExit);
    }
    if (!HasAnyFlags(RF_ClassDefaultObject)) FEngineDelegates::OnWorldDestroyed.AddUObject(this, &UQSaveGame::OnWorldDestroyed);
}

void UQSaveGame::BeginDestroy()
{
    FEngineDelegates::OnWorldDestroyed.RemoveAll(this);
    // a deferred read of this object never completes once it is gone
    if (UQContentStreamer* streamer = FindSaveGameContentStreamer()) streamer->ClearDelegatesForObject(this);
    Super::BeginDestroy();
}

namespace
{
// The save-game properties of an object, kept aside while a payload is read over them: only those
// change when a save game is read, and copying them costs far less than reading the payload twice.
// Every join reads a profile, so the properties are found along the class chain (no list is made)
// and their copies share one block.
class FSaveGameSnapshot
{
public:
    explicit FSaveGameSnapshot(UObject& object) : m_object(object)
    {
        ForEachSaveGameProperty([&](FProperty*) { ++m_count; });
        if (m_count > InlineSaved)
        {
            m_heapSaved = std::make_unique<FSaved[]>(static_cast<SIZE_T>(m_count));
            m_saved = m_heapSaved.get();
        }
        SIZE_T bytes = 0;
        int32 at = 0;
        ForEachSaveGameProperty([&](FProperty* property) {
            m_saved[at++] = {property, bytes};
            bytes += AlignedSize(property->GetOps().GetSize());
        });
        m_block = static_cast<uint8*>(::operator new(bytes > 0 ? bytes : 1, ValueAlignment));
        for (int32 i = 0; i < m_count; ++i)
        {
            const FPropertyTypeOps& ops = m_saved[i].Property->GetOps();
            void* value = m_block + m_saved[i].Offset;
            ops.Construct(value);
            ops.Copy(value, m_saved[i].Property->ContainerPtrToValuePtr(&object));
        }
    }
    ~FSaveGameSnapshot()
    {
        for (int32 i = 0; i < m_count; ++i) m_saved[i].Property->GetOps().Destruct(m_block + m_saved[i].Offset);
        ::operator delete(m_block, ValueAlignment);
    }
    FSaveGameSnapshot(const FSaveGameSnapshot&) = delete;
    FSaveGameSnapshot& operator=(const FSaveGameSnapshot&) = delete;

    void Restore()
    {
        for (int32 i = 0; i < m_count; ++i)
        {
            const FSaved& saved = m_saved[i];
            saved.Property->GetOps().Copy(saved.Property->ContainerPtrToValuePtr(&m_object), m_block + saved.Offset);
        }
    }

private:
    static constexpr std::align_val_t ValueAlignment{alignof(std::max_align_t)};
    static constexpr int32 InlineSaved = 8;
    static SIZE_T AlignedSize(int32 size)
    {
        constexpr SIZE_T alignment = static_cast<SIZE_T>(ValueAlignment);
        return (static_cast<SIZE_T>(size) + alignment - 1) / alignment * alignment;
    }
    template <typename FVisit>
    void ForEachSaveGameProperty(FVisit&& visit) const
    {
        for (const UStruct* type = m_object.GetClass(); type; type = type->GetSuperStruct())
        {
            for (FProperty* property : type->GetOwnProperties())
            {
                if (property->HasAnyPropertyFlags(CPF_SaveGame)) visit(property);
            }
        }
    }
    struct FSaved
    {
        FProperty* Property = nullptr;
        SIZE_T Offset = 0;  // of its copy in the block
    };
    UObject& m_object;
    FSaved m_inlineSaved[InlineSaved];
    std::unique_ptr<FSaved[]> m_heapSaved;  // a class with more save-game properties than fit inline
    FSaved* m_saved = m_inlineSaved;
    int32 m_count = 0;
    uint8* m_block = nullptr;
};
}

void UQSaveGame::Serialize(FArchive& ar)
{
    if (ar.IsSaving())
    {
        m_internalPersistentData.Reset();
        for (const auto& entry : m_numericStore) m_internalPersistentData.Add({entry.Key, entry.Value});
        uint32 magic = HeaderMagic;
        int32 version = GetCurrentVersion();
        ar << magic << version;
        // a save game holds only what differs from its class's defaults: a fresh profile is short
        if (ar.IsSaveGame()) UE::TaggedProperties::SerializeAgainstDefaults(GetClass(), ar, this, GetClass()->GetDefaultObject());
        else Super::Serialize(ar);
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
    if (ar.IsError()) return;
    // stored values win; keys the stream lacks stay
    for (const FQPersistentDataKeyValue& entry : m_internalPersistentData)
    {
        if (!entry.m_key.IsNone()) m_numericStore.Add(entry.m_key, entry.m_value);
    }
    m_internalPersistentData.Empty();
    m_success = true;
}

bool UQSaveGame::GetNumericValue(FName key, float& outValue) const
{
    const float* value = m_numericStore.Find(key);
    if (value) outValue = *value;
    return value != nullptr;
}

void UQSaveGame::SetNumericValue(FName key, float value)
{
    m_numericStore.Add(key, value);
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
    ReadFromBlob(blob, std::move(completion), true);
}

void UQSaveGame::ReadFromBlob(const FQGenericBlob& blob, FOnSerializedFromBlob completion, bool bFindNamesOnly)
{
    auto finish = [&](bool bSuccess) {
        if (completion) completion(bSuccess, this);
    };
    TArray<uint8> uncompressed;
    FReusedPayloadLease lease;
    const TArray<uint8>* payload = &blob.m_blob;
    int64 payloadSize = blob.m_blob.Num();  // the payload's bytes are the first payloadSize of it
    if (blob.CompressionFlags != COMPRESS_None)
    {
        // only zlib is ever written; the size comes from the sender and is bounded like a save file
        constexpr uint32 MaxProfileSize = 64u * 1024 * 1024;
        if ((blob.CompressionFlags & COMPRESSION_FLAGS_TYPE_MASK) != COMPRESS_ZLIB || blob.UncompressedSize > MaxProfileSize)
        {
            finish(false);
            return;
        }
        // the inflate fails unless it fills exactly the size, so what lies beyond it is never read
        TArray<uint8>* target = lease.Take(blob.UncompressedSize);
        if (!target) target = &uncompressed;
        const int32 size = static_cast<int32>(blob.UncompressedSize);
        if (target->Num() < size) target->SetNumUninitialized(size);
        if (!FCompression::UncompressMemory(blob.CompressionFlags, target->GetData(), size, blob.m_blob.GetData(), blob.m_blob.Num()))
        {
            finish(false);
            return;
        }
        UE_LOG(LogQCharacterProfile, Display, "UQSaveGame::SerializeFromBlob: %s uncompressed profile size: %d compressed size: %d", *GetName(),
               static_cast<int32>(blob.UncompressedSize), blob.m_blob.Num());
        payload = target;
        payloadSize = size;
    }
    // first pass: every value but the object references, which are only listed; a refused or cut
    // payload puts back what the profile had
    {
        FSaveGameSnapshot snapshot(*this);
        FQSaveGameAssetProxyArchive gather(*payload);
        gather.SetLimitSize(payloadSize);
        gather.SetIsSaveGame(true);
        gather.SetFindNamesOnly(bFindNamesOnly);
        Serialize(gather);
        if (!m_success || gather.IsError())
        {
            snapshot.Restore();
            m_success = false;
            finish(false);
            return;
        }
        UQContentStreamer* streamer = gather.NeedsLoad() ? FindSaveGameContentStreamer() : nullptr;
        if (streamer && !gather.GetAssetReferences().IsEmpty())
        {
            // the bytes and the completion wait with the request; bound weakly, they go with this object
            auto deferred = std::make_shared<std::pair<TArray<uint8>, FOnSerializedFromBlob>>(
                TArray<uint8>(payload->GetData(), static_cast<int32>(payloadSize)), std::move(completion));
            const bool bRequested = streamer->RequestAsyncLoad(
                gather.GetAssetReferences(), FSimpleDelegate::CreateWeakLambda(this, [this, deferred, bFindNamesOnly]() {
                    OnReferencedAssetsLoaded(deferred->first, deferred->second, bFindNamesOnly);
                    deferred->second = nullptr;
                    deferred->first.Empty();
                }),
                "UQSaveGame::SerializeFromBlob");
            if (bRequested)
            {
                ++m_deferredReads;
                return;
            }
            completion = std::move(deferred->second);
        }
        // without a reference the second read would repeat this one value for value
        if (!gather.SawObjectPath())
        {
            finish(true);
            return;
        }
    }
    // every class is in memory (or nothing can load them): the references resolve now
    finish(ReadResolvingReferences(*payload, bFindNamesOnly, payloadSize));
}

bool UQSaveGame::ReadResolvingReferences(const TArray<uint8>& bytes, bool bFindNamesOnly, int64 size)
{
    FSaveGameSnapshot snapshot(*this);
    FObjectPathReader reader(bytes);
    reader.SetLimitSize(size);
    reader.SetIsSaveGame(true);
    reader.SetFindNamesOnly(bFindNamesOnly);
    Serialize(reader);
    const bool bSuccess = m_success && !reader.IsError();
    if (!bSuccess)
    {
        snapshot.Restore();
        m_success = false;
    }
    return bSuccess;
}

void UQSaveGame::OnReferencedAssetsLoaded(const TArray<uint8>& bytes, FOnSerializedFromBlob& completion, bool bFindNamesOnly)
{
    m_deferredReads = FMath::Max(0, m_deferredReads - 1);
    const bool bSuccess = ReadResolvingReferences(bytes, bFindNamesOnly);
    FOnSerializedFromBlob call = std::move(completion);
    completion = nullptr;
    if (call) call(bSuccess, this);
}
