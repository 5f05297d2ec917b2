// The game session in compute-host mode (-QXBLCompute) on a dedicated server world: the module's
// start, the session-assignment wait, the hosting agent's registration and the compute host's
// shutdown and quarantine orders, with the in-process stand-in of the hosting library and with the
// real library driven by a control peer.
#include "Core/Misc/App.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Online/QGameSession.h"
#include "Online/QNimbrelAgentClient.h"
#include "Online/ServerStateLifetimeManagement.h"
#include "QXBLComputeModule.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "RKGameModule.h"
#include "TestUtilities/TcpTestPeer.h"

#include <cstdlib>
#include <optional>
#include <thread>

namespace
{
class QGameSessionComputeTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        LogQOnline.SetVerbosity(ELogVerbosity::Log);
        FQServerStateLifetimeManagement::Reset();
        FGameThreadTasks::Reset();
    }
    void TearDown() override
    {
        FGameFrameworkNetTest::TearDown();
        FQXBLComputeModule::Get().m_onShutdown.Clear();
        FQXBLComputeModule::Get().m_onQuarantine.Clear();
        FQXBLComputeModule::Get().ShutdownModule();
        FQServerStateLifetimeManagement::Reset();
        FGameThreadTasks::Reset();
        unsetenv("DAV_XBLCOMPUTE_CONTROL_PORT");
        GIsRequestingExit = false;
        LogQOnline.ResetVerbosity();
    }
    AQGameSession* Session() const { return GameMode() ? Cast<AQGameSession>(GameMode()->GameSession) : nullptr; }
    int32 Logged(const char* text) const { return m_log.Count(text, "LogQOnline"); }
    bool PumpUntil(const std::function<bool()>& done)
    {
        for (int32 i = 0; i < 500 && !done(); ++i)
        {
            FGameThreadTasks::Pump();
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    FLogCapture m_log;
};
}

TEST_F(QGameSessionComputeTest, WithoutTheSwitchNothingOfTheComputeHostRuns)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest");
    StartServer(0);
    ASSERT_NE(Session(), nullptr);
    EXPECT_FALSE(FQXBLComputeModule::IsLoaded());
    EXPECT_EQ(Logged("XBLCompute: Waiting for session assignment"), 0);
    EXPECT_EQ(Session()->m_agentClient, nullptr);
    EXPECT_NE(Session()->m_allocationBeaconHost, nullptr) << "the allocation beacon host is every server's";
}

TEST_F(QGameSessionComputeTest, ComputeHostModeStartsWaitsRegistersWithTheAgentAndQuitsOnTheHostsOrders)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest -QXBLCompute");
    FScopedGameEngine engine(false);
    FQServerStateLifetimeManagement::FState& host = FQServerStateLifetimeManagement::GetState();
    host.m_settings.Add("titleId", "5A3F0C11");
    // the in-process stand-in in place of the library the session would load
    FQXBLComputeModule::Get().StartupModuleWithCalls(FQServerStateLifetimeManagement::GetCalls());
    StartServer(0);
    ASSERT_NE(Session(), nullptr);
    EXPECT_EQ(Logged("Staring Xbox Live Compute module"), 1);
    EXPECT_EQ(Logged("Xbox Live Compute TitleId: 5A3F0C11"), 1);
    EXPECT_EQ(host.m_startupCalls, 1);
    EXPECT_EQ(host.m_waitCalls, 1) << "RegisterServer waited for the assignment";
    EXPECT_EQ(Logged("XBLCompute: Waiting for session assignment"), 1);

    // a registration again (as a retry runs it) with the agent listening: a new agent client
    FTcpTestPeer agent;
    ASSERT_TRUE(agent.Start());
    Session()->m_agentPort = agent.Port();
    Session()->RegisterServer();
    EXPECT_EQ(host.m_waitCalls, 2);
    ASSERT_NE(Session()->m_agentClient, nullptr);
    const std::string sessionId = FApp::GetSessionId().ToString(EGuidFormats::Digits).GetStd();
    ASSERT_EQ(sessionId.size(), 32u);
    EXPECT_EQ(sessionId.find_first_not_of("0123456789ABCDEF"), std::string::npos) << sessionId;
    const std::string expected = "register\n" + sessionId + "\n" + FPaths::ConvertRelativePathToFull(FPaths::GameLogDir()).GetStd() + "\n";
    ASSERT_TRUE(agent.WaitForBytes(expected.size()));
    EXPECT_EQ(agent.Received(), expected);

    // the compute host's orders come on its library's thread and are handled on the game thread
    std::thread([&host] { host.m_quarantineCallback(); }).join();
    EXPECT_EQ(Logged("Quarantine message received from XBLCompute"), 0);
    FGameThreadTasks::Pump();
    EXPECT_EQ(Logged("Quarantine message received from XBLCompute"), 1);
    EXPECT_EQ(Logged("QUITting server"), 1);
    EXPECT_TRUE(GIsRequestingExit);
    EXPECT_EQ(host.m_shutdownCalls, 0) << "the quarantine does not call into the module";
    GIsRequestingExit = false;
    std::thread([&host] { host.m_shutdownCallback(); }).join();
    FGameThreadTasks::Pump();
    EXPECT_EQ(Logged("Shutdown message received from XBLCompute"), 1);
    EXPECT_EQ(host.m_shutdownCalls, 1);
    EXPECT_EQ(Logged("QUITting server"), 2);
    EXPECT_TRUE(GIsRequestingExit);
}

TEST_F(QGameSessionComputeTest, AFailedModuleStartLeavesTheEventsUnbound)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest -QXBLCompute");
    FQServerStateLifetimeManagement::GetState().m_startupResult = false;
    FQXBLComputeModule::Get().StartupModuleWithCalls(FQServerStateLifetimeManagement::GetCalls());
    StartServer(0);
    EXPECT_TRUE(m_log.Contains("Xbox Live Compute startup failed", "LogQOnline", ELogVerbosity::Warning));
    EXPECT_FALSE(FQXBLComputeModule::Get().m_onShutdown.IsBound());
    // the module is loaded, so the registration still asks; the unstarted module refuses the wait
    EXPECT_TRUE(m_log.Contains("Wait for session assignment failed. Compute API is not started", "LogQXBLCompute", ELogVerbosity::Warning));
    EXPECT_EQ(FQServerStateLifetimeManagement::GetState().m_waitCalls, 0);
}

TEST_F(QGameSessionComputeTest, TheLibrarysShutdownOrderIsHandledOnTheGameThread)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest -QXBLCompute");
    FScopedGameEngine engine(false);
    FTcpTestPeer control;
    ASSERT_TRUE(control.Start());
    setenv("DAV_XBLCOMPUTE_CONTROL_PORT", std::to_string(control.Port()).c_str(), 1);
    // the compute host: answers the title lookup and assigns a session once the server waits for one
    std::thread service([&control] {
        if (control.WaitForText("get titleId\n")) control.SendLine("setting titleId 0xBEEF");
        if (control.WaitForText("wait\n")) control.SendLine("assign");
    });
    StartServer(0);
    service.join();
    ASSERT_TRUE(FQXBLComputeModule::Get().HasWrapper()) << "the session loaded the library of the build tree";
    EXPECT_EQ(Logged("Xbox Live Compute TitleId: 0xBEEF"), 1);
    EXPECT_TRUE(FQXBLComputeModule::Get().IsStarted());

    std::thread::id handlerThread;
    FQXBLComputeModule::Get().m_onShutdown.AddLambda([&handlerThread] { handlerThread = std::this_thread::get_id(); });
    ASSERT_TRUE(control.SendLine("shutdown"));
    ASSERT_TRUE(PumpUntil([this] { return Logged("QUITting server") > 0; }));
    EXPECT_EQ(Logged("Shutdown message received from XBLCompute"), 1);
    EXPECT_EQ(handlerThread, std::this_thread::get_id()) << "the game thread, not the library's";
    EXPECT_TRUE(GIsRequestingExit);
    // the handler shut the API down: the library told the service and let it go
    EXPECT_TRUE(control.WaitForText("shutdown\n"));
    EXPECT_FALSE(FQXBLComputeModule::Get().IsStarted());
}
