// The sample world's HUD names a movie player made against the Scaleform UI plug-in: the dedicated
// server loads it through the redirect without a complaint, and a headless client's HUD makes the
// player, finds that it does not start, and goes on without its movie layer.
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
using namespace std::chrono_literals;

}  // namespace

TEST(ScaleformHUDProcessTest, AHeadlessClientsHUDSkipsItsMovieAndTheServerLoadsTheContent)
{
    FTempDirectory saved("dav-scaleform-server");
    const int port = FindFreeUdpPort();
    ASSERT_NE(port, 0);
    FChildProcess server;
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(), {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-NoLogFile"}, {{"DAV_SAVED_DIR", saved.Path().string()}}));
    ASSERT_TRUE(server.WaitForOutput("GameNetDriver listening on port", 60s)) << server.Output();

    FTempDirectory clientSaved("dav-scaleform-client");
    FChildProcess client;
    ASSERT_TRUE(client.Start(ServerProgramBesideTest(), {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Watcher", "-NoLogFile"}, {{"DAV_SAVED_DIR", clientSaved.Path().string()}}));
    EXPECT_TRUE(client.WaitForOutput("AQHUD::SetUpHUDMovie: the movie player BP_SampleHUDMoviePlayer_C did not start SWF_SampleHUD", 60s)) << client.Output();
    client.Signal(SIGTERM);
    EXPECT_EQ(client.WaitForExit(30s), 0);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(30s), 0);
    for (const std::string* output : {&server.Output(), &client.Output()})
    {
        EXPECT_EQ(output->find("ScaleformUI"), std::string::npos) << *output;
        EXPECT_EQ(output->find("BP_SampleHUD"), output->find("BP_SampleHUDMoviePlayer_C did not start")) << "no complaint about the HUD's content";
        EXPECT_EQ(output->find("ActiveGameNameRedirects"), std::string::npos);
    }
}
