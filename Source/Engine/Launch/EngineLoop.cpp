#include "Launch/EngineLoop.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogSuppression.h"
#include "Core/Logging/OutputDeviceConsole.h"
#include "Core/Logging/OutputDeviceFile.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/TaskGraph.h"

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

void FEngineLoop::Exit()
{
    if (m_exited) return;
    m_exited = true;
    FTaskGraph::Shutdown();
    if (GLog)
    {
        GLog->Flush();
        if (m_logFile) GLog->RemoveOutputDevice(m_logFile.get());
        if (m_console) GLog->RemoveOutputDevice(m_console.get());
    }
    m_logFile.reset();
    m_console.reset();
}
