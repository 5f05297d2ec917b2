/*
 * Registers the fire decal interface with the reflection system under the RKGame script package.
 */
#include "FireManager/QInterface_FireDecal.h"

IMPLEMENT_INTERFACE(UQInterface_FireDecal, IQInterface_FireDecal, "/Script/RKGame")
