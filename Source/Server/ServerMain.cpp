// DAVadiDevezo: the dedicated server's entry point.
//   DAVadiDevezo [/Game/Maps/<Map>[?<options>]] [-port=N] [switches]
#include "Core/CoreMinimal.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Launch/EngineLoop.h"

DEFINE_LOG_CATEGORY_STATIC(LogServer, Log, All);

int main(int argc, char** argv)
{
    FEngineLoop loop;
    if (const int32 error = loop.PreInit(argc, argv)) return error;
    FApp::SetRunningDedicatedServer(true);
    GIsServer = true;
    GIsClient = false;
    UE_LOG(LogServer, Display, "DAVadiDevezo dedicated server starting (session %s)", *FApp::GetSessionIdString());
    UE_LOG(LogServer, Display, "DAVadiDevezo dedicated server stopped");
    loop.Exit();
    return 0;
}
