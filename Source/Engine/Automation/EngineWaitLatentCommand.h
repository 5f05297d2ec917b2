// FEngineWaitLatentCommand: the engine's latent wait: done once the framework clock has advanced the
// given number of seconds since the command started.
#pragma once

#include "Automation/AutomationLatentCommand.h"

class FEngineWaitLatentCommand : public IAutomationLatentCommand
{
public:
    explicit FEngineWaitLatentCommand(float duration) : Duration(duration) {}
    bool Update() override;

private:
    float Duration;
};
