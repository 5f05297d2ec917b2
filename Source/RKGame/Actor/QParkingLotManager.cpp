#include "Actor/QParkingLotManager.h"

IMPLEMENT_CLASS(AQParkingLotManager, "/Script/RKGame", CLASS_None)
