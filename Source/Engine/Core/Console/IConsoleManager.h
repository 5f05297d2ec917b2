// IConsoleManager: the registry of console variables and console commands, and the interpreter of
// console lines ("r.Foo", "r.Foo 2", "r.Foo ?", "DumpActorPoolStatus arg"). One process-wide
// instance; names ignore letter case. Lives for the whole process (never destroyed), so static
// registration objects may unregister in any order at exit.
// Including this header also brings the static registration helpers (TAutoConsoleVariable,
// FAutoConsoleVariableRef, FAutoConsoleCommand...).
#pragma once

#include "Core/Console/ConsoleCommand.h"
#include "Core/Console/ConsoleDelegate.h"
#include "Core/Console/ConsoleVariable.h"
#include "Core/Containers/Array.h"
#include "Core/Strings/UnrealString.h"

class UWorld;
class FOutputDevice;

// One line of the console's completion list.
struct FAutoCompleteCommand
{
    FString Command;
    FString Desc;
};

using FConsoleObjectVisitor = TConsoleDelegate<void(const char* name, IConsoleObject* object)>;
// Adds entries to the completion list each time the console builds it.
using FConsoleAutoCompleteContributor = TConsoleDelegate<void(TArray<FAutoCompleteCommand>&)>;

class IConsoleManager
{
public:
    static IConsoleManager& Get();

    // variables
    // Registering a name that already holds a variable logs a warning and returns that variable;
    // a name that holds a command gives null. A value applied from an ini before the variable existed
    // is set right after registration, with the priority it was given.
    virtual IConsoleVariable* RegisterConsoleVariable(const char* name, int32 defaultValue, const char* help, uint32 flags = ECVF_Default) = 0;
    virtual IConsoleVariable* RegisterConsoleVariable(const char* name, float defaultValue, const char* help, uint32 flags = ECVF_Default) = 0;
    virtual IConsoleVariable* RegisterConsoleVariable(const char* name, bool defaultValue, const char* help, uint32 flags = ECVF_Default) = 0;
    virtual IConsoleVariable* RegisterConsoleVariable(const char* name, const FString& defaultValue, const char* help, uint32 flags = ECVF_Default) = 0;
    IConsoleVariable* RegisterConsoleVariable(const char* name, const char* defaultValue, const char* help, uint32 flags = ECVF_Default)
    {
        return RegisterConsoleVariable(name, FString(defaultValue), help, flags);
    }
    // Variables that read and write an existing C++ variable, which must outlive the registration.
    virtual IConsoleVariable* RegisterConsoleVariableRef(const char* name, int32& ref, const char* help, uint32 flags = ECVF_Default) = 0;
    virtual IConsoleVariable* RegisterConsoleVariableRef(const char* name, float& ref, const char* help, uint32 flags = ECVF_Default) = 0;
    virtual IConsoleVariable* RegisterConsoleVariableRef(const char* name, bool& ref, const char* help, uint32 flags = ECVF_Default) = 0;
    virtual IConsoleVariable* RegisterConsoleVariableRef(const char* name, FString& ref, const char* help, uint32 flags = ECVF_Default) = 0;

    // commands; null when the name is taken
    virtual IConsoleCommand* RegisterConsoleCommand(const char* name, const char* help, const FConsoleCommandDelegate& command, uint32 flags = ECVF_Default) = 0;
    virtual IConsoleCommand* RegisterConsoleCommand(const char* name, const char* help, const FConsoleCommandWithArgsDelegate& command, uint32 flags = ECVF_Default) = 0;
    virtual IConsoleCommand* RegisterConsoleCommand(const char* name, const char* help, const FConsoleCommandWithWorldDelegate& command, uint32 flags = ECVF_Default) = 0;
    virtual IConsoleCommand* RegisterConsoleCommand(const char* name, const char* help, const FConsoleCommandWithWorldAndArgsDelegate& command, uint32 flags = ECVF_Default) = 0;
    virtual IConsoleCommand* RegisterConsoleCommand(const char* name, const char* help, const FConsoleCommandWithWorldArgsAndOutputDeviceDelegate& command, uint32 flags = ECVF_Default) = 0;

    // Removes and deletes the object; unknown objects are ignored.
    virtual void UnregisterConsoleObject(IConsoleObject* object) = 0;
    virtual void UnregisterConsoleObject(const char* name) = 0;

    // lookup
    virtual IConsoleObject* FindConsoleObject(const char* name) const = 0;
    virtual IConsoleVariable* FindConsoleVariable(const char* name) const = 0;
    // The name as registered, or null.
    virtual const char* FindConsoleObjectName(const IConsoleObject* object) const = 0;
    // Visits every object whose name starts with the prefix (ignoring case), in registration order.
    virtual void ForEachConsoleObjectThatStartsWith(const FConsoleObjectVisitor& visitor, const char* thatStartsWith = "") const = 0;
    void ForEachConsoleObject(const char* prefix, const FConsoleObjectVisitor& visitor) const { ForEachConsoleObjectThatStartsWith(visitor, prefix); }

    // Runs one console line. "Name" prints a variable's value, "Name Value" sets it with
    // ECVF_SetByConsole, "Name ?" prints its help; a command gets the remaining words as arguments
    // (a quoted argument keeps its blanks). False when the first word names no console object.
    virtual bool ProcessUserConsoleInput(const char* input, FOutputDevice& out, UWorld* world) = 0;

    // Sets the variable when it exists, else keeps the value for the variable of that name to take
    // when it registers. Returns whether the variable existed.
    virtual bool SetConsoleVariableOrDefer(const char* name, const char* value, EConsoleVariableFlags setBy) = 0;

    // completion
    // Every command and variable (help as description) and the contributors' entries, sorted by
    // command ignoring case; a contributor's entry replaces a registered object's of the same name.
    virtual void GetAutoCompleteList(TArray<FAutoCompleteCommand>& out) const = 0;
    void GetAutoCompleteList(TArray<FString>& out) const;
    // Returns a handle for UnregisterAutoCompleteContributor.
    virtual int32 RegisterAutoCompleteContributor(const FConsoleAutoCompleteContributor& contributor) = 0;
    virtual void UnregisterAutoCompleteContributor(int32 handle) = 0;

    // Puts every variable back to its constructor value and priority without calling change
    // callbacks, and forgets deferred ini values (for tests).
    virtual void ResetToConstructorDefaults() = 0;

protected:
    virtual ~IConsoleManager() = default;
};

#include "Core/Console/AutoConsoleCommand.h"
#include "Core/Console/AutoConsoleVariable.h"
#include "Core/Console/AutoConsoleVariableRef.h"
