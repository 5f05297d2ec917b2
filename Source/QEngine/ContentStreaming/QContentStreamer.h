// UQContentStreamer: the one way the game's code loads content by soft reference. Callers ask for
// assets with a debug name and a priority and are called back on the game thread, in a later update
// than the one they asked in, also when an asset failed to load. The streamer holds what it loads
// while requests are open (the completion hands the objects on; callers keep what they want kept),
// serves higher priorities first, lets callers drop their callbacks when they go away, and keeps the
// last finished requests for the dump console commands.
//
// The game singleton owns one (UQEngineGameSingleton::GetContentStreamer). It is a tickable object:
// the engine's frame runs its update, so nothing has to remember to drive it; Tick can also be called
// by hand to push streaming forward outside the frame (tests, blocking waits).
//
// Game thread only.
#pragma once

#include "ContentStreaming/QContentStreamingRequest.h"
#include "Core/Stats/Stats.h"
#include "CoreUObject/CoreUObject.h"
#include "Engine/Tickable.h"

#include <memory>

DECLARE_LOG_CATEGORY_EXTERN(LogQContentStreamer, Log, All);
DECLARE_STATS_GROUP("QContentStreamer", STATGROUP_QContentStreamer, STATCAT_Advanced);

class UQContentStreamer : public UObject, public FTickableGameObject
{
    DECLARE_CLASS(UQContentStreamer, UObject)

public:
    explicit UQContentStreamer(const FObjectInitializer& init);
    ~UQContentStreamer() override;
    static void DeclareReflection(FClassBuilder& c);

    // @name asynchronous loads
    // Each returns true when at least one request was made. Empty references are refused with a
    // Warning naming the debug name; when nothing is left, no request is made and the delegate is
    // never called. The delegate runs from a later update, once every request made for the call has
    // finished; success is false when any asset failed (or was an empty reference), and its object is
    // null then. oneRequestPerAsset: every asset gets its own request (own priority slot and dump
    // line) instead of one request for all.
    bool RequestAsyncLoad(const TArray<FStringAssetReference>& assets, FQContentStreamerDelegate delegate, const FString& debugName,
                          bool oneRequestPerAsset = false, int32 priority = static_cast<int32>(EQContentPriority::General));
    bool RequestAsyncLoad(const TArray<FStringAssetReference>& assets, FSimpleDelegate delegate, const FString& debugName,
                          bool oneRequestPerAsset = false, int32 priority = static_cast<int32>(EQContentPriority::General));
    bool RequestAsyncLoad(const TArray<FStringAssetReference>& assets, FQContentStreamerDelegate delegate, const FString& debugName,
                          bool oneRequestPerAsset, EQContentPriority priority);
    bool RequestAsyncLoad(const TArray<FStringAssetReference>& assets, FSimpleDelegate delegate, const FString& debugName,
                          bool oneRequestPerAsset, EQContentPriority priority);
    // One asset: a one-element list, one request.
    bool RequestAsyncLoad(const FStringAssetReference& asset, FQContentStreamerDelegate delegate, const FString& debugName,
                          int32 priority = static_cast<int32>(EQContentPriority::General));
    bool RequestAsyncLoad(const FStringAssetReference& asset, FSimpleDelegate delegate, const FString& debugName,
                          int32 priority = static_cast<int32>(EQContentPriority::General));
    bool RequestAsyncLoad(const FStringAssetReference& asset, FQContentStreamerDelegate delegate, const FString& debugName, EQContentPriority priority);
    bool RequestAsyncLoad(const FStringAssetReference& asset, FSimpleDelegate delegate, const FString& debugName, EQContentPriority priority);

    // @name synchronous loads
    // The asset at once: what is in memory already, else loaded now (logged with the requester; a
    // load while asynchronous loads are pending flushes them first, and says so). Null when the
    // reference is empty or the asset cannot be loaded.
    UObject* SynchronousLoad(const FStringAssetReference& asset, FName requester);
    UObject* SynchronousLoadAsset(const FString& assetPath, FName requester) { return SynchronousLoad(FStringAssetReference(assetPath), requester); }

    // @name callbacks of objects that go away
    // Every open request's completion bound to the object is unbound: it is never called. The
    // requests themselves go on.
    void ClearDelegatesForObject(const UObject* object);
    void UnbindRequestsOf(const UObject* object) { ClearDelegatesForObject(object); }

    // @name update
    // Adds the time step to the running time and updates.
    void Tick(float deltaSeconds) override;
    bool IsTickable() const override;
    // Starts queued requests (highest priority first) and finishes those whose loads all answered,
    // running their completions.
    void UpdateContentStreaming();
    // Blocks until the game singleton's streamer holds no request and the engine loads no package:
    // updates the streamer, then flushes the engine's asynchronous loading, again and again.
    static void FlushAllAsyncLoading();

    // @name state
    bool HasPendingRequests() const { return !m_activeRequests.IsEmpty(); }
    // Requests held now: queued, loading, or answered and not yet finished.
    int32 GetNumActiveRequests() const { return m_activeRequests.Num(); }
    // The last finished requests, oldest first; as many as QEngine.MaxStoredFinishedContentStreamingRequests.
    const TArray<FQS_ContentStreamingRequest>& GetFinishedRequests() const { return m_finishedRequests; }
    float GetRunningTime() const { return m_runningTime; }

    // @name dumps (also on screen when asked)
    void DumpEngineStreamingState(bool bOnScreen) const;
    void DumpFinishedStreamingRequests(bool bOnScreen) const;

    void AddReferencedObjects(FReferenceCollector& collector) override;

private:
    bool CreateStreamingRequests(const TArray<FStringAssetReference>& assets, FQContentStreamerDelegate detailed, FSimpleDelegate simple,
                                 const FString& debugName, bool oneRequestPerAsset, int32 priority);
    FQS_ContentStreamingRequest& AddRequest(const TSharedPtr<FQContentStreamingCompletion>& completion, int32 priority);
    void StartRequest(FQS_ContentStreamingRequest& request);
    void OnAssetLoaded(int32 requestId, int32 assetIndex, UObject* asset);
    FQS_ContentStreamingRequest* FindActiveRequest(int32 requestId);
    void StoreFinishedRequest(FQS_ContentStreamingRequest&& request);
    static void PrintDumpLine(const FString& line, bool bOnScreen);

    TArray<FQS_ContentStreamingRequest> m_activeRequests;  // in priority order, then request order
    TArray<FQS_ContentStreamingRequest> m_finishedRequests;
    float m_runningTime = 0.0f;
    int32 m_nextRequestId = 1;
    // Loader completions hold a weak copy: a streamer gone before its loads answer is not called.
    std::shared_ptr<UQContentStreamer*> m_self;
};
