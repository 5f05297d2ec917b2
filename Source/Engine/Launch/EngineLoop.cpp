#include "Launch/EngineLoop.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogSuppression.h"
#include "Core/Logging/OutputDeviceConsole.h"
#include "Core/Logging/OutputDeviceFile.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Platform/TaskGraph.h"
#include "CoreUObject/CoreUObject.h"
#include "Engine/Engine.h"

#include <csignal>

FEngineLoop::FEngineLoop() = default;

FEngineLoop::~FEngineLoop()
{
    Exit();
}

int32 FEngineLoop::PreInit(int argc, char** argv, const char* logName, bool bNoLogFile)
{
    FCommandLine::SetFromArgs(argc, argv);
    return PreInitCommon(logName, bNoLogFile);
}

int32 FEngineLoop::PreInit(const char* commandLine, const char* logName, bool bNoLogFile)
{
    FCommandLine::Set(commandLine);
    return PreInitCommon(logName, bNoLogFile);
}

int32 FEngineLoop::PreInitCommon(const char* logName, bool bNoLogFile)
{
    m_preInitDone = true;
    FTaskGraph::InitGameThread();
    m_console = std::make_unique<FOutputDeviceConsole>();
    GLog->AddOutputDevice(m_console.get());
    if (!bNoLogFile && !FParse::Param(FCommandLine::Get(), "NoLogFile"))
    {
        m_logFile = std::make_unique<FOutputDeviceFile>(FPaths::ProjectLogDir() + logName + ".log");
        GLog->AddOutputDevice(m_logFile.get());
    }
    FString logCommands;
    if (FParse::Value(FCommandLine::Get(), "LogCmds=", logCommands, false))
    {
        FLogSuppression::ApplyCommands(logCommands);
    }
    FConfigCacheIni::InitializeConfigSystem(FPaths::ProjectConfigDir(), FPaths::GeneratedConfigDir());
    UE_LOG(LogInit, Log, "Command line: %s", FCommandLine::Get());
    UE_LOG(LogInit, Log, "Project directory: %s", *FPaths::ProjectDir());
    return 0;
}

namespace
{
extern "C" void HandleExitSignal(int)
{
    GIsRequestingExit = true;  // an atomic: safe from a signal handler
}
}

void FEngineLoop::InstallSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = &HandleExitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int32 FEngineLoop::Init()
{
    UGameEngine* engine = NewObject<UGameEngine>(GetTransientPackage(), FName("GameEngine"));
    engine->AddToRoot();
    engine->LoadConfig();
    GEngine = engine;
    engine->Init();
    m_engineStarted = true;
    engine->Start();
    if (!engine->GetGameWorld())
    {
        UE_LOG(LogInit, Error, "No map could be loaded; the server can not run");
        return 1;
    }
    return 0;
}

void FEngineLoop::Tick(float deltaSeconds)
{
    if (GEngine) GEngine->Tick(deltaSeconds, false);
}

void FEngineLoop::Run()
{
    UGameEngine* engine = Cast<UGameEngine>(GEngine);
    const double frameSeconds = 1.0 / (engine ? engine->GetMaxTickRate(0.0f) : 30.0);
    double last = FPlatformTime::Seconds();
    while (!GIsRequestingExit)
    {
        const double now = FPlatformTime::Seconds();
        const float delta = static_cast<float>(now - last);
        last = now;
        FApp::SetDeltaTime(delta);
        FApp::SetCurrentTime(now);
        Tick(delta);
        // hold the frame rate: sleep what is left of this frame
        const double spent = FPlatformTime::Seconds() - now;
        if (spent < frameSeconds) FPlatformProcess::Sleep(static_cast<float>(frameSeconds - spent));
    }
}

void FEngineLoop::Exit()
{
    if (m_exited) return;
    m_exited = true;
    if (GEngine && m_engineStarted)
    {
        UE_LOG(LogExit, Log, "Exiting.");
        GEngine->PreExit();
        GEngine->RemoveFromRoot();
        GEngine = nullptr;
        CollectGarbage();
    }
    // the process-wide services only when this loop started them
    if (m_preInitDone) FTaskGraph::Shutdown();
    if (GLog)
    {
        GLog->Flush();
        if (m_logFile) GLog->RemoveOutputDevice(m_logFile.get());
        if (m_console) GLog->RemoveOutputDevice(m_console.get());
    }
    m_logFile.reset();
    m_console.reset();
}
