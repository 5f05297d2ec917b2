/*
 * Registers the billboard-based light marker with the engine's class system.
 */
#include "Components/QDummyLightComponent.h"

IMPLEMENT_CLASS(UQDummyLightComponent, "/Script/RKGame", CLASS_None)
