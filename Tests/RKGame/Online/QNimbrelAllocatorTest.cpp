// The Nimbrel allocator and its REST channels against a small service on 127.0.0.1 (FakeNimbrelService)
// and the QoS echo on 127.0.0.1:3075: the requests in order with their bodies, the region and variant
// choice, the ticket poll, and every way a reply can fail. One allocator measures QoS once and then
// runs its cases with the cached table, as the game's second allocation does.
#include "Online/QNimbrelAllocator.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "CoreUObject/GarbageCollection.h"
#include "Http/HttpModule.h"
#include "Net/RemoteCallRefusal.h"
#include "RKGame/Online/FakeNimbrelService.h"
#include "RKGame/Online/OnlineLogScope.h"
#include "RKGame/Online/QosEchoPeer.h"
#include "Sockets/Socket.h"
#include "Sockets/SocketSubsystem.h"

#include <gtest/gtest.h>

#include <regex>

namespace NimbrelAllocatorTestHelpers
{
// Limits the wait for one allocation. When it runs out, the wait loop ends with a count of 0 and
// the test fails at its checks instead of hanging.
constexpr double AllocationWaitSeconds = 20.0;

// Both servers share one address, so the echo tells them apart by their place in this list: index
// 0 is North Europe and index 1 is West US.
const char* const QosServersBody =
    R"({"qosServers":[{"serverFqdn":"127.0.0.1","serverSecureDeviceAddress":"x","targetLocation":"North Europe"},)"
    R"({"serverFqdn":"127.0.0.1","serverSecureDeviceAddress":"y","targetLocation":"West US"}]})";
// a variant for another map, one of the right map whose schema has no GSI set, then the one to take
const char* const VariantsBody =
    R"({"gsiSets":[{"gsiSetId":"gsi-1","gsiSetName":"n","maxAllowedPlayers":"12","minRequiredPlayers":"1","selectionOrder":"0","variantSchemaId":"schema-1"}],)"
    R"("variants":[{"gamevariantId":"var-0","gameVariantSchemaId":"schema-1","name":"Other","map":"Harbor","rank":1,"version":"1","regions":"West US","flags":""},)"
    R"({"gamevariantId":"var-orphan","gameVariantSchemaId":"schema-none","name":"Orphan","map":"Sample","version":"1","regions":"West US","flags":""},)"
    R"({"gamevariantId":"var-1","gameVariantSchemaId":"SCHEMA-1","name":"Sample","map":"sample","version":"1","regions":"North Europe,,West US","flags":""}],)"
    R"("variantSchemas":[{"name":"s","schemaContent":"{}","variantSchemaId":"schema-1"}]})";
// The 300 ms interval is what the first test measures between its two status requests, with 0.25 s
// as the lower bound.
const char* const QueuedCluster = R"({"fulfillmentState":"Queued","pollIntervalMilliseconds":300})";
// A queued status with an empty host name keeps the poll going.
const char* const QueuedStatus = R"({"hostName":"","status":"Queued"})";

// Takes the port mappings as raw JSON, so a case can break them alone while the host name and the
// state stay good.
std::string HostStatus(const std::string& mappings)
{
    return R"({"clusterId":"c","hostName":"127.0.0.1","status":"Fulfilled","ticketId":"t","portMappings":)" + mappings + "}";
}
// The external ports are the ones used: 7777 of EngineUDP_1 ends up in the server address and 7778
// of EngineUDP_2 in the ping address.
const std::string GoodMappings = R"([{"Key":"EngineUDP_1","Value":{"internal":"1","external":"7777"}},{"Key":"EngineUDP_2","Value":{"external":"7778"}}])";

// Holds the last report of the completion delegate. The count tells no report, one report and a
// repeated one apart, which the other fields can't.
struct FHeard
{
    int32 count = 0;
    bool bSuccess = false;
    FString error;
    FQServerAllocationResult result;
};

// A port nothing listens on: the request finds no server.
int32 ClosedTcpPort()
{
    ISocketSubsystem* sockets = ISocketSubsystem::Get();
    FSocket* socket = sockets->CreateSocket(NAME_Stream, "closed port");
    // Port 0 lets the system pick a free port; the number is known only after Bind.
    TSharedRef<FInternetAddr> address = sockets->CreateInternetAddr(0x7F000001, 0);
    socket->Bind(*address);
    const int32 port = socket->GetPortNo();
    // The socket never listened, and closing it gives the port back, so a connection to the
    // returned number finds no server.
    socket->Close();
    sockets->DestroySocket(socket);
    return port;
}
}  // namespace NimbrelAllocatorTestHelpers
using namespace NimbrelAllocatorTestHelpers;

// Each test gets a new allocator pointed at the fake service, with replies that add up to a
// successful allocation; a test then replaces just the replies it is about. Reports arrive in
// m_heard through the delegate, and a test has to pump the game-thread tasks to let the allocator
// advance.
class QNimbrelAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops tasks left over from an earlier test, which could otherwise run in this test's
        // first Pump.
        FGameThreadTasks::Reset();
        m_allocator = NewObject<UQNimbrelAllocator>();
        // The fixture's plain pointer doesn't keep the object alive for the garbage collector; the
        // root set does.
        m_allocator->AddToRoot();
        m_allocator->m_serviceBaseUrl = m_service.BaseUrl();
        // A low floor keeps the polling tests short. The floor test counts its polls against this
        // 0.05 s.
        m_allocator->m_minPollIntervalSeconds = 0.05f;
        m_allocator->AddOnServerAllocationCompleteDelegate_Handle(
            FOnServerAllocationCompleteDelegate::CreateLambda([this](bool bSuccess, const FString& error, const FQServerAllocationResult& result) {
                // Counted before the fields are copied and never reset here, so a second report
                // for the same allocation shows as 2.
                ++m_heard.count;
                m_heard.bSuccess = bSuccess;
                m_heard.error = error;
                m_heard.result = result;
            }));
        m_service.SetQos({200, QosServersBody});
        m_service.SetVariants({200, VariantsBody});
        m_service.SetCluster({200, QueuedCluster});
        // The first poll finds the ticket queued and the second gets a host, so a default
        // allocation makes two status requests.
        m_service.SetStatuses({{200, QueuedStatus}, {200, HostStatus(GoodMappings)}});
    }
    void TearDown() override
    {
        // The allocator leaves the root set and is collected before HTTP shuts down. The tasks are
        // reset last, so that nothing posted during the teardown stays for the next test.
        m_allocator->RemoveFromRoot();
        m_allocator = nullptr;
        CollectGarbage();
        FHttpModule::Get().Shutdown();
        FGameThreadTasks::Reset();
    }

    // The defaults match var-1 of VariantsBody. Its map is written "sample", so the match on the
    // map ignores case.
    FHeard Allocate(const char* map = "Sample", const char* version = "1", const char* flags = "")
    {
        // Clears the previous report, or WaitForEnd would see the old count and return at once.
        m_heard = FHeard();
        FQServerAllocationParams params;
        params.m_mapName = map;
        params.m_version = version;
        params.m_flags = flags;
        m_allocator->Allocate(params);
        WaitForEnd();
        // Returned as a copy: m_heard itself can still change, so a caller can pump again and look
        // at m_heard.count for a second report.
        return m_heard;
    }
    void WaitForEnd()
    {
        const double deadline = FPlatformTime::Seconds() + AllocationWaitSeconds;
        // Sleeps 2 ms between pumps to leave the service and the echo time to answer without a
        // busy loop.
        while (m_heard.count == 0 && FPlatformTime::Seconds() < deadline)
        {
            FGameThreadTasks::Pump();
            FPlatformProcess::Sleep(0.002f);
        }
    }
    // QoS measured once (West US answers faster), then every case runs on the cached table.
    void MeasureOnce()
    {
        const FHeard first = Allocate();
        // A fatal check here returns only from MeasureOnce; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(first.bSuccess) << *first.error;
        ASSERT_EQ(m_allocator->GetCachedQosScoreTable().Num(), 2);
        // Forgets the requests of the measuring run, so a test that counts requests sees only its
        // own.
        m_service.ClearSeen();
    }

    // The echo holds back endpoint 0 for 40 ms and the other for 5 ms. West US therefore gets the
    // better score although it is listed second.
    FQosEchoPeer m_echo{[](int index, int) {
        FQosEchoPeer::FAnswer answer;
        answer.delayMs = index == 0 ? 40 : 5;
        return answer;
    }};
    FFakeNimbrelService m_service;
    FOnlineLogScope m_verbose;
    FLogCapture m_log;
    UQNimbrelAllocator* m_allocator = nullptr;
    FHeard m_heard;
};

TEST_F(QNimbrelAllocatorTest, AnAllocationMeasuresQosAsksVariantsAndAClusterAndPollsItsTicketUntilAHostIsNamed)
{
    // The QoS port is fixed, so another process that holds it would spoil the scores; the test
    // stops here with the reason.
    ASSERT_TRUE(m_echo.IsBound()) << "127.0.0.1:3075 is taken";
    EXPECT_EQ(m_allocator->GetAllocatorType(), EQServerAllocatorType::Nimbrel);
    const FHeard heard = Allocate();
    ASSERT_EQ(heard.count, 1);
    ASSERT_TRUE(heard.bSuccess) << *heard.error;
    // Compared with case on purpose, as the plain FString comparison ignores it.
    EXPECT_TRUE(heard.result.m_serverAddress.Equals("127.0.0.1:7777", ESearchCase::CaseSensitive)) << *heard.result.m_serverAddress;
    EXPECT_TRUE(heard.result.m_hostname.Equals("127.0.0.1", ESearchCase::CaseSensitive));
    // The 12 is written as the string "12" in the GSI set whose schema the chosen variant names.
    EXPECT_EQ(heard.result.m_maxAllowedPlayers, 12);
    FString pingAddress;
    ASSERT_TRUE(m_allocator->m_server.GetPingAddress(pingAddress));
    EXPECT_TRUE(pingAddress.Equals("127.0.0.1:7778", ESearchCase::CaseSensitive));

    const std::vector<FFakeNimbrelService::FSeen> seen = m_service.Seen();
    // One request each for the QoS servers, the variants and the cluster, then two for the ticket:
    // the queued answer and the one with the host.
    ASSERT_EQ(seen.size(), 5u);
    for (const auto& request : seen) EXPECT_EQ(request.contentType, "application/json") << request.path;
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/QNimbrelService.svc/qosservers");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].path, "/QNimbrelService.svc/titles/0000000000/variants");
    // Compared as exact text, so the order of the fields and their types count: publisherOnly is a
    // string, maxVariants a number.
    EXPECT_EQ(seen[1].body, R"({"publisherOnly":"False","restriction":"","maxVariants":100,"locale":"en-us"})");
    EXPECT_EQ(seen[2].path, "/QNimbrelService.svc/titles/0000000000/inlineclusters");
    // the best-scoring of the variant's regions; its empty entry is dropped
    const std::regex cluster(
        R"re(\{"serviceConfigId":"","gsiSetId":"gsi-1","ticketId":"([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})","location":"West US",)re"
        R"re("abortIfQueued":"false","maxAllowedPlayers":"12","sandboxId":"XDKS\.1","gameVariantId":"var-1"\})re");
    // The ticket id differs from run to run, so the pattern checks its form and captures it; the
    // rest of the body has to match literally. The variant spells its schema "SCHEMA-1" and still
    // finds the GSI set of "schema-1".
    std::smatch match;
    ASSERT_TRUE(std::regex_match(seen[2].body, match, cluster)) << seen[2].body;
    // Built from the captured id, so both polls must ask for the very ticket that the cluster
    // request announced.
    const std::string statusPath = "/QNimbrelService.svc/titles/0000000000/tickets/" + match[1].str() + "/status";
    EXPECT_EQ(seen[3].method, "GET");
    EXPECT_EQ(seen[3].path, statusPath);
    EXPECT_EQ(seen[4].path, statusPath);
    EXPECT_EQ(seen[3].body, "");
    // the queued ticket was asked again after the service's interval, not at once
    EXPECT_GE(seen[4].atSeconds - seen[3].atSeconds, 0.25);

    EXPECT_TRUE(m_log.Contains("QOS Score table:", "LogQOnline"));
    EXPECT_TRUE(m_log.Contains("  West US -> ", "LogQOnline"));
    EXPECT_TRUE(m_log.Contains("Search conditions: Map=Sample Version=1 Flags=", "LogQOnline"));

    // the next allocation has the table: it starts at the variants query, under a new ticket
    m_service.ClearSeen();
    // This status names the host at the first poll, which leaves three requests: variants, cluster
    // and one status.
    m_service.SetStatuses({{200, HostStatus(GoodMappings)}});
    const FHeard second = Allocate();
    ASSERT_TRUE(second.bSuccess) << *second.error;
    const std::vector<FFakeNimbrelService::FSeen> again = m_service.Seen();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].path, "/QNimbrelService.svc/titles/0000000000/variants");
    EXPECT_EQ(again[2].path.find(match[1].str()), std::string::npos) << "a new ticket";
}

TEST_F(QNimbrelAllocatorTest, EveryFailingReplyEndsTheAllocationOnceWithItsText)
{
    ASSERT_TRUE(m_echo.IsBound()) << "127.0.0.1:3075 is taken";
    // With the table cached, a case begins at the variants request and the QoS replies play no
    // part in its result.
    MeasureOnce();
    // The error text carries the full URL, and the fake service's base address is known only at
    // run time.
    const std::string variantsUrl = m_service.BaseUrl().GetStd() + "/QNimbrelService.svc/titles/0000000000/variants";
    // Describes one allocation by its three kinds of replies and the expected end. The name only
    // labels failed checks.
    struct FCase
    {
        const char* name;
        FFakeNimbrelService::FReply variants;
        FFakeNimbrelService::FReply cluster;
        std::vector<FFakeNimbrelService::FReply> statuses;
        std::string error;  // empty: success
        // Comes from gsi-1 in VariantsBody; a case with its own GSI set has to give its own
        // number.
        int32 players = 12;
        const char* address = "127.0.0.1:7777";
    };
    // The steps before the one under test get good replies, so the error comes from that step; an
    // allocation that ends before polling needs no statuses. Port 70000 is refused as an address.
    // Among the accepted forms, a port written as the number 7777 works, but a player limit
    // written as the number 12 is read as 0, and the allocation still succeeds.
    const std::vector<FCase> cases = {
        {"variants 201", {201, "nope"}, {200, QueuedCluster}, {}, "Invalid response. Code=201 Error=nope"},
        {"variants body no JSON", {200, "<html>"}, {200, QueuedCluster}, {}, "Invalid response body. Url: " + variantsUrl},
        {"no matching variant", {200, R"({"variants":[{"map":"Harbor","version":"1"}]})"}, {200, QueuedCluster}, {}, "Failed to find matching variant."},
        {"cluster refused", {200, VariantsBody}, {200, R"({"fulfillmentState":"Rejected"})"}, {}, "Cluster request failed with state: Rejected"},
        {"cluster 500", {200, VariantsBody}, {500, "down"}, {}, "Invalid response. Code=500 Error=down"},
        {"fulfilled without host", {200, VariantsBody}, {200, QueuedCluster}, {{200, R"({"status":"Fulfilled"})"}}, "Nimbrel allocation failed. Try again later"},
        {"host without port mappings", {200, VariantsBody}, {200, QueuedCluster}, {{200, R"({"hostName":"127.0.0.1"})"}}, "Failed to extract connection address"},
        {"no EngineUDP_1", {200, VariantsBody}, {200, QueuedCluster}, {{200, HostStatus(R"([{"Key":"EngineUDP_2","Value":{"external":"7778"}}])")}},
         "Failed to extract connection address"},
        {"port beyond 65535", {200, VariantsBody}, {200, QueuedCluster}, {{200, HostStatus(R"([{"Key":"engineudp_1","Value":{"External":"70000"}}])")}},
         "Failed to extract connection address"},
        {"status 404", {200, VariantsBody}, {200, QueuedCluster}, {{404, "gone"}}, "Invalid response. Code=404 Error=gone"},
        // accepted forms
        {"fulfilled in lower case, numbers for strings", {200, VariantsBody}, {200, R"({"fulfillmentState":"fulfilled"})"},
         {{200, HostStatus(R"([{"Key":"EngineUDP_1","Value":{"external":7777}}])")}}, ""},
        {"junk elements and no schemas; a number for a GSI limit",
         {200, R"({"gsiSets":[7,{"gsiSetId":"g","maxAllowedPlayers":12,"variantSchemaId":"s"}],"variants":["x",{"gamevariantId":"v","gameVariantSchemaId":"s","map":"Sample","version":"1"}]})"},
         {200, QueuedCluster}, {{200, HostStatus(GoodMappings)}}, "", 0},
    };
    // The same allocator runs the whole list, so a failure must also leave it able to start the
    // next allocation.
    for (const FCase& c : cases)
    {
        m_service.SetVariants(c.variants);
        m_service.SetCluster(c.cluster);
        m_service.SetStatuses(c.statuses);
        m_log.Clear();
        const FHeard heard = Allocate();
        // One more pump gives a second report the chance to show; the check below reads m_heard,
        // since the returned copy can't change.
        FGameThreadTasks::Pump();
        EXPECT_EQ(m_heard.count, 1) << c.name;
        EXPECT_EQ(heard.bSuccess, c.error.empty()) << c.name << ": " << *heard.error;
        EXPECT_EQ(heard.error.GetStd(), c.error) << c.name;
        // The allocator has to be idle again after success and failure alike.
        EXPECT_FALSE(m_allocator->IsAllocating()) << c.name;
        if (c.error.empty())
        {
            EXPECT_EQ(heard.result.m_maxAllowedPlayers, c.players) << c.name;
            EXPECT_TRUE(heard.result.m_serverAddress.Equals(c.address, ESearchCase::CaseSensitive)) << c.name;
        }
        else
        {
            EXPECT_TRUE(heard.result.m_serverAddress.IsEmpty()) << c.name;
            // The mappings of an earlier success must not outlive a failed allocation, or a ping
            // address could still be taken from them.
            EXPECT_FALSE(m_allocator->m_server.IsValid()) << c.name << ": a failure drops the port mappings";
        }
    }
}

TEST_F(QNimbrelAllocatorTest, AQueuedTicketIsPolledAtTheFloorAndGivenUpAfterTheTotalTime)
{
    ASSERT_TRUE(m_echo.IsBound()) << "127.0.0.1:3075 is taken";
    MeasureOnce();
    // With the floor of 0.05 s this total leaves room for about ten polls; the upper bound of 12
    // allows some slack.
    m_allocator->m_maxPollSeconds = 0.5f;
    // An interval of 0 would mean polling without a pause, so the floor has to take over.
    m_service.SetCluster({200, R"({"fulfillmentState":"Queued","pollIntervalMilliseconds":0})"});
    m_service.SetStatuses({{200, QueuedStatus}});
    const FHeard heard = Allocate();
    ASSERT_EQ(heard.count, 1);
    EXPECT_EQ(heard.error.GetStd(), "Nimbrel allocation failed. Try again later");
    size_t polls = 0;
    // The comparison adds 1 for a status request and 0 for another, so the variants and cluster
    // requests don't count.
    for (const auto& seen : m_service.Seen()) polls += seen.path.find("/status") != std::string::npos;
    EXPECT_GE(polls, 2u);
    EXPECT_LE(polls, 12u) << "0.5 s at a floor of 0.05 s";
    // nothing more comes of it
    const size_t before = m_service.Seen().size();
    // Fifty rounds of 2 ms last at least 0.1 s, twice the poll floor, so a poll that was still
    // scheduled would show up in the requests.
    for (int32 i = 0; i < 50; ++i)
    {
        FGameThreadTasks::Pump();
        FPlatformProcess::Sleep(0.002f);
    }
    EXPECT_EQ(m_service.Seen().size(), before);
    EXPECT_EQ(m_heard.count, 1);
}

TEST_F(QNimbrelAllocatorTest, AbortingCancelsTheRequestsAndReportsAbortedAlsoWhenIdle)
{
    // No allocation runs yet, and the delegate still reports the abort once.
    m_allocator->AbortOperations();
    EXPECT_EQ(m_heard.count, 1);
    EXPECT_EQ(m_heard.error.GetStd(), "Allocation Aborted");

    // mid-flight: the slow QoS list's answer never reaches the allocator
    m_heard = FHeard();
    // The answer is held back for 300 ms, so the calls below happen while the request is still
    // out.
    m_service.SetQos({200, QosServersBody, 300});
    FQServerAllocationParams params;
    params.m_mapName = "Sample";
    m_allocator->Allocate(params);
    // A refresh would share the QoS step with the running allocation, so it is refused with a
    // warning and changes nothing.
    m_allocator->RefreshQOSScoreTable();
    EXPECT_TRUE(m_log.Contains("Allocation logic is in progress. QOS refresh not allowed.", "LogQOnline", ELogVerbosity::Warning));
    m_allocator->AbortOperations();
    // Checked without a pump in between: the abort reports before AbortOperations returns.
    EXPECT_EQ(m_heard.count, 1);
    EXPECT_EQ(m_heard.error.GetStd(), "Allocation Aborted");
    // The 0.6 s are twice the delay of the answer, enough for it to arrive and be handled if the
    // request had not been cancelled.
    const double until = FPlatformTime::Seconds() + 0.6;
    while (FPlatformTime::Seconds() < until)
    {
        FGameThreadTasks::Pump();
        FPlatformProcess::Sleep(0.005f);
    }
    EXPECT_EQ(m_heard.count, 1);
    // The completion handler writes this text, so its absence shows that the handler never ran;
    // the empty table below agrees with that.
    EXPECT_FALSE(m_log.Contains("QOSServers_HttpRequestComplete"));
    EXPECT_TRUE(m_allocator->GetCachedQosScoreTable().IsEmpty());
}

TEST_F(QNimbrelAllocatorTest, AServiceWithoutQosServersOrWithoutAListFailsAndAFailedRefreshReportsNothing)
{
    struct FCase
    {
        FFakeNimbrelService::FReply qos;
        std::string error;
    };
    const std::string qosUrl = m_service.BaseUrl().GetStd() + "/QNimbrelService.svc/qosservers";
    // An empty list is valid JSON with nothing to measure and has its own text. A missing
    // qosServers field or an array at the top counts as an invalid body.
    const FCase cases[] = {
        {{200, R"({"qosServers":[]})"}, "No QoS servers"},
        {{200, R"({"servers":[]})"}, "Invalid response body. Url: " + qosUrl},
        {{200, R"([1,2])"}, "Invalid response body. Url: " + qosUrl},
        {{503, "busy"}, "Invalid response. Code=503 Error=busy"},
        // a whole error page is cut before it reaches a log line
        {{503, std::string(20000, 'x')}, "Invalid response. Code=503 Error=" + UE::Net::CutClientTextForLog(FString(std::string(20000, 'x'))).GetStd()},
    };
    // There is no MeasureOnce here, because a cached table would skip the request under test. A
    // failed list leaves no table, so each round asks for the servers again.
    for (const FCase& c : cases)
    {
        m_service.SetQos(c.qos);
        const FHeard heard = Allocate();
        EXPECT_EQ(heard.count, 1) << c.error;
        EXPECT_EQ(heard.error.GetStd(), c.error);
    }
    // outside an allocation a failed list is dropped
    m_heard = FHeard();
    // The 503 of the last case is still set, so this refresh fails too, but there is no allocation
    // whose end could be reported.
    m_allocator->RefreshQOSScoreTable();
    for (int32 i = 0; i < 200 && !m_log.Contains("QOSServers_HttpRequestComplete bSuccessful=0"); ++i)
    {
        FGameThreadTasks::Pump();
        FPlatformProcess::Sleep(0.005f);
    }
    EXPECT_TRUE(m_log.Contains("QOSServers_HttpRequestComplete bSuccessful=0", "LogQOnline"));
    EXPECT_EQ(m_heard.count, 0);
}

TEST_F(QNimbrelAllocatorTest, AServiceThatCannotBeReachedFailsWithTheFullUrl)
{
    // Only the base address changes; the path of the first request is added to it in the expected
    // error.
    m_allocator->m_serviceBaseUrl = FString::Printf("http://127.0.0.1:%d", ClosedTcpPort());
    const FHeard heard = Allocate();
    ASSERT_EQ(heard.count, 1);
    EXPECT_EQ(heard.error.GetStd(), "Failed to send request. Url: " + m_allocator->m_serviceBaseUrl.GetStd() + "/QNimbrelService.svc/qosservers");
}

TEST_F(QNimbrelAllocatorTest, AnAllocatorDestroyedMidFlightHearsNothingMore)
{
    // The 200 ms delay keeps the request open while its allocator is destroyed.
    m_service.SetQos({200, QosServersBody, 200});
    FQServerAllocationParams params;
    params.m_mapName = "Sample";
    m_allocator->Allocate(params);
    m_allocator->RemoveFromRoot();
    // Destroys the object at once, without waiting for a collection, so the request outlives the
    // allocator that made it.
    m_allocator->ConditionalBeginDestroy();
    m_allocator = NewObject<UQNimbrelAllocator>();  // for the fixture's teardown
    // Rooted before the collection below, which would otherwise be free to take the replacement as
    // well.
    m_allocator->AddToRoot();
    CollectGarbage();
    // Outlasts the 200 ms answer, so a late call into the destroyed allocator would happen within
    // this loop.
    const double until = FPlatformTime::Seconds() + 0.5;
    while (FPlatformTime::Seconds() < until)
    {
        FGameThreadTasks::Pump();
        FPlatformProcess::Sleep(0.005f);
    }
    EXPECT_EQ(m_heard.count, 0);
    EXPECT_FALSE(m_log.Contains("QOSServers_HttpRequestComplete"));
}

TEST(QNimbrelChoiceTest, TheLocationIsTheVariantsBestScoringRegionAndWestEuropeWithoutRegions)
{
    TArray<FQNimbrelQOSScore> table;
    // The entries get no scores, so their place in the table is the ranking: West US first, East
    // Asia last.
    for (const char* region : {"West US", "North Europe", "East Asia"}) table.Emplace_GetRef().m_region = region;
    struct FCase
    {
        TArray<FString> regions;
        const char* location;
    };
    // For North Europe and "west us" the table's first entry wins, and the variant's own spelling
    // is returned. " West US" with its blank matches nothing, which leaves East Asia although it
    // ranks last.
    const FCase cases[] = {
        {{}, "West Europe"},
        {{"North Europe", "west us"}, "west us"},
        {{"East Asia", " West US"}, "East Asia"},  // a blank stays part of the name: no entry
        {{"Mars", "Moon"}, "Mars"},                // none measured: the variant's first
    };
    for (const FCase& c : cases)
    {
        FQNimbrelVariantMatch match;
        match.regions = c.regions;
        // The comparison respects case; otherwise "west us" and the table's "West US" would both
        // pass.
        EXPECT_TRUE(UQNimbrelAllocator::ChooseLocation(match, table).Equals(c.location, ESearchCase::CaseSensitive)) << c.location;
    }
}
