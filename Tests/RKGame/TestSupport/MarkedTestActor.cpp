/*
 * Registers the marked actor's class; its constructor in the header builds it.
 */
#include "RKGame/TestSupport/MarkedTestActor.h"

IMPLEMENT_CLASS(AQMarkedTestActor, "/Script/RKGameTests", CLASS_None)
