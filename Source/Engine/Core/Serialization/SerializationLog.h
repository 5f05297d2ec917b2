// The log category of the archives: every refusal of a corrupt or hostile stream is reported here,
// once per archive, so that a bad packet or file leaves one clear line and not a flood.
#pragma once

#include "Core/Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogSerialization, Log, All);
