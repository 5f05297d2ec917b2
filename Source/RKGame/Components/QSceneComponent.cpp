/*
 * Registers the scene component class with reflection and defines no behaviour.
 */
#include "Components/QSceneComponent.h"

IMPLEMENT_CLASS(UQSceneComponent, "/Script/RKGame", CLASS_None)
