/*
 * Compares the elapsed run time with the duration on each update.
 */
#include "Automation/EngineWaitLatentCommand.h"

bool FEngineWaitLatentCommand::Update()
{
    return GetCurrentRunTime() >= static_cast<double>(Duration);
}
