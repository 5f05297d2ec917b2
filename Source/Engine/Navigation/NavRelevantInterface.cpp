/*
 * Ties the interface to its reflected class under /Script/Engine.
 */
#include "Navigation/NavRelevantInterface.h"

IMPLEMENT_INTERFACE(UNavRelevantInterface, INavRelevantInterface, "/Script/Engine")
