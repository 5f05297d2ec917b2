/*
 * Defines LogQJsonUDP, the log category shared by the metrics sender and the series code.
 */
#include "QUtilsModule.h"

DEFINE_LOG_CATEGORY(LogQJsonUDP);
