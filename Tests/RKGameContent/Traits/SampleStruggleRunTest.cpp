// The sample zombie's grab in the real executable: the server on the struggle map, whose zombie
// stands before the player start, and a headless client that plays an input record of the sample
// content from its start-up commands. The struggle's trace (LogQTrait, Verbose) on both machines shows
// its states; the server's shows the outcome it dealt: the winning record shoves the zombie off, the
// losing one is bitten and, at the zombie's second grab, killed.
#include "TestUtilities/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace SampleStruggleRun
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds Bound = 40s;
constexpr const char* WinRecordPath = "/Game/PlayerInputRecords/PIR_SampleStruggleWin";
constexpr const char* LoseRecordPath = "/Game/PlayerInputRecords/PIR_SampleStruggleLose";

// The state changes one machine's trace shows for the trait of that name ("from -> to"), in order.
std::vector<std::string> StateChanges(const std::string& output, const std::string& traitName)
{
    const std::regex line("QTE state of \\S+ \\(" + traitName + "\\): (\\S+) -> (\\S+), struggle (\\d+)");
    std::vector<std::string> changes;
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) changes.push_back((*it)[1].str() + " -> " + (*it)[2].str());
    return changes;
}

// The server's refusals of anything but a move report: a client frame that a loaded machine stretches past
// the longest move the server takes is refused by the movement check, which is not the struggle's.
std::string RefusalsBesidesMoves(const std::string& output)
{
    std::string refusals;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Rejected RPC") != std::string::npos && line.find("Rejected RPC ServerMovePacked") == std::string::npos)
            refusals += line + "\n";
    return refusals;
}

std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) text += "[" + item + "] ";
    return text;
}

// A server on the struggle map and a client playing the record; both end when the test is done.
class FStruggleRun
{
public:
    bool Start(const char* record)
    {
        const int port = FindFreeUdpPort();
        if (port == 0) return false;
        if (!m_server.Start(ServerProgramBesideTest(), {"/Game/Maps/Sample_Struggle", "-port=" + std::to_string(port), "-NoLogFile", "-LogCmds=LogQTrait Verbose"}))
            return false;
        if (!m_server.WaitForOutput("LoadMap(", Bound)) return false;
        return m_client.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Grabbed", "-NoLogFile",
                                         "-LogCmds=LogQPlayerInput Log, LogQTrait Verbose", std::string("-ExecCmds=PlayInputRecord ") + record});
    }
    void Stop()
    {
        m_client.Signal(SIGTERM);
        EXPECT_EQ(m_client.WaitForExit(Bound), 0);
        m_server.Signal(SIGTERM);
        EXPECT_EQ(m_server.WaitForExit(Bound), 0);
    }
    FChildProcess m_server;
    FChildProcess m_client;
};
}  // namespace SampleStruggleRun

TEST(SampleStruggleRunTest, AHeadlessClientPlayingTheWinningRecordShovesTheZombieOffOnTheServer)
{
    using namespace SampleStruggleRun;
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FStruggleRun run;
    ASSERT_TRUE(run.Start(WinRecordPath)) << run.m_server.Output();
    ASSERT_TRUE(run.m_client.WaitForOutput(std::string("Playing input record ") + WinRecordPath, Bound)) << run.m_client.Output();
    ASSERT_TRUE(run.m_server.WaitForOutput(" shoves ", Bound)) << run.m_server.Output();
    ASSERT_TRUE(run.m_client.WaitForOutput("Input playback finished", Bound)) << run.m_client.Output();

    // the server dealt the shove: the zombie lost 40 of its 100, the player nothing
    const std::string server = run.m_server.Output();
    std::smatch outcome;
    ASSERT_TRUE(std::regex_search(server, outcome, std::regex("BP_SampleStruggle SampleZombieGrab: (\\S+) shoves (\\S+) for (\\d+), health (\\d+)"))) << server;
    EXPECT_EQ(outcome[1].str().rfind("BP_SamplePlayerPawn", 0), 0u) << outcome[1];
    EXPECT_EQ(outcome[2].str(), "Zombie_0");
    EXPECT_EQ(outcome[3].str(), "40");
    EXPECT_EQ(outcome[4].str(), "60");
    EXPECT_EQ(server.find(" bites "), std::string::npos) << "no bite before the shove";

    // both machines ran the struggle's states, the player's machine deciding, the server following
    const std::vector<std::string> expected = {"QQTES_None -> QQTES_Into", "QQTES_Into -> QQTES_Idle", "QQTES_Idle -> QQTES_PlayerAttack"};
    for (const std::string& output : {server, run.m_client.Output()})
    {
        for (const char* trait : {"QTrait_QTE_Player", "QTrait_QTE_AI"})
        {
            const std::vector<std::string> changes = StateChanges(output, trait);
            ASSERT_GE(changes.size(), expected.size()) << trait << ": " << Join(changes);
            EXPECT_EQ(std::vector<std::string>(changes.begin(), changes.begin() + expected.size()), expected) << trait << ": " << Join(changes);
        }
    }
    EXPECT_EQ(RefusalsBesidesMoves(server), std::string()) << server;
    run.Stop();
}

TEST(SampleStruggleRunTest, AHeadlessClientPlayingTheLosingRecordIsBittenThenKilledOnTheServer)
{
    using namespace SampleStruggleRun;
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FStruggleRun run;
    ASSERT_TRUE(run.Start(LoseRecordPath)) << run.m_server.Output();
    ASSERT_TRUE(run.m_client.WaitForOutput(std::string("Playing input record ") + LoseRecordPath, Bound)) << run.m_client.Output();
    ASSERT_TRUE(run.m_server.WaitForOutput(", dead", Bound)) << run.m_server.Output();
    ASSERT_TRUE(run.m_client.WaitForOutput("Input playback finished", Bound)) << run.m_client.Output();

    const std::string server = run.m_server.Output();
    const std::regex bite("BP_SampleStruggle SampleZombieGrab: (\\S+) bites (\\S+) for (\\d+), health (-?\\d+)(, dead)?");
    std::vector<std::smatch> bites;
    for (std::sregex_iterator it(server.begin(), server.end(), bite), end; it != end; ++it) bites.push_back(*it);
    ASSERT_EQ(bites.size(), 2u) << server;
    EXPECT_EQ(bites[0][2].str().rfind("BP_SamplePlayerPawn", 0), 0u) << bites[0][2];
    EXPECT_EQ(bites[0][4].str(), "40");
    EXPECT_FALSE(bites[0][5].matched);
    EXPECT_LE(std::stoi(bites[1][4].str()), 0);
    EXPECT_TRUE(bites[1][5].matched);

    // each grab went the miss's way on both machines: the struggle failed, twice
    for (const std::string& output : {server, run.m_client.Output()})
    {
        const std::vector<std::string> changes = StateChanges(output, "QTrait_QTE_Player");
        int failures = 0, grabs = 0;
        for (const std::string& change : changes)
        {
            failures += change == "QQTES_Idle -> QQTES_AIAttack_Failure";
            grabs += change == "QQTES_None -> QQTES_Into";
        }
        EXPECT_EQ(failures, 2) << Join(changes);
        EXPECT_EQ(grabs, 2) << Join(changes);
        EXPECT_EQ(output.find("QQTES_AIAttack_Timer"), std::string::npos) << "the misses came before the zombie's own attack";
    }
    EXPECT_EQ(RefusalsBesidesMoves(server), std::string()) << server;
    run.Stop();
}
