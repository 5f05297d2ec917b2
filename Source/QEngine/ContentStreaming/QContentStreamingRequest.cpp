/*
 * Settles a request whose loads have all answered: its objects move into the completion it shares
 * with the call's other requests, and the request that brings the count to zero runs the
 * delegates. Unbinding a delegate leaves that count alone, so the requests of a caller that has
 * gone away still finish normally.
 */
#include "ContentStreaming/QContentStreamingRequest.h"

#include "ContentStreaming/QContentStreamer.h"
#include "CoreUObject/CoreUObject.h"

// ---------------------------------------------------------------------------------------------
// FQContentStreamingCompletion

bool FQContentStreamingCompletion::IsBoundToObject(const UObject* object) const
{
    // a binding whose object is gone no longer counts as bound, so compare the key itself
    const void* key = FDelegateObjectLiveness::GetObjectKey(object);
    // The binding kind is tested as well, so an unbound delegate never matches, whatever key it
    // reports.
    return (m_detailedDelegate.GetBoundObject() == key && m_detailedDelegate.GetBindingKind() != EDelegateBindingKind::None) ||
           (m_simpleDelegate.GetBoundObject() == key && m_simpleDelegate.GetBindingKind() != EDelegateBindingKind::None);
}

void FQContentStreamingCompletion::UnbindDelegates()
{
    m_detailedDelegate.Unbind();
    m_simpleDelegate.Unbind();
}

void FQContentStreamingCompletion::Notify() const
{
    m_detailedDelegate.ExecuteIfBound(m_allLoaded, m_requestedAssets, m_loadedObjects);
    m_simpleDelegate.ExecuteIfBound();
}

// ---------------------------------------------------------------------------------------------
// FQS_ContentStreamingRequest

void FQS_ContentStreamingRequest::StreamingFinished(float finishTime)
{
    m_state = EQContentStreamingRequestState::Finished;
    m_finishTime = finishTime;
    // The local pointer keeps the completion alive through Notify, while the request gives up its
    // share and no longer holds on to the caller's delegates or objects.
    TSharedPtr<FQContentStreamingCompletion> completion = m_completion;
    m_completion.Reset();
    for (int32 i = 0; i < m_assets.Num(); ++i)
    {
        UObject* object = m_loadedObjects[i];
        if (!object)
        {
            UE_LOG(LogQContentStreamer, Warning, "FQS_ContentStreamingRequest::StreamingFinished() : failed to load : %s", *m_assets[i].ToString());
        }
        if (completion)
        {
            // With one request per asset, the request for the third asset has one entry and the
            // index list {2}, so its object 0 lands in slot 2 of the completion.
            completion->m_loadedObjects[m_completionIndices[i]] = object;
            completion->m_allLoaded &= object != nullptr;
        }
    }
    m_loadedObjects.Reset();  // a finished request is kept for the dump only
    // the call's other requests may still be loading: the completion runs with the last of them
    if (completion && --completion->m_numRequestsLeft == 0) completion->Notify();
}

FString FQS_ContentStreamingRequest::Describe(float now) const
{
    // Indexed by the state's numeric value, so the names must stay in the order of
    // EQContentStreamingRequestState.
    static const char* const StateNames[] = {"Queued", "Loading", "Finished"};
    FString assets;
    for (const FStringAssetReference& asset : m_assets)
    {
        if (!assets.IsEmpty()) assets += ", ";
        assets += asset.ToString();
    }
    // A finished request shows a fixed time: requested at 2.0 and finished at 3.5, it prints 1.50s
    // whatever now is.
    const float elapsed = (IsFinished() ? m_finishTime : now) - m_requestTime;
    return FString::Printf("#%d '%s' priority %d %s after %.2fs, %d failed: %s", m_requestId, *m_debugName, m_priority,
                           StateNames[static_cast<int32>(m_state)], elapsed, m_numFailedLoads, *assets);
}

void FQS_ContentStreamingRequest::AddReferencedObjects(FReferenceCollector& collector)
{
    collector.AddReferencedObjects(m_loadedObjects);
    // Objects handed over by requests that finished early are held through here, by the call's
    // remaining requests, until the last one is done.
    if (m_completion) collector.AddReferencedObjects(m_completion->m_loadedObjects);
}
