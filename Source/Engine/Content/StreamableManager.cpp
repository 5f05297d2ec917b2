/*
 * Runs load requests and keeps what they load alive. StartRequest makes a handle and settles at
 * once the targets already in memory; the others come back through OnPackageLoaded, and the last
 * one leads to CompleteHandle. The table of streamables is shared by all requests and keyed by
 * path: an entry holds the kept object and the number of loads pending for it. Handles hold their
 * results only weakly, so it is the table, reported to the collector, that keeps objects until
 * Unload.
 */
#include "Content/StreamableManager.h"

#include "Content/AssetPaths.h"
#include "Content/AsyncPackageLoader.h"
#include "Core/Platform/GameThreadTasks.h"
#include "CoreUObject/CoreUObject.h"

// Callbacks hold a weak reference to this shared slot instead of the bare manager pointer, so they
// can tell whether the manager still exists when they run.
FStreamableManager::FStreamableManager() : m_self(std::make_shared<FStreamableManager*>(this)) {}

// Clearing the slot also covers a callback that has already locked it: it then reads null and does
// nothing.
FStreamableManager::~FStreamableManager()
{
    *m_self = nullptr;
}

// ---------------------------------------------------------------------------------------------
// asynchronous

TSharedPtr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(const TArray<FStringAssetReference>& targets, FStreamableDelegate delegate,
                                                                   int32 priority, const FString& debugName)
{
    std::function<void()> callback;
    // An unbound delegate leaves the callback empty, which CompleteHandle tests before calling.
    if (delegate.IsBound()) callback = [delegate = std::move(delegate)]() { delegate.ExecuteIfBound(); };
    return StartRequest(targets, std::move(callback), debugName);
}

TSharedPtr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(const FStringAssetReference& target, FStreamableDelegate delegate,
                                                                   int32 priority, const FString& debugName)
{
    return RequestAsyncLoad(TArray<FStringAssetReference>{target}, std::move(delegate), priority, debugName);
}

TSharedPtr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(const TArray<FStringAssetReference>& targets, std::function<void()> callback,
                                                                   int32 priority, const FString& debugName)
{
    return StartRequest(targets, std::move(callback), debugName);
}

TSharedPtr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(const FStringAssetReference& target, std::function<void()> callback,
                                                                   int32 priority, const FString& debugName)
{
    return StartRequest(TArray<FStringAssetReference>{target}, std::move(callback), debugName);
}

TSharedPtr<FStreamableHandle> FStreamableManager::StartRequest(const TArray<FStringAssetReference>& targets, std::function<void()> callback,
                                                               const FString& debugName)
{
    TSharedPtr<FStreamableHandle> handle = MakeShared<FStreamableHandle>();
    handle->m_debugName = debugName;
    handle->m_requested = targets;
    // Sized up front so that results can arrive in any order and still match the requested assets
    // by index.
    handle->m_loaded.SetNum(targets.Num());
    handle->m_completion = std::move(callback);
    // Counts every target, then drops as each is settled. With one empty path, one object in
    // memory and one to load, it goes 3, 2, 1, and OnPackageLoaded brings it to 0.
    handle->m_remaining = targets.Num();
    m_activeHandles.Add(handle);

    std::weak_ptr<FStreamableManager*> self = m_self;
    for (int32 index = 0; index < targets.Num(); ++index)
    {
        const FString& path = targets[index].ToString();
        if (path.IsEmpty())
        {
            --handle->m_remaining;  // a null reference asks for nothing
            continue;
        }
        FStreamable& streamable = m_streamables.FindOrAdd(path);
        // The kept object is tried first, then a lookup of one already in memory; only when both
        // fail is the package requested.
        UObject* inMemory = streamable.target ? streamable.target : targets[index].ResolveObject();
        if (inMemory)
        {
            streamable.target = inMemory;
            handle->m_loaded[index] = inMemory;
            --handle->m_remaining;
            continue;
        }
        ++streamable.numPending;
        FAsyncPackageLoader::Get().RequestPackage(FAssetPaths::GetLongPackageName(path), [self, handle, index](const FString&, UObject* asset) {
            if (auto alive = self.lock(); alive && *alive) (*alive)->OnPackageLoaded(handle, index, asset);
        });
    }
    // Also true for an empty target list, so such a request completes as well.
    if (handle->m_remaining == 0)
    {
        // everything was there: the completion still waits for a later pump
        FGameThreadTasks::Post([self, handle]() {
            if (auto alive = self.lock(); alive && *alive) (*alive)->CompleteHandle(handle);
        });
    }
    return handle;
}

// The loader hands back the package's asset, but the path may name another object in that package,
// which is then searched for by its full path. A null asset means the load failed, and nothing is
// searched.
UObject* FStreamableManager::ResolveTarget(const FString& path, UObject* asset)
{
    if (!asset) return nullptr;
    FString packageName;
    FString objectName;
    FAssetPaths::SplitObjectPath(path, packageName, objectName);
    return FAssetPaths::NamesPackageAsset(packageName, objectName) ? asset : StaticFindObject(nullptr, nullptr, *path);
}

void FStreamableManager::OnPackageLoaded(const TSharedPtr<FStreamableHandle>& handle, int32 index, UObject* asset)
{
    const FString& path = handle->m_requested[index].ToString();
    UObject* object = ResolveTarget(path, asset);
    FStreamable& streamable = m_streamables.FindOrAdd(path);
    // The test keeps the count from falling below zero when FindOrAdd has just made the entry.
    if (streamable.numPending > 0) --streamable.numPending;
    if (object)
    {
        streamable.target = object;
        handle->m_loaded[index] = object;
    }
    else
    {
        ++handle->m_numFailed;
        UE_LOG(LogStreaming, Warning, "%s: failed to load %s", *handle->m_debugName, *path);
        // The entry goes only if it keeps no object and no other load for the same path is
        // pending.
        if (!streamable.target && streamable.numPending == 0) m_streamables.Remove(path);
    }
    // Failures count down too, so a request with failed targets still completes.
    if (--handle->m_remaining == 0) CompleteHandle(handle);
}

// Runs the completion at most once. The handle is marked completed and taken off the active list
// first, so the callback sees a finished request and a CancelHandle from inside it does nothing. A
// canceled handle also becomes completed, without its callback.
void FStreamableManager::CompleteHandle(const TSharedPtr<FStreamableHandle>& handle)
{
    if (handle->m_completed) return;
    handle->m_completed = true;
    m_activeHandles.Remove(handle);
    // Moved to a local, so that whatever the callback captured, perhaps the handle itself, is
    // released when this returns.
    std::function<void()> completion = std::move(handle->m_completion);
    handle->m_completion = nullptr;
    if (!handle->m_canceled && completion) completion();
}

bool FStreamableManager::IsAsyncLoadComplete(const FStringAssetReference& target) const
{
    const FStreamable* streamable = m_streamables.Find(target.ToString());
    // A path without an entry counts as complete, so true does not mean that the object loaded.
    return !streamable || streamable->numPending == 0;
}

// ---------------------------------------------------------------------------------------------
// synchronous and keeping

UObject* FStreamableManager::SynchronousLoad(const FStringAssetReference& target)
{
    if (target.IsNull()) return nullptr;
    UObject* object = target.ResolveObject();
    if (!object) object = target.TryLoad();
    // Recording the object makes the manager keep it, whether it was just loaded or already in
    // memory.
    if (object) m_streamables.FindOrAdd(target.ToString()).target = object;
    return object;
}

void FStreamableManager::Unload(const FStringAssetReference& target)
{
    FStreamable* streamable = m_streamables.Find(target.ToString());
    if (!streamable) return;
    streamable->target = nullptr;
    // An entry with loads pending stays, because their count lives in it.
    if (streamable->numPending == 0) m_streamables.Remove(target.ToString());
}

bool FStreamableManager::IsKept(const FStringAssetReference& target) const
{
    const FStreamable* streamable = m_streamables.Find(target.ToString());
    return streamable && streamable->target;
}

void FStreamableManager::AddReferencedObjects(FReferenceCollector& collector)
{
    for (auto& entry : m_streamables)
    {
        if (entry.Value.target) collector.AddReferencedObject(entry.Value.target);
    }
}
