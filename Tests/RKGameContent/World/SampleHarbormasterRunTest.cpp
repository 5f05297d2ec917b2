// The sample harbormaster in the real executable: the server on the sample map and two headless
// clients. The first plays PIR_SampleHarbormasterTalk from his start, walking into the harbormaster's
// sphere and pressing 3 at the choice. The server runs the dialogue beside his machine, takes his
// choice and logs each effect of the radio branch for him; nothing of it for the other player, and
// no dialogue call of theirs is refused.
#include "TestUtilities/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace SampleHarbormasterRun
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds Bound = 30s;
}  // namespace SampleHarbormasterRun

TEST(SampleHarbormasterRunTest, AHeadlessClientAskingAboutTheRadioGetsTheBranchsEffectsFromTheServer)
{
    using namespace SampleHarbormasterRun;
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FChildProcess server;
    const int port = FindFreeUdpPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(), {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-NoLogFile", "-LogCmds=LogQDialogue Verbose"}));
    ASSERT_TRUE(server.WaitForOutput("LoadMap(/Game/Maps/Sample)", Bound)) << server.Output();

    // the talker joins first, so he gets the first start
    FChildProcess talker;
    ASSERT_TRUE(talker.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Talker", "-NoLogFile",
                                        "-ExecCmds=PlayInputRecord /Game/PlayerInputRecords/PIR_SampleHarbormasterTalk"}));
    ASSERT_TRUE(server.WaitForOutput("Join succeeded: Talker", Bound)) << server.Output();
    FChildProcess watcher;
    ASSERT_TRUE(watcher.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Watcher", "-NoLogFile"}));
    ASSERT_TRUE(server.WaitForOutput("Join succeeded: Watcher", Bound)) << server.Output();

    ASSERT_TRUE(server.WaitForOutput("Dialogue DLG_SampleHarbormaster runs on the server beside the machine of Talker.", Bound)) << server.Output();
    ASSERT_TRUE(server.WaitForOutput("Dialogue DLG_SampleHarbormaster: Talker chose \"Have you seen a radio?\"", Bound)) << server.Output();
    // he never got hurt: the heal changes nothing and logs nothing
    for (const char* effect : {"2 BP_SampleShotgunShellItem given", "60 experience given", "15 ASP given", "quest QI_Radio_SearchShed QDNAQT_SetComplete",
                               "state harbor_radio_hint set to 1"})
    {
        const std::string line = std::string("Dialogue DLG_SampleHarbormaster for Talker: ") + effect;
        EXPECT_TRUE(server.WaitForOutput(line, 5s)) << line << "\n" << LinesContaining(server.Output(), "LogQDialogue");
        EXPECT_EQ(server.CountInOutput(line), 1u) << "once: his machine's run of the branch gives nothing";
    }
    server.WaitForOutput("(a text no process prints)", 1s);
    EXPECT_EQ(LinesContaining(server.Output(), "for Watcher"), "");
    EXPECT_EQ(LinesContaining(server.Output(), "LogQDialogue: Warning: Rejected RPC"), "") << "an honest client's talk makes no call the server refuses";
}
