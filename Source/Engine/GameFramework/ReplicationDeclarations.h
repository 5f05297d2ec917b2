// The framework classes declare their replicated properties with the net layer's lifetime lists and
// macros; this header stays so that their includes keep working.
#pragma once

#include "Net/UnrealNetwork.h"
