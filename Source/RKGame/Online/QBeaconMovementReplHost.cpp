/*
 * Runs a beacon host on the movement net driver and records in m_hostInitialized whether it is
 * listening.
 */
#include "Online/QBeaconMovementReplHost.h"

IMPLEMENT_CLASS(AQBeaconMovementReplHost, "/Script/RKGame", CLASS_Transient)

AQBeaconMovementReplHost::AQBeaconMovementReplHost(const FObjectInitializer& init) : Super(init)
{
    NetDriverName = FName(MovementNetDriverName);
}

bool AQBeaconMovementReplHost::InitHost()
{
    // Set again before the base call, which opens the driver under this name.
    NetDriverName = FName(MovementNetDriverName);
    m_hostInitialized = Super::InitHost();
    return m_hostInitialized;
}

void AQBeaconMovementReplHost::OnFailure()
{
    Super::OnFailure();
    m_hostInitialized = false;
}
