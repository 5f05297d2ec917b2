/*
 * Registers the class; its pool hooks are inline in the header.
 */
#include "Actor/QPooledDecalActor.h"

IMPLEMENT_CLASS(AQPooledDecalActor, "/Script/RKGame", CLASS_None)
