#include "Trait/QTrait_ClimbLedge.h"

IMPLEMENT_CLASS(UQTrait_ClimbLedge, "/Script/RKGame", CLASS_None)
