/*
 * Decides whether a client asking over the beacon gets this server, and holds off hosts that were
 * granted it but did not join. DecideAllocation settles any earlier grant, refuses hosts in
 * back-off and a server already taken, and otherwise stamps the time and host of the new grant.
 * While that grant is watched, Tick calls WatchGrant until the host joins or the timeout passes;
 * an unused grant puts the host into m_backOffUntil. All times are seconds of the world's clock.
 */
#include "Online/QServerAllocationBeaconHostObject.h"

#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Online/QServerAllocationBeaconClient.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQServerAllocationBeaconHostObject, "/Script/RKGame", CLASS_Transient | CLASS_Config)

AQServerAllocationBeaconHostObject::AQServerAllocationBeaconHostObject(const FObjectInitializer& init) : Super(init)
{
    BeaconTypeName = AllocationBeaconType;
    ClientBeaconActorClass = AQServerAllocationBeaconClient::StaticClass();
    // ticks only while a grant is watched
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bStartWithTickEnabled = false;
}

void AQServerAllocationBeaconHostObject::DeclareReflection(FClassBuilder& c)
{
    c.Config("Engine");
    c.Property("m_lastAllocationTime", &AQServerAllocationBeaconHostObject::m_lastAllocationTime, CPF_Transient);
    c.Property("m_allocationTimeoutTime", &AQServerAllocationBeaconHostObject::m_allocationTimeoutTime, CPF_Config);
    c.Property("m_allocationBackOffTime", &AQServerAllocationBeaconHostObject::m_allocationBackOffTime, CPF_Config);
}

AOnlineBeaconClient* AQServerAllocationBeaconHostObject::SpawnBeaconActor(UNetConnection* clientConnection)
{
    UWorld* world = GetWorld();
    AQServerAllocationBeaconClient* clientActor = world ? world->SpawnActor<AQServerAllocationBeaconClient>() : nullptr;
    // ServerAllocationRequest finds its way back to DecideAllocation through this owner; without
    // it the request is answered with false.
    if (clientActor) clientActor->SetBeaconOwner(this);
    return clientActor;
}

void AQServerAllocationBeaconHostObject::OnClientConnected(AOnlineBeaconClient* newClientActor, UNetConnection* clientConnection)
{
    UE_LOG(LogQBeacon, Verbose, "ClientConnected %s from (%s)", newClientActor ? *newClientActor->GetName() : "NULL",
           newClientActor && clientConnection ? *clientConnection->LowLevelGetRemoteAddress() : "NULL");
}

// The server counts as taken while it has any game connection, or while the last grant is younger
// than the timeout, joined or not.
bool AQServerAllocationBeaconHostObject::IsServerAllocated() const
{
    const UWorld* world = GetWorld();
    const UNetDriver* driver = world ? world->GetNetDriver() : nullptr;
    const int32 connections = driver ? driver->ClientConnections.Num() : 0;
    if (connections > 0)
    {
        UE_LOG(LogQOnline, Log, "Server is allocated because of active client connections. ConnectionNum=%d", connections);
        return true;
    }
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    // 0 means that nothing was granted yet.
    if (m_lastAllocationTime > 0.0f)
    {
        const float sinceAllocation = now - m_lastAllocationTime;
        // With a grant at 100 and a timeout of 30, the server is taken at 129 and free at 130, the
        // same moment at which WatchGrant ends the grant.
        if (sinceAllocation < m_allocationTimeoutTime)
        {
            UE_LOG(LogQOnline, Log, "Server is allocated because allocation timeout wasn't expired. TimeSinceAllocation=%f", sinceAllocation);
            return true;
        }
        UE_LOG(LogQOnline, Log, "AQServerAllocationBeaconHost: Server was allocated, but client did not initiate connection for %f seconds",
               m_allocationTimeoutTime);
    }
    return false;
}

bool AQServerAllocationBeaconHostObject::IsBackedOff(const FString& requesterHost) const
{
    const UWorld* world = GetWorld();
    const float* until = requesterHost.IsEmpty() ? nullptr : m_backOffUntil.Find(requesterHost);
    // At the exact end time the host is no longer refused, which matches PruneBackOffs removing
    // entries that are equal to now.
    return until && world && world->GetTimeSeconds() < *until;
}

// The order matters. Settling the old grant first puts its host into back-off before that host's
// own repeat is checked, and before m_grantedHost is overwritten.
bool AQServerAllocationBeaconHostObject::DecideAllocation(const FString& requesterHost)
{
    UWorld* world = GetWorld();
    if (!world) return false;
    // a grant that ran out since the last look is settled first
    WatchGrant();
    PruneBackOffs();
    if (IsBackedOff(requesterHost))
    {
        UE_LOG(LogQOnline, Log, "Allocation refused: %s was granted the server and did not join; it is refused for %f more seconds", *requesterHost,
               m_backOffUntil[requesterHost] - world->GetTimeSeconds());
        return false;
    }
    if (IsServerAllocated()) return false;
    // Only a grant moves the stamp, so refused requests do not prolong a running reservation.
    m_lastAllocationTime = world->GetTimeSeconds();
    // a stamp not above 0 is no grant, and an unknown address can not be told from the joiners
    m_grantedHost = requesterHost;
    m_bWatchingGrant = m_lastAllocationTime > 0.0f && !requesterHost.IsEmpty();
    SetActorTickEnabled(m_bWatchingGrant);
    return true;
}

void AQServerAllocationBeaconHostObject::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    WatchGrant();
}

void AQServerAllocationBeaconHostObject::WatchGrant()
{
    if (!m_bWatchingGrant) return;
    const UWorld* world = GetWorld();
    if (!world) return;
    // Joining is looked at before the time, so a client that connected just before the end is not
    // punished if this runs late.
    if (HasGameClientFrom(m_grantedHost))
    {
        // The stamp stays, so the server remains taken until the timeout even if the client leaves
        // at once.
        m_bWatchingGrant = false;
    }
    else
    {
        // Counted from the grant, not from when the expiry is noticed: a grant at 100 with a
        // timeout of 30 and a back-off of 60 refuses the host until 190, even if this runs at 131.
        const float expiresAt = m_lastAllocationTime + m_allocationTimeoutTime;
        if (world->GetTimeSeconds() < expiresAt) return;
        EndGrantUnused(expiresAt);
    }
    // Reached only once the grant is settled; while it is still open the return above keeps the
    // tick running.
    SetActorTickEnabled(false);
}

void AQServerAllocationBeaconHostObject::EndGrantUnused(float expiredAt)
{
    m_bWatchingGrant = false;
    // A back-off time of 0 or less turns the penalty off; the watch has ended by then either way.
    if (m_allocationBackOffTime <= 0.0f) return;
    m_backOffUntil.Add(m_grantedHost, expiredAt + m_allocationBackOffTime);
    UE_LOG(LogQOnline, Log, "AQServerAllocationBeaconHost: %s was granted the server and did not join within %f seconds; its requests are refused for %f seconds",
           *m_grantedHost, m_allocationTimeoutTime, m_allocationBackOffTime);
}

void AQServerAllocationBeaconHostObject::PruneBackOffs()
{
    const UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    // Keys are gathered first because removing entries inside the loop would change the map being
    // iterated.
    TArray<FString> over;
    for (const auto& entry : m_backOffUntil)
    {
        if (entry.Value <= now) over.Add(entry.Key);
    }
    for (const FString& host : over) m_backOffUntil.Remove(host);
}

bool AQServerAllocationBeaconHostObject::HasGameClientFrom(const FString& host) const
{
    const UWorld* world = GetWorld();
    const UNetDriver* driver = world ? world->GetNetDriver() : nullptr;
    if (!driver) return false;
    for (const UNetConnection* connection : driver->ClientConnections)
    {
        // Only the host is compared, so any player connecting from it settles the grant, not just
        // the one who asked.
        if (connection && connection->GetRemoteHost().Equals(host, ESearchCase::IgnoreCase)) return true;
    }
    return false;
}
