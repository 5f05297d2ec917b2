/*
 * Takes in the peers that join a host beacon and keeps the list of their client actors. A joining
 * connection first gets an actor from SpawnBeaconActor, then OnClientConnected lists it, asks for
 * its net id and sends the first ping. AQBeaconClient reads m_clientActors to spot an id claimed
 * twice, so the list has to follow every arrival and departure.
 */
#include "Online/QBeaconHostObject.h"

#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Online/QBeaconClient.h"
#include "Online/QBeaconHost.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQBeaconHostObject, "/Script/RKGame", CLASS_Transient)

AQBeaconHostObject::AQBeaconHostObject(const FObjectInitializer& init) : Super(init)
{
    bAlwaysRelevant = true;
    ClientBeaconActorClass = AQBeaconClient::StaticClass();
    // m_hostPort is still 0 here, which gives "QBeacon_0". SetHostPort must run before
    // registration to put the real port in.
    BeaconTypeName = QMakeBeaconTypeName(m_hostPort);
}

void AQBeaconHostObject::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_pingClientsOnConnect", &AQBeaconHostObject::m_pingClientsOnConnect);
    c.Property("m_clientActors", &AQBeaconHostObject::m_clientActors, CPF_Transient);
}

void AQBeaconHostObject::SetHostPort(uint16 port)
{
    m_hostPort = port;
    BeaconTypeName = QMakeBeaconTypeName(port);
}

AOnlineBeaconClient* AQBeaconHostObject::SpawnBeaconActor(UNetConnection* clientConnection)
{
    UWorld* world = GetWorld();
    AQBeaconClient* clientActor = world ? world->SpawnActor<AQBeaconClient>() : nullptr;
    if (!clientActor) return nullptr;
    // ClassifyNetId finds the other links through this owner.
    clientActor->SetBeaconOwner(this);
    QSetBeaconNetDriverName(clientActor, m_hostPort);
    return clientActor;
}

void AQBeaconHostObject::OnClientConnected(AOnlineBeaconClient* newClientActor, UNetConnection* clientConnection)
{
    AQBeaconClient* clientActor = Cast<AQBeaconClient>(newClientActor);
    // Peers of this object are spawned as AQBeaconClient, so a failed cast means a wrong actor
    // class.
    check(clientActor);
    m_clientActors.Add(clientActor);
    clientActor->RequestClientNetId();
    UE_LOG(LogBeacon, Log, "ClientConnected %s from (%s)", *clientActor->GetName(), clientConnection ? *clientConnection->Describe() : "None");
    // This ping starts the chain; later ones come from the timer in ServerPong.
    if (m_pingClientsOnConnect) clientActor->ClientPing();
}

void AQBeaconHostObject::NotifyClientDisconnected(AOnlineBeaconClient* leavingClientActor)
{
    const int32 index = m_clientActors.IndexOfByKey(Cast<AQBeaconClient>(leavingClientActor));
    // The entry goes before the base class drops the actor, so no later walk over the list meets a
    // destroyed one. An actor that is not listed is still passed on.
    if (index != INDEX_NONE) m_clientActors.RemoveAtSwap(index);
    Super::NotifyClientDisconnected(leavingClientActor);
}

void AQBeaconHostObject::UnregisterFromHost()
{
    // The host looks the object up by type name, so the port must not change after registration.
    // Without an AQBeaconHost as owner nothing happens.
    if (AQBeaconHost* host = Cast<AQBeaconHost>(GetOwner())) host->UnregisterHost(BeaconTypeName);
}

void AQBeaconHostObject::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    m_worldCleanupHandle = FWorldDelegates::OnWorldCleanup.AddUObject(this, &AQBeaconHostObject::OnWorldCleanup);
}

void AQBeaconHostObject::Destroyed()
{
    FWorldDelegates::OnWorldCleanup.Remove(m_worldCleanupHandle);
    Super::Destroyed();
    UnregisterFromHost();
}

void AQBeaconHostObject::OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources)
{
    // one process may hold several worlds: only our own world's end concerns us
    if (world != GetWorld()) return;
    UE_LOG(LogQOnline, Log, "AQBeaconHostObject::OnWorldCleanup: bSessionEnded=%d, bCleanupResources=%d", bSessionEnded ? 1 : 0,
           bCleanupResources ? 1 : 0);
    if (bSessionEnded) UnregisterFromHost();
}
