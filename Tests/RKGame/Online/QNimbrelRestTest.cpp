// The REST channel and the service's records: placeholders, the JSON content type without a body,
// one completion per request unless taken back, and how replies of every shape read.
#include "Online/QNimbrelTypes.h"
#include "Online/QOnlineUtils.h"

#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "Http/HttpModule.h"
#include "RKGame/Online/FakeNimbrelService.h"

#include <gtest/gtest.h>

namespace NimbrelRestTestHelpers
{
// Each completion overwrites the other members, so the count alone tells one call from several.
struct FStatusHeard
{
    int32 count = 0;
    bool bSuccess = false;
    FString error;
    FQNimbrelTicketStatus status;
};

// Runs game-thread tasks for up to the given real seconds. The condition is tested before each
// pump, so one that holds already pumps nothing; without one the full time passes, as a test that
// expects no completion needs.
void PumpFor(double seconds, const std::function<bool()>& done = nullptr)
{
    const double until = FPlatformTime::Seconds() + seconds;
    while (FPlatformTime::Seconds() < until && !(done && done()))
    {
        FGameThreadTasks::Pump();
        FPlatformProcess::Sleep(0.002f);
    }
}
}  // namespace NimbrelRestTestHelpers
using namespace NimbrelRestTestHelpers;

class QNimbrelRestTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // HTTP goes down before the task queue is reset, so the reset comes after anything HTTP
        // still posts. m_service is a member and outlives this call.
        FHttpModule::Get().Shutdown();
        FGameThreadTasks::Reset();
    }
    FFakeNimbrelService m_service;
};

TEST_F(QNimbrelRestTest, PlaceholdersAreReplacedWhateverTheirCaseAndAGetCarriesTheJsonTypeWithoutABody)
{
    m_service.SetStatuses({{200, R"({"hostName":"h","status":"Queued","ticketId":"T"})"}});
    TQRestRequest<FQNimbrelTicketStatus> channel;
    // The placeholders differ in letter case from the keys added below: {TITLEid} is filled from
    // titleID and {fguid} from fGUID.
    channel.m_urlTemplate = m_service.BaseUrl() + "/QNimbrelService.svc/titles/{TITLEid}/tickets/{fguid}/status";
    channel.m_verb = "GET";
    FStatusHeard heard;
    channel.m_onComplete.BindLambda([&](bool bSuccess, const FString& error, const FQNimbrelTicketStatus& status) {
        ++heard.count;
        heard.bSuccess = bSuccess;
        heard.error = error;
        heard.status = status;
    });
    TMap<FString, FString> parameters;
    parameters.Add("titleID", "1234567890");
    parameters.Add("fGUID", "ABC");
    channel.SendRequest(parameters, FString());
    EXPECT_EQ(channel.GetNumPendingRequests(), 1);
    PumpFor(10.0, [&] { return heard.count > 0; });
    ASSERT_EQ(heard.count, 1);
    EXPECT_TRUE(heard.bSuccess) << *heard.error;
    EXPECT_TRUE(heard.status.hostName.Equals("h", ESearchCase::CaseSensitive));
    EXPECT_TRUE(heard.status.portMappings.IsEmpty()) << "a status without portMappings reads";
    EXPECT_EQ(channel.GetNumPendingRequests(), 0);
    const auto seen = m_service.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/QNimbrelService.svc/titles/1234567890/tickets/ABC/status");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[0].body, "");
}

TEST_F(QNimbrelRestTest, CancelledRequestsNeverComplete)
{
    m_service.SetStatuses({{200, R"({"status":"Queued"})", 300}});
    TQRestRequest<FQNimbrelTicketStatus> channel;
    channel.m_urlTemplate = m_service.BaseUrl() + "/QNimbrelService.svc/titles/1/tickets/2/status";
    int32 heard = 0;
    // Counts failures as well as successes, so a cancelled request reported as failed would show
    // too.
    channel.m_onComplete.BindLambda([&](bool, const FString&, const FQNimbrelTicketStatus&) { ++heard; });
    channel.SendRequest(FString());
    channel.SendRequest(FString());
    channel.CancelAllRequests();
    EXPECT_EQ(channel.GetNumPendingRequests(), 0);
    PumpFor(0.8);
    EXPECT_EQ(heard, 0);

    // a channel that goes with its owner while a request runs is never called into
    {
        // The end of the block destroys the channel right after the send. The lambda writes to
        // heard, which lives on outside, so a later call would be counted.
        TQRestRequest<FQNimbrelTicketStatus> gone;
        gone.m_urlTemplate = channel.m_urlTemplate;
        gone.m_onComplete.BindLambda([&](bool, const FString&, const FQNimbrelTicketStatus&) { ++heard; });
        gone.SendRequest(FString());
    }
    PumpFor(0.8);
    EXPECT_EQ(heard, 0);
}

TEST(QNimbrelRecordsTest, RepliesReadOnlyMembersOfTheExpectedTypeAndSkipElementsThatAreNoObjects)
{
    FQNimbrelVariantsResponse variants;
    // Three elements go into gsiSets and one comes out: null and "x" are dropped without failing
    // the reply. In the variant, rank 3 is read, while the number 2 under version leaves that text
    // empty.
    ASSERT_TRUE(variants.FromJson(FString(
        R"({"gsiSets":[{"gsiSetId":"g","maxAllowedPlayers":12,"variantSchemaId":"s"},null,"x"],"variants":[{"map":"M","rank":3,"version":2}],"extra":1})")));
    ASSERT_EQ(variants.gsiSets.Num(), 1);
    EXPECT_TRUE(variants.gsiSets[0].maxAllowedPlayers.IsEmpty()) << "a number where text belongs";
    ASSERT_EQ(variants.variants.Num(), 1);
    EXPECT_EQ(variants.variants[0].rank, 3);
    EXPECT_TRUE(variants.variants[0].version.IsEmpty());
    EXPECT_TRUE(variants.variantSchemas.IsEmpty());
    EXPECT_FALSE(variants.FromJson(FString("[]")));

    FQNimbrelQOSServersResponse qos;
    // A wrong type inside a record leaves that member empty, but an object in place of the
    // qosServers array fails the whole reply. An empty array is valid.
    EXPECT_FALSE(qos.FromJson(FString(R"({"qosServers":{}})")));
    EXPECT_TRUE(qos.FromJson(FString(R"({"qosServers":[]})")));

    struct FPortCase
    {
        const char* mappings;
        const char* name;
        int32 port;
    };
    // A usable port is 1 to 65535, given as text or as a number; 0 stands for none. Leading digits
    // count, so 7777abc gives 7777 while abc gives 0. The mapping's name and the member external
    // match in any letter case. A Value that is no object also gives 0.
    const FPortCase ports[] = {
        {R"([{"Key":"EngineUDP_1","Value":{"external":"7777"}}])", "engineudp_1", 7777},
        {R"([{"Key":"EngineUDP_1","Value":{"EXTERNAL":7777}}])", "EngineUDP_1", 7777},
        {R"([{"Key":"EngineUDP_1","Value":{"external":"7777abc"}}])", "EngineUDP_1", 7777},
        {R"([{"Key":"EngineUDP_1","Value":{"external":"abc"}}])", "EngineUDP_1", 0},
        {R"([{"Key":"EngineUDP_1","Value":{"external":"0"}}])", "EngineUDP_1", 0},
        {R"([{"Key":"EngineUDP_1","Value":{"external":"-5"}}])", "EngineUDP_1", 0},
        {R"([{"Key":"EngineUDP_1","Value":{"external":"65536"}}])", "EngineUDP_1", 0},
        {R"([{"Key":"EngineUDP_1","Value":{"external":"99999999999999999999"}}])", "EngineUDP_1", 0},
        {R"([{"Key":"EngineUDP_1","Value":{"internal":"7777"}}])", "EngineUDP_1", 0},
        {R"([{"Key":"EngineUDP_1","Value":"7777"}])", "EngineUDP_1", 0},
        {R"([{"Key":"EngineUDP_2","Value":{"external":"7778"}}])", "EngineUDP_1", 0},
    };
    for (const FPortCase& c : ports)
    {
        FQNimbrelTicketStatus status;
        // Parsing has to succeed in every row, also where the port is 0: a bad mapping costs its
        // port, not the status.
        ASSERT_TRUE(status.FromJson(FString::Printf(R"({"hostName":"h","portMappings":%s})", c.mappings))) << c.mappings;
        EXPECT_EQ(status.GetPortMapping(c.name), c.port) << c.mappings;
    }
    // the log form of a status leaves its port mappings out
    FQNimbrelTicketStatus status;
    status.FromJson(FString(R"({"hostName":"h","status":"Queued","portMappings":[{"Key":"EngineUDP_1","Value":{"external":"1"}}]})"));
    // Compared as exact text, so the order of the members counts, and so do the empty strings for
    // members the reply lacked.
    EXPECT_EQ(status.ToJson().GetStd(),
              R"({"clusterId":"","description":"","gameHostId":"","hostName":"h","secureContext":"","status":"Queued","ticketId":"","titleId":""})");
}
