/*
 * Queues package loads and finishes them on the game thread. A request adds an entry to m_pending,
 * then either a worker reads the package and its parents or a game-thread task loads it directly;
 * both ways end in Complete, which removes the entry and runs its completions. Tasks carry only
 * the request id and look the entry up again, so work that arrives after a flush or reset finds
 * nothing and stops. m_pending has no lock, so worker code must not touch it.
 */
#include "Content/AsyncPackageLoader.h"

#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/WorkerPool.h"
#include "CoreUObject/CoreUObject.h"

DEFINE_LOG_CATEGORY(LogStreaming);

namespace
{
// How far a worker follows parents ahead of the game thread; deeper chains finish synchronously.
constexpr int32 MaxPrefetchDepth = 16;
// Completions that queue more packages during a flush are flushed too, up to this many rounds.
constexpr int32 MaxFlushRounds = 1000;
}

// One link of a parent chain, filled by a worker and then moved to the game thread. Index 0 of a
// chain is the requested package, and higher indices are its ancestors.
struct FAsyncPackageLoader::FParsedFile
{
    FString packageName;
    FString filename;
    TSharedPtr<FJsonObject> json;  // null: missing or malformed (logged by the worker)
};

FAsyncPackageLoader& FAsyncPackageLoader::Get()
{
    static FAsyncPackageLoader* loader = new FAsyncPackageLoader;
    return *loader;
}

int32 FAsyncPackageLoader::RequestPackage(const FString& longPackageName, FCompletion completion)
{
    // Ids only count up and are not reused, which is what lets a late result be recognised as
    // stale.
    const int32 requestId = m_nextRequestId++;
    if (!FAssetPaths::IsValidLongPackageName(longPackageName))
    {
        // refused names still complete later, so callers have one path for every outcome
        FString name = longPackageName;
        // A refused name gets no m_pending entry, so GetNumPending does not count it and Flush
        // does not run its completion; only this task does.
        FGameThreadTasks::Post([name, completion = std::move(completion)]() { if (completion) completion(name, nullptr); });
        return 0;
    }
    for (FPending& pending : m_pending)
    {
        if (pending.packageName == longPackageName)
        {
            // A later request joins the existing entry and gets the first one's id, so one load
            // serves all its completions.
            pending.completions.Add(std::move(completion));
            return pending.requestId;
        }
    }
    FPending& pending = m_pending.Emplace_GetRef();
    pending.packageName = longPackageName;
    pending.requestId = requestId;
    pending.completions.Add(std::move(completion));

    const bool bInMemory = FAssetLoader::FindLoadedAsset(longPackageName) != nullptr || FNativeScriptClassRegistry::IsRegistered(longPackageName);
    if (bInMemory)
    {
        // The asset pointer is not carried along, because an unrooted asset may be collected
        // before the task runs.
        FGameThreadTasks::Post([requestId]() { FAsyncPackageLoader::Get().OnInMemory(requestId); });
        return requestId;
    }
    FString name = longPackageName;
    const bool bQueued = FWorkerPool::Get().AddTask([requestId, name]() {
        TArray<FParsedFile> files = ReadPackageChain(name);
        // The lambda is mutable because a captured array is otherwise const and could not be moved
        // into OnFilesRead.
        FGameThreadTasks::Post([requestId, files = std::move(files)]() mutable { FAsyncPackageLoader::Get().OnFilesRead(requestId, std::move(files)); });
    });
    // no workers (shutting down): the game thread reads the file itself, still in a later pump
    if (!bQueued) FGameThreadTasks::Post([requestId]() { FAsyncPackageLoader::Get().OnInMemory(requestId); });
    return requestId;
}

TArray<FAsyncPackageLoader::FParsedFile> FAsyncPackageLoader::ReadPackageChain(const FString& longPackageName)
{
    TArray<FParsedFile> chain;
    FString next = longPackageName;
    // The limit of 16 includes the requested package, so at most 15 ancestors are read ahead.
    for (int32 depth = 0; depth < MaxPrefetchDepth && !next.IsEmpty(); ++depth)
    {
        bool bSeen = false;
        for (const FParsedFile& file : chain) bSeen |= file.packageName == next;
        // a cycle is reported by the game thread's load, which sees the whole picture
        if (bSeen || (depth > 0 && FNativeScriptClassRegistry::IsRegistered(next))) break;
        FParsedFile& file = chain.Emplace_GetRef();
        file.packageName = next;
        // The entry is added before the read, so a failed file stays in the chain with null json
        // and the game thread can tell that it was tried.
        if (!FAssetLoader::ReadAssetFile(next, file.json, &file.filename)) break;
        const TArray<FString> dependencies = FAssetLoader::GetPackageDependencies(*file.json);
        // Only the first dependency is followed, so the result is a single line: child, parent,
        // grandparent.
        next = dependencies.IsEmpty() ? FString() : dependencies[0];
    }
    return chain;
}

FAsyncPackageLoader::FPending* FAsyncPackageLoader::FindByRequest(int32 requestId)
{
    // The returned pointer points into m_pending and holds only until that array changes.
    for (FPending& pending : m_pending)
    {
        if (pending.requestId == requestId) return &pending;
    }
    return nullptr;
}

void FAsyncPackageLoader::OnFilesRead(int32 requestId, TArray<FParsedFile>&& files)
{
    FPending* pending = FindByRequest(requestId);
    if (!pending) return;  // flushed or reset meanwhile
    // Copied because making the parents may change m_pending and leave the pointer dangling.
    const FString packageName = pending->packageName;

    // parents first, so each class finds its parent made
    for (int32 i = files.Num() - 1; i >= 1; --i)
    {
        const FParsedFile& file = files[i];
        // An ancestor may have been made since the worker read it, by another request for
        // instance; that object is kept and the parsed copy ignored.
        if (file.json && !FAssetLoader::FindLoadedAsset(file.packageName))
        {
            FAssetLoader::LoadPackageFromJson(file.packageName, *file.json, file.filename);
        }
    }
    // Looked up again because the package may have been made while the worker was reading. If it
    // was not and its json is null, Complete gets null, which means failure.
    UObject* asset = FAssetLoader::FindLoadedAsset(packageName);
    if (!asset && !files.IsEmpty() && files[0].json)
    {
        asset = FAssetLoader::LoadPackageFromJson(packageName, *files[0].json, files[0].filename);
    }
    Complete(requestId, asset);
}

void FAsyncPackageLoader::OnInMemory(int32 requestId)
{
    FPending* pending = FindByRequest(requestId);
    if (!pending) return;
    // collected since the request, or never read: the load happens here, on the game thread
    UObject* asset = FAssetLoader::LoadPackage(pending->packageName);
    Complete(requestId, asset);
}

void FAsyncPackageLoader::Complete(int32 requestId, UObject* asset)
{
    for (int32 i = 0; i < m_pending.Num(); ++i)
    {
        if (m_pending[i].requestId != requestId) continue;
        // The entry leaves the array before any completion runs. A completion may therefore
        // request the same package again and get a fresh entry, and changes to m_pending cannot
        // disturb the loop over done.completions.
        FPending done = std::move(m_pending[i]);
        m_pending.RemoveAt(i);
        for (FCompletion& completion : done.completions)
        {
            if (completion) completion(done.packageName, asset);
        }
        return;
    }
}

bool FAsyncPackageLoader::IsPending(const FString& longPackageName) const
{
    for (const FPending& pending : m_pending)
    {
        if (pending.packageName == longPackageName) return true;
    }
    return false;
}

int32 FAsyncPackageLoader::GetNumPending() const
{
    return m_pending.Num();
}

void FAsyncPackageLoader::Flush()
{
    for (int32 round = 0; round < MaxFlushRounds && !m_pending.IsEmpty(); ++round)
    {
        // The front entry is taken each round and Complete removes it, so packages are finished in
        // request order and those queued by completions come after the ones already waiting.
        const int32 requestId = m_pending[0].requestId;
        UObject* asset = FAssetLoader::LoadPackage(m_pending[0].packageName);
        Complete(requestId, asset);
    }
    if (!m_pending.IsEmpty())
    {
        UE_LOG(LogStreaming, Warning, "FlushAsyncLoading: completions keep queueing packages; %d left for later", m_pending.Num());
    }
}

void FAsyncPackageLoader::ResetForTests()
{
    // The id counter is left alone, so a worker result from before the reset cannot match a
    // request made after it.
    m_pending.Empty();
}

// ---------------------------------------------------------------------------------------------
// the engine's entry points

int32 LoadPackageAsync(const FString& longPackageName, FLoadPackageAsyncDelegate completion, int32 priority)
{
    return FAsyncPackageLoader::Get().RequestPackage(
        longPackageName, [completion = std::move(completion)](const FString& packageName, UObject* asset) {
            // The engine delegate wants the package, not the asset, so it is taken from the
            // asset's outermost object. A null asset gives a null package and Failed.
            UPackage* package = asset ? asset->GetOutermost() : nullptr;
            completion.ExecuteIfBound(FName(*packageName, NAME_NO_NUMBER_INTERNAL), package,
                                      asset ? EAsyncLoadingResult::Succeeded : EAsyncLoadingResult::Failed);
        });
}

void FlushAsyncLoading()
{
    FAsyncPackageLoader::Get().Flush();
}

bool IsAsyncLoading()
{
    // A package that is already in memory counts as loading too, until its completion task has
    // run.
    return FAsyncPackageLoader::Get().GetNumPending() > 0;
}

int32 GetNumAsyncPackages()
{
    return FAsyncPackageLoader::Get().GetNumPending();
}
