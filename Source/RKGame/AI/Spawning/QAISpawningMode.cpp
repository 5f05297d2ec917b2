/*
 * Defines the single process-wide mode variable, which starts as normal spawning.
 */
#include "AI/Spawning/QAISpawningMode.h"

uint8 GQAISpawningMode = QAISpawningMode_Normal;
