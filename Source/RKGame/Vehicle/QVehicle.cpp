#include "Vehicle/QVehicle.h"

IMPLEMENT_CLASS(AQVehicle, "/Script/RKGame", CLASS_None)
