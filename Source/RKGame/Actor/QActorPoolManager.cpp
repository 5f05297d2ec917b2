#include "Actor/QActorPoolManager.h"

IMPLEMENT_CLASS(UQActorPoolManager, "/Script/RKGame", CLASS_None)
