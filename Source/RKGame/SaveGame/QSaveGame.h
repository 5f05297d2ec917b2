// UQSaveGame: the base of the game's profiles. Its serialized form is a header (magic 0xDEAD151E and
// a version) before the save-game properties, so that a stored or received profile of a foreign or
// newer format is refused instead of misread. It converts to and from the profile blob, keeps the
// numeric store of the local persistent data, and is stored by slot (QSaveGameStorage.cpp): read from
// the user cloud or the save files, written through the process-wide save queue.
#pragma once

#include "Engine/SaveGame.h"
#include "Engine/TimerManager.h"
#include "SaveGame/QPersistentDataKeyValue.h"

#include <functional>

struct FQGenericBlob;
class FUniqueNetId;
class ULocalPlayer;
class UWorld;

class UQSaveGame : public USaveGame
{
    DECLARE_CLASS(UQSaveGame, USaveGame)

public:
    explicit UQSaveGame(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void BeginDestroy() override;

    static constexpr uint32 HeaderMagic = 0xDEAD151Eu;
    // Called with the outcome and the save game, at most once.
    using FOnSerializedFromBlob = std::function<void(bool bSuccess, UQSaveGame* saveGame)>;
    // Called with the outcome and the blob read, once.
    using FOnBlobLoaded = std::function<void(bool bSuccess, const FQGenericBlob& blob)>;

    // @name serialization
    // Header, then the save-game properties (object references as paths); in a save-game archive a
    // property equal to the class default is left out. Sets the success flag.
    void Serialize(FArchive& ar) override;
    // Writes the save game into the blob's payload (compressed when asked). Always true.
    bool SerializeToBlob(FQGenericBlob& blob, bool bCompress);
    // Reads the save game from the blob's payload (decompressing it first) and reports through the
    // completion: before returning when every class the payload names is in memory, else once the
    // content streamer has loaded them (on the game thread, never after this save game is gone). A
    // payload that does not decompress to its stated size, or whose header is refused, fails and
    // leaves the properties as they were. Names are only looked up: one the process does not know
    // reads as None (the blob may come from a client).
    void SerializeFromBlob(const FQGenericBlob& blob, FOnSerializedFromBlob completion);
    // The last serialization's outcome.
    bool WasSuccessful() const { return m_success; }
    // Reads waiting for their assets.
    int32 GetNumDeferredReads() const { return m_deferredReads; }

    // @name numeric store (the local persistent data's values, stored as m_internalPersistentData)
    bool GetNumericValue(FName key, float& outValue) const;
    void SetNumericValue(FName key, float value);
    // The key's value, added as 0 when it has none.
    float& FindOrAddNumericValue(FName key) { return m_numericStore.FindOrAdd(key); }
    const TMap<FName, float>& GetNumericStore() const { return m_numericStore; }

    // @name storage
    // Loads the slot into this save game (user cloud first, then the save file); the completion is
    // called exactly once. With the BUILDMACHINE switch every load fails at once.
    void LoadFromDisk(const FString& slotName, FOnSerializedFromBlob completion);
    // Fetches the slot's blob: true when a user-cloud read was started (the completion comes later),
    // else the result of the file read (the completion has been called).
    bool LoadBlob(const FString& slotName, FOnBlobLoaded completion);
    // Reads one save file into outBlob; false (logged) when it is missing, unreadable or corrupt.
    bool LoadBlobFromDisk(const UObject* worldContext, const FString& slotName, FQGenericBlob& outBlob);
    // The user cloud's read-complete notification: the blob when the cloud's copy is whole, else the
    // save file of the same name. A notification for another file is ignored.
    void OnReadUserFileComplete(bool bSuccess, const FUniqueNetId& userId, const FString& fileName, FOnBlobLoaded completion);
    // Queues this save game under its slot and arranges a flush on the caller's world (at once
    // without one). Refused (Error, false) on a dedicated server and without a slot name.
    bool SaveToDisk(UObject* caller);
    // Compresses the queued blobs, uploads them to the user cloud and hands them to one writer task;
    // does nothing while the previous task runs: each writer posts a flush to the game thread as it
    // ends, so saves queued meanwhile follow it.
    static void FlushSaveQueue();
    // The engine's pre-exit flush: waits for a running writer, flushes, and waits for that write.
    static void FlushSaveQueueAtExit();
    // A world goes: its pending flush timer is dropped and the queue flushed.
    void OnWorldDestroyed(UWorld* world);
    // The flush a writer posts to the game thread as it ends (writer: its dispatch).
    static void FlushSaveQueueAfterWriter(uint64 writer);

    // Versions this class writes and still reads; the subclasses that are stored override both.
    virtual int32 GetLowestCompatibleVersion() const { return 1; }
    virtual int32 GetCurrentVersion() const { return 1; }

    // The first local player of the context's world, else of any game instance; null on a server.
    static ULocalPlayer* FindFirstLocalPlayer(const UObject* worldContext);

    const FString& GetSlotName() const { return m_slotName; }
    void SetSlotName(const FString& slotName) { m_slotName = slotName; }

    // The numeric store's form in the payload: filled by a write, emptied by a read.
    TArray<FQPersistentDataKeyValue> m_internalPersistentData;

    // @name test seams
    // Whether a writer task is still running.
    static bool IsSaveRunning();
    static int32 GetNumQueuedSaves();
    // Overrides the once-per-process BUILDMACHINE look-up (unset: the command line decides).
    static void SetBuildMachineForTests(int32 state);  // 1 on, 0 off, -1 the command line

protected:
    // bFindNamesOnly: the bytes come from a peer, whose names must not grow the name table.
    void ReadFromBlob(const FQGenericBlob& blob, FOnSerializedFromBlob completion, bool bFindNamesOnly);
    // The pass that leaves the properties set; true when it read the whole payload (the first size
    // bytes of bytes).
    bool ReadResolvingReferences(const TArray<uint8>& bytes, bool bFindNamesOnly, int64 size = MAX_int64);
    void OnReferencedAssetsLoaded(const TArray<uint8>& bytes, FOnSerializedFromBlob& completion, bool bFindNamesOnly);

    FString m_slotName;   // the slot this object was last loaded from or is saved to, for log lines
    bool m_success = false;
    int32 m_deferredReads = 0;
    TMap<FName, float> m_numericStore;
    FTimerHandle m_flushTimerHandle;  // a flush the last save arranged
    TWeakObjectPtr<UWorld> m_flushTimerWorld;
};
