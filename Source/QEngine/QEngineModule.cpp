/*
 * Defines the LogQEngine log category that messages under that name use.
 */
#include "QEngineModule.h"

DEFINE_LOG_CATEGORY(LogQEngine);
