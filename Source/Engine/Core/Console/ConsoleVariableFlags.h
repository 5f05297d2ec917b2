// EConsoleVariableFlags: what a console object is allowed to do, plus, in the top byte, who set a
// variable's value last. A set with a lower set-by priority than the last one is ignored, so a value
// given on the command line is not overwritten by an ini file read later.
#pragma once

#include "Core/CoreTypes.h"

enum EConsoleVariableFlags : uint32
{
    ECVF_FlagMask = 0x0000ffff,
    ECVF_Default = 0x0,
    // only for development: hidden from end users
    ECVF_Cheat = 0x1,
    // refuses sets from the console; code, ini files and the command line may still set it
    ECVF_ReadOnly = 0x4,
    ECVF_Unregistered = 0x8,
    ECVF_CreatedFromIni = 0x10,
    ECVF_RenderThreadSafe = 0x20,
    ECVF_Scalability = 0x40,
    ECVF_ScalabilityGroup = 0x80,

    // set-by priorities, lowest first
    ECVF_SetByMask = 0xff000000,
    ECVF_SetByConstructor = 0x00000000,
    ECVF_SetByScalability = 0x01000000,
    ECVF_SetByGameSetting = 0x02000000,
    ECVF_SetByProjectSetting = 0x03000000,
    ECVF_SetByDeviceProfile = 0x04000000,
    ECVF_SetBySystemSettingsIni = 0x05000000,
    ECVF_SetByConsoleVariablesIni = 0x06000000,
    ECVF_SetByCommandline = 0x07000000,
    ECVF_SetByCode = 0x08000000,
    ECVF_SetByConsole = 0x09000000,
};

// "Constructor", "Scalability", ..., "Console" for the set-by part of flags; "Unknown" otherwise.
const char* GetConsoleVariableSetByName(uint32 flags);
