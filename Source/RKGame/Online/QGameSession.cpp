#include "Online/QGameSession.h"

IMPLEMENT_CLASS(AQGameSession, "/Script/RKGame", CLASS_None)
