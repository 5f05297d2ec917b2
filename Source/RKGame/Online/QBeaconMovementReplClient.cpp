#include "Online/QBeaconMovementReplClient.h"

#include "Components/QBeaconMovementReplComponent.h"
#include "Online/QBeaconMovementReplHost.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQBeaconMovementReplClient, "/Script/RKGame", CLASS_Transient | CLASS_Config)

AQBeaconMovementReplClient::AQBeaconMovementReplClient(const FObjectInitializer& init) : Super(init)
{
    m_beaconType = "QBeaconMovementRepl";
    NetDriverName = FName(AQBeaconMovementReplHost::MovementNetDriverName);
}

void AQBeaconMovementReplClient::OnFailure()
{
    UE_LOG(LogBeacon, Log, "AQBeaconMovementReplClient: Beacon connection failure, handling connection timeout.");
    Super::OnFailure();
}

void AQBeaconMovementReplClient::ClientUpdateStates_Implementation(UQBeaconMovementReplComponent* target, FQBeaconMovementReplDataDrone data)
{
    // Only a drone applies records, and drones are not in this server yet: every record is ignored.
    if (!target || !target->GetOwner()) return;
    UE_LOG(LogQBeaconReplication, Verbose, "ClientUpdateStates: %s is no drone; record ignored", *target->GetOwner()->GetName());
}
