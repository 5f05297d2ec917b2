// FScopeCycleCounter: times a scope into a cycle stat (SCOPE_CYCLE_COUNTER). It reads a steady clock
// on entry and exit, about as cheap as the engine's cycle counter, and does nothing for an invalid
// stat id or while cycle timing is switched off in FStatsRegistry.
#pragma once

#include "Core/Stats/StatId.h"

#include <chrono>

class FScopeCycleCounter
{
public:
    explicit FScopeCycleCounter(TStatId statId);
    ~FScopeCycleCounter();
    FScopeCycleCounter(const FScopeCycleCounter&) = delete;
    FScopeCycleCounter& operator=(const FScopeCycleCounter&) = delete;

private:
    FStatEntry* m_entry = nullptr;
    std::chrono::steady_clock::time_point m_start;
};
