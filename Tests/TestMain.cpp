// The test programs' main: GoogleTest, run from the checkout so Config/ and Content/ are found.
// Log lines go to standard error unless a test captures them; -v sends them to the console too.
#include "Core/Platform/TaskGraph.h"
#include "Core/Logging/OutputDeviceConsole.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    FTaskGraph::InitGameThread();
    std::unique_ptr<FOutputDeviceConsole> console;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-v") == 0) console = std::make_unique<FOutputDeviceConsole>();
    }
    if (console) GLog->AddOutputDevice(console.get());
    const int result = RUN_ALL_TESTS();
    if (console) GLog->RemoveOutputDevice(console.get());
    FTaskGraph::Shutdown();
    return result;
}
