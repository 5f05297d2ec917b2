#include "Components/QBeaconMovementReplComponent.h"

#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Misc/Url.h"
#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Net/UnrealNetwork.h"
#include "Online/OnlineSubsystem.h"
#include "Online/QBeaconManager.h"
#include "Online/QBeaconMovementReplClient.h"
#include "Online/QBeaconMovementReplHost.h"
#include "QPlayerController.h"
#include "RKGameModule.h"
#include "Sockets/SocketSubsystem.h"

IMPLEMENT_CLASS(UQBeaconMovementReplComponent, "/Script/RKGame", CLASS_None)

namespace
{
constexpr const char* SteamPrefix = "steam.";

FString HostOfAddress(const FString& address)
{
    const int32 colon = address.Find(":", ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    return colon == INDEX_NONE ? address : address.Left(colon);
}

bool IsPortText(const FString& text)
{
    if (text.IsEmpty() || text.Len() > 5) return false;
    int32 port = 0;
    for (const char* cursor = *text; *cursor; ++cursor)
    {
        const char ch = *cursor;
        if (ch < '0' || ch > '9') return false;
        port = port * 10 + (ch - '0');
    }
    return port > 0 && port <= 65535;
}
}

UQBeaconMovementReplComponent::UQBeaconMovementReplComponent(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    PrimaryComponentTick.bCanEverTick = true;
}

void UQBeaconMovementReplComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_beaconClient", &UQBeaconMovementReplComponent::m_beaconClient, CPF_Transient);
    c.Property("m_beaconHost", &UQBeaconMovementReplComponent::m_beaconHost, CPF_Transient);
    c.Property("m_beaconHostAddress", &UQBeaconMovementReplComponent::m_beaconHostAddress, CPF_Transient).RepNotify("OnRep_BeaconAddress");
    c.Property("m_wasSimulatingPhysics", &UQBeaconMovementReplComponent::m_wasSimulatingPhysics, CPF_Transient);
    c.Function("PromoteToHost", &UQBeaconMovementReplComponent::PromoteToHost);
    c.Function("DemoteToClient", &UQBeaconMovementReplComponent::DemoteToClient);
    c.Function("IsHostBeacon", &UQBeaconMovementReplComponent::IsHostBeacon);
    c.Function("OnRep_BeaconAddress", &UQBeaconMovementReplComponent::OnRep_BeaconAddress);
}

void UQBeaconMovementReplComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UQBeaconMovementReplComponent, m_beaconHostAddress);
}

// ---------------------------------------------------------------------------------------------
// script

bool UQBeaconMovementReplComponent::PromoteToHost(AQPlayerController* forPlayer)
{
    if (forPlayer && !forPlayer->IsLocalController()) return false;
    return CreateHostBeacon();
}

bool UQBeaconMovementReplComponent::DemoteToClient(AQPlayerController* forPlayer)
{
    Deactivate();
    return true;
}

bool UQBeaconMovementReplComponent::IsHostBeacon() const
{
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
    const int32 port = m_beaconHost->ListenPort;
    FString hostText;
    if (IOnlineSubsystem::IsLoaded(STEAM_SUBSYSTEM))
    {
        ISocketSubsystem* sockets = ISocketSubsystem::Get();
        hostText = sockets ? sockets->GetLocalBindAddr(*GLog)->ToString(false) : FString();
        m_beaconHostAddress = FString::Printf("steam.%s:%i", *hostText, port);
    }
    else
    {
        hostText = AQBeaconManager::GetLocalAddressText(world);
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
    if (!m_beaconHost->InitHost())
    {
        UE_LOG(LogQBeaconReplication, Error, "Initializing host beacon failed.");
        return false;
    }
    if (AQPlayerController* controller = AQPlayerController::GetFirstLocalPlayerController(world))
    {
        controller->ServerSetBeaconHostAddress(this, m_beaconHostAddress);
    }
    if (m_wasSimulatingPhysics)
    {
        AActor* owner = GetOwner();
        if (USkeletalMeshComponent* mesh = owner ? Cast<USkeletalMeshComponent>(owner->GetRootComponent()) : nullptr)
        {
            mesh->SetAllBodiesSimulatePhysics(true);
            mesh->SetSimulatePhysics(true);
        }
    }
    Activate(false);
    return true;
}

void UQBeaconMovementReplComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!IsHostBeacon() || !GetOwner()) return;
    // The host's movement step: records would be built and sent here once a sender exists; until
    // then nothing is built, so nothing is paid per frame.
    checkf(IsHostBeacon(), "Internal Error. Replication request on non-host beacon.");
    checkf(GetOwner(), "Internal Error. Missing replication actor.");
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
    if (remoteHost.IsEmpty()) return false;
    FString rest = address;
    if (rest.StartsWith(SteamPrefix, ESearchCase::CaseSensitive)) rest = rest.Mid(FCString::Strlen(SteamPrefix));
    const int32 colon = rest.Find(":", ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    if (colon == INDEX_NONE) return false;
    return rest.Left(colon).Equals(remoteHost, ESearchCase::CaseSensitive) && IsPortText(rest.Mid(colon + 1));
}

void UQBeaconMovementReplComponent::OnServerReceivedHostBeaconAddress(const FString& address)
{
    m_beaconHostAddress = address;
    UE_LOG(LogQBeaconReplication, Log, "Server received host beacon address %s", *address);
    if (!IsHostBeacon()) CreateClientBeacon();
}

void UQBeaconMovementReplComponent::OnRep_BeaconAddress()
{
    UE_LOG(LogQBeaconReplication, Log, "Client received host beacon address %s", *m_beaconHostAddress);
    if (!IsHostBeacon()) CreateClientBeacon();
}

void UQBeaconMovementReplComponent::CreateClientBeacon()
{
    checkf(!m_beaconHostAddress.IsEmpty(), "Internal Error. Client beacon initialization must only be called when the host beacon have been set.");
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
    m_beaconClient->NetDriverName = FName(AQBeaconMovementReplHost::MovementNetDriverName);
    if (!m_beaconClient->InitClient(url))
    {
        UE_LOG(LogQBeaconReplication, Error, "Initializing client beacon failed.");
        return;
    }
    // The actor's physics stays as it is: no movement records arrive yet to take its place, and a
    // drone without physics or records would hang frozen in the air on every movement client.
}
