// FQEngineConsole: what the gameplay-data module puts into the console's completion list, for the
// commands that reach it through the game engine and the player controller (the streamer dumps and
// the attribute-query log switch). The game engine registers the contributor at start-up:
//   IConsoleManager::Get().RegisterAutoCompleteContributor(
//       FConsoleAutoCompleteContributor::CreateStatic(&FQEngineConsole::RegisterConsoleAutoCompleteEntries));
#pragma once

#include "Core/Console/IConsoleManager.h"

class FQEngineConsole
{
public:
    static void RegisterConsoleAutoCompleteEntries(TArray<FAutoCompleteCommand>& outCommands);
};
