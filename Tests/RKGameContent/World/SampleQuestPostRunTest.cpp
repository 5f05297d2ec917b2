// The sample quest post in the real executable: the server on the sample map (no demo, so
// achievements count) and two headless clients. The first plays PIR_SampleQuestPostWalk from his
// start, stepping west through QuestPost_Crossing: walking in takes up its quest, whose chain uses
// every action kind, walking out completes it. The server's log shows the event, the achievement, the
// command and both quest changes for him; his machine hears the event once (sent by the server), the
// other player's not at all, and no quest call of theirs is refused.
#include "TestUtilities/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

namespace SampleQuestPostRun
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds Bound = 30s;
constexpr const char* Event = "QuestPost_Crossing: quest QI_SampleRewards raised post_errand_taken for";
}  // namespace SampleQuestPostRun

TEST(SampleQuestPostRunTest, AHeadlessClientWalkingThroughThePostTakesUpAndCompletesItsQuestOnTheServer)
{
    using namespace SampleQuestPostRun;
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FChildProcess server;
    const int port = FindFreeUdpPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(), {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-NoLogFile", "-QDemoType=nodemo",
                                        "-LogCmds=LogQQuest Verbose, LogRKGame Log, LogQAchievements Log"}));
    ASSERT_TRUE(server.WaitForOutput("LoadMap(/Game/Maps/Sample)", Bound)) << server.Output();

    // the walker joins first, so he gets the first start
    FChildProcess walker;
    ASSERT_TRUE(walker.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Walker", "-NoLogFile", "-LogCmds=LogRKGame Log",
                                        "-ExecCmds=PlayInputRecord /Game/PlayerInputRecords/PIR_SampleQuestPostWalk"}));
    ASSERT_TRUE(server.WaitForOutput("Join succeeded: Walker", Bound)) << server.Output();
    FChildProcess watcher;
    ASSERT_TRUE(watcher.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Watcher", "-NoLogFile", "-LogCmds=LogRKGame Log"}));
    ASSERT_TRUE(server.WaitForOutput("Join succeeded: Watcher", Bound)) << server.Output();

    // walking in: the activation's chain on the server
    ASSERT_TRUE(server.WaitForOutput(Event, Bound)) << server.Output();
    const std::string raisedFor = LinesContaining(server.Output(), Event);
    const std::smatch owner = [&] {
        std::smatch m;
        std::regex_search(raisedFor, m, std::regex(std::string(Event) + " (\\S+)"));
        return m;
    }();
    ASSERT_FALSE(owner.empty()) << raisedFor;
    const std::string walkerController = owner[1].str();
    EXPECT_TRUE(server.WaitForOutput("Quest Change [QI_SampleRewards]: " + walkerController + ". Activated: 1, Completed: 0", Bound)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("Quest Change [QI_SampleErrand]: " + walkerController + ". Activated: 1", Bound)) << "the quest node set the errand";
    EXPECT_TRUE(server.WaitForOutput(walkerController + " unlocked Sample_PostErrand", Bound)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("UQQuestNodeActionCommand. Command for " + walkerController + ": stat none", Bound)) << server.Output();
    // walking out: the completion's chain resets the errand
    EXPECT_TRUE(server.WaitForOutput("Quest Change [QI_SampleRewards]: " + walkerController + ". Activated: 0, Completed: 1", Bound)) << server.Output();
    EXPECT_TRUE(server.WaitForOutput("Quest Change [QI_SampleErrand]: " + walkerController + ". Activated: 0, Completed: 0", Bound)) << "the errand reset";
    EXPECT_EQ(server.CountInOutput(Event), 1u) << "one walk in, one activation";

    // his machine hears the event the server sends, once; the watcher's machine nothing of it
    EXPECT_TRUE(walker.WaitForOutput(Event, Bound)) << walker.Output();
    walker.WaitForOutput("(a text no process prints)", 1s);
    watcher.WaitForOutput("(a text no process prints)", 1s);
    EXPECT_EQ(walker.CountInOutput(Event), 1u) << LinesContaining(walker.Output(), Event);
    EXPECT_EQ(watcher.CountInOutput(Event), 0u) << LinesContaining(watcher.Output(), Event);
    EXPECT_EQ(LinesContaining(server.Output(), "LogQQuest: Warning: Rejected RPC"), "") << "an honest client's walk makes no call the server refuses";
}
