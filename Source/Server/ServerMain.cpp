// DAVadiDevezo: the dedicated server's entry point, and a headless client of it.
//   DAVadiDevezo [/Game/Maps/<Map>[?<options>]] [-port=N] [switches]       the dedicated server
//   DAVadiDevezo HOST:PORT -game [-Name=X] [-ConnectTimeout=S] [switches]  a client joining it
// Either runs until SIGINT or SIGTERM, then stops cleanly with exit status 0. A client also stops
// when the server ends its connection; one whose join was refused, or that found no server within
// the connect timeout, exits with a non-zero status.
#include "Core/CoreMinimal.h"
#include "Core/Misc/App.h"
#include "Core/Platform/PlatformMemory.h"
#include "Launch/EngineLoop.h"

DEFINE_LOG_CATEGORY_STATIC(LogServer, Log, All);

int main(int argc, char** argv)
{
    FPlatformMemory::RestartWithHeapOnHugePages(argv);
    FEngineLoop loop;
    if (const int32 error = loop.PreInit(argc, argv)) return error;
    FEngineLoop::InstallSignalHandlers();
    const bool bClient = FEngineLoop::ApplyNetRoleFromCommandLine();
    const char* role = bClient ? "client" : "dedicated server";
    UE_LOG(LogServer, Display, "DAVadiDevezo %s starting (session %s)", role, *FApp::GetSessionIdString());
    // no online identity service exists in this process: the engine names the client from -Name=
    int32 result = loop.Init();
    if (result == 0)
    {
        loop.Run();
        result = loop.GetExitStatus();
    }
    UE_LOG(LogServer, Display, "DAVadiDevezo %s stopped", role);
    loop.Exit();
    return result;
}
