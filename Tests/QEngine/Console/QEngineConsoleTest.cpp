/*
 * Registers the module's completion contributor, takes the console's completion list once, and
 * checks that the commands are in it with their descriptions.
 */
#include "Console/QEngineConsole.h"

#include <gtest/gtest.h>

TEST(QEngineConsoleTest, TheContributorAddsTheModulesCommandsToTheCompletionList)
{
    const int32 handle = IConsoleManager::Get().RegisterAutoCompleteContributor(
        FConsoleAutoCompleteContributor::CreateStatic(&FQEngineConsole::RegisterConsoleAutoCompleteEntries));
    TArray<FAutoCompleteCommand> list;
    IConsoleManager::Get().GetAutoCompleteList(list);
    // The list was filled while the contributor was registered and is a local array, so the
    // contributor can go before the checks. An ASSERT that leaves the test early then leaves no
    // registration behind.
    IConsoleManager::Get().UnregisterAutoCompleteContributor(handle);

    auto find = [&](const char* command) -> const FAutoCompleteCommand* {
        for (const FAutoCompleteCommand& entry : list)
        {
            if (entry.Command == command) return &entry;
        }
        return nullptr;
    };
    for (const char* command : {"DumpEngineStreamingState", "DumpFinishedStreamingRequests", "ToggleAttributeQueryLog"})
    {
        const FAutoCompleteCommand* entry = find(command);
        ASSERT_NE(entry, nullptr) << command;
        EXPECT_TRUE(entry->Desc.StartsWith(command)) << *entry->Desc;
    }
    // the streamer's variable is listed by the console itself
    EXPECT_NE(find("QEngine.MaxStoredFinishedContentStreamingRequests"), nullptr);
}
