#include "Components/QDecoDamageManagerComponent.h"

IMPLEMENT_CLASS(UQDecoDamageManagerComponent, "/Script/RKGame", CLASS_None)
