/*
 * Ties one component to a movement host over a beacon link: incoming drone records go to the
 * component held in m_component, and a broken link tells that component before the base class
 * handles the failure.
 */
#include "Online/QBeaconMovementReplClient.h"

#include "Components/QBeaconMovementReplComponent.h"
#include "Online/QBeaconMovementReplHost.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQBeaconMovementReplClient, "/Script/RKGame", CLASS_Transient | CLASS_Config)

AQBeaconMovementReplClient::AQBeaconMovementReplClient(const FObjectInitializer& init) : Super(init)
{
    // Matches the type name of AQBeaconMovementReplHost and its host object; with another name the
    // host would find no object for this link.
    m_beaconType = "QBeaconMovementRepl";
    NetDriverName = FName(AQBeaconMovementReplHost::MovementNetDriverName);
}

void AQBeaconMovementReplClient::OnFailure()
{
    UE_LOG(LogBeacon, Log, "AQBeaconMovementReplClient: Beacon connection failure, handling connection timeout.");
    // no more records will come: the owner simulates itself again
    if (UQBeaconMovementReplComponent* component = m_component.Get()) component->OnMovementClientFailed();
    Super::OnFailure();
}

void AQBeaconMovementReplClient::ClientUpdateStates_Implementation(UQBeaconMovementReplComponent* target, FQBeaconMovementReplDataDrone data)
{
    UQBeaconMovementReplComponent* component = m_component.Get();
    // The component is held weakly, so a record arriving after it has gone is dropped.
    if (!component) return;
    // a link serves the one component that opened it
    if (target && target != component)
    {
        UE_LOG(LogQBeaconReplication, Verbose, "ClientUpdateStates: record for %s ignored by the link of %s", *target->GetName(), *component->GetName());
        return;
    }
    component->ApplyMovementRecord(data);
}
