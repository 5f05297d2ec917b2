#include "Trait/QTrait_TurnToZombie.h"

IMPLEMENT_CLASS(UQTrait_TurnToZombie, "/Script/RKGame", CLASS_None)
