// The dialogue system's log category.
#pragma once

#include "Core/Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQDialogue, Display, All);
