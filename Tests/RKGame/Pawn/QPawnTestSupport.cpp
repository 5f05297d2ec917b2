#include "RKGame/Pawn/QPawnTestSupport.h"

IMPLEMENT_CLASS(AQTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestFireTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQInventorySetListener, "/Script/RKGameTests", CLASS_None)
