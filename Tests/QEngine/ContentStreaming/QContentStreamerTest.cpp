/*
 * Drives the content streamer by hand through its cycle: a request is queued, one update starts
 * its loads, the engine finishes them, and a later update calls the requester back. The fixture
 * owns one streamer and one listener, and the listener records how often it was called and with
 * what result. Most tests put requests in, run a round and read the listener, the log or the list
 * of finished requests. The last two work on the game singleton's streamer inside a test engine
 * instead, because the engine frame and the static flush act on that one.
 */
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogCapture.h"
#include "Debug/DebugDrawRecorder.h"
#include "Debug/OnScreenDebugMessages.h"
#include "Engine/QEngineGameSingleton.h"
#include "QEngine/TestSupport/QEngineTestSupport.h"

namespace
{
const char* const MaxStoredVariable = "QEngine.MaxStoredFinishedContentStreamingRequests";
}

class QContentStreamerTest : public FQEngineContentTest
{
protected:
    // The fixture holds both objects by raw pointers, which the garbage collector does not see.
    // Rooting them keeps them alive through the collections that some tests run on purpose.
    void SetUp() override
    {
        FQEngineContentTest::SetUp();
        m_streamer = NewObject<UQContentStreamer>(GetTransientPackage());
        m_streamer->AddToRoot();
        m_listener = NewObject<UQEngineTestListener>(GetTransientPackage());
        m_listener->AddToRoot();
    }

    // Unrooting comes before the base fixture's teardown, and from then on a collection may
    // destroy both objects.
    void TearDown() override
    {
        m_listener->RemoveFromRoot();
        m_streamer->RemoveFromRoot();
        FQEngineContentTest::TearDown();
    }

    // A delegate made by CreateUObject refers to its object weakly, so it does not keep the
    // listener alive. The rooting in SetUp does.
    FQContentStreamerDelegate ListenerDelegate() { return FQContentStreamerDelegate::CreateUObject(m_listener, &UQEngineTestListener::OnLoaded); }

    // One frame of the streamer with every started load answered in between, without waiting on
    // the workers: start what is queued, let the engine load it now, finish what answered.
    void StreamOneRound()
    {
        m_streamer->Tick(0.1f);
        FlushAsyncLoading();
        m_streamer->Tick(0.1f);
    }

    UQContentStreamer* m_streamer = nullptr;
    UQEngineTestListener* m_listener = nullptr;
};

TEST_F(QContentStreamerTest, CompletesOnALaterUpdateAndReportsAFailedAssetWhileStillCallingBack)
{
    const FString good = WriteTestAsset("/Game/Streamed/Good", 7);
    const FString missing = "/Game/Streamed/Missing.Missing";
    FLogCapture capture;

    // Both assets travel in one request, so one request is active and one callback is due, even
    // though one of the assets cannot be loaded.
    ASSERT_TRUE(m_streamer->RequestAsyncLoad(TArray<FStringAssetReference>{good, missing}, ListenerDelegate(), "Test::Mixed"));
    EXPECT_TRUE(m_streamer->HasPendingRequests());
    EXPECT_EQ(m_streamer->GetNumActiveRequests(), 1);
    m_streamer->Tick(0.1f);  // starts the loads; nothing has answered yet
    EXPECT_EQ(m_listener->m_calls, 0);

    FlushAsyncLoading();
    EXPECT_EQ(m_listener->m_calls, 0);  // answers wait for the streamer's update
    m_streamer->Tick(0.1f);

    ASSERT_EQ(m_listener->m_calls, 1);
    // One failed asset makes the whole request unsuccessful. The callback still hands over what
    // did load, and the missing asset leaves a null in its place, so objects and assets match
    // index for index.
    EXPECT_FALSE(m_listener->m_lastSuccess);
    EXPECT_EQ(m_listener->m_lastAssets, (TArray<FStringAssetReference>{good, missing}));
    ASSERT_EQ(m_listener->m_lastObjects.Num(), 2);
    UQEngineTestAsset* loaded = Cast<UQEngineTestAsset>(m_listener->m_lastObjects[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_value, 7);
    EXPECT_EQ(m_listener->m_lastObjects[1], nullptr);
    EXPECT_EQ(capture.Count("FQS_ContentStreamingRequest::StreamingFinished() : failed to load : /Game/Streamed/Missing.Missing", "LogQContentStreamer"), 1);
    EXPECT_FALSE(m_streamer->HasPendingRequests());
}

TEST_F(QContentStreamerTest, AllLoadedIsSuccessAndInMemoryAssetsStillAnswerOnlyInTheUpdate)
{
    const FString path = WriteTestAsset("/Game/Streamed/Resident");
    // Loading the asset first puts it in memory, so the request below has nothing left to load.
    UObject* resident = FStringAssetReference(path).TryLoad();
    ASSERT_NE(resident, nullptr);

    m_streamer->RequestAsyncLoad(FStringAssetReference(path), ListenerDelegate(), "Test::Resident", EQContentPriority::General);
    // Even then the callback does not run inside RequestAsyncLoad, so a caller can finish its own
    // work before it is called back.
    EXPECT_EQ(m_listener->m_calls, 0);
    // One update is enough here, without a flush and with no time passing, because nothing has to
    // be loaded.
    m_streamer->Tick(0.0f);
    ASSERT_EQ(m_listener->m_calls, 1);
    EXPECT_TRUE(m_listener->m_lastSuccess);
    EXPECT_EQ(m_listener->m_lastObjects, (TArray<UObject*>{resident}));
}

TEST_F(QContentStreamerTest, LoadedAssetsSurviveACollectionBetweenTheirLoadAndTheCallback)
{
    const FString path = WriteTestAsset("/Game/Streamed/Fragile", 3);
    m_streamer->RequestAsyncLoad(FStringAssetReference(path), ListenerDelegate(), "Test::Fragile");
    m_streamer->Tick(0.1f);
    FlushAsyncLoading();
    CollectGarbage();  // the engine collects between frames; nothing but the streamer holds the asset
    m_streamer->Tick(0.1f);
    ASSERT_EQ(m_listener->m_calls, 1);
    EXPECT_TRUE(m_listener->m_lastSuccess);
    // Reading back the value written to the asset shows that the object handed over is the loaded
    // one, still intact after the collection.
    UQEngineTestAsset* loaded = Cast<UQEngineTestAsset>(m_listener->m_lastObjects[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_value, 3);
}

TEST_F(QContentStreamerTest, EmptyReferencesAreRefusedWithTheRequesterNamed)
{
    FLogCapture capture;
    EXPECT_FALSE(m_streamer->RequestAsyncLoad(FStringAssetReference(), ListenerDelegate(), "Test::Empty"));
    EXPECT_EQ(capture.Count("UQContentStreamer::CreateStreamingRequests() : Invalid (ie empty) asset ref requested for streaming by Test::Empty",
                            "LogQContentStreamer", ELogVerbosity::Warning),
              1);
    EXPECT_FALSE(m_streamer->HasPendingRequests());
    // Callbacks come from updates, so a count of zero right after the request would show nothing.
    // A full round has to pass first.
    StreamOneRound();
    EXPECT_EQ(m_listener->m_calls, 0);  // no request, no callback

    // among others, an empty reference keeps its place and counts as not loaded
    const FString good = WriteTestAsset("/Game/Streamed/Neighbour");
    // One valid reference among the empty ones is enough for the request to be accepted.
    EXPECT_TRUE(m_streamer->RequestAsyncLoad(TArray<FStringAssetReference>{FStringAssetReference(), good}, ListenerDelegate(), "Test::WithEmpty"));
    StreamOneRound();
    ASSERT_EQ(m_listener->m_calls, 1);
    EXPECT_FALSE(m_listener->m_lastSuccess);
    ASSERT_EQ(m_listener->m_lastObjects.Num(), 2);
    EXPECT_EQ(m_listener->m_lastObjects[0], nullptr);
    EXPECT_NE(m_listener->m_lastObjects[1], nullptr);
}

TEST_F(QContentStreamerTest, OneRequestForAllOrOnePerAssetWithOneCallbackEitherWay)
{
    // The values 1, 2 and 3 follow the order of the array, so the loop below can tell whether the
    // objects come back in that order.
    const TArray<FStringAssetReference> assets{WriteTestAsset("/Game/Set/A", 1), WriteTestAsset("/Game/Set/B", 2), WriteTestAsset("/Game/Set/C", 3)};
    struct FCase
    {
        bool OneRequestPerAsset;
        int32 ExpectedRequests;
    };
    for (const FCase& c : {FCase{false, 1}, FCase{true, 3}})
    {
        SCOPED_TRACE(c.OneRequestPerAsset ? "one per asset" : "one for all");
        // The listener serves both passes, so its count starts again at zero.
        m_listener->m_calls = 0;
        ASSERT_TRUE(m_streamer->RequestAsyncLoad(assets, ListenerDelegate(), "Test::Set", c.OneRequestPerAsset, EQContentPriority::General));
        // With one request per asset three requests are open, yet the listener is called once,
        // with all three objects, when the whole group has been answered.
        EXPECT_EQ(m_streamer->GetNumActiveRequests(), c.ExpectedRequests);
        StreamOneRound();
        ASSERT_EQ(m_listener->m_calls, 1);
        EXPECT_TRUE(m_listener->m_lastSuccess);
        ASSERT_EQ(m_listener->m_lastObjects.Num(), 3);
        for (int32 i = 0; i < 3; ++i)
        {
            const UQEngineTestAsset* asset = Cast<UQEngineTestAsset>(m_listener->m_lastObjects[i]);
            ASSERT_NE(asset, nullptr);
            EXPECT_EQ(asset->m_value, i + 1);  // index for index with the request
        }
        EXPECT_FALSE(m_streamer->HasPendingRequests());
    }
}

TEST_F(QContentStreamerTest, HigherPrioritiesAreServedFirstAndEqualOnesInRequestOrder)
{
    TArray<FString> order;
    // The lambda holds order by reference, so the array has to outlive the round that calls it.
    auto record = [&](const char* name) { return FSimpleDelegate::CreateLambda([&order, name] { order.Add(name); }); };
    m_streamer->RequestAsyncLoad(FStringAssetReference(WriteTestAsset("/Game/Prio/A")), record("general 1"), "Test::A", EQContentPriority::General);
    m_streamer->RequestAsyncLoad(FStringAssetReference(WriteTestAsset("/Game/Prio/B")), record("player 1"), "Test::B", EQContentPriority::NeededForPlayer);
    m_streamer->RequestAsyncLoad(FStringAssetReference(WriteTestAsset("/Game/Prio/C")), record("general 2"), "Test::C", EQContentPriority::General);
    m_streamer->RequestAsyncLoad(FStringAssetReference(WriteTestAsset("/Game/Prio/D")), record("player 2"), "Test::D", EQContentPriority::NeededForPlayer);
    // All four requests are answered within this one round, so the recorded order comes from the
    // priorities and not from the time at which a load ended.
    StreamOneRound();
    // The requests came in as general 1, player 1, general 2, player 2. Neither that order nor its
    // reverse would pass.
    EXPECT_EQ(order, (TArray<FString>{"player 1", "player 2", "general 1", "general 2"}));
}

TEST_F(QContentStreamerTest, ClearedDelegatesAreNeverCalledWhileTheirRequestsGoOn)
{
    const FString path = WriteTestAsset("/Game/Cleared/Asset");
    // The three listeners each lose their callback in another way: by ClearDelegatesForObject, by
    // UnbindRequestsOf, and by being destroyed. The first two are rooted, so their zero counts
    // come from the clearing and not from a collection.
    UQEngineTestListener* cleared = NewObject<UQEngineTestListener>(GetTransientPackage());
    UQEngineTestListener* unbound = NewObject<UQEngineTestListener>(GetTransientPackage());
    UQEngineTestListener* gone = NewObject<UQEngineTestListener>(GetTransientPackage());
    cleared->AddToRoot();
    unbound->AddToRoot();
    m_streamer->RequestAsyncLoad(FStringAssetReference(path), FQContentStreamerDelegate::CreateUObject(cleared, &UQEngineTestListener::OnLoaded), "Test::Cleared");
    m_streamer->RequestAsyncLoad(FStringAssetReference(path), FSimpleDelegate::CreateUObject(unbound, &UQEngineTestListener::OnLoadedSimple), "Test::Unbound");
    m_streamer->RequestAsyncLoad(FStringAssetReference(path), FQContentStreamerDelegate::CreateUObject(gone, &UQEngineTestListener::OnLoaded), "Test::Gone");
    m_streamer->RequestAsyncLoad(FStringAssetReference(path), ListenerDelegate(), "Test::Kept");

    m_streamer->ClearDelegatesForObject(cleared);
    m_streamer->UnbindRequestsOf(unbound);
    // After the collection the pointer gone must not be used, which is why its count is not
    // checked at the end.
    gone->MarkPendingKill();
    CollectGarbage();
    // Losing a delegate does not cancel a request, and requests for the same asset are not merged,
    // so all four are still counted.
    EXPECT_EQ(m_streamer->GetNumActiveRequests(), 4);
    StreamOneRound();

    EXPECT_EQ(cleared->m_calls, 0);
    EXPECT_EQ(unbound->m_calls, 0);
    EXPECT_EQ(m_listener->m_calls, 1);
    EXPECT_FALSE(m_streamer->HasPendingRequests());
    cleared->RemoveFromRoot();
    unbound->RemoveFromRoot();
}

TEST_F(QContentStreamerTest, SynchronousLoadSaysWhoAskedAndWhetherItFlushedPendingLoads)
{
    const FString first = WriteTestAsset("/Game/Sync/First", 11);
    const FString second = WriteTestAsset("/Game/Sync/Second", 12);
    const FString pending = WriteTestAsset("/Game/Sync/Pending", 13);
    FLogCapture capture;

    // No asynchronous load is under way yet, so the message names the requester but says nothing
    // of a flush.
    UQEngineTestAsset* loaded = Cast<UQEngineTestAsset>(m_streamer->SynchronousLoad(first, FName("Test::Quiet")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_value, 11);
    EXPECT_EQ(capture.Count("UQContentStreamer::SynchronousLoad() : synchronous loading triggered by Test::Quiet", "LogQContentStreamer"), 1);
    EXPECT_FALSE(capture.Contains("causing async loads to be flushed"));

    // in memory: at once, nothing logged
    capture.Clear();
    // The same pointer comes back because the asset is still in memory.
    EXPECT_EQ(m_streamer->SynchronousLoad(first, FName("Test::Again")), loaded);
    EXPECT_TRUE(capture.Texts("LogQContentStreamer").IsEmpty());

    m_streamer->RequestAsyncLoad(FStringAssetReference(pending), ListenerDelegate(), "Test::Pending");
    m_streamer->Tick(0.1f);
    // The warning checked below depends on a load being in flight, so the test stops here if the
    // update started none.
    ASSERT_TRUE(IsAsyncLoading());
    EXPECT_NE(m_streamer->SynchronousLoadAsset(second, FName("Test::Busy")), nullptr);
    EXPECT_EQ(capture.Count("UQContentStreamer::SynchronousLoad() : synchronous loading triggered by Test::Busy and causing async loads to be flushed!",
                            "LogQContentStreamer", ELogVerbosity::Warning),
              1);
    EXPECT_FALSE(IsAsyncLoading());
    // The flush finished the pending load, but its callback still waits for the streamer's update.
    m_streamer->Tick(0.1f);
    EXPECT_EQ(m_listener->m_calls, 1);  // the flushed load still reaches its caller

    // An empty reference and a path without an asset both end in null.
    EXPECT_EQ(m_streamer->SynchronousLoad(FStringAssetReference(), FName("Test::Empty")), nullptr);
    EXPECT_EQ(m_streamer->SynchronousLoad(FStringAssetReference("/Game/Sync/Nothing.Nothing"), FName("Test::Missing")), nullptr);
}

TEST_F(QContentStreamerTest, KeepsAsManyFinishedRequestsAsTheConsoleVariableSays)
{
    IConsoleVariable* variable = IConsoleManager::Get().FindConsoleVariable(MaxStoredVariable);
    ASSERT_NE(variable, nullptr);
    // The variable is shared by the whole process, so its old value is kept and put back at the
    // end.
    const int32 saved = variable->GetInt();
    const FString path = WriteTestAsset("/Game/Kept/Asset");
    struct FCase
    {
        const char* Value;
        int32 ExpectedStored;
    };
    // The order of the cases matters. The streamer is shared by them all, and -5, which counts as
    // 0, leaves nothing stored, so the 4 found under a limit of 10 are exactly those of the last
    // round.
    for (const FCase& c : {FCase{"2", 2}, FCase{"0", 0}, FCase{"-5", 0}, FCase{"10", 4}})
    {
        SCOPED_TRACE(c.Value);
        variable->Set(c.Value, ECVF_SetByConsole);
        for (int32 i = 0; i < 4; ++i)
        {
            // An unbound delegate is allowed: the request is loaded, finished and stored without
            // calling anyone.
            m_streamer->RequestAsyncLoad(FStringAssetReference(path), FSimpleDelegate(), FString::Printf("Test::Kept%d", i));
        }
        StreamOneRound();
        const TArray<FQS_ContentStreamingRequest>& finished = m_streamer->GetFinishedRequests();
        ASSERT_EQ(finished.Num(), c.ExpectedStored);
        if (c.ExpectedStored > 0)
        {
            EXPECT_EQ(finished.Last().m_debugName, "Test::Kept3");  // the newest are kept
        }
    }
    variable->Set(*FString::Printf("%d", saved), ECVF_SetByConsole);
}

TEST_F(QContentStreamerTest, DumpsListRequestsInTheLogAndOnScreenWhenAsked)
{
    const FString path = WriteTestAsset("/Game/Dump/Asset");
    m_streamer->RequestAsyncLoad(FStringAssetReference(path), FSimpleDelegate(), "Test::Finished");
    StreamOneRound();
    // Requested after the round and never updated, this one stays open, so each dump has one
    // request it should list.
    m_streamer->RequestAsyncLoad(FStringAssetReference(path), FSimpleDelegate(), "Test::Open");
    // The recorder's switch is global, so its state is saved here and restored at the end.
    const bool bWasRecording = FDebugDrawRecorder::IsRecordingEnabled();
    FDebugDrawRecorder::SetRecordingEnabled(true);
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
    FLogCapture capture;

    m_streamer->DumpFinishedStreamingRequests(false);
    EXPECT_TRUE(capture.Contains("'Test::Finished'", "LogQContentStreamer"));
    EXPECT_FALSE(capture.Contains("'Test::Open'"));
    EXPECT_TRUE(FOnScreenDebugMessages::Get().GetPriorityMessages().IsEmpty());

    // Without clearing, the next check could find text left by the first dump.
    capture.Clear();
    // The argument chooses the screen as an additional target: with false the messages stay empty,
    // with true the log and the screen both receive the dump.
    m_streamer->DumpEngineStreamingState(true);
    EXPECT_TRUE(capture.Contains("'Test::Open'", "LogQContentStreamer"));
    EXPECT_FALSE(FOnScreenDebugMessages::Get().GetPriorityMessages().IsEmpty());
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
    FDebugDrawRecorder::SetRecordingEnabled(bWasRecording);
}

TEST_F(QContentStreamerTest, TheEngineFrameDrivesTheSingletonsStreamer)
{
    // The singleton belongs to the engine, so its streamer can be fetched only after the engine
    // has been made.
    FScopedTestEngine engine(UQEngineGameSingleton::StaticClass());
    UQContentStreamer* streamer = UQEngineGameSingleton::GetContentStreamer();
    const FString path = WriteTestAsset("/Game/Frame/Asset");
    streamer->RequestAsyncLoad(FStringAssetReference(path), ListenerDelegate(), "Test::Frame");
    engine.Engine()->Tick(1.0f / 30.0f, false);  // starts the load
    FlushAsyncLoading();
    engine.Engine()->Tick(1.0f / 30.0f, false);  // hands it on
    EXPECT_EQ(m_listener->m_calls, 1);
    // The running time is the sum of the frame times. Two frames of 1/30 give about 0.0667, which
    // shows that each engine frame updates the streamer once with its own time.
    EXPECT_NEAR(streamer->GetRunningTime(), 2.0f / 30.0f, 1e-5f);
}

TEST_F(QContentStreamerTest, FlushAllAsyncLoadingReturnsWithEverythingAnsweredAlsoForRefusedPaths)
{
    FScopedTestEngine engine(UQEngineGameSingleton::StaticClass());
    UQContentStreamer* streamer = UQEngineGameSingleton::GetContentStreamer();
    // The three calls are First, Second, which is requested only while First is being answered,
    // and Refused. The callbacks hold references to locals of this test, which works because the
    // flush returns after the last of them has run.
    int32 calls = 0;
    // a completion asking for more is served by the same flush
    const FString second = WriteTestAsset("/Game/Flush/Second");
    streamer->RequestAsyncLoad(FStringAssetReference(WriteTestAsset("/Game/Flush/First")), FSimpleDelegate::CreateLambda([&] {
                                   ++calls;
                                   streamer->RequestAsyncLoad(FStringAssetReference(second), FSimpleDelegate::CreateLambda([&] { ++calls; }), "Test::Second");
                               }),
                               "Test::First");
    // The request for this path loads nothing but is still answered, so a caller waiting for its
    // callback does not wait forever.
    streamer->RequestAsyncLoad(FStringAssetReference("/Game/../../etc/passwd.passwd"), FSimpleDelegate::CreateLambda([&] { ++calls; }), "Test::Refused");
    UQContentStreamer::FlushAllAsyncLoading();
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(streamer->HasPendingRequests());
    EXPECT_FALSE(IsAsyncLoading());
}
