/*
 * Exercises background loading through FStreamableManager and LoadPackageAsync. The tests write
 * small JSON assets, place a request, and then drive the game thread with PumpUntil or
 * FGameThreadTasks::Pump until the callback has run. Completion is delivered by a pump or by
 * FlushAsyncLoading and not inside the request, so checks placed right after a request see the
 * state before loading. Results are read from the handle or found in memory with
 * FStringAssetReference::ResolveObject, and CollectGarbage shows which of them are being held.
 */
#include "Content/AssetLoader.h"
#include "Content/AsyncPackageLoader.h"
#include "Content/StreamableManager.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Platform/WorkerPool.h"
#include "CoreUObject/CoreUObject.h"
#include "Engine/Content/ContentTestClasses.h"
#include "TestUtilities/ContentTestFixture.h"

#include <gtest/gtest.h>

#include <memory>

class FStreamableManagerTest : public FContentTestFixture
{
protected:
    void WriteDataAsset(const std::string& packageName, int32 weight)
    {
        // The raw string stops right after "m_weight":, then the number and two braces close the
        // properties and the asset, so weight 11 ends in {"m_weight":11}}.
        WriteAsset(packageName, R"({"type":"Object","class":"ContentTestDataAsset","properties":{"m_weight":)" + std::to_string(weight) + "}}");
    }
};

TEST_F(FStreamableManagerTest, CompletesOnALaterPumpNeverInsideTheRequest)
{
    WriteDataAsset("/Game/Async/DA_One", 11);
    FStreamableManager manager;
    int32 calls = 0;
    // The callback holds a reference to calls, so calls has to outlive the pumping below.
    TSharedPtr<FStreamableHandle> handle = manager.RequestAsyncLoad(FStringAssetReference("/Game/Async/DA_One.DA_One"), [&calls]() { ++calls; });
    // Nothing is pumped before these four checks, so they hold even if a worker has already read
    // the file.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(handle->HasLoadCompleted());
    EXPECT_FALSE(manager.IsAsyncLoadComplete(FStringAssetReference("/Game/Async/DA_One.DA_One")));
    EXPECT_TRUE(IsAsyncLoading());

    // PumpUntil returns false if the condition is not met; the test then stops here, since the
    // checks below need the asset.
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(handle->HasLoadCompleted());
    EXPECT_TRUE(manager.IsAsyncLoadComplete(FStringAssetReference("/Game/Async/DA_One.DA_One")));
    UContentTestDataAsset* asset = Cast<UContentTestDataAsset>(handle->GetLoadedAsset());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_weight, 11);
    // Resolving the path finds the very object the handle holds, not a second copy.
    EXPECT_EQ(FStringAssetReference("/Game/Async/DA_One.DA_One").ResolveObject(), asset);
    EXPECT_FALSE(IsAsyncLoading());

    // already in memory: still not inside the request, but on the next pump
    FStreamableDelegate delegate = FStreamableDelegate::CreateLambda([&calls]() { ++calls; });
    TSharedPtr<FStreamableHandle> again = manager.RequestAsyncLoad(FStringAssetReference("/Game/Async/DA_One.DA_One"), delegate);
    EXPECT_EQ(calls, 1);
    // A single pump is enough here, as no file has to be read.
    FGameThreadTasks::Pump();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(again->GetLoadedAsset(), asset);
}

TEST_F(FStreamableManagerTest, APartlyFailedRequestCompletesWithWhatLoaded)
{
    WriteDataAsset("/Game/Async/DA_A", 1);
    WriteDataAsset("/Game/Async/DA_C", 3);
    FStreamableManager manager;
    bool done = false;
    FLogCapture capture;
    // The missing asset sits between two good ones to show that a failure keeps its slot: the
    // results are 1, null, 3 in request order and the list is not shortened.
    const TArray<FStringAssetReference> targets = {FStringAssetReference("/Game/Async/DA_A.DA_A"), FStringAssetReference("/Game/Async/DA_Missing"),
                                                   FStringAssetReference("/Game/Async/DA_C.DA_C")};
    TSharedPtr<FStreamableHandle> handle = manager.RequestAsyncLoad(targets, [&done]() { done = true; }, 0, "TestRequest");
    ASSERT_TRUE(PumpUntil([&] { return done; }));

    TArray<UObject*> loaded;
    handle->GetLoadedAssets(loaded);
    ASSERT_EQ(loaded.Num(), 3);
    ASSERT_NE(Cast<UContentTestDataAsset>(loaded[0]), nullptr);
    EXPECT_EQ(Cast<UContentTestDataAsset>(loaded[0])->m_weight, 1);
    EXPECT_EQ(loaded[1], nullptr);
    ASSERT_NE(Cast<UContentTestDataAsset>(loaded[2]), nullptr);
    EXPECT_EQ(Cast<UContentTestDataAsset>(loaded[2])->m_weight, 3);
    EXPECT_EQ(handle->GetNumFailed(), 1);
    // The target was given as a bare package name, and the message shows it completed to
    // DA_Missing.DA_Missing.
    EXPECT_EQ(capture.Count("TestRequest: failed to load /Game/Async/DA_Missing.DA_Missing", "LogStreaming", ELogVerbosity::Warning), 1);
    EXPECT_TRUE(capture.Contains("No content file for package /Game/Async/DA_Missing", "LogContent", ELogVerbosity::Warning));
}

TEST_F(FStreamableManagerTest, ScriptClassesLoadWithTheirParentsInTheBackground)
{
    WriteAsset("/Game/AsyncChain/BP_Base", R"({"type":"Class","parent":"ContentTestActor","defaults":{"m_health":42}})");
    // Only the leaf is requested below. Its parent is another content class, so BP_Base has to be
    // loaded as well before the leaf can have its superclass.
    WriteAsset("/Game/AsyncChain/BP_Leaf", R"({"type":"Class","parent":"/Game/AsyncChain/BP_Base.BP_Base_C","defaults":{"m_tag":"Leaf"}})");
    FStreamableManager manager;
    bool done = false;
    TSharedPtr<FStreamableHandle> handle = manager.RequestAsyncLoad(FStringAssetReference("/Game/AsyncChain/BP_Leaf.BP_Leaf_C"), [&done]() { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    UClass* leaf = Cast<UClass>(handle->GetLoadedAsset());
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetName().GetStd(), "BP_Leaf_C");
    EXPECT_EQ(leaf->GetSuperClass()->GetName().GetStd(), "BP_Base_C");
    // The script classes have no C++ type of their own, so the object is handled through their
    // native ancestor. It gets 42 from BP_Base and "Leaf" from BP_Leaf.
    UContentTestActor* object = NewObject<UContentTestActor>(GetTransientPackage(), leaf);
    EXPECT_EQ(object->m_health, 42);
    EXPECT_EQ(object->m_tag.GetStd(), "Leaf");
}

TEST_F(FStreamableManagerTest, LoadedAssetsStayWhileTheManagerKeepsThem)
{
    WriteDataAsset("/Game/Keep/DA_Kept", 5);
    // The reference is only a path and keeps nothing alive, so it can be used to ask whether the
    // object still exists.
    const FStringAssetReference ref("/Game/Keep/DA_Kept.DA_Kept");
    FStreamableManager manager;
    bool done = false;
    // The returned handle is dropped at once, which leaves the manager as the holder of the asset.
    manager.RequestAsyncLoad(ref, [&done]() { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    ASSERT_NE(ref.ResolveObject(), nullptr);

    CollectGarbage();
    EXPECT_NE(ref.ResolveObject(), nullptr);
    EXPECT_TRUE(manager.IsKept(ref));

    // Unload ends the manager's hold; the collection that follows is what removes the object.
    manager.Unload(ref);
    EXPECT_FALSE(manager.IsKept(ref));
    CollectGarbage();
    EXPECT_EQ(ref.ResolveObject(), nullptr);

    // synchronous loads are kept too
    UContentTestDataAsset* again = manager.LoadSynchronous<UContentTestDataAsset>(ref);
    ASSERT_NE(again, nullptr);
    CollectGarbage();
    EXPECT_EQ(ref.ResolveObject(), again);
}

TEST_F(FStreamableManagerTest, ACanceledOrOrphanedRequestDoesNotCallBack)
{
    WriteDataAsset("/Game/Cancel/DA_X", 1);
    WriteDataAsset("/Game/Cancel/DA_Y", 2);
    int32 calls = 0;
    FStreamableManager manager;
    TSharedPtr<FStreamableHandle> canceled = manager.RequestAsyncLoad(FStringAssetReference("/Game/Cancel/DA_X"), [&calls]() { ++calls; });
    // Canceled before any pump, so the callback cannot have run yet.
    canceled->CancelHandle();
    {
        // The inner scope destroys this manager while its request is still pending. Since calls
        // lives outside the scope, a stray callback would be counted rather than write to a dead
        // variable.
        auto doomed = std::make_unique<FStreamableManager>();
        doomed->RequestAsyncLoad(FStringAssetReference("/Game/Cancel/DA_Y"), [&calls]() { ++calls; });
    }
    // No callback is expected, so there is no count to wait for. Waiting until loading has stopped
    // and no game thread task is pending gives a wrong callback its chance to show up before the
    // check for 0.
    ASSERT_TRUE(PumpUntil([&] { return !IsAsyncLoading() && FGameThreadTasks::GetNumPending() == 0; }));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(canceled->WasCanceled());
    // the loads themselves went on
    EXPECT_NE(FStringAssetReference("/Game/Cancel/DA_X").ResolveObject(), nullptr);
}

TEST_F(FStreamableManagerTest, FlushingFinishesEverythingAtOnce)
{
    WriteDataAsset("/Game/Flush/DA_F", 9);
    FStreamableManager manager;
    bool done = false;
    manager.RequestAsyncLoad(FStringAssetReference("/Game/Flush/DA_F"), [&done]() { done = true; });
    EXPECT_EQ(GetNumAsyncPackages(), 1);
    // Finishes the load and runs the callback before returning, without a pump.
    FlushAsyncLoading();
    EXPECT_TRUE(done);
    EXPECT_EQ(GetNumAsyncPackages(), 0);
    // the worker's late result is dropped without a second completion or a second object
    UObject* asset = FStringAssetReference("/Game/Flush/DA_F").ResolveObject();
    ASSERT_NE(asset, nullptr);
    FWorkerPool::ShutdownGlobal();  // runs the worker's read to its end
    // Has to follow the shutdown: only once the read has ended can this pump deal with what the
    // worker left behind.
    FGameThreadTasks::Pump();
    EXPECT_EQ(FStringAssetReference("/Game/Flush/DA_F").ResolveObject(), asset);
}

TEST_F(FStreamableManagerTest, LoadPackageAsyncReportsTheOutcome)
{
    WriteDataAsset("/Game/Pkg/DA_P", 4);
    // completions come in whatever order the reads finish: key them by the name asked for
    TMap<FString, TPair<UPackage*, EAsyncLoadingResult::Type>> outcomes;
    // The name is captured as a pointer, which works because the callers pass string literals. The
    // delegate's own name argument is ignored.
    auto record = [&](const char* asked) {
        return FLoadPackageAsyncDelegate::CreateLambda([&outcomes, asked](const FName&, UPackage* package, EAsyncLoadingResult::Type result) {
            outcomes.Add(FString(asked), TPair<UPackage*, EAsyncLoadingResult::Type>(package, result));
        });
    };
    LoadPackageAsync("/Game/Pkg/DA_P", record("/Game/Pkg/DA_P"));
    LoadPackageAsync("/Game/Pkg/DA_Nothing", record("/Game/Pkg/DA_Nothing"));
    // A refused name is reported like a missing file, through the delegate with Failed and a null
    // package.
    LoadPackageAsync("/Game/../Escape", record("/Game/../Escape"));
    EXPECT_TRUE(outcomes.IsEmpty());  // never inside the request
    // Reaching 3 depends on three different names, as a repeated one would replace its map entry.
    ASSERT_TRUE(PumpUntil([&] { return outcomes.Num() == 3; }));
    const auto& loaded = outcomes.FindChecked("/Game/Pkg/DA_P");
    EXPECT_EQ(loaded.Value, EAsyncLoadingResult::Succeeded);
    ASSERT_NE(loaded.Key, nullptr);
    EXPECT_EQ(loaded.Key->GetName().GetStd(), "/Game/Pkg/DA_P");
    EXPECT_EQ(outcomes.FindChecked("/Game/Pkg/DA_Nothing").Value, EAsyncLoadingResult::Failed);
    EXPECT_EQ(outcomes.FindChecked("/Game/Pkg/DA_Nothing").Key, nullptr);
    EXPECT_EQ(outcomes.FindChecked("/Game/../Escape").Value, EAsyncLoadingResult::Failed);
    EXPECT_EQ(outcomes.FindChecked("/Game/../Escape").Key, nullptr);
}
