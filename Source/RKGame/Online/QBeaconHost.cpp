/*
 * Sets up the listening beacon on the shared peer driver definition and ties its life to the
 * session of its world. The cleanup binding made after component setup is removed again in
 * Destroyed, and a cleanup that ends the session destroys the beacon.
 */
#include "Online/QBeaconHost.h"

#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQBeaconHost, "/Script/RKGame", CLASS_Transient)

AQBeaconHost::AQBeaconHost(const FObjectInitializer& init) : Super(init)
{
    bAlwaysRelevant = true;
    NetDriverDefinitionName = FName(PeerNetDriverDefinition);
    bIsPeer = true;
}

void AQBeaconHost::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    m_worldCleanupHandle = FWorldDelegates::OnWorldCleanup.AddUObject(this, &AQBeaconHost::OnWorldCleanup);
}

void AQBeaconHost::Destroyed()
{
    FWorldDelegates::OnWorldCleanup.Remove(m_worldCleanupHandle);
    Super::Destroyed();
}

void AQBeaconHost::OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources)
{
    // one process may hold several worlds: only our own world's end concerns us
    if (world != GetWorld()) return;
    UE_LOG(LogQOnline, Log, "AQBeaconHost::OnWorldCleanup: bSessionEnded=%d, bCleanupResources=%d", bSessionEnded ? 1 : 0,
           bCleanupResources ? 1 : 0);
    // Cleanup of our world without an ended session keeps the host listening.
    if (bSessionEnded) DestroyBeacon();
}
