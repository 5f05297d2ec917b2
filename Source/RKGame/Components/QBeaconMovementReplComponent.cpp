/*
 * Sets up a side link over which one machine streams its drone's movement to the others. Promotion
 * runs through CreateHostBeacon, which starts listening, then passes its address to the server
 * through the local player controller. From there the address replicates, and both
 * OnServerReceivedHostBeaconAddress and OnRep_BeaconAddress lead to CreateClientBeacon on machines
 * that are not the host. After that TickComponent pushes records on the host, while
 * ApplyMovementRecord consumes them elsewhere. TakeOverPhysics and ReleasePhysics share
 * m_followsRecords and m_wasSimulatingPhysics, so that simulation is switched off once and
 * restored only where it had been on.
 */
#include "Components/QBeaconMovementReplComponent.h"

#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Misc/Url.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Net/UnrealNetwork.h"
#include "Online/OnlineSubsystem.h"
#include "Online/QBeaconManager.h"
#include "Online/QBeaconMovementReplClient.h"
#include "Online/QBeaconMovementReplHost.h"
#include "Online/QBeaconMovementReplHostObject.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Sockets/SocketSubsystem.h"
#include "Vehicle/QVehicleRCDrone.h"

IMPLEMENT_CLASS(UQBeaconMovementReplComponent, "/Script/RKGame", CLASS_None)

namespace
{
// Must stay equal to the prefix in CreateHostBeacon's format string: the address checks strip it
// by length, and would otherwise count it as part of the host.
constexpr const char* SteamPrefix = "steam.";

FString HostOfAddress(const FString& address)
{
    const int32 colon = address.Find(":", ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    return colon == INDEX_NONE ? address : address.Left(colon);
}

bool IsPortText(const FString& text)
{
    // Five digits at most keeps the sum below at 99999 or less, so it cannot overflow int32.
    if (text.IsEmpty() || text.Len() > 5) return false;
    int32 port = 0;
    for (const char* cursor = *text; *cursor; ++cursor)
    {
        const char ch = *cursor;
        if (ch < '0' || ch > '9') return false;
        port = port * 10 + (ch - '0');
    }
    // "0" and "65536" are refused here, signs and spaces already in the loop. Leading zeros pass:
    // "07787" counts as 7787.
    return port > 0 && port <= 65535;
}
}

UQBeaconMovementReplComponent::UQBeaconMovementReplComponent(const FObjectInitializer& init) : Super(init)
{
    // Without replication of the component the host address would never reach the clients, and
    // without a tick the host would send no records.
    bReplicates = true;
    PrimaryComponentTick.bCanEverTick = true;
}

void UQBeaconMovementReplComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_beaconClient", &UQBeaconMovementReplComponent::m_beaconClient, CPF_Transient);
    c.Property("m_beaconHost", &UQBeaconMovementReplComponent::m_beaconHost, CPF_Transient);
    c.Property("m_beaconHostObject", &UQBeaconMovementReplComponent::m_beaconHostObject, CPF_Transient);
    // The notify is what makes a client act on the address: OnRep_BeaconAddress opens its movement
    // client.
    c.Property("m_beaconHostAddress", &UQBeaconMovementReplComponent::m_beaconHostAddress, CPF_Transient).RepNotify("OnRep_BeaconAddress");
    c.Property("m_wasSimulatingPhysics", &UQBeaconMovementReplComponent::m_wasSimulatingPhysics, CPF_Transient);
    c.Property("m_followsRecords", &UQBeaconMovementReplComponent::m_followsRecords, CPF_Transient);
    c.Function("PromoteToHost", &UQBeaconMovementReplComponent::PromoteToHost);
    c.Function("DemoteToClient", &UQBeaconMovementReplComponent::DemoteToClient);
    c.Function("IsHostBeacon", &UQBeaconMovementReplComponent::IsHostBeacon);
    c.Function("OnRep_BeaconAddress", &UQBeaconMovementReplComponent::OnRep_BeaconAddress);
}

void UQBeaconMovementReplComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // Only the address crosses the engine's replication. The beacon pointers and the physics flags
    // describe one machine and stay local to it.
    DOREPLIFETIME(UQBeaconMovementReplComponent, m_beaconHostAddress);
}

// ---------------------------------------------------------------------------------------------
// script

bool UQBeaconMovementReplComponent::PromoteToHost(AQPlayerController* forPlayer)
{
    // A null controller passes this test and promotes the machine; only a controller that belongs
    // to another machine's player is turned away.
    if (forPlayer && !forPlayer->IsLocalController()) return false;
    return CreateHostBeacon();
}

bool UQBeaconMovementReplComponent::DemoteToClient(AQPlayerController* forPlayer)
{
    // Neither forPlayer nor m_beaconHost is touched, so the answer of IsHostBeacon does not change
    // here.
    Deactivate();
    return true;
}

bool UQBeaconMovementReplComponent::IsHostBeacon() const
{
    // A spawned host actor is not enough. Until its initialization is done this machine still
    // counts as a client, and no records are sent.
    return m_beaconHost && m_beaconHost->m_hostInitialized;
}

// ---------------------------------------------------------------------------------------------
// host

bool UQBeaconMovementReplComponent::CreateHostBeacon()
{
    if (m_beaconHost)
    {
        if (m_beaconHost->m_hostInitialized)
        {
            UE_LOG(LogQBeaconReplication, Log, "This machine is already the host Beacon");
            return true;
        }
        UE_LOG(LogQBeaconReplication, Error, "Already have host Beacon");
        return false;
    }
    UE_LOG(LogQBeaconReplication, Log, "Creating Host Beacon");
    UWorld* world = GetWorld();
    m_beaconHost = world ? world->SpawnActor<AQBeaconMovementReplHost>() : nullptr;
    if (!m_beaconHost)
    {
        UE_LOG(LogQBeaconReplication, Error, "Creating host beacon failed.");
        return false;
    }
    // Taken before InitHost, because the address text that carries the port is built first.
    const int32 port = m_beaconHost->ListenPort;
    FString hostText;
    if (IOnlineSubsystem::IsLoaded(STEAM_SUBSYSTEM))
    {
        ISocketSubsystem* sockets = ISocketSubsystem::Get();
        // ToString(false) leaves the port out, as it is appended once in the next step. The
        // "steam." prefix goes only into the announced address, while ListenAddress gets the bare
        // host.
        hostText = sockets ? sockets->GetLocalBindAddr(*GLog)->ToString(false) : FString();
        m_beaconHostAddress = FString::Printf("steam.%s:%i", *hostText, port);
    }
    else
    {
        hostText = AQBeaconManager::GetLocalAddressText(world);
        // An empty host would announce something like ":7787", which IsWellFormedHostAddress
        // refuses because its colon sits at index 0.
        if (hostText.IsEmpty())
        {
            UE_LOG(LogQBeaconReplication, Log, "Unable to determine host network address.");
            return false;
        }
        m_beaconHostAddress = FString::Printf("%s:%i", *hostText, port);
    }
    // listen where we tell the other machines we are
    m_beaconHost->ListenAddress = hostText;
    UE_LOG(LogQBeaconReplication, Log, "Initializing Host Beacon %s", *m_beaconHostAddress);
    // The address is reported further down, only after this succeeds, so no machine is told of a
    // host that failed to start.
    if (!m_beaconHost->InitHost())
    {
        UE_LOG(LogQBeaconReplication, Error, "Initializing host beacon failed.");
        return false;
    }
    // the movement clients of the other machines join this host through its host object
    m_beaconHostObject = world->SpawnActor<AQBeaconMovementReplHostObject>();
    if (m_beaconHostObject)
    {
        m_beaconHostObject->m_component = this;
        m_beaconHost->RegisterHost(m_beaconHostObject);
    }
    // The report needs a local player's controller to travel through; a machine without one starts
    // its host but announces nothing.
    if (AQPlayerController* controller = AQPlayerController::GetFirstLocalPlayerController(world))
    {
        controller->ServerSetBeaconHostAddress(this, m_beaconHostAddress);
    }
    // this machine drives the owner now
    ReleasePhysics();
    // Undoes an earlier Deactivate so that the tick can send records; false asks for no reset if
    // the component is already active.
    Activate(false);
    return true;
}

void UQBeaconMovementReplComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // The component ticks on clients too, and these tests keep them, and an ownerless component,
    // away from the fatal checks in SendMovementRecords.
    if (!IsHostBeacon() || !GetOwner()) return;
    SendMovementRecords();
}

void UQBeaconMovementReplComponent::SendMovementRecords()
{
    checkf(IsHostBeacon(), "Internal Error. Replication request on non-host beacon.");
    checkf(GetOwner(), "Internal Error. Missing replication actor.");
    const AQVehicleRCDrone* drone = Cast<AQVehicleRCDrone>(GetOwner());
    if (!drone || !m_beaconHostObject) return;
    // Built once before the loop, so every client receives the same state for this tick.
    const FQBeaconMovementReplDataDrone data = FQBeaconMovementReplDataDrone::FromDrone(drone);
    for (AQBeaconClient* peer : m_beaconHostObject->m_clientActors)
    {
        // The record names no target: object ids of the game's driver mean nothing on a beacon link,
        // and each link serves the one component that opened it.
        if (AQBeaconMovementReplClient* movementClient = Cast<AQBeaconMovementReplClient>(peer)) movementClient->ClientUpdateStates(nullptr, data);
    }
}

void UQBeaconMovementReplComponent::ApplyMovementRecord(const FQBeaconMovementReplDataDrone& data)
{
    // The host is the source of the movement; applying a record here would switch off the
    // simulation that the records are taken from.
    if (IsHostBeacon()) return;
    AQVehicleRCDrone* drone = Cast<AQVehicleRCDrone>(GetOwner());
    if (!drone) return;
    // a peer's numbers: nothing that would break the drone's transform or send it out of the world
    if (!data.IsFinite() || IsOutsideWorldBounds(data.m_location))
    {
        UE_LOG(LogQBeaconReplication, Warning, "ApplyMovementRecord: %s dropped a record with numbers that are not finite or a place outside the world",
               *drone->GetName());
        return;
    }
    // Comes after the checks, so a dropped record never costs the drone its physics, and before
    // the update, so the simulation does not work against the received transform.
    TakeOverPhysics();
    drone->UpdateFromReplicatedMovement(data.m_location, data.m_rotation, data.m_rotorSpeed, data.m_isExploded);
}

void UQBeaconMovementReplComponent::OnMovementClientFailed()
{
    // Also clears m_followsRecords, so if a record still arrives later it takes the physics over
    // afresh.
    ReleasePhysics();
}

USkeletalMeshComponent* UQBeaconMovementReplComponent::GetOwnerMesh() const
{
    const AActor* owner = GetOwner();
    // Null covers a missing owner, a missing root and a root of another component type alike;
    // callers then leave physics alone.
    return owner ? Cast<USkeletalMeshComponent>(owner->GetRootComponent()) : nullptr;
}

void UQBeaconMovementReplComponent::TakeOverPhysics()
{
    // This runs for every record, but only the first may read the physics state. A second pass
    // would find simulation already off, store false in m_wasSimulatingPhysics, and ReleasePhysics
    // would never turn it back on.
    if (m_followsRecords) return;
    m_followsRecords = true;
    USkeletalMeshComponent* mesh = GetOwnerMesh();
    if (!mesh) return;
    // what it was meant to do counts too: a mesh whose bodies are not made yet still means to simulate
    m_wasSimulatingPhysics = mesh->BodyInstance.bSimulatePhysics || mesh->IsAnySimulatingPhysics();
    mesh->SetAllBodiesSimulatePhysics(false);
    mesh->SetSimulatePhysics(false);
}

void UQBeaconMovementReplComponent::ReleasePhysics()
{
    m_followsRecords = false;
    // An owner that was not simulating before the records stays that way. Clearing the flag below
    // makes repeated calls harmless, as when a machine is promoted after its link failed.
    if (!m_wasSimulatingPhysics) return;
    m_wasSimulatingPhysics = false;
    if (USkeletalMeshComponent* mesh = GetOwnerMesh())
    {
        mesh->SetAllBodiesSimulatePhysics(true);
        mesh->SetSimulatePhysics(true);
    }
}

void UQBeaconMovementReplComponent::OnUnregister()
{
    Super::OnUnregister();
    Deactivate();
}

// ---------------------------------------------------------------------------------------------
// address

bool UQBeaconMovementReplComponent::IsOwnHostAddress(const FString& address, const UNetConnection* connection)
{
    if (!connection) return false;
    const FString remoteHost = HostOfAddress(connection->LowLevelGetRemoteAddress());
    // An empty remote host would otherwise match an address with an empty host, such as ":7787".
    if (remoteHost.IsEmpty()) return false;
    FString rest = address;
    if (rest.StartsWith(SteamPrefix, ESearchCase::CaseSensitive)) rest = rest.Mid(FCString::Strlen(SteamPrefix));
    const int32 colon = rest.Find(":", ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    if (colon == INDEX_NONE) return false;
    return rest.Left(colon).Equals(remoteHost, ESearchCase::CaseSensitive) && IsPortText(rest.Mid(colon + 1));
}

bool UQBeaconMovementReplComponent::IsWellFormedHostAddress(const FString& address)
{
    constexpr int32 MaxHostLength = 253;
    FString rest = address;
    if (rest.StartsWith(SteamPrefix, ESearchCase::CaseSensitive)) rest = rest.Mid(FCString::Strlen(SteamPrefix));
    const int32 colon = rest.Find(":", ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    // The colon's index is also the host's length. Zero or less catches both a missing colon
    // (INDEX_NONE) and an empty host: "steam.:7787" is cut to ":7787" and refused.
    if (colon <= 0 || colon > MaxHostLength) return false;
    // Checks just the characters before the last colon. A further colon in the host is not an
    // allowed character, so an IPv6 literal is refused.
    for (const char* cursor = *rest; cursor < *rest + colon; ++cursor)
    {
        const char ch = *cursor;
        const bool hostChar = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '.' || ch == '-';
        if (!hostChar) return false;
    }
    return IsPortText(rest.Mid(colon + 1));
}

void UQBeaconMovementReplComponent::OnServerReceivedHostBeaconAddress(const FString& address)
{
    // Storing it on the server is what sends it on to the clients.
    m_beaconHostAddress = address;
    UE_LOG(LogQBeaconReplication, Log, "Server received host beacon address %s", *address);
    // The server gets no rep notify for its own write, so it opens its client directly, unless it
    // is the host itself.
    if (!IsHostBeacon()) CreateClientBeacon();
}

void UQBeaconMovementReplComponent::OnRep_BeaconAddress()
{
    UE_LOG(LogQBeaconReplication, Log, "Client received host beacon address %s", *m_beaconHostAddress);
    // The address also replicates back to the machine that reported it, which must not connect to
    // itself.
    if (!IsHostBeacon()) CreateClientBeacon();
}

void UQBeaconMovementReplComponent::CreateClientBeacon()
{
    checkf(!m_beaconHostAddress.IsEmpty(), "Internal Error. Client beacon initialization must only be called when the host beacon have been set.");
    // Keeps a component to one client actor: a later address does not open a second link. The log
    // line below is also written when the owner is missing.
    if (m_beaconClient || !GetOwner())
    {
        UE_LOG(LogQBeaconReplication, Log, "Already have client Beacon");
        return;
    }
    UE_LOG(LogQBeaconReplication, Log, "Creating Client Beacon");
    UWorld* world = GetWorld();
    m_beaconClient = world ? world->SpawnActor<AQBeaconMovementReplClient>() : nullptr;
    if (!m_beaconClient)
    {
        UE_LOG(LogQBeaconReplication, Error, "Creating client beacon failed.");
        return;
    }
    FURL url(nullptr, *m_beaconHostAddress, TRAVEL_Absolute);
    UE_LOG(LogQBeaconReplication, Log, "Init Client Beacon %s, FURL: %s, %d", *m_beaconHostAddress, *url.Host, url.Port);
    // The driver name and the component are set before InitClient, so both are in place when the
    // link starts and records can find their target.
    m_beaconClient->NetDriverName = FName(AQBeaconMovementReplHost::MovementNetDriverName);
    m_beaconClient->m_component = this;
    if (!m_beaconClient->InitClient(url))
    {
        UE_LOG(LogQBeaconReplication, Error, "Initializing client beacon failed.");
        return;
    }
    // The owner's physics stays on until the first record arrives (ApplyMovementRecord): a drone
    // switched off here would hang frozen in the air on every machine the host never reaches.
}

bool UQBeaconMovementReplComponent::MayBeHostedBy(const UNetConnection* connection) const
{
    const AActor* owner = GetOwner();
    const UNetConnection* ownerConnection = owner ? owner->GetNetConnection() : nullptr;
    // An actor without a player's connection may be hosted by anyone, so a null connection passes
    // as well; otherwise the two must be the very same connection object.
    return !ownerConnection || ownerConnection == connection;
}
