// FStreamableManager: the engine's way for game code to load content by soft reference, at once or in
// the background. An asynchronous request reads and parses its files on the worker pool
// (FAsyncPackageLoader) and completes on the game thread in a later frame: its delegate never runs
// inside RequestAsyncLoad, even when everything asked for is in memory already. A request whose assets
// partly fail completes all the same, with the ones that loaded, and one log line per missing one.
//
// Everything the manager has loaded stays referenced by it (it is an FGCObject) until Unload, so the
// collector keeps it while the manager wants it; after Unload it lives only as long as something else
// references it. Requests are served in the order they were made; the priority is accepted and ignored.
//
// Game thread only.
#pragma once

#include "Content/StreamableHandle.h"
#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/SoftObjectPtr.h"

#include <functional>
#include <memory>

DECLARE_DELEGATE(FStreamableDelegate);

class FStreamableManager : public FGCObject
{
public:
    FStreamableManager();
    ~FStreamableManager() override;
    FStreamableManager(const FStreamableManager&) = delete;
    FStreamableManager& operator=(const FStreamableManager&) = delete;

    // @name asynchronous
    TSharedPtr<FStreamableHandle> RequestAsyncLoad(const TArray<FStringAssetReference>& targets, FStreamableDelegate delegate = FStreamableDelegate(),
                                                   int32 priority = 0, const FString& debugName = FString("RequestAsyncLoad"));
    TSharedPtr<FStreamableHandle> RequestAsyncLoad(const FStringAssetReference& target, FStreamableDelegate delegate = FStreamableDelegate(),
                                                   int32 priority = 0, const FString& debugName = FString("RequestAsyncLoad"));
    TSharedPtr<FStreamableHandle> RequestAsyncLoad(const TArray<FStringAssetReference>& targets, std::function<void()> callback,
                                                   int32 priority = 0, const FString& debugName = FString("RequestAsyncLoad"));
    TSharedPtr<FStreamableHandle> RequestAsyncLoad(const FStringAssetReference& target, std::function<void()> callback,
                                                   int32 priority = 0, const FString& debugName = FString("RequestAsyncLoad"));
    // True when no asynchronous load of the target is under way (also when it was never asked for).
    bool IsAsyncLoadComplete(const FStringAssetReference& target) const;
    // Requests not completed yet.
    int32 GetNumActiveRequests() const { return m_activeHandles.Num(); }

    // @name synchronous
    // Loads now (null, with the loader's log line, when it can not be loaded).
    UObject* SynchronousLoad(const FStringAssetReference& target);
    template <typename T>
    T* LoadSynchronous(const FStringAssetReference& target) { return Cast<T>(SynchronousLoad(target)); }
    template <typename T>
    T* LoadSynchronous(const TAssetPtr<T>& target) { return Cast<T>(SynchronousLoad(target.ToStringReference())); }

    // @name keeping
    // The manager stops keeping the target alive.
    void Unload(const FStringAssetReference& target);
    // Whether the manager holds the target loaded.
    bool IsKept(const FStringAssetReference& target) const;

    // FGCObject
    void AddReferencedObjects(FReferenceCollector& collector) override;

private:
    struct FStreamable
    {
        UObject* target = nullptr;  // kept alive while set
        int32 numPending = 0;       // asynchronous loads of it under way
    };

    TSharedPtr<FStreamableHandle> StartRequest(const TArray<FStringAssetReference>& targets, std::function<void()> callback, const FString& debugName);
    void OnPackageLoaded(const TSharedPtr<FStreamableHandle>& handle, int32 index, UObject* asset);
    void CompleteHandle(const TSharedPtr<FStreamableHandle>& handle);
    static UObject* ResolveTarget(const FString& path, UObject* asset);

    TMap<FString, FStreamable> m_streamables;  // by object path
    TArray<TSharedPtr<FStreamableHandle>> m_activeHandles;
    // Posted work holds a weak copy: a manager destroyed before its loads finish is not called back.
    std::shared_ptr<FStreamableManager*> m_self;
};
