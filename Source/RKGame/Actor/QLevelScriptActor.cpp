#include "Actor/QLevelScriptActor.h"

IMPLEMENT_CLASS(AQLevelScriptActor, "/Script/RKGame", CLASS_None)
