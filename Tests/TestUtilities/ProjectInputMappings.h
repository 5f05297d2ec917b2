// The game's key mappings of Config/DefaultInput.ini added to a player input, as a client's input
// settings give them (the test engine reads no input configuration of its own).
#pragma once

#include "Core/Config/ConfigFile.h"
#include "Core/Misc/Paths.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/PlayerInput.h"

// False when the file could not be read.
inline bool AddProjectInputMappings(UPlayerInput& input)
{
    FConfigFile config;
    if (!config.Read(FPaths::ProjectConfigDir() + "DefaultInput.ini")) return false;
    TArray<FString> lines;
    config.GetArray("/Script/Engine.InputSettings", "ActionMappings", lines);
    for (const FString& line : lines)
    {
        FInputActionKeyMapping mapping;
        if (UInputSettings::ParseActionMapping(line, mapping)) input.AddActionMapping(mapping);
    }
    lines.Reset();
    config.GetArray("/Script/Engine.InputSettings", "AxisMappings", lines);
    for (const FString& line : lines)
    {
        FInputAxisKeyMapping mapping;
        if (UInputSettings::ParseAxisMapping(line, mapping)) input.AddAxisMapping(mapping);
    }
    return true;
}
