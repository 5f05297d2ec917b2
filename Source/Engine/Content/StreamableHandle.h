// FStreamableHandle: one request of an FStreamableManager, as its caller sees it: what was asked for,
// whether it has finished, and what loaded. The manager completes it on the game thread; the caller
// may cancel it, after which its completion does not run (the loading itself goes on).
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/WeakObjectPtr.h"

#include <functional>

class FStreamableHandle
{
public:
    bool HasLoadCompleted() const { return m_completed; }
    bool WasCanceled() const { return m_canceled; }
    bool IsLoadingInProgress() const { return !m_completed && !m_canceled; }
    // The completion will not run; what loads stays loaded.
    void CancelHandle();

    const FString& GetDebugName() const { return m_debugName; }
    const TArray<FStringAssetReference>& GetRequestedAssets() const { return m_requested; }
    // Index for index with the requested assets; null where a load failed (or the object is gone).
    void GetLoadedAssets(TArray<UObject*>& outAssets) const;
    // The first requested asset, loaded, or null.
    UObject* GetLoadedAsset() const;
    // How many requested assets did not load (known once the load has completed).
    int32 GetNumFailed() const { return m_numFailed; }

private:
    friend class FStreamableManager;

    FString m_debugName;
    TArray<FStringAssetReference> m_requested;
    TArray<TWeakObjectPtr<UObject>> m_loaded;
    std::function<void()> m_completion;
    int32 m_remaining = 0;
    int32 m_numFailed = 0;
    bool m_completed = false;
    bool m_canceled = false;
};
