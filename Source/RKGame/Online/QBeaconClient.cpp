/*
 * Runs one peer link from both of its ends and decides which player the remote end may claim to
 * be. On the host, AQBeaconHostObject calls RequestClientNetId and ClientPing on its copy; the
 * connecting machine answers with SetClientNetId and ServerPong. Each pong arms a one-shot timer
 * for the next ping, so the two calls keep each other going. A claimed id passes through
 * ClassifyNetId and is stored, refused, or parked in m_pendingNetId and checked again by a timer.
 * World cleanup with an ended session destroys the beacon.
 */
#include "Online/QBeaconClient.h"

#include "Engine/ActorComponent.h"
#include "Engine/World.h"
#include "GameFramework/GameState.h"
#include "GameFramework/PlayerState.h"
#include "Net/NetConnection.h"
#include "Online/OnlineSubsystem.h"
#include "Online/QBeaconHost.h"
#include "Online/QBeaconHostObject.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQBeaconClient, "/Script/RKGame", CLASS_Transient | CLASS_Config)

FString QMakeBeaconTypeName(uint16 port)
{
    // The cast gives Printf the int its %d expects. Port 7800 becomes "QBeacon_7800".
    return FString::Printf("QBeacon_%d", static_cast<int32>(port));
}

// The host object builds its BeaconTypeName with the same helper, so both ends arrive at equal
// text from the port alone. A null client is ignored.
void QSetBeaconNetDriverName(AQBeaconClient* client, uint16 port)
{
    if (!client) return;
    client->m_beaconType = QMakeBeaconTypeName(port);
    // A driver name per port keeps this link's net driver apart from those of links to other ports
    // on the same machine.
    client->NetDriverName = FName(*client->m_beaconType);
}

AQBeaconClient::AQBeaconClient(const FObjectInitializer& init) : Super(init)
{
    bAlwaysRelevant = true;
    // AQBeaconHost uses the same definition, so both ends of a link run on one kind of net driver.
    NetDriverDefinitionName = FName(AQBeaconHost::PeerNetDriverDefinition);
    bIsPeer = true;
}

void AQBeaconClient::DeclareReflection(FClassBuilder& c)
{
    c.Config("Game");
    // Configuration can put any number here, including 0 or less, so the code reads the period
    // through GetPingPeriod and not from the field.
    c.Property("m_pingPeriod", &AQBeaconClient::m_pingPeriod, CPF_Config);
    c.Property("m_beaconType", &AQBeaconClient::m_beaconType, CPF_Transient);
    c.Property("m_vehicleMovement", &AQBeaconClient::m_vehicleMovement, CPF_Transient);
}

void AQBeaconClient::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // The handle is kept because Destroyed needs it to remove exactly this binding.
    m_worldCleanupHandle = FWorldDelegates::OnWorldCleanup.AddUObject(this, &AQBeaconClient::OnWorldCleanup);
}

void AQBeaconClient::Destroyed()
{
    // Binding and timers both call back into this actor, so they go before the base class finishes
    // the destruction.
    FWorldDelegates::OnWorldCleanup.Remove(m_worldCleanupHandle);
    if (UWorld* world = GetWorld())
    {
        world->GetTimerManager().ClearTimer(m_pingTimer);
        world->GetTimerManager().ClearTimer(m_netIdCheckTimer);
    }
    Super::Destroyed();
}

void AQBeaconClient::OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources)
{
    // one process may hold several worlds: only our own world's end concerns us
    if (world != GetWorld()) return;
    UE_LOG(LogQOnline, Log, "AQBeaconClient::OnWorldCleanup: bSessionEnded=%d, bCleanupResources=%d", bSessionEnded ? 1 : 0,
           bCleanupResources ? 1 : 0);
    // A cleanup that does not end the session leaves the link open.
    if (bSessionEnded) DestroyBeacon();
}

void AQBeaconClient::OnFailure()
{
    UE_LOG(LogBeacon, Log, "QBeacon connection failure, handling connection timeout.");
    Super::OnFailure();
}

FString AQBeaconClient::DescribeConnection() const
{
    UNetConnection* connection = GetNetConnection();
    // The "None" text lets the log lines run on a beacon that has no connection.
    return connection ? connection->Describe() : FString("None");
}

// ---------------------------------------------------------------------------------------------
// keep-alive

void AQBeaconClient::ClientPing_Implementation()
{
    UE_LOG(LogBeacon, Log, "Ping on client: %s", *DescribeConnection());
    // This answer is what arms the host's next ping; without it the exchange stops here.
    ServerPong();
}

bool AQBeaconClient::ServerPong_Validate()
{
    // The call carries no arguments, so there is nothing to check.
    return true;
}

void AQBeaconClient::ServerPong_Implementation()
{
    UE_LOG(LogBeacon, Log, "Pong on host: %s", *DescribeConnection());
    UWorld* world = GetWorld();
    // Timers belong to the world, so without one no further ping is scheduled.
    if (!world) return;
    // the next ping waits for this pong: a silent peer gets no second ping
    world->GetTimerManager().SetTimer(m_pingTimer, this, &AQBeaconClient::SendPing, GetPingPeriod(), false);
}

float AQBeaconClient::GetPingPeriod() const
{
    // A setting of 12.5 is used as it is; 0 or -5 gives 30 and logs the warning below on each
    // pong.
    if (m_pingPeriod > 0.0f) return m_pingPeriod;
    // a period of 0 or less would never ping again and let the link fall silent
    UE_LOG(LogBeacon, Warning, "AQBeaconClient: m_pingPeriod %s is not above 0; pinging every %s seconds", *FString::SanitizeFloat(m_pingPeriod),
           *FString::SanitizeFloat(DefaultPingPeriodSeconds));
    return DefaultPingPeriodSeconds;
}

// Timer target on the host. It closes the loop: ClientPing leads to ServerPong on the host, which
// sets m_pingTimer to call this again.
void AQBeaconClient::SendPing()
{
    ClientPing();
}

// ---------------------------------------------------------------------------------------------
// net id exchange

void AQBeaconClient::RequestClientNetId_Implementation()
{
    UWorld* world = GetWorld();
    AQPlayerController* controller = world ? AQPlayerController::GetFirstLocalPlayerController(world) : nullptr;
    // the player's id as the game server admitted it
    const APlayerState* playerState = controller ? controller->PlayerState : nullptr;
    // Without a player state or a valid id nothing is sent, and the host's m_clientNetId stays as
    // it was.
    if (!playerState || !playerState->UniqueId.IsValid()) return;
    SetClientNetId(playerState->UniqueId);
}

bool AQBeaconClient::SetClientNetId_Validate(FUniqueNetIdRepl clientUniqueNetIdRepl)
{
    // The claim is judged in the implementation, where a bad id is logged and ignored and the link
    // stays open.
    return true;
}

void AQBeaconClient::SetClientNetId_Implementation(FUniqueNetIdRepl clientUniqueNetIdRepl)
{
    IOnlineSubsystem* online = IOnlineSubsystem::Get();
    if (!online || !online->GetIdentityInterface().IsValid()) return;
    // A new claim replaces one still waiting. Without this the old timer could later store or
    // refuse an id the peer no longer claims.
    ClearPendingNetId();
    // a peer may only name itself as one of this game's other players, and only once per id
    switch (ClassifyNetId(clientUniqueNetIdRepl))
    {
    case ENetIdClaim::Accepted:
        // The shared pointer is stored, and from now on ClassifyNetId refuses the same id to the
        // other links of this host object.
        m_clientNetId = clientUniqueNetIdRepl.GetUniqueNetId();
        return;
    case ENetIdClaim::Refused:
        RefuseNetId(clientUniqueNetIdRepl);
        return;
    case ENetIdClaim::NotKnownYet:
        break;
    }
    // a peer that joined the game just now may reach us before its player does: look again a few times
    UWorld* world = GetWorld();
    // Looking again needs a world timer, so without a world an unknown id counts as refused.
    if (!world)
    {
        RefuseNetId(clientUniqueNetIdRepl);
        return;
    }
    UE_LOG(LogBeacon, Log, "SetClientNetId: %s claims net id %s, which is no player of this game yet; looking again", *DescribeConnection(),
           *clientUniqueNetIdRepl.ToString());
    m_pendingNetId = clientUniqueNetIdRepl;
    m_pendingNetIdChecks = 0;
    // The timer repeats until ClearPendingNetId stops it. The first look happened above, the next
    // ones follow 1, 2, 3 seconds later and so on.
    world->GetTimerManager().SetTimer(m_netIdCheckTimer, this, &AQBeaconClient::CheckPendingNetId, NetIdCheckPeriodSeconds, true);
}

void AQBeaconClient::CheckPendingNetId()
{
    // This has to be a copy: ClearPendingNetId empties m_pendingNetId before the id is stored or
    // logged below.
    const FUniqueNetIdRepl claimed = m_pendingNetId;
    const ENetIdClaim claim = ClassifyNetId(claimed);
    // The counter rises only while the id is unknown. With a limit of 10, checks one to nine
    // return here; the tenth raises the count to 10, falls through and refuses the claim about ten
    // seconds after it came in.
    if (claim == ENetIdClaim::NotKnownYet && ++m_pendingNetIdChecks < MaxNetIdChecks) return;
    ClearPendingNetId();
    if (claim == ENetIdClaim::Accepted) m_clientNetId = claimed.GetUniqueNetId();
    else RefuseNetId(claimed);
}

// Timer, id and counter are reset together, so the next claim starts with its full number of
// checks. Calling it with nothing pending does no harm.
void AQBeaconClient::ClearPendingNetId()
{
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_netIdCheckTimer);
    m_pendingNetId = FUniqueNetIdRepl();
    m_pendingNetIdChecks = 0;
}

// Only writes the log: an id accepted earlier stays in m_clientNetId.
void AQBeaconClient::RefuseNetId(const FUniqueNetIdRepl& id) const
{
    UE_LOG(LogBeacon, Warning, "SetClientNetId: %s claims net id %s, which is no other player of this game; ignored", *DescribeConnection(), *id.ToString());
}

// The order of the tests matters: invalid ids and ids held by another link or by this machine are
// refused before the player list can accept them. It changes nothing, so the timer can repeat it.
AQBeaconClient::ENetIdClaim AQBeaconClient::ClassifyNetId(const FUniqueNetIdRepl& id) const
{
    if (!id.IsValid()) return ENetIdClaim::Refused;
    const UWorld* world = GetWorld();
    if (const AQBeaconHostObject* hostObject = Cast<AQBeaconHostObject>(GetBeaconOwner()))
    {
        for (const AQBeaconClient* other : hostObject->m_clientActors)
        {
            // Skipping this link lets a peer repeat its own accepted id without being refused as a
            // duplicate.
            if (other && other != this && other->m_clientNetId.IsValid() && FUniqueNetIdRepl(other->m_clientNetId) == id) return ENetIdClaim::Refused;
        }
    }
    const AGameState* gameState = world ? world->GetGameState() : nullptr;
    // With no game state there is no player list to compare with, so the tests above decide alone.
    if (!gameState) return ENetIdClaim::Accepted;
    const AQPlayerController* own = AQPlayerController::GetFirstLocalPlayerController(world);
    const APlayerState* ownState = own ? own->PlayerState : nullptr;
    if (ownState && ownState->UniqueId == id) return ENetIdClaim::Refused;
    for (const APlayerState* playerState : gameState->PlayerArray)
    {
        // The own state is skipped and null entries are passed over; a single match among the
        // remaining players is enough.
        if (playerState && playerState != ownState && playerState->UniqueId == id) return ENetIdClaim::Accepted;
    }
    return ENetIdClaim::NotKnownYet;
}

// ---------------------------------------------------------------------------------------------
// vehicle state

void AQBeaconClient::ClientUpdateState_Implementation(float steeringInput, float throttleInput, float brakeInput, uint8 handbrakeInput, uint16 gear,
                                                      FVector_NetQuantize10 location, FRotator rotation, FVector_NetQuantize10 velocity)
{
    if (!m_vehicleMovement.IsValid()) return;
}

void AQBeaconClient::ClientUnmannedUpdateState_Implementation(FVector_NetQuantize10 location, FRotator rotation, FVector_NetQuantize10 velocity)
{
    if (!m_vehicleMovement.IsValid()) return;
}
