// A scripted player in the real executable: the server on the sample map (cheats allowed), and a
// headless client that plays an input record of the sample content from its start-up commands. The
// record walks, sprints, jumps, aims, fires, reloads and switches weapons with the keys of the game's
// input configuration, kills its pawn with the developer key, respawns and goes on with the new pawn;
// the server's trace of the player's input effects shows them on the server's pawns.
#include "TestUtilities/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace ScriptedInputRun
{
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds Bound = 30s;
constexpr const char* RecordPath = "/Game/PlayerInputRecords/PIR_SampleWalkAndShoot";

// One line of the server's trace ("Input effects of ..."), as numbers.
struct FEffects
{
    float time = 0.0f;
    std::string pawn;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int mode = 0;
    bool sprint = false, jump = false, wantsToAim = false, aiming = false, reloading = false;
    std::string weapon;
    int ammo = 0;     // in the magazine
    int reserve = 0;  // the rest of the ammunition item's stack
    float yaw = 0.0f;
    float lastShot = -1.0f;  // server time of the last shot report it took
};

// How far the pawn got on the ground between two lines.
float Moved(const FEffects& from, const FEffects& to)
{
    return std::hypot(to.x - from.x, to.y - from.y);
}

std::vector<FEffects> ParseEffects(const std::string& output)
{
    static const std::regex line(R"(Input effects of \S+ at ([-\d.]+): pawn (\S+) at \(([-\d.]+), ([-\d.]+), ([-\d.]+)\) yaw ([-\d.]+) mode (\d+) sprint (\d) )"
                                 R"(jump (\d) aim (\d)/(\d) weapon (\S+) ammo (-?\d+) reserve (-?\d+) reloading (\d) shot ([-\d.]+))");
    std::vector<FEffects> result;
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    {
        const std::smatch& m = *it;
        FEffects e;
        e.time = std::stof(m[1]);
        e.pawn = m[2];
        e.x = std::stof(m[3]);
        e.y = std::stof(m[4]);
        e.z = std::stof(m[5]);
        e.yaw = std::stof(m[6]);
        e.mode = std::stoi(m[7]);
        e.sprint = m[8] == "1";
        e.jump = m[9] == "1";
        e.wantsToAim = m[10] == "1";
        e.aiming = m[11] == "1";
        e.weapon = m[12];
        e.ammo = std::stoi(m[13]);
        e.reserve = std::stoi(m[14]);
        e.reloading = m[15] == "1";
        e.lastShot = std::stof(m[16]);
        result.push_back(e);
    }
    return result;
}

// The first line from `from` on that satisfies the test; -1 when none does.
template <typename F>
int FindFrom(const std::vector<FEffects>& lines, int from, F test)
{
    for (int i = std::max(0, from); i < static_cast<int>(lines.size()); ++i)
        if (test(lines[i])) return i;
    return -1;
}
}  // namespace ScriptedInputRun

TEST(ScriptedInputRunTest, AHeadlessClientPlayingARecordWalksAimsFiresReloadsSwitchesDiesAndRespawnsOnTheServer)
{
    using namespace ScriptedInputRun;
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FChildProcess server;
    const int port = FindFreeUdpPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(), {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-NoLogFile", "-EnableCheats",
                              "-LogCmds=LogQPlayerController Verbose, LogQWeapon Log"}));
    ASSERT_TRUE(server.WaitForOutput("LoadMap(", Bound)) << server.Output();

    FChildProcess client;
    ASSERT_TRUE(client.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Scripted", "-NoLogFile", "-LogCmds=LogQPlayerInput Log, LogQPlayerController Log",
                                        std::string("-ExecCmds=PlayInputRecord ") + RecordPath}));
    // the start-up command waits for the pawn, so the record's first input already moves it
    ASSERT_TRUE(client.WaitForOutput(std::string("Playing input record ") + RecordPath, Bound)) << client.Output();
    ASSERT_TRUE(client.WaitForOutput("Input playback finished", Bound)) << client.Output();
    // the player at the client is the game's own local player
    EXPECT_NE(client.Output().find("Made local player"), std::string::npos) << client.Output();
    EXPECT_NE(client.Output().find(" (QLocalPlayer)"), std::string::npos) << client.Output();
    // the record's last input walks the pawn it got after dying
    ASSERT_TRUE(server.WaitForOutput("AQPlayerController::EndInactiveState", Bound)) << server.Output();

    // reads on until the server traced the later pawn walking
    const auto newPawnWalked = [](const std::vector<FEffects>& l) {
        const auto first = std::find_if(l.begin(), l.end(), [&](const FEffects& e) { return e.pawn != l.front().pawn; });
        return first != l.end() && std::any_of(first, l.end(), [&](const FEffects& e) { return e.pawn == first->pawn && Moved(*first, e) > 100.0f; });
    };
    std::vector<FEffects> lines = ParseEffects(server.Output());
    const auto deadline = std::chrono::steady_clock::now() + Bound;
    while (!newPawnWalked(lines) && std::chrono::steady_clock::now() < deadline)
    {
        server.WaitForOutput("(a text no process prints)", 200ms);
        lines = ParseEffects(server.Output());
    }
    ASSERT_GE(lines.size(), 2u) << server.Output();
    const FEffects& start = lines.front();
    const int respawned = FindFrom(lines, 0, [&](const FEffects& e) { return e.pawn != start.pawn; });
    ASSERT_GT(respawned, 0) << server.Output();
    const FEffects& lastOfFirst = lines[respawned - 1];
    EXPECT_EQ(start.weapon.rfind("BP_SampleRifle", 0), 0u) << start.weapon;
    EXPECT_EQ(start.ammo, 30);
    EXPECT_EQ(start.reserve, 60);
    // W walks the pawn along its view, which the server turned to its start's facing; the sprint key
    // speeds it up while it walks
    const float facing = start.yaw * 3.14159265f / 180.0f;
    const auto ahead = [&](const FEffects& e) { return (e.x - start.x) * std::cos(facing) + (e.y - start.y) * std::sin(facing); };
    const auto aside = [&](const FEffects& e) { return -(e.x - start.x) * std::sin(facing) + (e.y - start.y) * std::cos(facing); };
    const int sprinting = FindFrom(lines, 0, [](const FEffects& e) { return e.sprint; });
    ASSERT_GE(sprinting, 0) << server.Output();
    // the server's copy of the controller looks where the client looks, so the sprint's direction holds
    EXPECT_NEAR(lines[sprinting].yaw, start.yaw, 1.0f);
    EXPECT_GT(ahead(lines[sprinting]), 50.0f);
    // the space bar lifts it off the ground (falling) above where it walked, and it lands again
    const int jumped = FindFrom(lines, sprinting, [&](const FEffects& e) { return e.mode == 3 && e.z > start.z + 10.0f; });
    ASSERT_GE(jumped, 0) << server.Output();
    const int landed = FindFrom(lines, jumped, [](const FEffects& e) { return e.mode == 1; });
    ASSERT_GE(landed, 0) << server.Output();
    EXPECT_GT(ahead(lastOfFirst), 800.0f);
    EXPECT_NEAR(aside(lastOfFirst), 0.0f, 1.0f);
    // the right mouse button aims (the player's wish and the pawn's state); the left one fires
    const int aimed = FindFrom(lines, landed, [](const FEffects& e) { return e.wantsToAim && e.aiming; });
    ASSERT_GE(aimed, 0) << server.Output();
    // the server took the client's shot reports while it aimed
    const int fired = FindFrom(lines, aimed, [](const FEffects& e) { return e.lastShot > 0.0f && e.weapon.rfind("BP_SampleRifle", 0) == 0; });
    ASSERT_GE(fired, 0) << server.Output();
    EXPECT_GE(lines[fired].lastShot, lines[aimed].time);
    const int stoppedAiming = FindFrom(lines, fired, [](const FEffects& e) { return !e.wantsToAim && !e.aiming; });
    EXPECT_GT(stoppedAiming, fired);
    // a second of fire spent bullets: the client knows the rifle's ammunition from the inventory's
    // records, so the magazine it reports fell and the server took them from the stack
    const FEffects& shot = lines[stoppedAiming];
    EXPECT_LT(shot.ammo, 25) << server.Output();
    EXPECT_GT(shot.ammo, 0) << server.Output();
    const int carried = shot.ammo + shot.reserve;
    EXPECT_EQ(carried, 90 - (30 - shot.ammo));
    // R reloads on the server: it runs the reload, and its end fills the magazine from the reserve
    const int reloading = FindFrom(lines, stoppedAiming, [](const FEffects& e) { return e.reloading; });
    ASSERT_GE(reloading, 0) << server.Output();
    EXPECT_EQ(lines[reloading].ammo, shot.ammo);
    const int reloaded = FindFrom(lines, reloading, [](const FEffects& e) { return !e.reloading && e.weapon.rfind("BP_SampleRifle", 0) == 0; });
    ASSERT_GE(reloaded, 0) << server.Output();
    EXPECT_EQ(lines[reloaded].ammo, 30);
    EXPECT_EQ(lines[reloaded].reserve, carried - 30);
    // the client's magazine reports fitted what the server allows: none was refused, and the rifle's
    // reload calls neither (the shotgun's draw may race the server's: its early reload is refused)
    for (const char* call : {"ServerSetAmmoInMagazine", "ServerOnReloadFinished"})
        EXPECT_EQ(server.Output().find(std::string("Rejected RPC ") + call), std::string::npos) << server.Output();
    EXPECT_FALSE(std::regex_search(server.Output(), std::regex(R"(Rejected RPC Server\w*Reload\w* from .*BP_SampleRifle)"))) << server.Output();
    // the mouse wheel draws the next weapon: the shotgun with its full magazine
    const int switched = FindFrom(lines, reloaded, [](const FEffects& e) { return e.weapon.rfind("BP_SampleShotgun", 0) == 0; });
    ASSERT_GE(switched, 0) << server.Output();
    EXPECT_EQ(lines[switched].ammo, 6);
    EXPECT_EQ(lines[switched].reserve, 12);
    EXPECT_LT(switched, respawned);

    // Ctrl+F9 runs the developer's KillSelf: the client sends it, the server (cheats allowed) kills
    // the player's pawn; Enter respawns, and the record goes on with the new pawn
    EXPECT_NE(client.Output().find("Debug exec binding: ServerCommand KillSelf"), std::string::npos) << client.Output();
    EXPECT_NE(server.Output().find("kills its pawn " + start.pawn), std::string::npos) << server.Output();
    EXPECT_NE(server.Output().find("is inactive, respawn in"), std::string::npos) << server.Output();
    EXPECT_NE(client.Output().find("asks to respawn"), std::string::npos) << client.Output();
    const FEffects& reborn = lines[respawned];
    EXPECT_GT(reborn.time, lastOfFirst.time);
    EXPECT_NE(server.Output().find("possesses " + reborn.pawn), std::string::npos) << server.Output();
    const int walkedAgain = FindFrom(lines, respawned, [&](const FEffects& e) { return e.pawn == reborn.pawn && Moved(reborn, e) > 100.0f; });
    EXPECT_GE(walkedAgain, 0) << server.Output();
    // the new pawn holds the character's weapons again, from the profile the first life wrote
    EXPECT_NE(reborn.weapon, "None") << server.Output();

    client.Signal(SIGTERM);
    EXPECT_EQ(client.WaitForExit(Bound), 0);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(Bound), 0);
}
