#include "Menu/QRKMenuGameMode.h"

IMPLEMENT_CLASS(AQRKMenuGameMode, "/Script/RKGame", CLASS_None)
