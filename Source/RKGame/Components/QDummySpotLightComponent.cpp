/*
 * Registers the spot light marker class; it adds no behaviour.
 */
#include "Components/QDummySpotLightComponent.h"

IMPLEMENT_CLASS(UQDummySpotLightComponent, "/Script/RKGame", CLASS_None)
