// IConsoleCommand: a named action the console runs with the words typed after its name.
#pragma once

#include "Core/Console/ConsoleDelegate.h"
#include "Core/Console/ConsoleObject.h"
#include "Core/Containers/Array.h"
#include "Core/Strings/UnrealString.h"

class UWorld;
class FOutputDevice;

using FConsoleCommandDelegate = TConsoleDelegate<void()>;
using FConsoleCommandWithArgsDelegate = TConsoleDelegate<void(const TArray<FString>&)>;
using FConsoleCommandWithWorldDelegate = TConsoleDelegate<void(UWorld*)>;
using FConsoleCommandWithWorldAndArgsDelegate = TConsoleDelegate<void(const TArray<FString>&, UWorld*)>;
using FConsoleCommandWithWorldArgsAndOutputDeviceDelegate = TConsoleDelegate<void(const TArray<FString>&, UWorld*, FOutputDevice&)>;

class IConsoleCommand : public IConsoleObject
{
public:
    // Runs the command; returns whether it ran.
    virtual bool Execute(const TArray<FString>& args, UWorld* world, FOutputDevice& out) = 0;
    IConsoleCommand* AsCommand() override { return this; }
};
