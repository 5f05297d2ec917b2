#include "Camera/QPlayerCamera.h"

IMPLEMENT_CLASS(AQPlayerCamera, "/Script/RKGame", CLASS_None)
