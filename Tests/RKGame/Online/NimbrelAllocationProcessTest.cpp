// A headless game client, joined to a dedicated server, allocates a dedicated server through the Nimbrel service: the real server
// process on 127.0.0.1, the service as a small HTTP server of the test (FakeNimbrelService) whose
// ticket names that server's game port, and the QoS echo on 127.0.0.1:3075. The client's saved
// configuration layer points its allocator at the test's service.
#include "RKGame/Online/FakeNimbrelService.h"
#include "RKGame/Online/QosEchoPeer.h"
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace NimbrelProcessTestHelpers
{
using namespace std::chrono_literals;

}  // namespace NimbrelProcessTestHelpers
using namespace NimbrelProcessTestHelpers;

// The scripted replies form a chain, and each value the client must carry on is checked in a later
// request: the quicker location and the variant's ids in the cluster request, the ticket id in the
// status requests, the mapped port in the final address. The success line is awaited first, so the
// record of requests is complete when it is read.
TEST(NimbrelAllocationProcessTest, AHeadlessClientsTestAllocationGetsTheDedicatedServersAddressFromTheService)
{
    ASSERT_TRUE(std::filesystem::exists(ServerProgramBesideTest())) << ServerProgramBesideTest();
    FQosEchoPeer echo([](int index, int) {
        FQosEchoPeer::FAnswer answer;
        // The 38 ms between the two answers make the order clear, and the cluster request below
        // must then name North Europe although West Europe is listed first.
        answer.delayMs = index == 1 ? 2 : 40;  // North Europe answers first
        return answer;
    });
    ASSERT_TRUE(echo.IsBound()) << "127.0.0.1:3075 is taken";
    const int port = FindFreeUdpPort();
    ASSERT_NE(port, 0);

    FFakeNimbrelService service;
    // Both names lead to this machine, so the one echo peer can answer for both locations.
    service.SetQos({200, R"({"qosServers":[{"serverFqdn":"127.0.0.1","targetLocation":"West Europe"},{"serverFqdn":"localhost","targetLocation":"North Europe"}]})"});
    // The set and the variant belong together through the same schema id, schema-7. The ids gsi-7
    // and var-7 and the player limit 8 come back in the cluster request.
    service.SetVariants({200, R"({"gsiSets":[{"gsiSetId":"gsi-7","maxAllowedPlayers":"8","variantSchemaId":"schema-7"}],)"
                              R"("variants":[{"gamevariantId":"var-7","gameVariantSchemaId":"schema-7","name":"Sample","map":"Sample","version":"1","regions":"West Europe,North Europe","flags":""}]})"});
    service.SetCluster({200, R"({"fulfillmentState":"Queued","pollIntervalMilliseconds":200})"});
    // The first reply is still queued, which forces a second poll. The raw strings break off
    // inside the quotes around the port, so it arrives as a JSON string. The other mapping's 7778
    // would give a wrong address if the client picked it.
    service.SetStatuses({{200, R"({"hostName":"","status":"Queued"})"},
                         {200, R"({"hostName":"127.0.0.1","status":"Fulfilled","portMappings":[{"Key":"EngineUDP_1","Value":{"external":")" + std::to_string(port) +
                                   R"("}},{"Key":"EngineUDP_2","Value":{"external":"7778"}}]})"}});

    FTempDirectory saved("dav-nimbrel");
    std::filesystem::create_directories(saved.Path() / "Config");
    {
        // The block closes the file, and so writes it out, before the processes start.
        std::ofstream game(saved.Path() / "Config" / "Game.ini");
        game << "[/Script/RKGame.QNimbrelAllocator]\nm_serviceBaseUrl=" << service.BaseUrl().GetStd() << "\nm_minPollIntervalSeconds=0.1\n";
    }
    const std::vector<std::pair<std::string, std::string>> environment = {{"DAV_SAVED_DIR", saved.Path().string()}};

    FChildProcess server;
    ASSERT_TRUE(server.Start(ServerProgramBesideTest(), {"/Game/Maps/Sample", "-port=" + std::to_string(port), "-NoLogFile", "-multihome=127.0.0.1"}, environment));
    // The client joins by address, so it is started only after the server has begun to load its
    // map.
    ASSERT_TRUE(server.WaitForOutput("LoadMap(", 60s)) << server.Output();

    // a player on the server asks for another one, as the console command does
    FChildProcess client;
    ASSERT_TRUE(client.Start(ServerProgramBesideTest(),
                             {"127.0.0.1:" + std::to_string(port), "-game", "-Name=Asker", "-NoLogFile", "-LogCmds=LogQOnline Log", "-ExecCmds=OnlineTestAllocateServer Sample 1 0"},
                             environment));
    // The port comes from the ticket's EngineUDP_1 mapping and the 8 from the variants reply, so
    // this one line covers both ends of the chain.
    const std::string success = "Server allocation successful. ServerAddress:127.0.0.1:" + std::to_string(port) + " Hostname=127.0.0.1 MaxAllowedPlayer=8";
    EXPECT_TRUE(client.WaitForOutput(success, 60s)) << client.Output();
    EXPECT_TRUE(client.WaitForOutput("  North Europe -> ", 1s)) << client.Output();

    const std::vector<FFakeNimbrelService::FSeen> seen = service.Seen();
    // One request each for the servers, the variants and the cluster plus two status polls make 5.
    // The count is asserted because the entries are indexed below.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].method + " " + seen[0].path, "GET /QNimbrelService.svc/qosservers");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[1].method + " " + seen[1].path, "POST /QNimbrelService.svc/titles/0000000000/variants");
    EXPECT_EQ(seen[1].body, R"({"publisherOnly":"False","restriction":"","maxVariants":100,"locale":"en-us"})");
    EXPECT_EQ(seen[2].method + " " + seen[2].path, "POST /QNimbrelService.svc/titles/0000000000/inlineclusters");
    // The delimiter re is needed because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string. The ticket id differs from run to run, so it is
    // matched by its form and captured.
    const std::regex cluster(
        R"re(\{"serviceConfigId":"","gsiSetId":"gsi-7","ticketId":"([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})","location":"North Europe",)re"
        R"re("abortIfQueued":"false","maxAllowedPlayers":"8","sandboxId":"XDKS\.1","gameVariantId":"var-7"\})re");
    std::smatch match;
    // The match points into the text of seen[2], so seen must stay unchanged while match[1] is
    // used below.
    ASSERT_TRUE(std::regex_match(seen[2].body, match, cluster)) << seen[2].body;
    // Both polls must carry the very ticket id that the client sent in its cluster request.
    for (size_t i : {3u, 4u})
    {
        EXPECT_EQ(seen[i].method + " " + seen[i].path, "GET /QNimbrelService.svc/titles/0000000000/tickets/" + match[1].str() + "/status");
        EXPECT_EQ(seen[i].contentType, "application/json");
    }

    // The client leaves first, while the server it is joined to still runs.
    client.Signal(SIGINT);
    EXPECT_EQ(client.WaitForExit(10s), std::optional<int>(0)) << client.Output();
    ASSERT_TRUE(server.Signal(SIGINT));
    EXPECT_EQ(server.WaitForExit(10s), std::optional<int>(0)) << server.Output();
}
