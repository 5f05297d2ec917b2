// The content preloader: the order of its requests, rows a server skips, assets already in memory,
// a failing asset in the middle, waiting for the first map, and keeping what it loaded alive.
#include "CoreGame/QContentPreloader.h"

#include "ContentStreaming/QContentStreamer.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QPreloadedAssetDataTableRow.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Records what it asks for instead of streaming; the test answers.
class UQRecordingPreloader : public UQContentPreloader
{
    DECLARE_CLASS(UQRecordingPreloader, UQContentPreloader)

public:
    using Super::Super;
    TArray<FString> m_requests;
    bool m_refuse = false;  // the streamer turns every request down

protected:
    // Nothing is streamed here, so after an accepted request the preloader waits until the test
    // calls OnAssetLoaded itself.
    bool RequestAssetLoad(const FStringAssetReference& asset) override
    {
        m_requests.Add(asset.ToString());
        return !m_refuse;
    }
};
IMPLEMENT_CLASS(UQRecordingPreloader, "/Script/RKGameTests", CLASS_None)

class QContentPreloaderTest : public ::testing::Test
{
protected:
    // A preload table of (asset, notOnDedServer) rows named Row0, Row1, ...
    UQDataTable* MakeTable(const TArray<std::pair<FString, bool>>& rows)
    {
        UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
        // The table needs to know its row type before rows are added.
        table->SetRowStruct(FQPreloadedAssetDataTableRow::StaticStruct());
        for (int32 i = 0; i < rows.Num(); ++i)
        {
            FQPreloadedAssetDataTableRow row;
            row.m_assetToLoad = FStringAssetReference(rows[i].first);
            row.m_notOnDedServer = rows[i].second;
            table->AddRow(FName(*FString::Printf("Row%d", i)), row);
        }
        return table;
    }

    // Streams until the preloader has nothing open (or a bound is hit).
    void StreamUntilDone(UQContentPreloader* preloader)
    {
        // A round ticks the streamer, finishes the async loads, runs the tasks waiting for the
        // game thread and ticks again. The preloader asks for one asset at a time, so several
        // rounds are normal. The bound of 50 keeps a stuck preloader from hanging the run, so
        // callers must still check IsComplete.
        UQContentStreamer* streamer = UQEngineGameSingleton::GetContentStreamer();
        for (int32 round = 0; round < 50 && !preloader->IsComplete(); ++round)
        {
            streamer->Tick(0.1f);
            FlushAsyncLoading();
            FGameThreadTasks::Pump();
            streamer->Tick(0.1f);
        }
    }

    // Declared before the engine and therefore destroyed after it, so the test content is still
    // there while the engine shuts down.
    FScopedTestContent m_content;
    FScopedGameEngine m_engine;
};
}

// Four rows give three requests, C, B and A, because the test counts as a dedicated server and
// Skip is marked as not for one.
TEST_F(QContentPreloaderTest, RowsAreRequestedFromLastToFirstOneAtATimeSkippingServerlessRows)
{
    UQRecordingPreloader* preloader = NewObject<UQRecordingPreloader>(GetTransientPackage());
    preloader->StartPreloading(MakeTable({{"/Game/P/A.A", false}, {"/Game/P/B.B", false}, {"/Game/P/Skip.Skip", true}, {"/Game/P/C.C", false}}));
    // Only one request is open after the start; the next comes when this one is answered.
    EXPECT_EQ(preloader->m_requests, (TArray<FString>{"/Game/P/C.C"}));
    for (const char* next : {"/Game/P/B.B", "/Game/P/A.A"})
    {
        // The preloader takes whatever object the answer carries, so an empty table will do as the
        // asset.
        UObject* loaded = NewObject<UDataTable>(GetTransientPackage());
        preloader->OnAssetLoaded(true, {FStringAssetReference(preloader->m_requests.Last())}, {loaded});
        EXPECT_EQ(preloader->m_requests.Last(), next);
    }
    preloader->OnAssetLoaded(true, {FStringAssetReference("/Game/P/A.A")}, {NewObject<UDataTable>(GetTransientPackage())});
    // The last answer must not lead to a further request.
    EXPECT_EQ(preloader->m_requests.Num(), 3);
    EXPECT_EQ(preloader->GetPreloadedAssets().Num(), 3);
    EXPECT_TRUE(preloader->IsComplete());
}

TEST_F(QContentPreloaderTest, ARefusedRequestIsReportedAndTheRestAreStillAskedFor)
{
    FLogCapture log;
    UQRecordingPreloader* preloader = NewObject<UQRecordingPreloader>(GetTransientPackage());
    // A refused request gets no answer later, so the preloader has to treat the refusal as a
    // failure at once and move on. Both rows are therefore done before StartPreloading returns,
    // with one error logged for each.
    preloader->m_refuse = true;
    preloader->StartPreloading(MakeTable({{"/Game/P/A.A", false}, {"/Game/P/B.B", false}}));
    EXPECT_EQ(preloader->m_requests, (TArray<FString>{"/Game/P/B.B", "/Game/P/A.A"}));
    EXPECT_TRUE(preloader->IsComplete());
    EXPECT_EQ(log.Count("UQContentPreloader::OnAssetLoaded: Error loading asset", "LogQContentPreloader", ELogVerbosity::Error), 2);
}

TEST_F(QContentPreloaderTest, ATableOfServerlessRowsLoadsNothing)
{
    UQRecordingPreloader* preloader = NewObject<UQRecordingPreloader>(GetTransientPackage());
    preloader->StartPreloading(MakeTable({{"/Game/P/A.A", true}, {"/Game/P/B.B", true}}));
    EXPECT_TRUE(preloader->m_requests.IsEmpty());
    // With no row left to wait for, the preloader must count as complete, or whoever waits for it
    // would wait forever.
    EXPECT_TRUE(preloader->IsComplete());
}

TEST_F(QContentPreloaderTest, LoadsThroughTheStreamerTakesLoadedAssetsAtOnceAndGoesOnAfterAFailure)
{
    const FString first = m_content.WriteDataTable("/Game/P/First", "/Script/RKGame.QPreloadedAssetDataTableRow", "[]");
    const FString already = m_content.WriteDataTable("/Game/P/Already", "/Script/RKGame.QPreloadedAssetDataTableRow", "[]");
    const FString last = m_content.WriteDataTable("/Game/P/Last", "/Script/RKGame.QPreloadedAssetDataTableRow", "[]");
    // Loaded up front and kept as a pointer, so that the test can later tell this very object from
    // a second copy.
    UObject* alreadyLoaded = FStringAssetReference(already).TryLoad();
    ASSERT_NE(alreadyLoaded, nullptr);

    FLogCapture log;
    UQContentPreloader* preloader = NewObject<UQContentPreloader>(GetTransientPackage());
    preloader->StartPreloading(MakeTable({{first, false}, {"/Game/P/Missing.Missing", false}, {already, false}, {last, false}}));
    // the loaded one is taken before any request is answered; the last row is asked for first
    ASSERT_EQ(preloader->GetPreloadedAssets().Num(), 0);
    StreamUntilDone(preloader);
    ASSERT_TRUE(preloader->IsComplete());
    const TArray<UObject*>& loaded = preloader->GetPreloadedAssets();
    // Four rows give three assets: the missing one leaves no null entry behind. The order is that
    // of the requests, last row first, and finding the first row's asset at the end proves that
    // loading went on after the failure.
    ASSERT_EQ(loaded.Num(), 3);
    EXPECT_EQ(loaded[0]->GetPathName(), last);
    EXPECT_EQ(loaded[1], alreadyLoaded);
    EXPECT_EQ(loaded[2]->GetPathName(), first);
    EXPECT_EQ(log.Count("UQContentPreloader::OnAssetLoaded: Error loading asset /Game/P/Missing.Missing", "LogQContentPreloader", ELogVerbosity::Error), 1);
}

TEST_F(QContentPreloaderTest, WhatItLoadedStaysAliveAsLongAsThePreloader)
{
    const FString path = m_content.WriteDataTable("/Game/P/Kept", "/Script/RKGame.QPreloadedAssetDataTableRow", "[]");
    UQContentPreloader* preloader = NewObject<UQContentPreloader>(GetTransientPackage());
    // The collection below would otherwise take the preloader itself, and the test would say
    // nothing about its assets.
    preloader->AddToRoot();
    preloader->StartPreloading(MakeTable({{path, false}}));
    StreamUntilDone(preloader);
    ASSERT_EQ(preloader->GetPreloadedAssets().Num(), 1);
    // A weak pointer watches the asset without keeping it alive.
    TWeakObjectPtr<UObject> asset(preloader->GetPreloadedAssets()[0]);
    CollectGarbage();
    EXPECT_TRUE(asset.IsValid());

    // Once the preloader can be collected the asset must go too, which shows that nothing else was
    // holding it.
    preloader->RemoveFromRoot();
    CollectGarbage();
    EXPECT_FALSE(asset.IsValid());
}

TEST(QContentPreloaderWaitTest, BeforeTheEngineHasItsSingletonLoadingWaitsForTheFirstMap)
{
    // Passing false leaves the engine without its singleton, the state in which the preloader
    // cannot stream yet.
    FScopedGameEngine engine(false);
    UQRecordingPreloader* preloader = NewObject<UQRecordingPreloader>(GetTransientPackage());
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    table->SetRowStruct(FQPreloadedAssetDataTableRow::StaticStruct());
    FQPreloadedAssetDataTableRow row;
    row.m_assetToLoad = FStringAssetReference("/Game/P/A.A");
    table->AddRow(FName("Row0"), row);
    preloader->StartPreloading(table);
    EXPECT_TRUE(preloader->m_requests.IsEmpty());
    // Waiting must not look like being finished, though no request has been made.
    EXPECT_FALSE(preloader->IsComplete());

    // The world is null because the preloader needs only the event itself.
    FWorldDelegates::OnPostLoadMap.Broadcast(nullptr);
    EXPECT_EQ(preloader->m_requests, (TArray<FString>{"/Game/P/A.A"}));
    // A handler still bound would start over and ask for the same asset a second time.
    FWorldDelegates::OnPostLoadMap.Broadcast(nullptr);  // bound once only
    EXPECT_EQ(preloader->m_requests.Num(), 1);
}

TEST(QContentPreloaderSingletonTest, TheSingletonPreloadsItsConfiguredTableOnceTheFirstMapIsLoaded)
{
    FScopedTestContent content;
    const FString first = content.WriteDataTable("/Game/P/First", "/Script/RKGame.QPreloadedAssetDataTableRow", "[]");
    const FString second = content.WriteDataTable("/Game/P/Second", "/Script/RKGame.QPreloadedAssetDataTableRow", "[]");
    // The table and its assets must be written before the engine is made, since making it creates
    // the singleton, whose preloader reads the configured table.
    content.Write("/Game/Generic/DataTables/Preloading/Engine_Preload_QDT", R"({"type": "QDataTable"})");
    content.WriteFile("Generic/DataTables/Preloading/Engine_Preload_QDT.tablesrc",
                      "RowStruct=QPreloadedAssetDataTableRow\n[A]\nm_assetToLoad=" + std::string(*first) +
                          "\n[ClientOnly]\nm_assetToLoad=/Game/P/Visual.Visual\nm_notOnDedServer=True\n[B]\nm_assetToLoad=" + std::string(*second) + "\n");
    FScopedGameEngine engine;
    UQContentPreloader* preloader = engine.Singleton()->GetContentPreloader();
    ASSERT_NE(preloader, nullptr);
    // The table has three rows, but ClientOnly is dropped when the list is built, before any
    // loading starts.
    EXPECT_EQ(preloader->GetAssetsToLoad().Num(), 2);
    EXPECT_FALSE(preloader->IsComplete());  // the engine had no singleton yet when it started

    FWorldDelegates::OnPostLoadMap.Broadcast(nullptr);
    UQContentStreamer* streamer = UQEngineGameSingleton::GetContentStreamer();
    for (int32 round = 0; round < 50 && !preloader->IsComplete(); ++round)
    {
        streamer->Tick(0.1f);
        FlushAsyncLoading();
        FGameThreadTasks::Pump();
        streamer->Tick(0.1f);
    }
    ASSERT_TRUE(preloader->IsComplete());
    ASSERT_EQ(preloader->GetPreloadedAssets().Num(), 2);
    // Row B comes last in the table, so its asset is loaded first.
    EXPECT_EQ(preloader->GetPreloadedAssets()[0]->GetPathName(), second);
    EXPECT_EQ(preloader->GetPreloadedAssets()[1]->GetPathName(), first);
}
