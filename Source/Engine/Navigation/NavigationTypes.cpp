/*
 * Defines the log category that the navigation code writes its messages to.
 */
#include "Navigation/NavigationTypes.h"

DEFINE_LOG_CATEGORY(LogNavigation);
