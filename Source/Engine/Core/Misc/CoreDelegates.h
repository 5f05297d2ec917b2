// FCoreDelegates: process-wide notifications of the engine's life.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"

struct FCoreDelegates
{
    // The engine loop is about to stop: the last moment to write what must not be lost.
    static FSimpleMulticastDelegate OnPreExit;
};
