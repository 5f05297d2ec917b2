/*
 * Appends three console commands to the caller's completion list, each pairing the text to
 * complete with a usage line; it does not run the commands.
 */
#include "Console/QEngineConsole.h"

void FQEngineConsole::RegisterConsoleAutoCompleteEntries(TArray<FAutoCompleteCommand>& outCommands)
{
    outCommands.Add(FAutoCompleteCommand{"DumpEngineStreamingState", "DumpEngineStreamingState - log the engine's and the content streamer's open loads"});
    outCommands.Add(FAutoCompleteCommand{"DumpFinishedStreamingRequests", "DumpFinishedStreamingRequests - log the content streamer's last finished requests"});
    outCommands.Add(FAutoCompleteCommand{"ToggleAttributeQueryLog", "ToggleAttributeQueryLog <AttributeName | -ALL | -ANY | -LIST | -LOGTOCONSOLE>"});
}
