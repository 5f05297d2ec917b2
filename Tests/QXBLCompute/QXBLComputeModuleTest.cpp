// The compute-host lifetime module: its refusals and results against the in-process stand-in of the
// hosting library (which counts what reaches it), and the real run-time library driven by a control
// peer on loopback, as the hosting service drives it.
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/TaskGraph.h"
#include "Online/ServerStateLifetimeManagement.h"
#include "QXBLComputeModule.h"
#include "TestUtilities/TcpTestPeer.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace
{
using FState = FQServerStateLifetimeManagement::FState;

// Joins the captured lines into one text, streamed into assertions so that a failed one prints
// what the module logged.
std::string AllLog(const FLogCapture& log)
{
    std::string text;
    for (const FString& line : log.Texts()) text += line.GetStd() + "\n";
    return text;
}

class QXBLComputeModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FQServerStateLifetimeManagement::Reset();
        FGameThreadTasks::Reset();
        Module().StartupModuleWithCalls(FQServerStateLifetimeManagement::GetCalls());
    }
    void TearDown() override
    {
        // The handlers bound by the tests capture locals of the test body by reference, and those
        // are gone by now. They are dropped first, before the module's shutdown or a later pump
        // could run one of them.
        Module().m_onShutdown.Clear();
        Module().m_onQuarantine.Clear();
        Module().ShutdownModule();
        FQServerStateLifetimeManagement::Reset();
        FGameThreadTasks::Reset();
    }
    static FQXBLComputeModule& Module() { return FQXBLComputeModule::Get(); }
    static FState& Host() { return FQServerStateLifetimeManagement::GetState(); }
    // Counts under the module's own category and at warning level only, so the same words logged
    // elsewhere or as plain information do not count.
    int32 Warnings(const char* text) const { return m_log.Count(text, "LogQXBLCompute", ELogVerbosity::Warning); }

    FLogCapture m_log;
};

TEST_F(QXBLComputeModuleTest, SecondStartupIsRefusedAndLeavesTheModuleStarted)
{
    ASSERT_TRUE(Module().Startup());
    EXPECT_TRUE(Module().IsStarted());
    EXPECT_FALSE(Module().Startup());
    EXPECT_EQ(Warnings("Already started."), 1);
    // The count stays at one: the second call is turned down by the module itself and does not
    // reach the library.
    EXPECT_EQ(Host().m_startupCalls, 1);
    EXPECT_TRUE(Module().IsStarted());
}

TEST_F(QXBLComputeModuleTest, LifetimeRequestsBeforeStartupNeverReachTheLibrary)
{
    // Pairs each request with the warning it must log. The texts differ in wording from call to
    // call, so each is spelled out.
    struct FCase
    {
        const char* name;
        std::function<bool()> call;
        const char* warning;
    };
    const FCase cases[] = {
        {"Shutdown", [] { return Module().Shutdown(); }, "Shutdown failed. API is not started."},
        {"RequestShutdown", [] { return Module().RequestShutdown(); }, "Request shutdown failed. API is not started."},
        {"Quarantine", [] { return Module().Quarantine(); }, "Failed to quarantine server. Compute API is not started"},
        {"WaitForSessionAssignment", [] { return Module().WaitForSessionAssignment(); }, "Wait for session assignment failed. Compute API is not started"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Drops the lines of the case before, so that the count of one below belongs to this
        // request alone.
        m_log.Clear();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(Warnings(c.warning), 1);
    }
    // The counters only go up from zero, so a sum of zero proves that none of the four functions
    // was called.
    EXPECT_EQ(Host().m_shutdownCalls + Host().m_initiateShutdownCalls + Host().m_quarantineCalls + Host().m_waitCalls, 0);
}

TEST_F(QXBLComputeModuleTest, StartedRequestsAnswerWithTheLibrarysResult)
{
    ASSERT_TRUE(Module().Startup());
    Host().m_initiateShutdownResult = false;
    EXPECT_FALSE(Module().RequestShutdown());
    EXPECT_TRUE(Module().Quarantine());
    Host().m_waitResult = false;
    EXPECT_FALSE(Module().WaitForSessionAssignment());
    // A false result alone could also mean that the module refused the call as not started. The
    // counts show that each request did reach the library, once.
    EXPECT_EQ(Host().m_initiateShutdownCalls, 1);
    EXPECT_EQ(Host().m_quarantineCalls, 1);
    EXPECT_EQ(Host().m_waitCalls, 1);
    EXPECT_TRUE(Module().IsStarted()) << "none of them ends the API";
}

TEST_F(QXBLComputeModuleTest, FailedLibraryShutdownKeepsTheModuleStartedSoASecondOneReachesIt)
{
    ASSERT_TRUE(Module().Startup());
    Host().m_shutdownResult = false;
    EXPECT_FALSE(Module().Shutdown());
    EXPECT_TRUE(Module().IsStarted());
    Host().m_shutdownResult = true;
    EXPECT_TRUE(Module().Shutdown());
    // Two calls: the failed one and the one that succeeded. The third attempt below is refused by
    // the module, because the API has ended, and leaves the count at two.
    EXPECT_EQ(Host().m_shutdownCalls, 2);
    EXPECT_FALSE(Module().IsStarted());
    EXPECT_FALSE(Module().Shutdown());
    EXPECT_EQ(Host().m_shutdownCalls, 2);
}

TEST_F(QXBLComputeModuleTest, FailedCallbackRegistrationLeavesItUnstartedAndALaterStartupStartsTheLibraryAgain)
{
    Host().m_registerQuarantineResult = false;
    EXPECT_FALSE(Module().Startup());
    EXPECT_EQ(Warnings("Quarantine callback registration failed."), 1);
    EXPECT_FALSE(Module().IsStarted());
    Host().m_registerQuarantineResult = true;
    // With the quarantine registration working again, this attempt gets as far as the shutdown
    // callback and fails there.
    Host().m_registerShutdownResult = false;
    EXPECT_FALSE(Module().Startup());
    EXPECT_EQ(Warnings("Shutdown callback registration failed."), 1);
    Host().m_registerShutdownResult = true;
    // Now both registrations would succeed, and it is the library's own startup that fails.
    Host().m_startupResult = false;
    EXPECT_FALSE(Module().Startup());
    EXPECT_EQ(Warnings("Startup failed"), 1);
    // Three attempts made three library startups. A failed registration leaves the module
    // unstarted, so the next attempt is not turned away as already started but calls the library's
    // startup again.
    EXPECT_EQ(Host().m_startupCalls, 3);
}

TEST_F(QXBLComputeModuleTest, SettingValuesComeBackWholeUpTo31CharactersAndEmptyWhenTheLookupWritesNothing)
{
    // The longest value that still leaves room for a terminator in the 32 byte buffer: 31
    // characters and one zero byte.
    const std::string thirtyOne(31, 'a');
    Host().m_settings.Add("titleId", FString(thirtyOne));
    Host().m_settings.Add("empty", FString());
    // the library fills all 32 bytes and writes no terminator
    Host().m_settings.Add("long", FString(std::string(40, 'b')));
    // The last character is one letter but two bytes in UTF-8. A value is converted byte by byte,
    // so it comes back as two question marks, while a key is converted by character and gets one.
    Host().m_settings.Add("accented", FString("caf\xC3\xA9"));
    // Stored under the name that the accented key of the last case has once converted. Finding it
    // proves what the library was really asked for.
    Host().m_settings.Add("k?y", FString("found"));
    struct FCase
    {
        const char* key;
        std::string expected;
    };
    const FCase cases[] = {
        {"titleId", thirtyOne},
        {"empty", ""},
        {"unknown", ""},  // the lookup fails and leaves the buffer as the module made it
        {"long", std::string(31, 'b')},
        {"accented", "caf??"},  // each byte outside 7-bit ASCII
        {"k\xC3\xA9y", "found"},  // a key's character outside 7-bit ASCII goes as one '?'
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Module().GetConfigurationSettingValue(c.key).GetStd(), c.expected);
        // The library has to be told how much it may write, and that must be the size of the
        // buffer the module really holds.
        EXPECT_EQ(Host().m_lastSettingBufferSize, FQXBLComputeModule::SettingValueBufferSize);
    }
    EXPECT_FALSE(Module().IsStarted()) << "a lookup needs no started API";
}

TEST_F(QXBLComputeModuleTest, CallbacksReachTheEventsOnTheGameThreadAtItsNextPump)
{
    ASSERT_TRUE(Module().Startup());
    // These two end the test on failure, since the code below calls through both pointers.
    ASSERT_NE(Host().m_shutdownCallback, nullptr);
    ASSERT_NE(Host().m_quarantineCallback, nullptr);
    // no handler: only the log line
    Host().m_shutdownCallback();
    EXPECT_TRUE(m_log.Contains("Shutdown state", "LogQXBLCompute", ELogVerbosity::Log));
    // Runs whatever the first callback queued while no handler is bound. Left in the queue, it
    // would run at the later pump and make the shutdown count two instead of one.
    FGameThreadTasks::Pump();

    // A default constructed id stands for no thread, so the comparisons at the end also fail when
    // a handler never ran.
    std::thread::id shutdownThread;
    std::thread::id quarantineThread;
    int32 shutdowns = 0;
    Module().m_onShutdown.AddLambda([&] {
        ++shutdowns;
        shutdownThread = std::this_thread::get_id();
    });
    Module().m_onQuarantine.AddLambda([&] { quarantineThread = std::this_thread::get_id(); });
    // as a hosting library calls them: on a thread of its own
    std::thread library([] {
        FQServerStateLifetimeManagement::GetState().m_shutdownCallback();
        FQServerStateLifetimeManagement::GetState().m_quarantineCallback();
    });
    // After the join both callbacks have returned, so a count of zero means that they queued their
    // work and did not merely run late. It also makes reading the captured variables free of a
    // race.
    library.join();
    EXPECT_EQ(shutdowns, 0) << "nothing runs on the library's thread";
    // The line is there before the pump, so it is written by the callback itself and not by the
    // queued task.
    EXPECT_TRUE(m_log.Contains("Quarantine state", "LogQXBLCompute", ELogVerbosity::Log));
    FGameThreadTasks::Pump();
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(shutdownThread, std::this_thread::get_id());
    EXPECT_EQ(quarantineThread, std::this_thread::get_id());
    EXPECT_TRUE(IsInGameThread());
}

TEST_F(QXBLComputeModuleTest, WithoutTheLibraryEveryCallFailsWithItsWarning)
{
    FTempDirectory empty("dav-xbl-nolibrary");
    Module().StartupModuleFrom(FString(empty.Path().string()) + "/");
    // Being loaded says only that the module is up. Whether it has a library to call is told by
    // HasWrapper, and here the two differ.
    EXPECT_TRUE(FQXBLComputeModule::IsLoaded());
    EXPECT_FALSE(Module().HasWrapper());
    EXPECT_TRUE(m_log.Contains("Failed to load libXBLComputeWrapper.so", "LogQXBLCompute", ELogVerbosity::Warning)) << AllLog(m_log);
    EXPECT_FALSE(Module().Startup());
    EXPECT_EQ(Warnings("Startup failed. The compute host library libXBLComputeWrapper.so is not loaded."), 1);
    // A lookup has no separate failure result: without a library it gives the same empty string as
    // an unknown setting does, and only the warning tells them apart.
    EXPECT_EQ(Module().GetConfigurationSettingValue("titleId"), FString());
    EXPECT_EQ(Warnings("GetConfigurationSettingValue failed. The compute host library"), 1);
    EXPECT_FALSE(Module().WaitForSessionAssignment());
    EXPECT_FALSE(Module().Quarantine());
    EXPECT_FALSE(Module().RequestShutdown());
    EXPECT_FALSE(Module().Shutdown());
    EXPECT_EQ(Host().m_startupCalls, 0) << "the stand-in is not what the module loads";
}

// ---------------------------------------------------------------------------------------------
// the library loaded at run time, taking its orders from a control peer

class QXBLComputeLibraryTest : public QXBLComputeModuleTest
{
protected:
    void SetUp() override
    {
        QXBLComputeModuleTest::SetUp();
        ASSERT_TRUE(m_control.Start());
        setenv("DAV_XBLCOMPUTE_CONTROL_PORT", std::to_string(m_control.Port()).c_str(), 1);
        Module().StartupModule();
        ASSERT_TRUE(Module().HasWrapper()) << AllLog(m_log);
    }
    void TearDown() override
    {
        // The module shuts down first, while the control peer, a member of this fixture, still
        // exists and the variable is still set.
        QXBLComputeModuleTest::TearDown();
        unsetenv("DAV_XBLCOMPUTE_CONTROL_PORT");
    }
    // Pumps the game thread's tasks until done() or about five seconds have passed.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        // 500 rounds of 10 milliseconds make the five seconds. The condition is asked once more
        // after the loop, so one met by the very last pump still counts.
        for (int32 i = 0; i < 500 && !done(); ++i)
        {
            FGameThreadTasks::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    FTcpTestPeer m_control;
};

TEST_F(QXBLComputeLibraryTest, LoadsFromTheBuildTreesThirdPartyFolder)
{
    const std::filesystem::path dir(FQXBLComputeModule::GetWrapperLibraryDir().GetStd());
    EXPECT_TRUE(std::filesystem::exists(dir / FQXBLComputeModule::WrapperFileName)) << dir;
    // If the folder ends with a slash, the first parent_path() removes only that slash:
    // a/QXBLComputeWrapper/b/ becomes a/QXBLComputeWrapper/b, and the second step leads to the
    // wrapper's folder.
    EXPECT_EQ(dir.parent_path().parent_path().filename(), "QXBLComputeWrapper");
    EXPECT_FALSE(m_log.Contains("Failed to load", "LogQXBLCompute"));
}

TEST_F(QXBLComputeLibraryTest, AFolderWithoutTheLibraryAfterALoadFindsNone)
{
    // the build tree's folder of the earlier load is not searched again
    FTempDirectory empty("dav-xbl-afterload");
    Module().StartupModuleFrom(FString(empty.Path().string()) + "/");
    EXPECT_FALSE(Module().HasWrapper());
    EXPECT_TRUE(m_log.Contains("Failed to load libXBLComputeWrapper.so", "LogQXBLCompute", ELogVerbosity::Warning)) << AllLog(m_log);
    // The failed load must not stick either: going back to the default folder finds the library
    // again.
    Module().StartupModule();
    EXPECT_TRUE(Module().HasWrapper()) << AllLog(m_log);
}

TEST_F(QXBLComputeLibraryTest, StartsReadsTheTitleIdWaitsForTheAssignmentAndShutsDown)
{
    ASSERT_TRUE(Module().Startup());
    ASSERT_TRUE(m_control.WaitForText("startup\n"));
    // the service answers the lookup the library forwards
    std::thread service([this] {
        if (m_control.WaitForText("get titleId\n")) m_control.SendLine("setting titleId 5A3F0C11");
    });
    EXPECT_EQ(Module().GetConfigurationSettingValue("titleId"), FString("5A3F0C11"));
    service.join();
    // Sent ahead of the wait, because the wait holds the test's thread and nobody else would send
    // it.
    ASSERT_TRUE(m_control.SendLine("assign"));
    EXPECT_TRUE(Module().WaitForSessionAssignment());
    EXPECT_TRUE(m_control.WaitForText("wait\n"));
    EXPECT_TRUE(Module().RequestShutdown());
    EXPECT_TRUE(m_control.WaitForText("initiateshutdown\n"));
    // a refused shutdown keeps the API started; the next one reaches the library again
    // the service's lines are taken in order: once the lookup after it is answered, the order is in
    ASSERT_TRUE(m_control.SendLine("fail shutdown"));
    // The value is sent ahead and again in answer to the request. Both lines carry 1 and both come
    // after the failure order, so the lookup proves that order was taken, whichever of them it
    // uses.
    ASSERT_TRUE(m_control.SendLine("setting barrier 1"));
    std::thread barrier([this] {
        if (m_control.WaitForText("get barrier\n")) m_control.SendLine("setting barrier 1");
    });
    EXPECT_EQ(Module().GetConfigurationSettingValue("barrier"), FString("1"));
    barrier.join();
    // The order to fail holds for one shutdown only, so the same call succeeds right after it.
    EXPECT_FALSE(Module().Shutdown());
    EXPECT_TRUE(Module().IsStarted());
    EXPECT_TRUE(Module().Shutdown());
    EXPECT_FALSE(Module().IsStarted());
    EXPECT_TRUE(m_control.WaitForText("shutdown\n"));
    EXPECT_TRUE(m_control.WaitForClose()) << "the library lets the service go";
}

TEST_F(QXBLComputeLibraryTest, ShutdownAndQuarantineOrdersReachTheHandlersOnTheGameThread)
{
    ASSERT_TRUE(Module().Startup());
    ASSERT_TRUE(m_control.WaitForText("startup\n"));
    std::thread::id shutdownThread;
    std::thread::id quarantineThread;
    Module().m_onShutdown.AddLambda([&] { shutdownThread = std::this_thread::get_id(); });
    Module().m_onQuarantine.AddLambda([&] { quarantineThread = std::this_thread::get_id(); });
    ASSERT_TRUE(m_control.SendLine("shutdown"));
    ASSERT_TRUE(m_control.SendLine("quarantine"));
    // The handlers run inside the pump, on this thread, so the ids can be read here without a
    // lock. They differ from the empty id once both handlers have run.
    ASSERT_TRUE(PumpUntil([&] { return shutdownThread != std::thread::id() && quarantineThread != std::thread::id(); })) << AllLog(m_log);
    EXPECT_EQ(shutdownThread, std::this_thread::get_id());
    EXPECT_EQ(quarantineThread, std::this_thread::get_id());
    EXPECT_EQ(m_log.Count("Shutdown state", "LogQXBLCompute", ELogVerbosity::Log), 1);
    EXPECT_EQ(m_log.Count("Quarantine state", "LogQXBLCompute", ELogVerbosity::Log), 1);
}

TEST_F(QXBLComputeLibraryTest, UnknownSettingsAndAValueFillingTheBufferAreCutByTheModule)
{
    // Answers the two lookups in the order the test makes them. If the first request never comes,
    // the thread ends instead of waiting for the second, so the join below returns.
    std::thread service([this] {
        if (!m_control.WaitForText("get missing\n")) return;
        m_control.SendLine("nosetting missing");
        if (m_control.WaitForText("get long\n")) m_control.SendLine("setting long " + std::string(32, 'x'));
    });
    EXPECT_EQ(Module().GetConfigurationSettingValue("missing"), FString());
    // The value is 32 characters long and would need 33 bytes with its terminator. The last
    // character gives way, and 31 remain.
    EXPECT_EQ(Module().GetConfigurationSettingValue("long").GetStd(), std::string(31, 'x'));
    service.join();
}

TEST_F(QXBLComputeLibraryTest, WithoutItsServiceTheLibraryDoesNotStart)
{
    // SetUp loaded the library while the peer was up. Stopping the peer only now shows that a
    // loaded library still fails at startup when nobody answers.
    m_control.Stop();
    EXPECT_FALSE(Module().Startup());
    EXPECT_EQ(Warnings("Startup failed"), 1);
    EXPECT_FALSE(Module().IsStarted());
}
}
