/*
 * Registers the exclusion struct for reflection, without declaring any properties.
 */
#include "DataTables/QItemExclusion.h"

IMPLEMENT_STRUCT(FQItemExclusion, "/Script/RKGame")
