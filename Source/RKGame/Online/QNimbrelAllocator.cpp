/*
 * Finds a game server through a chain of HTTP requests, each started once the step before has
 * completed: QoS server list, score table, variants, cluster request, then ticket status, polled
 * until a host name arrives. A filled score table is kept between allocations and lets the next
 * one start at the variants. From the variants on, the reply handlers do nothing unless
 * m_isAllocating is set, and m_allocationSerial retires a poll still waiting when its allocation
 * fails or another begins. The last reply fills m_server, which resolves the host and yields the
 * address for the result.
 */
#include "Online/QNimbrelAllocator.h"

#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformTime.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Sockets/SocketSubsystem.h"
#include "RKGameModule.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

IMPLEMENT_CLASS(UQNimbrelAllocator, "/Script/RKGame", CLASS_Transient | CLASS_Config)

namespace QNimbrelAllocation
{
const char* const DefaultLocation = "West Europe";
const char* const QueuedState = "Queued";
const char* const FulfilledState = "Fulfilled";

// The leading decimal integer of text, 0 when there is none; never negative.
int32 LeadingInteger(const FString& text)
{
    const char* begin = *text;
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    // Text without leading digits leaves end at begin. "16 players" gives 16, while "abc" and "-3"
    // both give 0.
    if (end == begin || value < 0) return 0;
    // strtoll saturates at the long long limits, so even a number too long for 64 bits ends up as
    // INT32_MAX here.
    return value > INT32_MAX ? INT32_MAX : static_cast<int32>(value);
}

// Runs the allocator's next status poll once the time has come, unless its allocation has ended.
void PostPollWhenDue(TWeakObjectPtr<UQNimbrelAllocator> allocator, double dueSeconds, std::function<void(UQNimbrelAllocator*)> poll)
{
    // The task re-posts itself until the due time instead of sleeping, so the game thread is never
    // blocked. It holds the allocator only weakly, and the chain ends by itself once the object is
    // gone.
    FGameThreadTasks::Post([allocator, dueSeconds, poll = std::move(poll)]() mutable {
        UQNimbrelAllocator* self = allocator.Get();
        if (!self) return;
        if (FPlatformTime::Seconds() < dueSeconds)
        {
            PostPollWhenDue(allocator, dueSeconds, std::move(poll));
            return;
        }
        poll(self);
    });
}
}  // namespace QNimbrelAllocation

void UQNimbrelAllocator::DeclareReflection(FClassBuilder& c)
{
    c.Config("Game");
    c.Property("m_serviceBaseUrl", &UQNimbrelAllocator::m_serviceBaseUrl, CPF_Config);
    c.Property("m_titleId", &UQNimbrelAllocator::m_titleId, CPF_Config);
    c.Property("m_sandboxId", &UQNimbrelAllocator::m_sandboxId, CPF_Config);
    c.Property("m_minPollIntervalSeconds", &UQNimbrelAllocator::m_minPollIntervalSeconds, CPF_Config);
    c.Property("m_maxPollSeconds", &UQNimbrelAllocator::m_maxPollSeconds, CPF_Config);
}

void UQNimbrelAllocator::PostInitProperties()
{
    Super::PostInitProperties();
    // Templates get no QoS client; BeginDestroy makes the same distinction.
    if (IsTemplate()) return;
    m_qosClient = MakeShared<QNimbrelQOSClient>();
    m_qosClient->m_scoreTableReadyDelegate.BindUObject(this, &UQNimbrelAllocator::OnQOSScoreTableReady);
}

void UQNimbrelAllocator::BeginDestroy()
{
    if (!IsTemplate())
    {
        // nothing in flight may reach a destroyed allocator
        CancelAll();
        // Cancelling covers only the HTTP requests. A poll still waiting for its due time is
        // stopped by the changed serial.
        ++m_allocationSerial;
        if (m_qosClient.IsValid()) m_qosClient->m_scoreTableReadyDelegate.Unbind();
    }
    Super::BeginDestroy();
}

TMap<FString, FString> UQNimbrelAllocator::TitleParameters() const
{
    TMap<FString, FString> parameters;
    parameters.Add("titleID", m_titleId);
    return parameters;
}

void UQNimbrelAllocator::AllocateServer(const FQServerAllocationParams& params)
{
    // Drops the previous allocation's server and gives this one a new serial and a new ticket id
    // before any request goes out. The ticket id is what later ties the status polls to the
    // cluster request.
    m_server.Reset();
    ++m_allocationSerial;
    m_searchConditions = params;
    m_ticketId = FGuid::NewGuid();
    // With a cached score table the QoS round is skipped. Otherwise RequestVariants is reached
    // from OnQOSScoreTableReady.
    if (!m_cachedQosScoreTable.IsEmpty()) RequestVariants();
    else RequestQOSList();
}

void UQNimbrelAllocator::OnAllocationFailed(const FString& errorText)
{
    // Cleared before the base call, so whatever the base does in response finds no stale server
    // record and the pending poll is already invalid.
    m_server.Reset();
    ++m_allocationSerial;
    Super::OnAllocationFailed(errorText);
}

void UQNimbrelAllocator::CancelAll()
{
    m_qosServersRequest.CancelAllRequests();
    m_variantsRequest.CancelAllRequests();
    m_statusRequest.CancelAllRequests();
    m_clusterRequest.CancelAllRequests();
}

void UQNimbrelAllocator::AbortOperations()
{
    // Requests are cancelled before the failure is reported, so nothing of the old allocation is
    // still in flight if the report leads to a new one.
    CancelAll();
    OnAllocationFailed("Allocation Aborted");
}

void UQNimbrelAllocator::RefreshQOSScoreTable()
{
    // A successful list reply empties the cached table, which a running allocation still needs in
    // RequestInlineCluster to choose its location.
    if (m_isAllocating)
    {
        UE_LOG(LogQOnline, Warning, "Allocation logic is in progress. QOS refresh not allowed.");
        return;
    }
    RequestQOSList();
}

void UQNimbrelAllocator::RequestQOSList()
{
    m_qosServersRequest.m_urlTemplate = m_serviceBaseUrl + "/QNimbrelService.svc/qosservers";
    m_qosServersRequest.m_verb = "GET";
    m_qosServersRequest.m_onComplete.BindUObject(this, &UQNimbrelAllocator::QOSServers_HttpRequestComplete);
    m_qosServersRequest.SendRequest();
}

void UQNimbrelAllocator::QOSServers_HttpRequestComplete(bool bSuccessful, const FString& errorStr, const FQNimbrelQOSServersResponse& reply)
{
    UE_LOG(LogQOnline, Log, "UQNimbrelAllocator::QOSServers_HttpRequestComplete bSuccessful=%d errorStr=%s qosServerNum=%d", bSuccessful ? 1 : 0, *errorStr,
           reply.qosServers.Num());
    if (!bSuccessful)
    {
        // A refresh outside an allocation fails silently apart from the log, and the previous
        // score table stays in use.
        if (m_isAllocating) OnAllocationFailed(errorStr);
        return;
    }
    // Emptied only after a successful reply. From here until OnQOSScoreTableReady there is no
    // table, so an allocation started in between requests the list itself.
    m_cachedQosScoreTable.Empty();
    if (reply.qosServers.IsEmpty())
    {
        // no region to measure, so none to ask for
        if (m_isAllocating) OnAllocationFailed("No QoS servers");
        return;
    }
    TArray<TPair<FString, FString>> endpoints;
    for (const FQNimbrelQOSServer& server : reply.qosServers) endpoints.Add(TPair<FString, FString>(server.targetLocation, server.serverFqdn));
    m_qosClient->RequestQOSScoreTableCalculation(endpoints);
}

void UQNimbrelAllocator::OnQOSScoreTableReady(const TArray<FQNimbrelQOSScore>& table)
{
    // The order of the entries matters: ChooseLocation treats an earlier entry as the better
    // region and does not look at the scores.
    m_cachedQosScoreTable = table;
    UE_LOG(LogQOnline, Log, "QOS Score table:");
    for (const FQNimbrelQOSScore& entry : m_cachedQosScoreTable)
    {
        UE_LOG(LogQOnline, Log, "  %s -> %d (Fails: %d)", *entry.m_region, entry.GetScore(), entry.m_failCount);
    }
    // A plain refresh ends here with the table cached; an allocation that was waiting for it goes
    // on.
    if (m_isAllocating) RequestVariants();
}

void UQNimbrelAllocator::RequestVariants()
{
    m_variantsRequest.m_urlTemplate = m_serviceBaseUrl + "/QNimbrelService.svc/titles/{titleID}/variants";
    m_variantsRequest.m_verb = "POST";
    m_variantsRequest.m_onComplete.BindUObject(this, &UQNimbrelAllocator::QueryVariants_HttpRequestComplete);
    m_variantsRequest.SendRequest(TitleParameters(), FQNimbrelVariantsRequest().ToJson());
}

bool UQNimbrelAllocator::FindMatchingVariant(const FQNimbrelVariantsResponse& reply, const FQServerAllocationParams& conditions, FQNimbrelVariantMatch& outMatch)
{
    // Takes the first variant that matches map, version and flags and also has a set with its
    // schema id. A matching variant without such a set is passed over and the search goes on.
    // outMatch is written only when true is returned.
    for (const FQNimbrelGameVariant& variant : reply.variants)
    {
        if (!variant.map.Equals(conditions.m_mapName, ESearchCase::IgnoreCase) || !variant.version.Equals(conditions.m_version, ESearchCase::IgnoreCase) ||
            !variant.flags.Equals(conditions.m_flags, ESearchCase::IgnoreCase))
        {
            continue;
        }
        for (const FQNimbrelGsiSet& set : reply.gsiSets)
        {
            if (!set.variantSchemaId.Equals(variant.gameVariantSchemaId, ESearchCase::IgnoreCase)) continue;
            outMatch.gsiSetId = set.gsiSetId;
            outMatch.gameVariantId = variant.gamevariantId;
            outMatch.maxAllowedPlayers = set.maxAllowedPlayers;
            outMatch.regions.Empty();
            // The last argument drops empty entries, so "A,,B" gives two regions and an empty
            // string gives none, which ChooseLocation answers with its default.
            variant.regions.ParseIntoArray(outMatch.regions, ",", true);
            return true;
        }
    }
    return false;
}

void UQNimbrelAllocator::QueryVariants_HttpRequestComplete(bool bSuccessful, const FString& errorStr, const FQNimbrelVariantsResponse& reply)
{
    UE_LOG(LogQOnline, Log, "UQNimbrelAllocator::QueryVariants_HttpRequestComplete: bSuccessful=%d, errorStr=%s", bSuccessful ? 1 : 0, *errorStr);
    if (!m_isAllocating) return;
    if (!bSuccessful)
    {
        OnAllocationFailed(errorStr);
        return;
    }
    UE_LOG(LogQOnline, Log, "Variants (Num=%d):", reply.variants.Num());
    for (int32 i = 0; i < reply.variants.Num(); ++i)
    {
        const FQNimbrelGameVariant& v = reply.variants[i];
        UE_LOG(LogQOnline, Log, "  [%d] Name=%s, Map=%s Version=%s Flags=%s Regions=%s", i, *v.name, *v.map, *v.version, *v.flags, *v.regions);
    }
    UE_LOG(LogQOnline, Log, "Search conditions: Map=%s Version=%s Flags=%s", *m_searchConditions.m_mapName, *m_searchConditions.m_version,
           *m_searchConditions.m_flags);
    if (!FindMatchingVariant(reply, m_searchConditions, m_matchedVariant))
    {
        OnAllocationFailed("Failed to find matching variant.");
        return;
    }
    RequestInlineCluster();
}

FString UQNimbrelAllocator::ChooseLocation(const FQNimbrelVariantMatch& variant, const TArray<FQNimbrelQOSScore>& scoreTable)
{
    if (variant.regions.IsEmpty()) return QNimbrelAllocation::DefaultLocation;
    auto rank = [&](const FString& region) {
        for (int32 i = 0; i < scoreTable.Num(); ++i)
        {
            if (scoreTable[i].m_region.Equals(region, ESearchCase::IgnoreCase)) return i;
        }
        // A region missing from the table gets the table's size, one worse than its last entry.
        // With regions A, B, C and a table of C, A the ranks are 1, 2, 0, so C is chosen.
        return scoreTable.Num();
    };
    // regions the table does not cover rank last, in the variant's order
    const FString* best = &variant.regions[0];
    int32 bestRank = rank(*best);
    for (const FString& region : variant.regions)
    {
        const int32 r = rank(region);
        // The strict comparison keeps the earlier region on a tie, such as when the table covers
        // none of them.
        if (r < bestRank)
        {
            best = &region;
            bestRank = r;
        }
    }
    return *best;
}

void UQNimbrelAllocator::RequestInlineCluster()
{
    // Reached with an empty table when the QoS calculation delivered no entries, since
    // OnQOSScoreTableReady goes on to the variants regardless.
    if (m_cachedQosScoreTable.IsEmpty())
    {
        OnAllocationFailed("No QoS servers");
        return;
    }
    FQNimbrelClusterRequest body;
    body.gsiSetId = m_matchedVariant.gsiSetId;
    body.ticketId = TicketText(m_ticketId);
    body.location = ChooseLocation(m_matchedVariant, m_cachedQosScoreTable);
    body.maxAllowedPlayers = m_matchedVariant.maxAllowedPlayers;
    body.sandboxId = m_sandboxId;
    body.gameVariantId = m_matchedVariant.gameVariantId;
    m_clusterRequest.m_urlTemplate = m_serviceBaseUrl + "/QNimbrelService.svc/titles/{titleID}/inlineclusters";
    m_clusterRequest.m_verb = "POST";
    m_clusterRequest.m_onComplete.BindUObject(this, &UQNimbrelAllocator::ClusterRequest_HttpRequestComplete);
    m_clusterRequest.SendRequest(TitleParameters(), body.ToJson());
}

void UQNimbrelAllocator::ClusterRequest_HttpRequestComplete(bool bSuccessful, const FString& errorStr, const FQNimbrelClusterResponse& reply)
{
    UE_LOG(LogQOnline, Log, "UQNimbrelAllocator::ClusterRequest_HttpRequestComplete: bSuccessful=%d, errorStr=%s", bSuccessful ? 1 : 0, *errorStr);
    if (!m_isAllocating) return;
    if (!bSuccessful)
    {
        OnAllocationFailed(errorStr);
        return;
    }
    // Fulfilled takes the same path as Queued, because the host name is read only from the ticket
    // status. Any other state ends the allocation.
    if (!reply.fulfillmentState.Equals(QNimbrelAllocation::FulfilledState, ESearchCase::IgnoreCase) &&
        !reply.fulfillmentState.Equals(QNimbrelAllocation::QueuedState, ESearchCase::IgnoreCase))
    {
        OnAllocationFailed(FString::Printf("Cluster request failed with state: %s", *reply.fulfillmentState));
        return;
    }
    m_pollIntervalMs = reply.pollIntervalMilliseconds;
    // The limit m_maxPollSeconds counts from this moment, not from AllocateServer. The first
    // status request follows at once; only later ones wait.
    m_pollStartSeconds = FPlatformTime::Seconds();
    RequestTicketStatus();
}

void UQNimbrelAllocator::RequestTicketStatus()
{
    TMap<FString, FString> parameters = TitleParameters();
    parameters.Add("fGUID", TicketText(m_ticketId));
    m_statusRequest.m_urlTemplate = m_serviceBaseUrl + "/QNimbrelService.svc/titles/{titleID}/tickets/{fGUID}/status";
    m_statusRequest.m_verb = "GET";
    m_statusRequest.m_onComplete.BindUObject(this, &UQNimbrelAllocator::StatusRequest_HttpRequestComplete);
    m_statusRequest.SendRequest(parameters, FString());
}

void UQNimbrelAllocator::ScheduleTicketStatus(float delaySeconds)
{
    // Captured by value, so a poll scheduled under serial 4 does nothing once the allocator has
    // moved on to 5, even if a new allocation is running by then.
    const uint32 serial = m_allocationSerial;
    QNimbrelAllocation::PostPollWhenDue(TWeakObjectPtr<UQNimbrelAllocator>(this), FPlatformTime::Seconds() + delaySeconds,
                                        [serial](UQNimbrelAllocator* self) {
                                            if (self->m_isAllocating && self->m_allocationSerial == serial) self->RequestTicketStatus();
                                        });
}

void UQNimbrelAllocator::StatusRequest_HttpRequestComplete(bool bSuccessful, const FString& errorStr, const FQNimbrelTicketStatus& reply)
{
    UE_LOG(LogQOnline, Log, "UQNimbrelAllocator::StatusRequest_HttpRequestComplete: bSuccessful=%d, errorStr=%s", bSuccessful ? 1 : 0, *errorStr);
    if (!m_isAllocating) return;
    if (!bSuccessful)
    {
        OnAllocationFailed(errorStr);
        return;
    }
    UE_LOG(LogQOnline, Log, "StatusRequest_HttpRequestComplete JSON: %s", *reply.ToJson());
    // The host name alone decides whether a server is ready; a reply that carries one is accepted
    // whatever its status or the time waited.
    if (reply.hostName.IsEmpty())
    {
        const double waited = FPlatformTime::Seconds() - m_pollStartSeconds;
        // Without a host name only Queued may keep waiting, so even Fulfilled fails here.
        if (!reply.status.Equals(QNimbrelAllocation::QueuedState, ESearchCase::IgnoreCase) || waited >= m_maxPollSeconds)
        {
            OnAllocationFailed("Nimbrel allocation failed. Try again later");
            return;
        }
        // the service's interval, within our floor and the time left
        const float floorSeconds = FMath::Max(m_minPollIntervalSeconds, 0.0f);
        const float asked = static_cast<float>(FMath::Max(m_pollIntervalMs, 0)) / 1000.0f;
        const float left = static_cast<float>(m_maxPollSeconds - waited);
        // The floor wins over the time left. With a limit of 60 s, a floor of 1 s and 5000 ms
        // asked, 58 s waited gives a delay of 2 s, and 59.5 s gives 1 s. That last poll lands past
        // the limit, so it must bring a host name or the allocation fails.
        ScheduleTicketStatus(FMath::Max(floorSeconds, FMath::Min(asked, left)));
        return;
    }
    m_server.m_status = reply;
    FString address;
    if (!m_server.GetConnectionAddress(address))
    {
        OnAllocationFailed("Failed to extract connection address");
        return;
    }
    FQServerAllocationResult result;
    result.m_serverAddress = address;
    // The service sends this limit as text; if it does not start with a number, the result carries
    // 0.
    result.m_maxAllowedPlayers = QNimbrelAllocation::LeadingInteger(m_matchedVariant.maxAllowedPlayers);
    result.m_hostname = reply.hostName;
    OnAllocationSucceeded(result);
}

TSharedPtr<FInternetAddr> FQNimbrelServerRecord::ResolveAddress()
{
    // The host is looked up once per record and the address reused. A failed lookup stores
    // nothing, so the next call tries again.
    if (m_address.IsValid()) return m_address;
    ISocketSubsystem* sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
    if (!sockets || m_status.hostName.IsEmpty()) return nullptr;
    TSharedRef<FInternetAddr> address = sockets->CreateInternetAddr();
    // This lookup is synchronous, so the caller waits for name resolution.
    if (sockets->GetHostByName(*m_status.hostName, *address) != SE_NO_ERROR) return nullptr;
    m_address = address;
    return m_address;
}

bool FQNimbrelServerRecord::GetAddress(const char* mappingName, const FString& missingPortMessage, FString& outAddress)
{
    if (!IsValid()) return false;
    TSharedPtr<FInternetAddr> address = ResolveAddress();
    if (!address.IsValid())
    {
        UE_LOG(LogQOnline, Error, "Failed to resolve Nimbrel server hostname: %s", *m_status.hostName);
        return false;
    }
    const int32 port = GetPortMapping(mappingName);
    // Port 0 stands for a missing mapping. outAddress is left untouched on this and the other
    // failures.
    if (port == 0)
    {
        UE_LOG(LogQOnline, Error, "%s", *missingPortMessage);
        return false;
    }
    // The port is written into the shared cached address, which therefore holds the port of the
    // latest call. It must be set before ToString, whose argument asks for the port to be
    // included.
    address->SetPort(port);
    outAddress = address->ToString(true);
    return true;
}

bool FQNimbrelServerRecord::GetConnectionAddress(FString& outAddress)
{
    return GetAddress("EngineUDP_1", "Failed to find Nimbrel server connection port", outAddress);
}

bool FQNimbrelServerRecord::GetPingAddress(FString& outAddress)
{
    // Same host as the connection address but another mapped port, so either can fail for lack of
    // a mapping while the other works.
    return GetAddress("EngineUDP_2", FString::Printf("Failed to find port mapping: %s", "EngineUDP_2"), outAddress);
}
