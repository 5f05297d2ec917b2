// FAsyncPackageLoader: asynchronous loading of content packages. The slow half of a load (reading the
// file and parsing its JSON, and the files of the script parents it names) runs on the worker pool;
// the half that makes objects runs on the game thread, in a game-thread task (FGameThreadTasks), so a
// completion always runs in a later pump than the request that asked for it, even when the package
// was in memory already. Requests for a package already on its way share one read.
//
// The engine's global entry points are here too: LoadPackageAsync, FlushAsyncLoading, IsAsyncLoading,
// GetNumAsyncPackages.
//
// Game thread only, except for the worker tasks it starts itself.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"

#include <functional>

class UObject;
class UPackage;

DECLARE_LOG_CATEGORY_EXTERN(LogStreaming, Log, All);

namespace EAsyncLoadingResult
{
enum Type
{
    Failed,
    Succeeded,
    Canceled,
};
}

DECLARE_DELEGATE_ThreeParams(FLoadPackageAsyncDelegate, const FName&, UPackage*, EAsyncLoadingResult::Type);

class FAsyncPackageLoader
{
public:
    // asset: the package's asset, or null when it could not be loaded (the reason is logged).
    using FCompletion = std::function<void(const FString& longPackageName, UObject* asset)>;

    static FAsyncPackageLoader& Get();

    // Queues a package ("/Game/Foo/Bar"); completion runs on the game thread in a later pump.
    // Returns a request id (> 0), or 0 when the name is refused, in which case completion still runs
    // later, with null.
    int32 RequestPackage(const FString& longPackageName, FCompletion completion);
    bool IsPending(const FString& longPackageName) const;
    // Packages queued and not completed yet.
    int32 GetNumPending() const;
    // Loads every queued package now, on the calling (game) thread, and runs their completions, and
    // those of packages the completions queue. Results the workers deliver later are dropped.
    void Flush();
    // Forgets every queued package without running its completion (between tests).
    void ResetForTests();

private:
    struct FParsedFile;
    struct FPending
    {
        FString packageName;
        int32 requestId = 0;
        TArray<FCompletion> completions;
    };

    FAsyncPackageLoader() = default;
    static TArray<FParsedFile> ReadPackageChain(const FString& longPackageName);
    void OnFilesRead(int32 requestId, TArray<FParsedFile>&& files);
    void OnInMemory(int32 requestId);
    void Complete(int32 requestId, UObject* asset);
    FPending* FindByRequest(int32 requestId);

    TArray<FPending> m_pending;  // in request order
    int32 m_nextRequestId = 1;
};

// The engine's names. LoadPackageAsync's delegate gets the package and Succeeded or Failed.
int32 LoadPackageAsync(const FString& longPackageName, FLoadPackageAsyncDelegate completion = FLoadPackageAsyncDelegate(), int32 priority = 0);
void FlushAsyncLoading();
bool IsAsyncLoading();
int32 GetNumAsyncPackages();
