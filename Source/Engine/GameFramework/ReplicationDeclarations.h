// The framework's classes declare their replicated properties with the net layer's macros; this header
// stays so their includes keep working.
#pragma once

#include "Net/UnrealNetwork.h"
