/*
 * Registers the footstep notify class with the reflection system.
 */
#include "Animation/QAnimNotify_PlayFootstep.h"

IMPLEMENT_CLASS(UQAnimNotify_PlayFootstep, "/Script/RKGame", CLASS_None)
