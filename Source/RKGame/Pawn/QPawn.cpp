#include "Pawn/QPawn.h"

IMPLEMENT_CLASS(AQPawn, "/Script/RKGame", CLASS_None)
