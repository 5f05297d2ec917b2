// UQNimbrelAllocator: a server from the Nimbrel allocation service. One allocation: QoS towards the
// service's regions (unless a table is cached), the title's variants, the variant matching map,
// version and flags with the best-scoring of its regions, an inline cluster under a new ticket, then
// the ticket's status, polled every pollIntervalMilliseconds (at least m_minPollIntervalSeconds)
// until it names a host or m_maxPollSeconds have passed. Base URL, title id and sandbox id are the
// deployment's settings ([/Script/RKGame.QNimbrelAllocator] in the Game ini).
#pragma once

#include "Online/QNimbrelQOSClient.h"
#include "Online/QNimbrelTypes.h"
#include "Online/QOnlineUtils.h"
#include "Online/QServerAllocator.h"

#include "Core/Misc/Guid.h"

struct FQNimbrelVariantMatch
{
    FString gsiSetId;
    FString gameVariantId;
    FString maxAllowedPlayers;  // as the service sent it
    TArray<FString> regions;
};

struct FQNimbrelServerRecord
{
    TSharedPtr<FInternetAddr> m_address;  // resolved host, cached until the next allocation or failure
    FQNimbrelTicketStatus m_status;

    bool IsValid() const { return !m_status.portMappings.IsEmpty(); }
    void Reset()
    {
        m_address.Reset();
        m_status.portMappings.Empty();
    }
    // Null when the host name does not resolve. Only for a valid record.
    TSharedPtr<FInternetAddr> ResolveAddress();
    int32 GetPortMapping(const FString& name) const { return m_status.GetPortMapping(name); }
    // ip:port of the mapping "EngineUDP_1", which the client travels to.
    bool GetConnectionAddress(FString& outAddress);
    // ip:port of the mapping "EngineUDP_2", for UDP pings.
    bool GetPingAddress(FString& outAddress);

private:
    bool GetAddress(const char* mappingName, const FString& missingPortMessage, FString& outAddress);
};

class UQNimbrelAllocator : public UQServerAllocatorBase
{
    DECLARE_CLASS(UQNimbrelAllocator, UQServerAllocatorBase)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void PostInitProperties() override;
    void BeginDestroy() override;

    EQServerAllocatorType GetAllocatorType() const override { return EQServerAllocatorType::Nimbrel; }
    void AbortOperations() override;

    // Measures again outside an allocation.
    void RefreshQOSScoreTable();

    const TArray<FQNimbrelQOSScore>& GetCachedQosScoreTable() const { return m_cachedQosScoreTable; }
    const FGuid& GetTicketId() const { return m_ticketId; }
    static FString TicketText(const FGuid& ticket) { return ticket.ToString(EGuidFormats::DigitsWithHyphens); }

    // The first variant (in reply order) matching the conditions that has a GSI set of its schema.
    static bool FindMatchingVariant(const FQNimbrelVariantsResponse& reply, const FQServerAllocationParams& conditions, FQNimbrelVariantMatch& outMatch);
    // The variant's region that scores best; "West Europe" for a variant without regions.
    static FString ChooseLocation(const FQNimbrelVariantMatch& variant, const TArray<FQNimbrelQOSScore>& scoreTable);

    FQNimbrelServerRecord m_server;

    // settings (config)
    FString m_serviceBaseUrl = "http://127.0.0.1:8080";
    FString m_titleId = "0000000000";
    FString m_sandboxId = "XDKS.1";
    float m_minPollIntervalSeconds = 1.0f;  // the least wait between two status polls
    float m_maxPollSeconds = 120.0f;        // how long a ticket may stay queued

protected:
    void AllocateServer(const FQServerAllocationParams& params) override;
    void OnAllocationFailed(const FString& errorText) override;

private:
    void RequestQOSList();
    void RequestVariants();
    void RequestInlineCluster();
    void RequestTicketStatus();
    void ScheduleTicketStatus(float delaySeconds);

    void QOSServers_HttpRequestComplete(bool bSuccessful, const FString& errorStr, const FQNimbrelQOSServersResponse& reply);
    void OnQOSScoreTableReady(const TArray<FQNimbrelQOSScore>& table);
    void QueryVariants_HttpRequestComplete(bool bSuccessful, const FString& errorStr, const FQNimbrelVariantsResponse& reply);
    void ClusterRequest_HttpRequestComplete(bool bSuccessful, const FString& errorStr, const FQNimbrelClusterResponse& reply);
    void StatusRequest_HttpRequestComplete(bool bSuccessful, const FString& errorStr, const FQNimbrelTicketStatus& reply);

    void CancelAll();
    TMap<FString, FString> TitleParameters() const;

    FQNimbrelVariantMatch m_matchedVariant;
    FGuid m_ticketId;
    TQRestRequest<FQNimbrelVariantsResponse> m_variantsRequest;
    TQRestRequest<FQNimbrelClusterResponse> m_clusterRequest;
    TQRestRequest<FQNimbrelTicketStatus> m_statusRequest;
    TQRestRequest<FQNimbrelQOSServersResponse> m_qosServersRequest;
    FQServerAllocationParams m_searchConditions;
    TSharedPtr<QNimbrelQOSClient> m_qosClient;
    TArray<FQNimbrelQOSScore> m_cachedQosScoreTable;

    // the poll of the running allocation
    int32 m_pollIntervalMs = 0;
    double m_pollStartSeconds = 0.0;
    // bumped by every allocation's end: a scheduled poll of an ended one does nothing
    uint32 m_allocationSerial = 0;
};
