// GQAISpawningMode: the process-wide AI spawning mode that the spawn director and the spawn positions
// read. 0 normal; 1 the automation test mode (no despawning, spawn positions skip their threat
// comparison); 2 spawning off (the director does nothing). The cheat EnableAISpawning and the
// automation component set it.
#pragma once

#include "Core/CoreTypes.h"

enum : uint8
{
    QAISpawningMode_Normal = 0,
    QAISpawningMode_Automation = 1,
    QAISpawningMode_Disabled = 2,
};

extern uint8 GQAISpawningMode;
