/*
 * Registers the need struct for reflection, without declaring any properties.
 */
#include "DataTables/QItemNeed.h"

IMPLEMENT_STRUCT(FQItemNeed, "/Script/RKGame")
