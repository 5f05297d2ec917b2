/*
 * Runs a content streamer tester through one run that succeeds and one that times out. The fixture
 * fixes the application clock at 100 and writes a content file for each test asset before the body
 * runs. Each body then calls Start, Tick until it returns false, and Finish, and judges the result
 * mostly from captured log lines.
 */
#include "ContentStreaming/QContentStreamerTester.h"

#include "Content/AssetPaths.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/App.h"
#include "QEngine/TestSupport/QEngineTestSupport.h"

class QContentStreamerTesterTest : public FQEngineContentTest
{
protected:
    void SetUp() override
    {
        FQEngineContentTest::SetUp();
        m_savedTime = FApp::GetCurrentTime();
        FApp::SetCurrentTime(100.0);
        for (const FStringAssetReference& asset : FQContentStreamerTester::GetTestAssets())
        {
            WriteTestAsset(std::string(*FAssetPaths::GetLongPackageName(asset.ToString())));
        }
    }
    void TearDown() override
    {
        // The clock belongs to the whole process, so the saved time goes back here; otherwise
        // later tests would inherit 100.0 or later.
        FApp::SetCurrentTime(m_savedTime);
        FQEngineContentTest::TearDown();
    }
    double m_savedTime = 0.0;
};

TEST_F(QContentStreamerTesterTest, ReportsEveryLoadAsItFinishesThenFlushesAndStops)
{
    FQContentStreamerTester tester;
    EXPECT_FALSE(tester.IsStarted());
    EXPECT_EQ(tester.GetStreamer(), nullptr);
    ASSERT_TRUE(tester.Start());
    EXPECT_TRUE(tester.IsStarted());
    EXPECT_EQ(tester.GetTestLoads().Num(), 5);
    FLogCapture capture;

    EXPECT_TRUE(tester.Tick());  // started, nothing answered
    FlushAsyncLoading();
    // Moving the clock from 100.0 to 101.5 gives the 1.500000 seconds expected in the log.
    FApp::SetCurrentTime(101.5);
    EXPECT_FALSE(tester.Tick());
    EXPECT_EQ(capture.Count("QContentStreamer - test: ", "LogQContentStreamer", ELogVerbosity::Log), 5);
    EXPECT_TRUE(capture.Contains("QContentStreamer - test: multi-asset load finished after 1.500000 seconds"));
    EXPECT_FALSE(capture.Contains("FAILED"));
    EXPECT_FALSE(tester.GetStreamer()->HasPendingRequests());

    tester.Finish();
    EXPECT_EQ(tester.GetStreamer(), nullptr);
}

TEST_F(QContentStreamerTesterTest, LoadsPendingPastTheTimeoutFail)
{
    FQContentStreamerTester tester;
    tester.Start();
    FLogCapture capture;
    EXPECT_TRUE(tester.Tick());
    // Nothing flushes the loads here, so they are still pending when the clock passes the limit by
    // one second.
    FApp::SetCurrentTime(100.0 + FQContentStreamerTester::TimeoutSeconds + 1.0);
    EXPECT_FALSE(tester.Tick());
    EXPECT_EQ(capture.Count("FAILED because it timed out", "LogQContentStreamer", ELogVerbosity::Error), 5);
    EXPECT_TRUE(capture.Contains("QContentStreamer - test: single asset, simple delegate FAILED because it timed out"));
    tester.Finish();
}
