// The hosting agent client against an agent the test starts on 127.0.0.1: the command blocks byte for
// byte, and what happens with nobody listening.
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/Paths.h"
#include "Online/QNimbrelAgentClient.h"
#include "TestUtilities/TcpTestPeer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The same constant goes into Start and into the expected register block, where it must come back
// unchanged as the second line.
const char* const AgentSessionId = "0123456789ABCDEF0123456789ABCDEF";

// Runs the engine's own conversion, since the full form of a relative path depends on where the
// test runs and can't be written as a literal.
std::string Absolute(const char* path)
{
    return FPaths::ConvertRelativePathToFull(path).GetStd();
}

class QNimbrelAgentClientTest : public ::testing::Test
{
protected:
    // The agent has to listen before a test starts, because Start is given its port. A fatal
    // failure in SetUp also keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(m_agent.Start()); }
    int32 Warnings(const char* text) const { return m_log.Count(text, "LogQOnline", ELogVerbosity::Warning); }
    // Starts the client and takes the register block off what the agent got.
    void StartAndRegister(const char* logDir)
    {
        ASSERT_TRUE(m_client.Start(m_agent.Port(), AgentSessionId, logDir));
        // The expected block is kept in m_register because its size is the offset at which After
        // cuts the received bytes. A fatal check in this helper leaves only the helper, not the
        // calling test.
        m_register = "register\n" + std::string(AgentSessionId) + "\n" + Absolute(logDir) + "\n";
        ASSERT_TRUE(m_agent.WaitForBytes(m_register.size()));
    }
    // What the agent got after the register block, once it holds count bytes.
    std::string After(size_t count)
    {
        // A function that returns a value can't use the ASSERT macros, so a timeout is only
        // recorded here. StartAndRegister must have run, or the register block would be returned
        // too.
        EXPECT_TRUE(m_agent.WaitForBytes(m_register.size() + count));
        return m_agent.Received().substr(m_register.size());
    }

    FTcpTestPeer m_agent;
    // Declared after the agent, so the client is destroyed first, while its peer still exists.
    QNimbrelAgentClient m_client;
    std::string m_register;
    FLogCapture m_log;
};

TEST_F(QNimbrelAgentClientTest, StartSendsTheRegisterBlockWithTheAbsoluteLogDirectory)
{
    StartAndRegister("Saved/Logs/");
    EXPECT_EQ(m_agent.Received(), m_register);
    EXPECT_EQ(m_register.find('\r'), std::string::npos);
    EXPECT_EQ(m_register.find('\0'), std::string::npos);
    EXPECT_EQ(Absolute("Saved/Logs/").front(), '/');
    EXPECT_EQ(m_agent.Accepted(), 1);
    // once is enough: a second start only warns
    EXPECT_FALSE(m_client.Start(m_agent.Port(), AgentSessionId, "Saved/Logs/"));
    EXPECT_EQ(Warnings("NimbrelAgentClient: Already started."), 1);
}

TEST_F(QNimbrelAgentClientTest, UploadRequestsNameEveryFileByItsAbsolutePath)
{
    StartAndRegister("/var/log/dav/");
    ASSERT_TRUE(m_client.RequestEZProfileUpload({"a.ue4stats", "/captures/b.log"}));
    const std::string ezprofile = "ezprofile\n2\n" + Absolute("a.ue4stats") + "\n/captures/b.log\n";
    EXPECT_EQ(After(ezprofile.size()), ezprofile);

    // a path outside ASCII goes as its UTF-8 bytes
    const char* const netCapture = "/captures/r\xC3\xA9seau-\xE7\xBD\x91.nprof";
    ASSERT_TRUE(m_client.RequestEZNetProfileUpload(netCapture));
    const std::string eznetprofile = std::string("eznetprofile\n") + netCapture + "\n";
    // The count and the text both start after the register block, so the second check has to
    // include the first command again.
    EXPECT_EQ(After(ezprofile.size() + eznetprofile.size()), ezprofile + eznetprofile);
}

TEST_F(QNimbrelAgentClientTest, AnEmptyFileListSendsNothing)
{
    StartAndRegister("/var/log/dav/");
    EXPECT_FALSE(m_client.RequestEZProfileUpload({}));
    EXPECT_EQ(Warnings("RequestEZProfileUpload failed. Filename list is empty."), 1);
    // A real command follows as a marker: the stream keeps its order, so bytes sent for the empty
    // list would stand before it.
    ASSERT_TRUE(m_client.RequestEZNetProfileUpload("/n"));
    const std::string next = "eznetprofile\n/n\n";
    EXPECT_EQ(After(next.size()), next) << "nothing went before the next command";
}

TEST_F(QNimbrelAgentClientTest, WithNobodyListeningStartFailsAndTheRequestsAreRefused)
{
    // Read before Stop, while the agent still holds the port.
    const int port = m_agent.Port();
    m_agent.Stop();
    EXPECT_FALSE(m_client.Start(port, AgentSessionId, "/var/log/dav/"));
    EXPECT_EQ(Warnings(FString::Printf("Start failed. Connection failed to 127.0.0.1:%d", port).GetStd().c_str()), 1);
    EXPECT_TRUE(m_client.IsStarted()) << "the socket stays; there is no reconnect";
    // IsStarted only tells that Start was called, so these requests fail with "Not connected" and
    // not with the "Not started" of a client that never tried.
    EXPECT_FALSE(m_client.RequestEZProfileUpload({"a"}));
    EXPECT_FALSE(m_client.RequestEZNetProfileUpload("b"));
    EXPECT_EQ(Warnings("RequestEZProfileUpload failed. Not connected."), 2) << "both requests name the ezprofile one";
    EXPECT_FALSE(m_client.Start(port, AgentSessionId, "/var/log/dav/"));
    EXPECT_EQ(Warnings("NimbrelAgentClient: Already started."), 1);
}

TEST_F(QNimbrelAgentClientTest, RequestsBeforeStartAreRefused)
{
    EXPECT_FALSE(m_client.RequestEZProfileUpload({"a"}));
    EXPECT_FALSE(m_client.RequestEZNetProfileUpload("b"));
    EXPECT_EQ(Warnings("RequestEZProfileUpload failed: Not started."), 2);
    // The agent is listening here, so zero connections shows that a request doesn't connect by
    // itself.
    EXPECT_EQ(m_agent.Accepted(), 0);
}
}
