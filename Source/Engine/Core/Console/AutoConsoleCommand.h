// Console commands declared at file scope. The three classes differ only in what the command is
// given, as the engine's do:
//   FAutoConsoleCommand                    nothing, or the arguments
//   FAutoConsoleCommandWithWorld           the world the line was typed in
//   FAutoConsoleCommandWithWorldAndArgs    the arguments and the world
// (UWorld is only forward-declared here; the console passes through whatever world it is given.)
#pragma once

#include "Core/Console/AutoConsoleObject.h"
#include "Core/Console/IConsoleManager.h"

class FAutoConsoleCommand : public FAutoConsoleObject
{
public:
    FAutoConsoleCommand(const char* name, const char* help, const FConsoleCommandDelegate& command, uint32 flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(name, help, command, flags)) {}
    FAutoConsoleCommand(const char* name, const char* help, const FConsoleCommandWithArgsDelegate& command, uint32 flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(name, help, command, flags)) {}
    FAutoConsoleCommand(const char* name, const char* help, const FConsoleCommandWithWorldArgsAndOutputDeviceDelegate& command, uint32 flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(name, help, command, flags)) {}
};

class FAutoConsoleCommandWithWorld : public FAutoConsoleObject
{
public:
    FAutoConsoleCommandWithWorld(const char* name, const char* help, const FConsoleCommandWithWorldDelegate& command, uint32 flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(name, help, command, flags)) {}
};

class FAutoConsoleCommandWithWorldAndArgs : public FAutoConsoleObject
{
public:
    FAutoConsoleCommandWithWorldAndArgs(const char* name, const char* help, const FConsoleCommandWithWorldAndArgsDelegate& command, uint32 flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(name, help, command, flags)) {}
};
