// The game module. Its classes register themselves when the module is linked; this file holds what
// belongs to the module as a whole.
#pragma once

#include "Core/CoreMinimal.h"

DECLARE_LOG_CATEGORY_EXTERN(LogRKGame, Log, All);
