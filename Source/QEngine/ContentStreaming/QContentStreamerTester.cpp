/*
 * Runs five loads through a streamer of its own and judges them by shared records: each callback
 * marks its record finished, and Tick turns that mark, or too long a wait without it, into one log
 * line. Start has to come first, because Tick returns false at once when there is no streamer.
 * Between Start and Finish the root set keeps the streamer alive, and both Finish and the
 * destructor take it out again.
 */
#include "ContentStreaming/QContentStreamerTester.h"

#include "Content/AsyncPackageLoader.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Misc/App.h"
#include "CoreUObject/CoreUObject.h"
#include "Engine/World.h"

namespace
{
FStringAssetReference TestAsset(const char* name)
{
    // The name is used twice, for the package and for the object inside it: "QA_StreamTest_Single"
    // gives "/Game/QAContent/AutoTestContent/QA_StreamTest_Single.QA_StreamTest_Single".
    return FStringAssetReference(FString::Printf("%s%s.%s", FQContentStreamerTester::TestContentPath, name, name));
}
}

// Start picks from this list by position: 0 and 1 are the single loads, 2 to 4 the bulk loads, and
// the whole list is the multi-asset load.
TArray<FStringAssetReference> FQContentStreamerTester::GetTestAssets()
{
    return {TestAsset("QA_StreamTest_Single"), TestAsset("QA_StreamTest_Detailed"), TestAsset("QA_StreamTest_BulkA"), TestAsset("QA_StreamTest_BulkB"),
            TestAsset("QA_StreamTest_BulkC")};
}

FQContentStreamerTester::FQContentStreamerTester(UWorld* world) : m_world(world) {}

FQContentStreamerTester::~FQContentStreamerTester()
{
    // Covers a tester destroyed without Finish; after Finish the pointer is null and nothing is
    // unrooted twice.
    if (m_streamer) m_streamer->RemoveFromRoot();
}

std::shared_ptr<FQContentStreamerTester::FTestLoad> FQContentStreamerTester::AddTestLoad(const char* name)
{
    auto load = std::make_shared<FTestLoad>();
    load->m_name = name;
    // The start time is the last update time, so Start must set that clock before it adds loads.
    load->m_startTime = m_lastUpdateTime;
    m_testLoads.Add(load);
    return load;
}

bool FQContentStreamerTester::Start()
{
    m_lastUpdateTime = FApp::GetCurrentTime();
    UObject* outer = m_world ? static_cast<UObject*>(m_world) : static_cast<UObject*>(GetTransientPackage());
    m_streamer = NewObject<UQContentStreamer>(outer);
    m_streamer->AddToRoot();

    const TArray<FStringAssetReference> assets = GetTestAssets();
    // the callbacks hold the loads weakly: a tester gone before them is not reached
    auto simple = [](const std::shared_ptr<FTestLoad>& load) {
        return FSimpleDelegate::CreateLambda([weak = std::weak_ptr<FTestLoad>(load)] {
            if (auto alive = weak.lock()) alive->m_finished = true;
        });
    };
    auto detailed = [](const std::shared_ptr<FTestLoad>& load) {
        return FQContentStreamerDelegate::CreateLambda([weak = std::weak_ptr<FTestLoad>(load)](bool, const TArray<FStringAssetReference>&, const TArray<UObject*>&) {
            if (auto alive = weak.lock()) alive->m_finished = true;
        });
    };
    m_streamer->RequestAsyncLoad(assets[0], simple(AddTestLoad("single asset, simple delegate")), "FQContentStreamerTester::Single");
    m_streamer->RequestAsyncLoad(assets[1], detailed(AddTestLoad("single asset, detailed delegate")), "FQContentStreamerTester::Detailed");
    const TArray<FStringAssetReference> bulk{assets[2], assets[3], assets[4]};
    // With true, the call makes three requests that share one completion, so the record is marked
    // once, after the last of them has finished.
    m_streamer->RequestAsyncLoad(bulk, simple(AddTestLoad("bulk load, simple delegate")), "FQContentStreamerTester::BulkSimple", true);
    m_streamer->RequestAsyncLoad(bulk, detailed(AddTestLoad("bulk load, detailed delegate")), "FQContentStreamerTester::BulkDetailed", true);
    m_streamer->RequestAsyncLoad(assets, detailed(AddTestLoad("multi-asset load")), "FQContentStreamerTester::MultiAsset", false);
    m_started = true;
    return true;
}

bool FQContentStreamerTester::Tick()
{
    if (!m_streamer) return false;
    const double now = FApp::GetCurrentTime();
    // Completions run inside this call, so a load that finishes now is already marked when the
    // loop below looks at it.
    m_streamer->Tick(m_lastUpdateTime >= 0.0 ? static_cast<float>(now - m_lastUpdateTime) : 0.0f);
    m_lastUpdateTime = now;

    bool bAnyPending = false;
    for (const std::shared_ptr<FTestLoad>& load : m_testLoads)
    {
        if (load->m_reported) continue;
        const double elapsed = now - load->m_startTime;
        // Finished is tested before the timeout: a load whose callback arrives in this update
        // after 31 seconds still counts as finished. One that timed out earlier stays reported as
        // failed, even if its callback runs later.
        if (load->m_finished)
        {
            UE_LOG(LogQContentStreamer, Log, "QContentStreamer - test: %s finished after %f seconds", *load->m_name, elapsed);
            load->m_reported = true;
        }
        else if (elapsed > TimeoutSeconds)
        {
            UE_LOG(LogQContentStreamer, Error, "QContentStreamer - test: %s FAILED because it timed out", *load->m_name);
            load->m_reported = true;
        }
        else
        {
            bAnyPending = true;
        }
    }
    // Timed-out loads no longer count as pending, though the engine may still be working on their
    // packages; the flush waits for those before the test ends.
    if (!bAnyPending) FlushAsyncLoading();
    return bAnyPending;
}

void FQContentStreamerTester::Finish()
{
    // Unrooting has to come before the collection, or the streamer would survive it.
    if (m_streamer) m_streamer->RemoveFromRoot();
    m_streamer = nullptr;
    if (m_world) CollectGarbage();
}
