#include "Trait/QTrait_Melee.h"

IMPLEMENT_CLASS(UQTrait_Melee, "/Script/RKGame", CLASS_None)
