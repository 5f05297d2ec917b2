// Matchmaking as played, every part a process of its own on 127.0.0.1: the session directory peer
// (the online service), a dedicated server on Sample and a second one of another demo type, both
// registered in the directory, and two headless clients on the menu map with the Steam allocator.
// Client A finds no lobby, hosts one, gets the first server through its allocation beacon, writes it
// into the lobby and travels there; client B, started once A's lobby names its server, joins that
// lobby and plays on the same server.
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/SessionDirectoryPeer.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace MatchmakingProcessTestHelpers
{
using namespace std::chrono_literals;

// Keeps every process's output flowing while waiting for what the directory holds.
bool WaitWhileAllRun(const std::vector<FChildProcess*>& processes, const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    // The condition is tested before the deadline, so one that already holds succeeds even with no
    // time left. Only a false condition at or past the bound gives false.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // The text is one no process is expected to print, so the call serves as a 10 ms read of
        // that process and not as a match. With four processes one round takes about 40 ms, which
        // is also how far the bound can be overrun.
        for (FChildProcess* process : processes) process->WaitForOutput("\x01never", 10ms);
    }
    return true;
}

// The positions of the lines in the output, in order; -1 for one missing.
bool LinesInOrder(const std::string& output, const std::vector<std::string>& lines, std::string& missing)
{
    // The result is only whether all lines were found, and the first one not found goes into
    // missing. For the lines A, B and the output "B A", A is found at 2, the search goes on from
    // 3, and B is reported missing although it stands earlier.
    size_t at = 0;
    for (const std::string& line : lines)
    {
        // This is a substring search, so an entry may be just the start of a printed line, and
        // other output may stand between two entries.
        const size_t found = output.find(line, at);
        if (found == std::string::npos)
        {
            missing = line;
            return false;
        }
        // Going on behind the match means an entry listed twice needs two occurrences in the
        // output.
        at = found + line.size();
    }
    return true;
}

// Reads on until the output holds the lines in order or the bound passes: a client reports its match
// a moment before its session client goes idle, the last line of each road.
bool WaitForLinesInOrder(FChildProcess& process, const std::vector<std::string>& lines, std::string& missing, std::chrono::milliseconds bound)
{
    // Each pass searches the whole output again from its start, so nothing is carried over between
    // passes. On a timeout missing names the line the last pass stopped at; after a success it can
    // still hold a line from an earlier pass, so it is worth reading only on failure.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!LinesInOrder(process.Output(), lines, missing))
    {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        process.WaitForOutput("\x01never", 10ms);
    }
    return true;
}

// Gives a free port that differs from those already picked. The picked ports stay unbound until
// the servers start, so the same number could come up again. After 20 tries that all hit a taken
// port the result is 0, which the caller has to check.
int OtherFreePort(std::initializer_list<int> taken)
{
    for (int tries = 0; tries < 20; ++tries)
    {
        const int port = FindFreeUdpPort();
        if (std::find(taken.begin(), taken.end(), port) == taken.end()) return port;
    }
    return 0;
}
}  // namespace MatchmakingProcessTestHelpers
using namespace MatchmakingProcessTestHelpers;

// The test goes forward on what the directory holds, and reads the clients' output only afterwards
// to prove the order of their steps. The stages depend on each other: both servers must be
// registered before A searches, and A's lobby must name its server before B starts, or B could
// find nothing to join and host a lobby too.
TEST(MatchmakingProcessTest, TwoHeadlessClientsAreMatchedOntoTheSameDedicatedServer)
{
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    // The directory and the saved folder are declared before the child processes, so they are
    // destroyed after them and outlive every process that uses them.
    FSessionDirectoryPeer directory;
    FTempDirectory saved("dav-matchmaking");
    std::filesystem::create_directories(saved.Path() / "Config");
    // The stream is a temporary that ends with the statement, which flushes and closes the file
    // before any process can read it.
    std::ofstream(saved.Path() / "Config" / "Engine.ini") << "[OnlineSubsystem]\nDefaultPlatformService=DIRECTORY\n"
                                                          << "[OnlineSubsystemDirectory]\nDirectoryUrl=" << directory.Url() << "\n";
    std::ofstream(saved.Path() / "Config" / "Game.ini") << "[/Script/RKGame.QOnlineSessionClient]\nm_clientTravelDelay=2\n"
                                                        << "[/Script/RKGame.QGameSession]\nm_serverRegistrationDelay=1\n";
    // The servers and clients all get this one saved folder, so the directory's address and the
    // shortened delays hold for each of them.
    const std::vector<std::pair<std::string, std::string>> environment = {{"DAV_SAVED_DIR", saved.Path().string()}};
    const int port = FindFreeUdpPort();
    // Each call lists all ports picked so far, so the game and beacon ports of both servers end up
    // as four different numbers.
    const int beaconPort = OtherFreePort({port});
    const int otherPort = OtherFreePort({port, beaconPort});
    const int otherBeaconPort = OtherFreePort({port, beaconPort, otherPort});
    ASSERT_NE(otherBeaconPort, 0);

    FChildProcess server;
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(),
                             {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-BeaconPort=" + std::to_string(beaconPort), "-QServerId=dav-mm-1",
                              "-NoLogFile", "-multihome=127.0.0.1", "-LogCmds=LogQOnline Log"},
                             environment));
    FChildProcess otherServer;
    ASSERT_TRUE(otherServer.Start(ServerProgramBesideTest(),
                                  {"/Game/Maps/Sample", "-port=" + std::to_string(otherPort), "-BeaconPort=" + std::to_string(otherBeaconPort),
                                   "-QServerId=dav-mm-2", "-QDemoType=eventdemo", "-NoLogFile", "-multihome=127.0.0.1"},
                                  environment));
    // Counting sessions is enough here because no client runs yet, so the two entries can only be
    // the servers.
    ASSERT_TRUE(WaitWhileAllRun({&server, &otherServer}, [&] { return directory.Sessions().size() == 2; }, 90s)) << server.Output() << otherServer.Output();

    const std::vector<std::string> clientSwitches = {"/Game/Maps/RKMenu", "-game", "-QNoNimbrel", "-STEAM", "-NoLogFile", "-LogCmds=LogQOnline Log",
                                                     "-ExecCmds=DoMatchmaking Sample"};
    std::vector<std::string> switchesA = clientSwitches;
    switchesA.push_back("-Name=A");
    FChildProcess clientA;
    ASSERT_TRUE(clientA.Start(ServerProgramBesideTest(), switchesA, environment));
    // A lobby is told from a server's session by usesPresence. It exists before its server is
    // allocated, so SERVER_ID must be there too before B may start. Indexing a const json requires
    // the key to exist, so a presence session has to carry settings.
    auto lobbyWithServer = [&] {
        for (const nlohmann::json& session : directory.Sessions())
            if (session.value("usesPresence", false) && session["settings"].contains("SERVER_ID")) return true;
        return false;
    };
    ASSERT_TRUE(WaitWhileAllRun({&server, &otherServer, &clientA}, lobbyWithServer, 90s)) << clientA.Output() << server.Output();
    // The lobby is copied out, so the checks below look at one fixed state while the directory
    // goes on changing.
    nlohmann::json lobby;
    for (const nlohmann::json& session : directory.Sessions())
        if (session.value("usesPresence", false)) lobby = session;
    // In the lobby SERVER_ID holds an address with the game port, while a dedicated server's own
    // session holds the id from its -QServerId switch under the same key.
    EXPECT_EQ(lobby["settings"]["SERVER_ID"]["value"], "127.0.0.1:" + std::to_string(port)) << "the first server's game port";
    // The whole object is compared, so a value of 2 stored under another type name fails as well.
    EXPECT_EQ(lobby["settings"]["SERVER_TYPE"], (nlohmann::json{{"type", "Int32"}, {"value", 2}}));
    EXPECT_EQ(lobby["settings"]["MAPNAME"]["value"], "Sample");
    EXPECT_EQ(lobby["settings"]["SESSION_KEY"]["value"], "");
    EXPECT_TRUE(lobby["settings"].contains("DEMO_FLAG"));
    EXPECT_EQ(lobby["publicConnections"], 8) << "the server's open slots";
    EXPECT_EQ(lobby["dedicated"], false);

    std::vector<std::string> switchesB = clientSwitches;
    switchesB.push_back("-Name=B");
    FChildProcess clientB;
    ASSERT_TRUE(clientB.Start(ServerProgramBesideTest(), switchesB, environment));

    // both play on the first server: its session has two open slots less, the other none
    auto serverSession = [&](const char* id) {
        // A's lobby carries SERVER_ID too, so the dedicated flag is asked for beside the id.
        // Without a match the result is a null json, and value() works only on objects; the
        // earlier wait for two sessions is what lets the callers use the result directly.
        for (const nlohmann::json& session : directory.Sessions())
            if (session["settings"].contains("SERVER_ID") && session["settings"]["SERVER_ID"]["value"] == id && session.value("dedicated", false)) return session;
        return nlohmann::json();
    };
    // The first server starts with 8 open slots, so 6 is reached only once both clients have taken
    // one: 8 - 2 = 6.
    ASSERT_TRUE(WaitWhileAllRun({&server, &otherServer, &clientA, &clientB}, [&] { return serverSession("dav-mm-1").value("openPublicConnections", 0) == 6; }, 90s))
        << clientA.Output() << clientB.Output() << server.Output();
    // A missing field would read as 0 and fail, so this proves that the second server still
    // reports all 8 slots.
    EXPECT_EQ(serverSession("dav-mm-2").value("openPublicConnections", 0), 8);
    ASSERT_TRUE(clientA.WaitForOutput("UQOnlineSessionClient::InternalOnMatchmakingComplete: bWasSuccessful=1", 20s)) << clientA.Output();
    ASSERT_TRUE(clientB.WaitForOutput("UQOnlineSessionClient::InternalOnMatchmakingComplete: bWasSuccessful=1", 20s)) << clientB.Output();

    std::string missing;
    // A's road is the full one: search, host, allocate, update the lobby, travel.
    // NumberOfResults=1 matters because two servers are registered: the one started with another
    // demo type must not turn up in the search.
    const std::vector<std::string> roadA = {
        "UQOnlineSessionClient::DoMatchmaking: playerName=A, mapName=Sample, serverId=",
        "QOnlineSessionClient State: Finding Sessions",
        "Matchmaking_TryJoinLobbySearchResults: No session found. Creating new one.",
        "QOnlineSessionClient State: Creating Session",
        "QOnlineSessionClient State: Allocating Server",
        "UQSteamServerAllocator::OnFindServers bWasSuccessful=1 NumberOfResults=1",
        "UQSteamServerAllocator::OnServerAllocationRequestComplete: Server found.",
        "Server allocation successful. ServerAddress:127.0.0.1:" + std::to_string(port),
        "QOnlineSessionClient State: Updating Session",
        "QOnlineSessionClient State: Acquiring server",
        "QOnlineSessionClient State: Travelling to match",
        "Connected to server: 127.0.0.1",
        "QOnlineSessionClient State: Inactive",
    };
    EXPECT_TRUE(WaitForLinesInOrder(clientA, roadA, missing, 20s)) << missing << "\n" << clientA.Output();
    // B's road goes straight from finding to joining and travelling.
    const std::vector<std::string> roadB = {
        "QOnlineSessionClient State: Finding Sessions",
        "Matchmaking_TryJoinLobbySearchResults: Found matching session. Joining.",
        "QOnlineSessionClient State: Joining Session",
        "QOnlineSessionClient State: Travelling to match",
        "Connected to server: 127.0.0.1",
        "QOnlineSessionClient State: Inactive",
    };
    EXPECT_TRUE(WaitForLinesInOrder(clientB, roadB, missing, 20s)) << missing << "\n" << clientB.Output();
    // The ordered search lets other lines stand between its entries, so a step that must not
    // happen needs a check of its own.
    EXPECT_EQ(clientB.Output().find("Allocating Server"), std::string::npos) << "B asks for no server of his own";
    // One second is enough because A has already reported its allocation by now.
    EXPECT_TRUE(server.WaitForOutput("Allocation result = 1", 1s)) << server.Output();

    // The clients are stopped before the servers, and each process is waited for before the next
    // gets its signal, so no client sees its server vanish while it is still being checked.
    for (FChildProcess* process : {&clientB, &clientA, &otherServer, &server})
    {
        process->Signal(SIGTERM);
        // Only an exit code of 0 passes; an empty optional never equals it.
        EXPECT_EQ(process->WaitForExit(30s), std::optional<int>(0)) << process->Output();
    }
}

// A friends session as played: client A on the menu starts one and names B on its invite screen,
// which closes itself once the invite is sent; client B, idle on the menu, accepts the invite the
// directory brings him, goes back to the menu once and, as a player pressing join there
// (-JoinAcceptedInvite), joins A's lobby and plays on the server that lobby names.
TEST(MatchmakingProcessTest, AnInvitedPlayerJoinsTheFriendsSessionsServer)
{
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FSessionDirectoryPeer directory;
    FTempDirectory saved("dav-friends");
    std::filesystem::create_directories(saved.Path() / "Config");
    std::ofstream(saved.Path() / "Config" / "Engine.ini") << "[OnlineSubsystem]\nDefaultPlatformService=DIRECTORY\n"
                                                          << "[OnlineSubsystemDirectory]\nDirectoryUrl=" << directory.Url() << "\n";
    std::ofstream(saved.Path() / "Config" / "Game.ini") << "[/Script/RKGame.QOnlineSessionClient]\nm_clientTravelDelay=2\n"
                                                        << "[/Script/RKGame.QGameSession]\nm_serverRegistrationDelay=1\n";
    const std::vector<std::pair<std::string, std::string>> environment = {{"DAV_SAVED_DIR", saved.Path().string()}};
    const int port = FindFreeUdpPort();
    const int beaconPort = OtherFreePort({port});
    ASSERT_NE(beaconPort, 0);

    FChildProcess server;
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(),
                             {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-BeaconPort=" + std::to_string(beaconPort), "-QServerId=dav-friends-1",
                              "-NoLogFile", "-multihome=127.0.0.1", "-LogCmds=LogQOnline Log"},
                             environment));
    // The single session is the server's, since no client has started yet.
    ASSERT_TRUE(WaitWhileAllRun({&server}, [&] { return directory.Sessions().size() == 1; }, 90s)) << server.Output();

    const std::vector<std::string> clientSwitches = {"/Game/Maps/RKMenu", "-game", "-QNoNimbrel", "-STEAM", "-NoLogFile", "-LogCmds=LogQOnline Log, LogOnline Log"};
    std::vector<std::string> switchesB = clientSwitches;
    // B gets no command to run, only the switch that joins an accepted invite, and he is started
    // before A, so he comes up on the menu without a search of his own.
    switchesB.insert(switchesB.end(), {"-Name=B", "-JoinAcceptedInvite"});
    FChildProcess clientB;
    ASSERT_TRUE(clientB.Start(ServerProgramBesideTest(), switchesB, environment));
    std::vector<std::string> switchesA = clientSwitches;
    // A's command starts the session, while the friend to invite is named by a separate switch.
    switchesA.insert(switchesA.end(), {"-Name=A", "-ExecCmds=StartFriendsSession Sample", "-InviteFriends=B"});
    FChildProcess clientA;
    ASSERT_TRUE(clientA.Start(ServerProgramBesideTest(), switchesA, environment));

    // There is one dedicated server here, so the flag alone finds its session, and no id is
    // compared as in the test above.
    auto serverSession = [&] {
        for (const nlohmann::json& session : directory.Sessions())
            if (session.value("dedicated", false)) return session;
        return nlohmann::json();
    };
    // Six open slots again mean that both players are on the server, so from here on the lobby and
    // the invite can be checked in their final state.
    ASSERT_TRUE(WaitWhileAllRun({&server, &clientA, &clientB}, [&] { return serverSession().value("openPublicConnections", 0) == 6; }, 90s))
        << clientA.Output() << clientB.Output() << server.Output();
    ASSERT_TRUE(clientA.WaitForOutput("UQOnlineSessionClient::InternalOnMatchmakingComplete: bWasSuccessful=1", 20s)) << clientA.Output();
    ASSERT_TRUE(clientB.WaitForOutput("UQOnlineSessionClient::InternalOnMatchmakingComplete: bWasSuccessful=1", 20s)) << clientB.Output();

    // The lobby stays null when no presence session is left, which the assertion catches before
    // the fields are read.
    nlohmann::json lobby;
    for (const nlohmann::json& session : directory.Sessions())
        if (session.value("usesPresence", false)) lobby = session;
    ASSERT_FALSE(lobby.is_null()) << "A's lobby stays while both play";
    // The default is the opposite of the expected value, here and on the next check, so a field
    // missing from the session fails instead of passing unnoticed.
    EXPECT_EQ(lobby.value("joinViaPresence", true), false) << "friends only";
    EXPECT_EQ(lobby.value("joinViaPresenceFriendsOnly", false), true);
    EXPECT_EQ(lobby["settings"]["SERVER_ID"]["value"], "127.0.0.1:" + std::to_string(port));
    const std::vector<nlohmann::json> invites = directory.Invites();
    // The exact count shows that B was invited once, and it has to be asserted before the first
    // entry is indexed.
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].value("to", ""), "B");
    EXPECT_EQ(invites[0].value("from", ""), "A");

    std::string missing;
    // The invite steps stand between updating the lobby and acquiring the server: A travels only
    // after the invite screen has opened and closed again.
    const std::vector<std::string> roadA = {
        "QOnlineSessionClient State: Creating Session",
        "QOnlineSessionClient State: Allocating Server",
        "Server allocation successful. ServerAddress:127.0.0.1:" + std::to_string(port),
        "QOnlineSessionClient State: Updating Session",
        "QOnlineSessionClient State: Inviting friends",
        "External UI: invite screen open for user 0",
        "External UI: invite screen closed",
        "QOnlineSessionClient State: Acquiring server",
        "QOnlineSessionClient State: Travelling to match",
        "Connected to server: 127.0.0.1",
        "QOnlineSessionClient State: Inactive",
    };
    EXPECT_TRUE(WaitForLinesInOrder(clientA, roadA, missing, 20s)) << missing << "\n" << clientA.Output();
    // B's road starts at the invite and has the return to the menu before the join.
    const std::vector<std::string> roadB = {
        "Session directory: invite for B into session",
        "Opening the menu level RKMenu for the invite",
        "Menu: joining the accepted invite (-JoinAcceptedInvite)",
        "QOnlineSessionClient State: Joining Session",
        "Joining invitation.",
        "QOnlineSessionClient State: Travelling to match",
        "Connected to server: 127.0.0.1",
        "QOnlineSessionClient State: Inactive",
    };
    EXPECT_TRUE(WaitForLinesInOrder(clientB, roadB, missing, 20s)) << missing << "\n" << clientB.Output();
    // One copy is taken after the last wait, so the three checks below read the same text.
    const std::string outputB = clientB.Output();
    const std::string opening = "Opening the menu level RKMenu for the invite";
    // The second search starts one character behind the first hit, so it finds only a repeat. That
    // the line is there at all is proved by B's road above: were it absent, npos + 1 would wrap to
    // 0 and this check would pass as well.
    EXPECT_EQ(outputB.find(opening, outputB.find(opening) + 1), std::string::npos) << "the menu opens once for the invite";
    EXPECT_EQ(outputB.find("Allocating Server"), std::string::npos) << "B asks for no server of his own";
    EXPECT_EQ(outputB.find("Finding Sessions"), std::string::npos) << "B searches no lobby: the invite names it";

    for (FChildProcess* process : {&clientB, &clientA, &server})
    {
        process->Signal(SIGTERM);
        EXPECT_EQ(process->WaitForExit(30s), std::optional<int>(0)) << process->Output();
    }
}
