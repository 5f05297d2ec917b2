/*
 * Registers the voice-line notify class with the reflection system.
 */
#include "Animation/QAnimNotify_PlayVoiceLine.h"

IMPLEMENT_CLASS(UQAnimNotify_PlayVoiceLine, "/Script/RKGame", CLASS_None)
