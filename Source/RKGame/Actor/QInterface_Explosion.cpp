/*
 * Registers the explosion interface pair with reflection under the RKGame script package.
 */
#include "Actor/QInterface_Explosion.h"

IMPLEMENT_INTERFACE(UQInterface_Explosion, IQInterface_Explosion, "/Script/RKGame")
