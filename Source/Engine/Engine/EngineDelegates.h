// FEngineDelegates: notifications of the engine's worlds that code outside the world listens to.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"

class UWorld;

struct FEngineDelegates
{
    DECLARE_MULTICAST_DELEGATE_OneParam(FWorldDestroyedEvent, UWorld*);
    // A world is being destroyed (before it cleans up): its timers still exist.
    static FWorldDestroyedEvent OnWorldDestroyed;
};
