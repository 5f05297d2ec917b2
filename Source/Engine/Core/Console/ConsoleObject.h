// IConsoleObject: what console variables and console commands share: a help text and flags.
#pragma once

#include "Core/Console/ConsoleVariableFlags.h"

// Lets the console hold variables and commands through one pointer type and tell them apart by
// which of the two As functions returns non-null.
class IConsoleVariable;
class IConsoleCommand;

class IConsoleObject
{
public:
    virtual ~IConsoleObject() = default;

    virtual const char* GetHelp() const = 0;
    virtual void SetHelp(const char* help) = 0;
    virtual EConsoleVariableFlags GetFlags() const = 0;
    virtual void SetFlags(EConsoleVariableFlags flags) = 0;
    // Writes back the current flags without the given bits, so the others survive.
    void ClearFlags(uint32 flags) { SetFlags(static_cast<EConsoleVariableFlags>(GetFlags() & ~flags)); }
    bool TestFlags(uint32 flags) const { return (GetFlags() & flags) != 0; }

    virtual IConsoleVariable* AsVariable() { return nullptr; }
    virtual IConsoleCommand* AsCommand() { return nullptr; }
};
