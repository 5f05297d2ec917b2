// IConsoleVariable: a named setting of type int, float, bool or string that code reads and the
// console, ini files and the command line set. Every set carries a set-by priority (see
// EConsoleVariableFlags); one below the last accepted priority is ignored.
#pragma once

#include "Core/Console/ConsoleDelegate.h"
#include "Core/Console/ConsoleObject.h"
#include "Core/Strings/UnrealString.h"

class IConsoleVariable;
// Called after every accepted set, also when the value stays the same.
using FConsoleVariableDelegate = TConsoleDelegate<void(IConsoleVariable*)>;

class IConsoleVariable : public IConsoleObject
{
public:
    // Parses value for the variable's type ("1.5" into an int gives 1; bools take true/false,
    // yes/no, on/off or a number). Returns false, value unchanged, when the priority is too low,
    // when the console sets a read-only variable, or when the text does not parse.
    virtual bool Set(const char* value, EConsoleVariableFlags setBy = ECVF_SetByCode) = 0;
    bool Set(int32 value, EConsoleVariableFlags setBy = ECVF_SetByCode);
    bool Set(float value, EConsoleVariableFlags setBy = ECVF_SetByCode);
    bool Set(bool value, EConsoleVariableFlags setBy = ECVF_SetByCode);

    virtual int32 GetInt() const = 0;
    virtual float GetFloat() const = 0;
    virtual bool GetBool() const = 0;
    virtual FString GetString() const = 0;

    virtual void SetOnChangedCallback(const FConsoleVariableDelegate& callback) = 0;
    virtual void ClearOnChangedCallback() = 0;

    EConsoleVariableFlags GetSetBy() const { return static_cast<EConsoleVariableFlags>(GetFlags() & ECVF_SetByMask); }
    IConsoleVariable* AsVariable() override { return this; }
};
