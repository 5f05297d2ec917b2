/*
 * Holds the process's one set of hooks, built on first use.
 */
#include "Engine/GameDelegates.h"

FGameDelegates& FGameDelegates::Get()
{
    static FGameDelegates instance;
    return instance;
}
