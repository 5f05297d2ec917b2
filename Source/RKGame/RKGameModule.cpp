/*
 * Defines LogRKGame, the log category of the module as a whole.
 */
#include "RKGameModule.h"

DEFINE_LOG_CATEGORY(LogRKGame);
