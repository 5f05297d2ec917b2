/*
 * Registers the placed-record interface with reflection; its default methods do nothing.
 */
#include "Actor/QInterface_PPRA.h"

IMPLEMENT_INTERFACE(UQInterface_PPRA, IQInterface_PPRA, "/Script/RKGame")
