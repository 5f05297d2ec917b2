/*
 * Registers the point light marker class; it adds no behaviour.
 */
#include "Components/QDummyPointLightComponent.h"

IMPLEMENT_CLASS(UQDummyPointLightComponent, "/Script/RKGame", CLASS_None)
