// Changing how much each log category lets through while the server runs: the -LogCmds= switch and
// the "log" console command both come here.
//   "LogQAI Verbose, LogNet off, global warning"
// Each comma-separated command is a category name (or "global" for every category) and a verbosity
// word ("Verbose", "Warning", ...), "off" (only fatal lines), "on" (at least Log), "all" (everything)
// or "default" (back to the declared verbosity). Within one text the "global" commands apply first
// and the named ones after, in order, so the example leaves LogQAI verbose; a later "global" command
// overrides everything set before it. Commands are kept: a category registered later (a static in a
// module loaded later) gets the same verbosity on registration.
#pragma once

#include "Core/Logging/LogCategory.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Strings/UnrealString.h"

class FLogSuppression
{
public:
    // Applies every valid command; false when any was malformed (each such one is logged and skipped).
    static bool ApplyCommands(const FString& commands);
    // One category; remembered for later registration like a command. True when the category exists now.
    static bool SetCategoryVerbosity(const FString& categoryName, ELogVerbosity::Type verbosity);
    // Forgets every command and gives every category its declared verbosity (between tests).
    static void ResetAll();

    // The "log" console command's arguments: "LogQAI Verbose", "global off", "LogQAI" (shows its
    // verbosity), "list" (every category with its verbosity, by name) or "reset". The answer goes to out.
    // False when the arguments were not understood (usage is written to out).
    static bool ExecLogCommand(const char* args, FOutputDevice& out);

    // Called by every category's constructor.
    static void OnCategoryRegistered(FLogCategoryBase& category);
};
