/*
 * Writes a batch of save blobs to their slots, one after another, on the thread that runs DoWork.
 * A process-wide hook, kept under its own lock, is shown the batch first. A slot that fails is
 * logged and the remaining ones are still written.
 */
#include "SaveGame/QSaveGameTask.h"

#include "Core/Platform/CriticalSection.h"
#include "Core/Platform/ScopeLock.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Stats/Stats.h"
#include "Engine/SaveGameSystem.h"
#include "RKGameModule.h"

DECLARE_CYCLE_STAT("QSaveGameTask", STAT_QSaveGameTask, STATGROUP_TaskGraphTasks);

namespace
{
struct FSaveGameTaskHook
{
    FCriticalSection Lock;
    QSaveGameTask::FBeforeWrite Hook;
};

FSaveGameTaskHook& SaveGameTaskHook()
{
    static FSaveGameTaskHook hook;
    return hook;
}
}

void QSaveGameTask::SetBeforeWriteForTests(FBeforeWrite hook)
{
    FSaveGameTaskHook& state = SaveGameTaskHook();
    FScopeLock lock(&state.Lock);
    state.Hook = std::move(hook);
}

void QSaveGameTask::DoWork()
{
    SCOPE_CYCLE_COUNTER(STAT_QSaveGameTask);
    FBeforeWrite hook;
    {
        FSaveGameTaskHook& state = SaveGameTaskHook();
        FScopeLock lock(&state.Lock);
        // Copied so that the hook runs with the lock released; a hook that blocks then does not
        // hold up SetBeforeWriteForTests.
        hook = state.Hook;
    }
    if (hook) hook(m_saves);
    for (auto& pair : m_saves) SaveGameToDisk(pair.Key, pair.Value);
}

void QSaveGameTask::SaveGameToDisk(const FString& slotName, FQGenericBlob& blob)
{
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes, true);
    writer << blob;
    if (writer.IsError() || !FSaveGameSystem::SaveBytesToSlot(bytes, slotName, 0))
    {
        UE_LOG(LogQCharacterProfile, Error, "QSaveGameTask::SaveGameToDisk: failed to open character profile for writing: %s", *slotName);
    }
}
