/*
 * Registers the beacon host class, which adds no behaviour to its base.
 */
#include "Online/QServerAllocationBeaconHost.h"

IMPLEMENT_CLASS(AQServerAllocationBeaconHost, "/Script/RKGame", CLASS_Transient)
