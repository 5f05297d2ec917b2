/*
 * Gives a beacon actor a net driver of its own, run from the world's tick events beside whatever
 * driver the world has. InitBase creates the driver and hooks the events; CleanupNetDriver undoes
 * both, and failure, destruction and a repeated InitBase all go through it. NetDriver is null
 * outside that span, so the tick handlers and GetNetMode test it first.
 */
#include "Online/OnlineBeacon.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/ServerNetworkNotify.h"

DEFINE_LOG_CATEGORY(LogBeacon);

IMPLEMENT_CLASS(AOnlineBeacon, "/Script/OnlineSubsystemUtils", CLASS_Abstract | CLASS_Transient)

namespace
{
// Shared by all beacons and only ever counted up, so a driver made after a cleanup gets a new name
// instead of its predecessor's.
int32 GNextBeaconDriverIndex = 0;
constexpr const char* BeaconSection = "/Script/OnlineSubsystemUtils.OnlineBeacon";

// A configured time-out replaces the default only when it is a time.
void ReadConfiguredTimeout(const char* key, float& inOutSeconds)
{
    float configured = 0.0f;
    if (GConfig && GConfig->GetFloat(BeaconSection, key, configured, GEngineIni) && configured > 0.0f) inOutSeconds = configured;
}
}

const char* EBeaconConnectionState::ToString(Type state)
{
    switch (state)
    {
    case Invalid: return "Invalid";
    case Closed: return "Closed";
    case Pending: return "Pending";
    case Open: return "Open";
    }
    return "";
}

AOnlineBeacon::AOnlineBeacon(const FObjectInitializer& init) : Super(init), NetDriverName("BeaconDriver"), NetDriverDefinitionName("BeaconNetDriver")
{
    // A missing, zero or negative entry leaves the member as it was. The values reach a transport
    // only through ApplyBeaconTimeouts.
    ReadConfiguredTimeout("BeaconConnectionInitialTimeout", BeaconConnectionInitialTimeout);
    ReadConfiguredTimeout("BeaconConnectionTimeout", BeaconConnectionTimeout);
    bAlwaysRelevant = true;
    PrimaryActorTick.bCanEverTick = false;
}

bool AOnlineBeacon::InitBase()
{
    UWorld* world = GetWorld();
    if (!world)
    {
        UE_LOG(LogBeacon, Warning, "%s: no world to run the beacon's net driver in", *GetName());
        return false;
    }
    // Without this, a second InitBase would overwrite the handles of the first one's hooks, which
    // could then no longer be removed.
    CleanupNetDriver();
    // the count is the name's number part: a text of its own per driver would stay in the name table
    // for good, one more with every player's beacon
    const FName driverName(FName("BeaconDriver"), NAME_EXTERNAL_TO_INTERNAL(GNextBeaconDriverIndex++));
    NetDriver = NewObject<UNetDriver>(this, UNetDriver::StaticClass(), driverName);
    NetDriver->NetDriverName = driverName;
    NetDriver->NetDriverDefinition = NetDriverDefinitionName;
    NetDriver->bIsPeer = bIsPeer;
    // the driver works in the world without becoming the world's net driver
    NetDriver->World = world;
    NetDriverName = driverName;
    // Cleanup unhooks from this pointer, not from GetWorld, so the handles go back to the world
    // that issued them.
    m_hookedWorld = world;
    m_dispatchHandle = world->TickDispatchEvent.AddUObject(this, &AOnlineBeacon::HandleTickDispatch);
    m_flushHandle = world->TickFlushEvent.AddUObject(this, &AOnlineBeacon::HandleTickFlush);
    return true;
}

void AOnlineBeacon::ApplyBeaconTimeouts()
{
    IPacketTransport* transport = NetDriver ? NetDriver->GetTransport() : nullptr;
    // Nothing is remembered for later: called before the driver has a transport, this has no
    // effect and must be called again.
    if (!transport) return;
    transport->SetInitialConnectTimeout(BeaconConnectionInitialTimeout);
    transport->SetConnectionTimeout(BeaconConnectionTimeout);
}

void AOnlineBeacon::CleanupNetDriver()
{
    if (m_hookedWorld)
    {
        m_hookedWorld->TickDispatchEvent.Remove(m_dispatchHandle);
        m_hookedWorld->TickFlushEvent.Remove(m_flushHandle);
        m_hookedWorld = nullptr;
    }
    m_dispatchHandle = m_flushHandle = FDelegateHandle();
    if (UNetDriver* driver = NetDriver)
    {
        // Cleared before Shutdown, so a nested call to this method finds no driver and does not
        // shut it down twice. Notify is cleared first as well, which keeps the driver from
        // reporting to it during the shutdown.
        NetDriver = nullptr;
        driver->Notify = nullptr;
        driver->Shutdown();
        driver->World = nullptr;
    }
}

void AOnlineBeacon::HandleTickDispatch(float deltaSeconds)
{
    if (!NetDriver) return;
    NetDriver->TickDispatch(deltaSeconds);
    // Tested again because handling traffic may have led to CleanupNetDriver; the beacon's own
    // step is then skipped.
    if (NetDriver) TickBeaconDispatch(deltaSeconds);
}

void AOnlineBeacon::HandleTickFlush(float deltaSeconds)
{
    if (!NetDriver) return;
    // The beacon's step comes before the driver's flush, so what it queues can leave in the same
    // frame.
    TickBeaconFlush(deltaSeconds);
    if (NetDriver) NetDriver->TickFlush(deltaSeconds);
}

void AOnlineBeacon::DestroyBeacon()
{
    UE_LOG(LogBeacon, Verbose, "Destroying beacon %s", *GetName());
    CleanupNetDriver();
    // a paired client beacon is a simulated proxy of the host's copy, yet it is ours to end
    Destroy(true);
}

void AOnlineBeacon::OnFailure()
{
    UE_LOG(LogBeacon, Verbose, "Beacon %s failed; releasing its net driver", *GetName());
    // Only the driver goes; the actor stays until it is destroyed, and GetNetMode falls back to
    // the base class's answer.
    CleanupNetDriver();
}

UNetDriver* AOnlineBeacon::GetNetDriver() const
{
    return NetDriver;
}

// The beacon's own driver decides the role, whatever the world is doing: a client driver gives
// NM_Client even inside a listen server. With a server driver, a base mode of NM_Standalone
// becomes NM_ListenServer, and only NM_DedicatedServer is kept.
ENetMode AOnlineBeacon::GetNetMode() const
{
    UNetDriver* driver = GetNetDriver();
    if (!driver) return Super::GetNetMode();
    if (!driver->IsServer()) return NM_Client;
    return Super::GetNetMode() == NM_DedicatedServer ? NM_DedicatedServer : NM_ListenServer;
}

void AOnlineBeacon::Destroyed()
{
    // Covers actors destroyed without DestroyBeacon; after DestroyBeacon it finds nothing left to
    // release.
    CleanupNetDriver();
    Super::Destroyed();
}

void AOnlineBeacon::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // Reports the driver to the garbage collector as in use by this beacon, so it is not collected
    // while the tick handlers still call it.
    collector.AddReferencedObject(NetDriver, this);
}

bool AOnlineBeacon::NotifyAcceptingConnection()
{
    // Any state but AllowRequests refuses. This method only answers for a new connection and does
    // nothing to existing ones.
    if (BeaconState != EBeaconState::AllowRequests)
    {
        UE_LOG(LogBeacon, Log, "%s: beacon requests are paused; connection refused", *GetName());
        return false;
    }
    return true;
}

void AOnlineBeacon::SendFailure(UNetConnection* connection, const FString& text)
{
    if (!connection || connection->IsClosed()) return;
    FServerNetworkNotify::SendFailure(connection, text);
}
