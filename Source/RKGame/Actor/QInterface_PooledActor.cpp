/*
 * Registers the pooled-actor interface with reflection, so casts can find it.
 */
#include "Actor/QInterface_PooledActor.h"

IMPLEMENT_INTERFACE(UQInterface_PooledActor, IQInterface_PooledActor, "/Script/RKGame")
