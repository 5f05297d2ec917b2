// QSaveGameTask: writes the save queue's blobs to the platform's save files, off the game thread.
// It owns the map it writes; nothing else touches it. At most one runs at a time (the flush of the
// save queue waits for the last one's completion).
#pragma once

#include "Core/CoreMinimal.h"
#include "Net/QGenericBlob.h"

#include <functional>

class QSaveGameTask
{
public:
    explicit QSaveGameTask(TMap<FString, FQGenericBlob>&& saves) : m_saves(std::move(saves)) {}

    // Writes every (slot, blob) pair; a pair that fails is logged and the rest still written.
    void DoWork();
    // One pair: the blob's bytes as the save file of the slot (user index 0).
    static void SaveGameToDisk(const FString& slotName, FQGenericBlob& blob);

    // Test seam: called on the task's thread with the map before anything is written.
    using FBeforeWrite = std::function<void(const TMap<FString, FQGenericBlob>& saves)>;
    static void SetBeforeWriteForTests(FBeforeWrite hook);

private:
    TMap<FString, FQGenericBlob> m_saves;
};
