/*
 * Loads assets in the background by priority and calls the requester back on a later update.
 * RequestAsyncLoad only queues requests, which share one completion per call.
 * UpdateContentStreaming starts the queued ones, loader callbacks record results through
 * OnAssetLoaded, and the same update function later finishes the ready ones and moves them to a
 * bounded history for the dumps. Delegates therefore run from an update or a blocking flush, not
 * from the loader's callback. SynchronousLoad bypasses the queue.
 */
#include "ContentStreaming/QContentStreamer.h"

#include "Content/AssetPaths.h"
#include "Content/AsyncPackageLoader.h"
#include "Core/Console/IConsoleManager.h"
#include "Debug/OnScreenDebugMessages.h"
#include "Engine/QEngineGameSingleton.h"

IMPLEMENT_CLASS(UQContentStreamer, "/Script/QEngine", CLASS_None)

DEFINE_LOG_CATEGORY(LogQContentStreamer);

DECLARE_CYCLE_STAT("SyncLoad", QSTAT_SyncLoad, STATGROUP_QContentStreamer);
DECLARE_CYCLE_STAT("UpdateContentStreaming", QSTAT_UpdateContentStreaming, STATGROUP_QContentStreamer);
DECLARE_DWORD_COUNTER_STAT("Active Requests", QSTAT_ActiveRequests, STATGROUP_QContentStreamer);

namespace
{
TAutoConsoleVariable<int32> CVarMaxStoredFinishedRequests("QEngine.MaxStoredFinishedContentStreamingRequests", 100,
                                                          "How many finished content streaming requests are kept for DumpFinishedStreamingRequests.");

// A blocking flush that stops making progress (a completion that keeps asking for more) ends here.
constexpr int32 MaxFlushRounds = 10000;
constexpr float OnScreenDumpSeconds = 10.0f;
}

// m_self is a shared cell holding this object's address. Loader callbacks keep only a weak pointer
// to it, and the destructor clears it, so an answer that arrives after destruction finds nothing
// to call.
UQContentStreamer::UQContentStreamer(const FObjectInitializer& init)
    : Super(init), m_self(std::make_shared<UQContentStreamer*>(this))
{
}

UQContentStreamer::~UQContentStreamer()
{
    *m_self = nullptr;
}

void UQContentStreamer::DeclareReflection(FClassBuilder& c) {}

// ---------------------------------------------------------------------------------------------
// asynchronous loads

bool UQContentStreamer::RequestAsyncLoad(const TArray<FStringAssetReference>& assets, FQContentStreamerDelegate delegate, const FString& debugName,
                                         bool oneRequestPerAsset, int32 priority)
{
    // The unused kind of delegate is passed on unbound, so both kinds share one path.
    return CreateStreamingRequests(assets, std::move(delegate), FSimpleDelegate(), debugName, oneRequestPerAsset, priority);
}

bool UQContentStreamer::RequestAsyncLoad(const TArray<FStringAssetReference>& assets, FSimpleDelegate delegate, const FString& debugName,
                                         bool oneRequestPerAsset, int32 priority)
{
    return CreateStreamingRequests(assets, FQContentStreamerDelegate(), std::move(delegate), debugName, oneRequestPerAsset, priority);
}

bool UQContentStreamer::RequestAsyncLoad(const TArray<FStringAssetReference>& assets, FQContentStreamerDelegate delegate, const FString& debugName,
                                         bool oneRequestPerAsset, EQContentPriority priority)
{
    // Priorities are compared as plain integers from here on, and lower values go first.
    return RequestAsyncLoad(assets, std::move(delegate), debugName, oneRequestPerAsset, static_cast<int32>(priority));
}

bool UQContentStreamer::RequestAsyncLoad(const TArray<FStringAssetReference>& assets, FSimpleDelegate delegate, const FString& debugName,
                                         bool oneRequestPerAsset, EQContentPriority priority)
{
    return RequestAsyncLoad(assets, std::move(delegate), debugName, oneRequestPerAsset, static_cast<int32>(priority));
}

bool UQContentStreamer::RequestAsyncLoad(const FStringAssetReference& asset, FQContentStreamerDelegate delegate, const FString& debugName, int32 priority)
{
    // With a single asset, one request per asset and one for all come to the same thing, so the
    // flag is fixed at false.
    return RequestAsyncLoad(TArray<FStringAssetReference>{asset}, std::move(delegate), debugName, false, priority);
}

bool UQContentStreamer::RequestAsyncLoad(const FStringAssetReference& asset, FSimpleDelegate delegate, const FString& debugName, int32 priority)
{
    return RequestAsyncLoad(TArray<FStringAssetReference>{asset}, std::move(delegate), debugName, false, priority);
}

bool UQContentStreamer::RequestAsyncLoad(const FStringAssetReference& asset, FQContentStreamerDelegate delegate, const FString& debugName,
                                         EQContentPriority priority)
{
    return RequestAsyncLoad(asset, std::move(delegate), debugName, static_cast<int32>(priority));
}

bool UQContentStreamer::RequestAsyncLoad(const FStringAssetReference& asset, FSimpleDelegate delegate, const FString& debugName, EQContentPriority priority)
{
    return RequestAsyncLoad(asset, std::move(delegate), debugName, static_cast<int32>(priority));
}

// Turns one call into one request, or one per asset, all tied to a single completion. Null
// references get no request, but they keep their place in the completion's arrays. The result is
// false when no request was made, and the delegates are then dropped uncalled.
bool UQContentStreamer::CreateStreamingRequests(const TArray<FStringAssetReference>& assets, FQContentStreamerDelegate detailed, FSimpleDelegate simple,
                                                const FString& debugName, bool oneRequestPerAsset, int32 priority)
{
    TSharedPtr<FQContentStreamingCompletion> completion = MakeShared<FQContentStreamingCompletion>();
    completion->m_debugName = debugName;
    completion->m_requestedAssets = assets;
    // One slot per requested asset, null ones included, so that positions match the caller's
    // array.
    completion->m_loadedObjects.Init(nullptr, assets.Num());
    for (const FStringAssetReference& asset : assets)
    {
        if (asset.IsNull())
        {
            UE_LOG(LogQContentStreamer, Warning, "UQContentStreamer::CreateStreamingRequests() : Invalid (ie empty) asset ref requested for streaming by %s",
                   *debugName);
            // Noted even if the other assets load, so one null reference marks the whole call as
            // incomplete.
            completion->m_allLoaded = false;
        }
    }

    // Points into m_activeRequests, which an insertion may move. That holds because a shared
    // request is added only once, and a per-asset request is used only until the next one is
    // added.
    FQS_ContentStreamingRequest* shared = nullptr;
    for (int32 index = 0; index < assets.Num(); ++index)
    {
        if (assets[index].IsNull()) continue;
        FQS_ContentStreamingRequest* request = shared;
        if (!request)
        {
            request = &AddRequest(completion, priority);
            ++completion->m_numRequestsLeft;
            if (!oneRequestPerAsset) shared = request;
        }
        request->m_assets.Add(assets[index]);
        // Maps the request's entry back to the caller's position: for A, null, B in one request,
        // the indices are 0 and 2.
        request->m_completionIndices.Add(index);
    }
    if (completion->m_numRequestsLeft == 0) return false;  // nothing to load: no request, no callback
    completion->m_detailedDelegate = std::move(detailed);
    completion->m_simpleDelegate = std::move(simple);
    SET_DWORD_STAT(QSTAT_ActiveRequests, m_activeRequests.Num());
    return true;
}

// Keeps m_activeRequests sorted by priority value and first come, first served within a value.
// With priorities 0, 1, 1, 2 waiting, a new 1 goes in at index 3. The returned reference is valid
// only until the array next changes.
FQS_ContentStreamingRequest& UQContentStreamer::AddRequest(const TSharedPtr<FQContentStreamingCompletion>& completion, int32 priority)
{
    // behind every request of the same or a higher priority (a lower value)
    int32 position = m_activeRequests.Num();
    while (position > 0 && m_activeRequests[position - 1].m_priority > priority) --position;
    FQS_ContentStreamingRequest request;
    request.m_requestId = m_nextRequestId++;
    request.m_debugName = completion->m_debugName;
    request.m_priority = priority;
    request.m_requestTime = m_runningTime;
    request.m_completion = completion;
    m_activeRequests.Insert(std::move(request), position);
    return m_activeRequests[position];
}

// Asks for each asset of the request and lets OnAssetLoaded take all answers, whether they come at
// once or later. OnAssetLoaded does not add or remove requests, so the reference stays valid
// throughout the loop.
void UQContentStreamer::StartRequest(FQS_ContentStreamingRequest& request)
{
    // The state and the full pending count must be set before the loop, because assets already in
    // memory answer inside it and OnAssetLoaded ignores requests that are not loading.
    request.m_state = EQContentStreamingRequestState::Loading;
    request.m_loadedObjects.Init(nullptr, request.m_assets.Num());
    request.m_numPendingLoads = request.m_assets.Num();
    // Callbacks carry the id rather than a pointer, since the request can move within the array or
    // leave it before the answer comes.
    const int32 requestId = request.m_requestId;
    std::weak_ptr<UQContentStreamer*> self = m_self;
    for (int32 index = 0; index < request.m_assets.Num(); ++index)
    {
        const FStringAssetReference& asset = request.m_assets[index];
        if (UObject* inMemory = asset.ResolveObject())
        {
            OnAssetLoaded(requestId, index, inMemory);
            continue;
        }
        // a path the loader refuses would only answer through the game thread's queue, which a
        // blocking flush never pumps: it fails here, with the loader's reason
        const FString packageName = FAssetPaths::GetLongPackageName(asset.ToString());
        if (!FAssetPaths::IsValidLongPackageName(packageName))
        {
            OnAssetLoaded(requestId, index, nullptr);
            continue;
        }
        // Copied for the callback, which may outlive the request and its asset array.
        const FStringAssetReference target = asset;
        FAsyncPackageLoader::Get().RequestPackage(packageName, [self, requestId, index, target](const FString&, UObject* packageAsset) {
            auto alive = self.lock();
            if (!alive || !*alive) return;
            // the package's asset, or the object inside it that the path names
            (*alive)->OnAssetLoaded(requestId, index, packageAsset ? target.ResolveObject() : nullptr);
        });
    }
}

// Records one answer. A null asset counts as failed but still lowers the pending count, so a
// failed load cannot keep its request waiting forever. Finishing is left to
// UpdateContentStreaming.
void UQContentStreamer::OnAssetLoaded(int32 requestId, int32 assetIndex, UObject* asset)
{
    FQS_ContentStreamingRequest* request = FindActiveRequest(requestId);
    // An answer for a request that has already left the list, or is not loading, is ignored.
    if (!request || request->m_state != EQContentStreamingRequestState::Loading) return;
    if (!request->m_loadedObjects.IsValidIndex(assetIndex) || request->m_numPendingLoads <= 0) return;
    request->m_loadedObjects[assetIndex] = asset;
    if (!asset) ++request->m_numFailedLoads;
    --request->m_numPendingLoads;
}

FQS_ContentStreamingRequest* UQContentStreamer::FindActiveRequest(int32 requestId)
{
    for (FQS_ContentStreamingRequest& request : m_activeRequests)
    {
        if (request.m_requestId == requestId) return &request;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// synchronous loads

UObject* UQContentStreamer::SynchronousLoad(const FStringAssetReference& asset, FName requester)
{
    SCOPE_CYCLE_COUNTER(QSTAT_SyncLoad);
    if (asset.IsNull()) return nullptr;
    if (UObject* inMemory = asset.ResolveObject()) return inMemory;
    if (IsAsyncLoading())
    {
        UE_LOG(LogQContentStreamer, Warning,
               "UQContentStreamer::SynchronousLoad() : synchronous loading triggered by %s and causing async loads to be flushed!", *requester.ToString());
        // Completes all open package loads, not just this asset's. Streaming requests served by it
        // are only marked here; their delegates still wait for the next update.
        FlushAsyncLoading();
    }
    else
    {
        UE_LOG(LogQContentStreamer, Log, "UQContentStreamer::SynchronousLoad() : synchronous loading triggered by %s", *requester.ToString());
    }
    return asset.TryLoad();
}

// ---------------------------------------------------------------------------------------------
// callbacks of objects that go away

void UQContentStreamer::ClearDelegatesForObject(const UObject* object)
{
    // Without this check, a null object would be compared with every completion.
    if (!object) return;
    for (FQS_ContentStreamingRequest& request : m_activeRequests)
    {
        // Only the callbacks are dropped: the request stays in the list and its load carries on.
        if (request.m_completion && request.m_completion->IsBoundToObject(object)) request.m_completion->UnbindDelegates();
    }
}

// ---------------------------------------------------------------------------------------------
// update

void UQContentStreamer::Tick(float deltaSeconds)
{
    // This clock is the sum of tick times and stamps requests and dumps. A blocking flush does not
    // advance it, so a request made and flushed between two ticks shows no elapsed time.
    m_runningTime += deltaSeconds;
    UpdateContentStreaming();
}

bool UQContentStreamer::IsTickable() const
{
    // Class templates and objects being destroyed must not start loads or run callbacks.
    return !IsTemplate() && !HasBegunDestroy();
}

void UQContentStreamer::UpdateContentStreaming()
{
    SCOPE_CYCLE_COUNTER(QSTAT_UpdateContentStreaming);
    // Starting comes before the finishing walk, so a request whose assets are all in memory can
    // complete in this same update.
    for (FQS_ContentStreamingRequest& request : m_activeRequests)
    {
        if (request.m_state == EQContentStreamingRequestState::Queued) StartRequest(request);
    }
    // in priority order; a completion may ask for more, which waits for the next update
    for (int32 i = 0; i < m_activeRequests.Num();)
    {
        if (!m_activeRequests[i].IsReadyToFinish())
        {
            ++i;
            continue;
        }
        // Taken out of the list before its callback runs. The callback may insert requests and
        // move the array, and a nested update must not find this request and finish it twice.
        FQS_ContentStreamingRequest request = std::move(m_activeRequests[i]);
        m_activeRequests.RemoveAt(i);
        request.StreamingFinished(m_runningTime);
        StoreFinishedRequest(std::move(request));
        // the completion may have asked for more, or even updated the streamer itself (a blocking
        // flush): nothing is held across it, the walk starts again
        i = 0;
    }
    SET_DWORD_STAT(QSTAT_ActiveRequests, m_activeRequests.Num());
}

// Blocks until no request or package is open, running delegates along the way. One asset not yet
// in memory typically takes two working rounds: the first starts and loads it, the second finishes
// the request, and the next check returns.
void UQContentStreamer::FlushAllAsyncLoading()
{
    UQContentStreamer* streamer = UQEngineGameSingleton::GetContentStreamer();
    for (int32 round = 0; round < MaxFlushRounds; ++round)
    {
        if (!streamer->HasPendingRequests() && !IsAsyncLoading()) return;
        // Must precede the flush: queued requests have not asked the loader for anything yet, so
        // flushing first would leave them untouched.
        streamer->UpdateContentStreaming();
        FlushAsyncLoading();
    }
    // Reached only when the rounds run out; the function then returns with work still open.
    UE_LOG(LogQContentStreamer, Warning, "UQContentStreamer::FlushAllAsyncLoading() : still %d requests and %d packages pending after %d rounds",
           streamer->GetNumActiveRequests(), GetNumAsyncPackages(), MaxFlushRounds);
}

void UQContentStreamer::StoreFinishedRequest(FQS_ContentStreamingRequest&& request)
{
    // Read at each finish, so a changed setting applies from the next one. Negative values count
    // as 0, which keeps no history.
    const int32 maxStored = FMath::Max(0, CVarMaxStoredFinishedRequests.GetValueOnGameThread());
    m_finishedRequests.Add(std::move(request));
    const int32 excess = m_finishedRequests.Num() - maxStored;
    // The oldest entries are at the front. With 100 stored and the limit lowered to 10, the next
    // finish removes 91.
    if (excess > 0) m_finishedRequests.RemoveAt(0, excess);
}

// ---------------------------------------------------------------------------------------------
// dumps

void UQContentStreamer::PrintDumpLine(const FString& line, bool bOnScreen)
{
    UE_LOG(LogQContentStreamer, Log, "%s", *line);
    // Key -1 adds every line as its own message; a fixed key would make each line replace the one
    // before.
    if (bOnScreen) FOnScreenDebugMessages::Get().AddOnScreenDebugMessage(-1, OnScreenDumpSeconds, FColor::White, line);
}

void UQContentStreamer::DumpEngineStreamingState(bool bOnScreen) const
{
    PrintDumpLine(FString::Printf("QContentStreamer: engine loads %d packages asynchronously; %d streaming requests active", GetNumAsyncPackages(),
                                  m_activeRequests.Num()),
                  bOnScreen);
    // Lines appear in the order in which the requests are served, by priority and then age.
    for (const FQS_ContentStreamingRequest& request : m_activeRequests) PrintDumpLine("  " + request.Describe(m_runningTime), bOnScreen);
}

void UQContentStreamer::DumpFinishedStreamingRequests(bool bOnScreen) const
{
    PrintDumpLine(FString::Printf("QContentStreamer: %d finished streaming requests", m_finishedRequests.Num()), bOnScreen);
    // Oldest first, because finished requests are appended at the end.
    for (const FQS_ContentStreamingRequest& request : m_finishedRequests) PrintDumpLine("  " + request.Describe(m_runningTime), bOnScreen);
}

// Keeps assets that have arrived alive while the rest of their request is still loading; the
// garbage collector would not otherwise see them in these plain structs. Finished requests are not
// reported, so the history alone holds no asset in memory.
void UQContentStreamer::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    for (FQS_ContentStreamingRequest& request : m_activeRequests) request.AddReferencedObjects(collector);
}
