#include "GUI/HUD/QHUD.h"

IMPLEMENT_CLASS(AQHUD, "/Script/RKGame", CLASS_None)
