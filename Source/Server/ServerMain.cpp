// DAVadiDevezo: the dedicated server's entry point.
//   DAVadiDevezo [/Game/Maps/<Map>[?<options>]] [-port=N] [switches]
// It loads the map and runs until SIGINT or SIGTERM, then stops cleanly with exit status 0.
#include "Core/CoreMinimal.h"
#include "Core/Misc/App.h"
#include "Launch/EngineLoop.h"

DEFINE_LOG_CATEGORY_STATIC(LogServer, Log, All);

int main(int argc, char** argv)
{
    FEngineLoop loop;
    if (const int32 error = loop.PreInit(argc, argv)) return error;
    FEngineLoop::InstallSignalHandlers();
    FApp::SetRunningDedicatedServer(true);
    GIsServer = true;
    GIsClient = false;
    UE_LOG(LogServer, Display, "DAVadiDevezo dedicated server starting (session %s)", *FApp::GetSessionIdString());
    int32 result = loop.Init();
    if (result == 0) loop.Run();
    UE_LOG(LogServer, Display, "DAVadiDevezo dedicated server stopped");
    loop.Exit();
    return result;
}
