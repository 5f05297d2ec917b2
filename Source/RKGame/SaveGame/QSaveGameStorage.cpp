// UQSaveGame's storage: slots read from the user cloud with a fall-back to the save files, and the
// process-wide save queue that one writer task at a time empties onto disk.
#include "SaveGame/QSaveGame.h"

#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Platform/Async.h"
#include "Core/Platform/CriticalSection.h"
#include "Core/Platform/ScopeLock.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Engine/Actor.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/SaveGameSystem.h"
#include "Engine/World.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Net/QGenericBlob.h"
#include "Online/OnlineSubsystem.h"
#include "RKGameModule.h"
#include "SaveGame/QSaveGameTask.h"

#include <atomic>

namespace QSaveGameStorage
{
// How long a save waits for others before the queue is flushed: saves close together make one write.
constexpr float SaveFlushDelaySeconds = 0.5f;

// The queue of saves not yet handed to a writer, shared by the process. The lock covers only adding
// and the swap; the writer owns what it was handed.
struct FSaveQueue
{
    // Guards Pending alone. RunningSave and RunningWriter are used without it, so flushes have to
    // stay on the game thread.
    FCriticalSection Lock;
    // Keyed by slot name, so two saves of one slot before a flush leave a single entry.
    TMap<FString, FQGenericBlob> Pending;
    TFuture<void> RunningSave;  // the completion of the last writer task dispatched
    uint64 RunningWriter = 0;   // which dispatch RunningSave belongs to (game thread)
};

FSaveQueue& GetSaveQueue()
{
    // Built on first use, so no caller depends on the order in which static objects are
    // initialised.
    static FSaveQueue queue;
    return queue;
}

std::atomic<int32> GBuildMachineOverride{-1};

bool IsBuildMachine()
{
    // The command line is parsed on the first call only, while the override is read on every call;
    // an override of 0 turns the mode off even when the switch is present.
    static const bool bSwitch = FParse::Param(FCommandLine::Get(), "BUILDMACHINE");
    const int32 forced = GBuildMachineOverride.load();
    return forced >= 0 ? forced != 0 : bSwitch;
}

}

ULocalPlayer* UQSaveGame::FindFirstLocalPlayer(const UObject* worldContext)
{
    if (APlayerController* controller = UQKismetFunctionLibrary::GetFirstLocalPlayerController(worldContext))
    {
        if (ULocalPlayer* player = Cast<ULocalPlayer>(controller->Player)) return player;
    }
    if (!GEngine) return nullptr;
    // Reached when the context gives no local player. World contexts without a game instance or
    // without a player are passed over, and the first player found wins.
    for (FWorldContext* context : GEngine->GetWorldContexts())
    {
        UGameInstance* instance = context ? context->OwningGameInstance : nullptr;
        if (ULocalPlayer* player = instance ? instance->GetFirstGamePlayer() : nullptr) return player;
    }
    return nullptr;
}

namespace QSaveGameStorage
{
// What the user cloud needs: the service's cloud and the first local player's id; false without them.
bool FindUserCloud(const UObject* worldContext, IOnlineUserCloudPtr& outCloud, TSharedPtr<const FUniqueNetId>& outUserId)
{
    // Each step yields null when the one before it did, and both outputs are assigned on every
    // path. A false result can therefore still come with a valid cloud, which
    // OnReadUserFileComplete uses to unbind its handler.
    const ULocalPlayer* player = UQSaveGame::FindFirstLocalPlayer(worldContext);
    IOnlineSubsystem* online = player ? IOnlineSubsystem::Get() : nullptr;
    outCloud = online ? online->GetUserCloudInterface() : IOnlineUserCloudPtr();
    const IOnlineIdentityPtr identity = online ? online->GetIdentityInterface() : IOnlineIdentityPtr();
    outUserId = identity ? identity->GetUniquePlayerId(player->GetControllerId()) : TSharedPtr<const FUniqueNetId>();
    return outCloud.IsValid() && outUserId.IsValid() && outUserId->IsValid();
}

const char* NetModeText(const UWorld* world)
{
    // A null world becomes -1, which matches no case and prints as unknown.
    switch (world ? static_cast<int32>(world->GetNetMode()) : -1)
    {
    case 0: return "NM_Standalone";
    case 1: return "NM_DedicatedServer";
    case 2: return "NM_ListenServer";
    case 3: return "NM_Client";
    default: return "unknown";
    }
}

const char* NetRoleText(const AActor* actor, bool bRemote)
{
    if (!actor) return "no actor";
    switch (static_cast<int32>(bRemote ? actor->GetRemoteRole() : actor->Role))
    {
    case 0: return "ROLE_None";
    case 1: return "ROLE_SimulatedProxy";
    case 2: return "ROLE_AutonomousProxy";
    case 3: return "ROLE_Authority";
    default: return "unknown";
    }
}
}

// ---------------------------------------------------------------------------------------------
// loading

void UQSaveGame::LoadFromDisk(const FString& slotName, FOnSerializedFromBlob completion)
{
    if (QSaveGameStorage::IsBuildMachine())
    {
        if (completion) completion(false, this);
        return;
    }
    // A cloud read can finish long after this call. The weak pointer does not keep the save game
    // alive, and the callback checks it before touching the object.
    TWeakObjectPtr<UQSaveGame> weakThis(this);
    LoadBlob(slotName, [weakThis, completion](bool bSuccess, const FQGenericBlob& blob) {
        UQSaveGame* saveGame = weakThis.Get();
        if (!saveGame) return;
        if (!bSuccess)
        {
            if (completion) completion(false, saveGame);
            return;
        }
        // the player's own file: its names belong in the name table
        saveGame->ReadFromBlob(blob, completion, false);
    });
}

bool UQSaveGame::LoadBlob(const FString& slotName, FOnBlobLoaded completion)
{
    // Set before a read starts, because OnReadUserFileComplete compares the notified file name
    // with it. SaveToDisk later writes to the same slot.
    m_slotName = slotName;
    IOnlineUserCloudPtr cloud;
    TSharedPtr<const FUniqueNetId> userId;
    if (QSaveGameStorage::FindUserCloud(this, cloud, userId))
    {
        // Drops the handler of an earlier LoadBlob on this object, so that one notification is not
        // answered by two handlers.
        cloud->OnReadUserFileCompleteDelegates.RemoveAll(this);
        if (cloud->ReadUserFile(*userId, slotName))
        {
            // The binding is weak on this object, so the handler does not run once the object is
            // gone; the raw this in the capture relies on that.
            cloud->OnReadUserFileCompleteDelegates.AddWeakLambda(this, [this, completion](bool bSuccess, const FUniqueNetId& user, const FString& fileName) {
                OnReadUserFileComplete(bSuccess, user, fileName, completion);
            });
            return true;
        }
    }
    // Reached without a user cloud or when the cloud refuses to start the read. The completion
    // then runs before this function returns.
    FQGenericBlob blob;
    const bool bLoaded = LoadBlobFromDisk(this, slotName, blob);
    if (completion) completion(bLoaded, blob);
    return bLoaded;
}

void UQSaveGame::OnReadUserFileComplete(bool bSuccess, const FUniqueNetId& userId, const FString& fileName, FOnBlobLoaded completion)
{
    // Case is ignored, so a notification for "profile" answers a load of "Profile".
    if (!fileName.Equals(m_slotName, ESearchCase::IgnoreCase)) return;
    IOnlineUserCloudPtr cloud;
    TSharedPtr<const FUniqueNetId> localUserId;
    const bool bCloud = QSaveGameStorage::FindUserCloud(this, cloud, localUserId);
    // answered once: a later notification for the same file must not call the completion again
    if (cloud) cloud->OnReadUserFileCompleteDelegates.RemoveAll(this);
    // A failed read, a lost cloud interface or another user's notification skips the cloud copy
    // and goes on to the save file.
    if (bSuccess && bCloud && *localUserId == userId)
    {
        TArray<uint8> contents;
        if (cloud->GetFileContents(userId, fileName, contents))
        {
            // The cloud holds the same serialized blob as the save file, since FlushSaveQueue
            // writes both from one map, so the same reader and validity check apply.
            FMemoryReader reader(contents, true);
            FQGenericBlob blob;
            reader << blob;
            if (blob.IsValid())
            {
                if (completion) completion(true, blob);
                return;
            }
        }
        UE_LOG(LogQCharacterProfile, Warning, "UQSaveGame::OnReadUserFileComplete: the cloud's copy of '%s' is damaged; reading the save file", *fileName);
    }
    FQGenericBlob blob;
    const bool bLoaded = LoadBlobFromDisk(this, m_slotName, blob);
    if (completion) completion(bLoaded, blob);
}

bool UQSaveGame::LoadBlobFromDisk(const UObject* worldContext, const FString& slotName, FQGenericBlob& outBlob)
{
    // A missing file is an ordinary outcome, for instance before the first save, so it is logged
    // at Log level and not as an error.
    if (!FSaveGameSystem::DoesSaveGameExist(slotName, 0))
    {
        UE_LOG(LogQCharacterProfile, Log, "UQSaveGame::LoadBlobFromDisk: Save game not found (yet) '%s'!", *slotName);
        return false;
    }
    // LoadBlob passes the save game itself, which is not an actor, so both roles then print as "no
    // actor".
    const AActor* actor = Cast<AActor>(worldContext);
    const UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    UE_LOG(LogQCharacterProfile, Display, "[NetMode: %-20s NetRole: %-20s RemoteRole: %-20s]  start loading character profile: %s",
           QSaveGameStorage::NetModeText(world), QSaveGameStorage::NetRoleText(actor, false), QSaveGameStorage::NetRoleText(actor, true), *slotName);
    TArray<uint8> bytes;
    if (!FSaveGameSystem::LoadBytesFromSlot(slotName, 0, bytes))
    {
        UE_LOG(LogQCharacterProfile, Error, "UQSaveGame::LoadBlobFromDisk: Error loading save file %s!", *slotName);
        return false;
    }
    FMemoryReader reader(bytes, true);
    // The blob is filled before it is checked, so callers have to go by the return value and not
    // by the contents of outBlob.
    reader << outBlob;
    if (!outBlob.IsValid())
    {
        UE_LOG(LogQCharacterProfile, Error, "UQSaveGame::LoadBlobFromDisk: Loaded profile '%s' but profile data is corrupt.", *slotName);
        return false;
    }
    UE_LOG(LogQCharacterProfile, Display, "UQSaveGame::LoadBlobFromDisk: Successfully loaded profile '%s'!", *slotName);
    return true;
}

// ---------------------------------------------------------------------------------------------
// saving

bool UQSaveGame::SaveToDisk(UObject* caller)
{
    if (IsRunningDedicatedServer())
    {
        UE_LOG(LogQCharacterProfile, Error, "UQSaveGame::SaveToDisk: called on server!");
        return false;
    }
    if (m_slotName.IsEmpty())
    {
        UE_LOG(LogQCharacterProfile, Error, "UQSaveGame::SaveToDisk: %s has no slot to save to", *GetName());
        return false;
    }
    FQGenericBlob blob;
    // Takes a snapshot: changes made to this object after the call are not part of this save.
    // Compression is left to FlushSaveQueue, so a blob that is replaced while waiting is never
    // compressed.
    SerializeToBlob(blob, false);
    {
        QSaveGameStorage::FSaveQueue& queue = QSaveGameStorage::GetSaveQueue();
        // The enclosing block releases the lock before FlushSaveQueue below takes it again.
        FScopeLock lock(&queue.Lock);
        // a later save of the slot replaces the one waiting
        queue.Pending.Add(m_slotName, std::move(blob));
    }
    UWorld* world = caller ? caller->GetWorld() : nullptr;
    if (!world)
    {
        FlushSaveQueue();
        return true;
    }
    FTimerManager& timers = world->GetTimerManager();
    // A running timer is kept and not pushed back, so steady saving cannot postpone the flush:
    // saves of this object at 0.0 s and 0.3 s both go out with the flush at 0.5 s.
    if (m_flushTimerHandle.IsValid() && m_flushTimerWorld.Get() == world && timers.IsTimerActive(m_flushTimerHandle)) return true;
    m_flushTimerWorld = world;
    timers.SetTimer(m_flushTimerHandle, FTimerDelegate::CreateWeakLambda(this, [this]() {
                        // The timer has fired, so the handle and world are forgotten first; the
                        // next SaveToDisk then arranges a new one.
                        m_flushTimerHandle.Invalidate();
                        m_flushTimerWorld.Reset();
                        FlushSaveQueue();
                    }),
                    QSaveGameStorage::SaveFlushDelaySeconds, false);
    return true;
}

void UQSaveGame::FlushSaveQueue()
{
    QSaveGameStorage::FSaveQueue& queue = QSaveGameStorage::GetSaveQueue();
    // one writer at a time: what is queued now waits for the flush the writer posts when it ends
    if (queue.RunningSave.IsValid() && !queue.RunningSave.IsReady()) return;
    TMap<FString, FQGenericBlob> saves;
    {
        FScopeLock lock(&queue.Lock);
        // An empty queue also ends the chain of flushes: a writer posts one as it ends, and with
        // nothing waiting no new writer starts.
        if (queue.Pending.Num() == 0) return;
        // Taking the whole map under the lock keeps compression and upload outside it, so a save
        // queued meanwhile lands in the emptied map for the next flush.
        saves = std::move(queue.Pending);
        queue.Pending.Empty();
    }
    // Done before the upload and the hand-over, so cloud and disk receive the same compressed
    // blob.
    for (auto& pair : saves) pair.Value.Compress();
    IOnlineUserCloudPtr cloud;
    TSharedPtr<const FUniqueNetId> userId;
    // The queue belongs to the process and not to one world, so no context is given and the player
    // is looked up from the engine's game instances.
    if (QSaveGameStorage::FindUserCloud(nullptr, cloud, userId))
    {
        for (auto& pair : saves)
        {
            TArray<uint8> bytes;
            FMemoryWriter writer(bytes, true);
            writer << pair.Value;
            cloud->WriteUserFile(*userId, pair.Key, bytes);
        }
    }
    // Numbered before the dispatch so the task can carry its own number back to
    // FlushSaveQueueAfterWriter.
    const uint64 writer = ++queue.RunningWriter;
    // The map moves into the task, which then owns the blobs; mutable is needed because DoWork is
    // not const.
    queue.RunningSave = Async(EAsyncExecution::ThreadPool, [task = QSaveGameTask(std::move(saves)), writer]() mutable {
        task.DoWork();
        // saves queued while this one wrote were skipped by their flush: flush again on the game thread
        AsyncTask(ENamedThreads::GameThread, [writer]() { FlushSaveQueueAfterWriter(writer); });
    });
}

void UQSaveGame::FlushSaveQueueAfterWriter(uint64 writer)
{
    // The posted call can run before the worker has completed its future. Without the wait,
    // FlushSaveQueue would see a running writer and return, leaving the queue waiting. If writer 3
    // posted this but RunningWriter is already 4, there is no wait, since writer 4 posts its own
    // flush.
    QSaveGameStorage::FSaveQueue& queue = QSaveGameStorage::GetSaveQueue();
    // posted as the writer's last step: its completion follows at once
    if (queue.RunningWriter == writer) queue.RunningSave.Wait();
    FlushSaveQueue();
}

void UQSaveGame::FlushSaveQueueAtExit()
{
    QSaveGameStorage::FSaveQueue& queue = QSaveGameStorage::GetSaveQueue();
    // the game thread's posted flush may never run now: wait for the writer, flush, and see it written
    queue.RunningSave.Wait();
    FlushSaveQueue();
    // If the flush found nothing queued, this is still the finished writer's future and the wait
    // returns at once.
    queue.RunningSave.Wait();
}

void UQSaveGame::OnWorldDestroyed(UWorld* world)
{
    // The timer is cleared only through the world it was set on, as the handle means nothing to
    // another world's timer manager.
    if (world && m_flushTimerWorld.Get() == world)
    {
        world->GetTimerManager().ClearTimer(m_flushTimerHandle);
        m_flushTimerWorld.Reset();
    }
    m_flushTimerHandle.Invalidate();
    // Takes the place of the dropped timer, so a save that was waiting for it is still handed on.
    FlushSaveQueue();
}

// ---------------------------------------------------------------------------------------------
// test seams

bool UQSaveGame::IsSaveRunning()
{
    const QSaveGameStorage::FSaveQueue& queue = QSaveGameStorage::GetSaveQueue();
    // Before the first dispatch the future is not valid, which counts as not running.
    return queue.RunningSave.IsValid() && !queue.RunningSave.IsReady();
}

int32 UQSaveGame::GetNumQueuedSaves()
{
    QSaveGameStorage::FSaveQueue& queue = QSaveGameStorage::GetSaveQueue();
    FScopeLock lock(&queue.Lock);
    // Saves already handed to a writer are no longer counted here.
    return queue.Pending.Num();
}

void UQSaveGame::SetBuildMachineForTests(int32 state)
{
    // Reduced to the three states IsBuildMachine knows: -5 becomes -1 and 7 becomes 1.
    QSaveGameStorage::GBuildMachineOverride.store(state < 0 ? -1 : (state ? 1 : 0));
}
