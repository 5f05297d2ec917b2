// FQS_ContentStreamingRequest: one asynchronous load the content streamer runs for its callers, and
// the completion one or more such requests share. A caller asking for several assets gets either one
// request for all of them or one request per asset; either way its completion runs once, when the
// last of its requests has finished, with every reference it asked for and the objects that loaded,
// index for index (null where a load failed).
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Templates/SharedPointer.h"
#include "CoreUObject/SoftObjectPtr.h"

class UObject;
class FReferenceCollector;

// Lower values are served first; requests of one priority in the order they were made.
enum class EQContentPriority : uint8
{
    NeededForPlayer = 0,
    General = 1,
};

// (success: every requested asset loaded, the requested references, the loaded objects index for index)
DECLARE_DELEGATE_ThreeParams(FQContentStreamerDelegate, bool, const TArray<FStringAssetReference>&, const TArray<UObject*>&);

enum class EQContentStreamingRequestState : uint8
{
    Queued,    // waits for the streamer's next update to start
    Loading,   // asked of the engine's asynchronous loading
    Finished,  // every asset answered; the completion has been told
};

// What a caller asked for and will be told, shared by the requests made for it.
struct FQContentStreamingCompletion
{
    FString m_debugName;
    TArray<FStringAssetReference> m_requestedAssets;
    TArray<UObject*> m_loadedObjects;  // index for index with m_requestedAssets
    FQContentStreamerDelegate m_detailedDelegate;
    FSimpleDelegate m_simpleDelegate;
    int32 m_numRequestsLeft = 0;
    bool m_allLoaded = true;

    bool IsBoundToObject(const UObject* object) const;
    void UnbindDelegates();
    // Runs whichever delegate is still bound.
    void Notify() const;
};

struct FQS_ContentStreamingRequest
{
    int32 m_requestId = 0;
    FString m_debugName;
    int32 m_priority = static_cast<int32>(EQContentPriority::General);
    EQContentStreamingRequestState m_state = EQContentStreamingRequestState::Queued;
    TArray<FStringAssetReference> m_assets;
    TArray<UObject*> m_loadedObjects;  // index for index with m_assets, kept from the collector by the streamer
    TArray<int32> m_completionIndices; // where each asset sits in the completion's lists
    int32 m_numPendingLoads = 0;
    int32 m_numFailedLoads = 0;
    float m_requestTime = 0.0f;  // the streamer's running time, seconds
    float m_finishTime = -1.0f;
    TSharedPtr<FQContentStreamingCompletion> m_completion;

    bool IsFinished() const { return m_state == EQContentStreamingRequestState::Finished; }
    bool IsReadyToFinish() const { return m_state == EQContentStreamingRequestState::Loading && m_numPendingLoads == 0; }
    // Logs each asset that failed, hands the objects to the completion and, when this was its last
    // request, runs the completion's delegate.
    void StreamingFinished(float finishTime);
    // One line for the streamer's dumps.
    FString Describe(float now) const;
    void AddReferencedObjects(FReferenceCollector& collector);
};
