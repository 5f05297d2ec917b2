/*
 * Takes the process from its command line through start-up, the frame loop and shut-down. PreInit
 * stores the arguments, and PreInitCommon builds on them in order: task graph, log devices,
 * configuration, then the settings read from it. Init creates the engine and publishes it as
 * GEngine, through which Tick, Run and GetExitStatus work. Run repeats until GIsRequestingExit is
 * set, for example by the signal handler. Exit takes it all down again and keeps the exit status,
 * since GEngine is null afterwards. ApplyNetRoleFromCommandLine reads the stored command line, so
 * it belongs after PreInit.
 */
#include "Launch/EngineLoop.h"

#include "Analytics/Analytics.h"
#include "Analytics/EngineAnalytics.h"
#include "Core/Misc/CoreDelegates.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogSuppression.h"
#include "Core/Logging/OutputDeviceConsole.h"
#include "Core/Logging/OutputDeviceFile.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Core/Misc/Url.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Platform/TaskGraph.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/PackageRedirects.h"
#include "Engine/Engine.h"
#include "Engine/QOutputDeviceUdpGelf.h"

#include <csignal>

FEngineLoop::FEngineLoop() = default;

FEngineLoop::~FEngineLoop()
{
    // Covers a caller that did not call Exit itself; after an explicit Exit, m_exited turns this
    // into a no-op.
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
    // Exit reads this flag to decide whether there is a task graph to shut down.
    m_preInitDone = true;
    FTaskGraph::InitGameThread();
    // The console joins GLog before the log file and the configuration are set up, so messages
    // from those steps have somewhere to go.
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
    // Has to precede ApplyNetSettings, which reads and writes GConfig.
    FConfigCacheIni::InitializeConfigSystem(FPaths::ProjectConfigDir(), FPaths::GeneratedConfigDir());
    // as soon as the configuration can name the log server, so start-up problems reach it too
    m_remoteLog = std::make_unique<FQOutputDeviceUdpGelf>();
    GLog->AddOutputDevice(m_remoteLog.get());
    ApplyNetSettings();
    UE::PackageRedirects::LoadFromConfig();
    if (FParse::Param(FCommandLine::Get(), "UseFixedTimeStep")) FApp::SetUseFixedTimeStep(true);
    UE_LOG(LogInit, Log, "Command line: %s", FCommandLine::Get());
    UE_LOG(LogInit, Log, "Project directory: %s", *FPaths::ProjectDir());
    return 0;
}

void FEngineLoop::ApplyNetSettings()
{
    // [URL] fills what a URL leaves out: the server's port first of all
    if (GConfig)
    {
        int32 port = 0;
        if (GConfig->GetInt("URL", "Port", port, GEngineIni))
        {
            // Accepts 1 to 65535: Port=0 or Port=70000 is warned about and the current default
            // stays.
            if (port > 0 && port <= 65535) FURL::UrlConfig.DefaultPort = port;
            else UE_LOG(LogInit, Warning, "[URL] Port=%d is not a port; keeping %d", port, FURL::UrlConfig.DefaultPort);
        }
        FString protocol;
        if (GConfig->GetString("URL", "Protocol", protocol, GEngineIni) && !protocol.IsEmpty()) FURL::UrlConfig.DefaultProtocol = protocol;
    }
    // -ConnectTimeout=<seconds>: how long a client waits for the server to answer at all
    float connectTimeout = 0.0f;
    if (FParse::Value(FCommandLine::Get(), "-ConnectTimeout=", connectTimeout))
    {
        // The value replaces InitialConnectTimeout in the loaded configuration, so it counts for
        // whoever reads that key from GConfig afterwards. Zero and negative numbers take the
        // warning branch.
        if (connectTimeout > 0.0f && GConfig) GConfig->SetFloat("/Script/Engine.NetDriver", "InitialConnectTimeout", connectTimeout, GEngineIni);
        else UE_LOG(LogInit, Warning, "-ConnectTimeout=%s is not a number of seconds; ignored", *FString::SanitizeFloat(connectTimeout));
    }
}

bool FEngineLoop::IsClientCommandLine(const char* commandLine)
{
    // "-game" as a word of its own: FParse::Param would also take the "/Game" of a map path for it
    TArray<FString> words;
    FString(commandLine ? commandLine : "").ParseIntoArrayWS(words);
    for (const FString& word : words)
    {
        if (word == "-game") return true;
    }
    // the first word, when it is not a switch, is the URL; one with a host is a server to join
    const FString first = words.IsEmpty() ? FString() : words[0];
    if (first.IsEmpty() || first.StartsWith("-")) return false;
    FURL base;
    FURL url(&base, *first, TRAVEL_Partial);
    return url.Valid && !url.Host.IsEmpty() && !url.IsLocalInternal();
}

bool FEngineLoop::ApplyNetRoleFromCommandLine()
{
    const bool bClient = IsClientCommandLine(FCommandLine::Get());
    // All three flags come from one answer, so exactly one of GIsServer and GIsClient is true and
    // the dedicated-server flag agrees with them.
    FApp::SetRunningDedicatedServer(!bClient);
    GIsServer = !bClient;
    GIsClient = bClient;
    return bClient;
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
    // Zeroed, so sa_flags lacks SA_RESTART: a blocking system call that a signal interrupts may
    // fail with EINTR rather than resume.
    struct sigaction action = {};
    action.sa_handler = &HandleExitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

UClass* FEngineLoop::GetGameEngineClass()
{
    // the game may put its own engine class in place: [/Script/Engine.Engine] GameEngine=
    FString className;
    if (GConfig && GConfig->GetString("/Script/Engine.Engine", "GameEngine", className, GEngineIni) && !className.IsEmpty())
    {
        // A null result, for a name that does not load as a UGameEngine class, falls through to
        // the warning and the default below.
        if (UClass* cls = LoadClass<UGameEngine>(nullptr, *className)) return cls;
        UE_LOG(LogInit, Warning, "Engine config value GameEngine '%s' is not a game engine class; using GameEngine", *className);
    }
    return UGameEngine::StaticClass();
}

int32 FEngineLoop::Init(const FString& clientUniqueId)
{
    UGameEngine* engine = NewObject<UGameEngine>(GetTransientPackage(), GetGameEngineClass(), FName("GameEngine"));
    // The root set keeps the engine from being garbage collected until Exit takes it out.
    engine->AddToRoot();
    engine->LoadConfig();
    engine->ClientUniqueId = clientUniqueId;
    GEngine = engine;
    engine->Init();
    // Set before Start, so Exit does the full engine shut-down even when Start fails and Init
    // returns an error.
    m_engineStarted = true;
    FEngineAnalytics::Initialize();
    engine->Start();
    // A status the engine asked for during start-up wins over the general check below, which
    // returns 1.
    if (engine->GetRequestedExitStatus() != 0) return engine->GetRequestedExitStatus();
    if (!engine->GetGameWorld() && !engine->IsConnectingOrConnected())
    {
        UE_LOG(LogInit, Error, "%s", GIsClient ? "Neither a map nor a server to join; the client can not run" : "No map could be loaded; the server can not run");
        return 1;
    }
    return 0;
}

// Asks the engine while there is one; after Exit it returns the copy saved there.
int32 FEngineLoop::GetExitStatus() const
{
    if (GEngine) return GEngine->GetRequestedExitStatus();
    return m_exitStatus;
}

void FEngineLoop::Tick(float deltaSeconds)
{
    if (GEngine) GEngine->Tick(deltaSeconds, false);
}

void FEngineLoop::Run()
{
    UGameEngine* engine = Cast<UGameEngine>(GEngine);
    // Read once, so a tick rate that changes during the loop does not alter the pacing. Without a
    // UGameEngine it is 30 frames a second.
    const double frameSeconds = 1.0 / (engine ? engine->GetMaxTickRate(0.0f) : 30.0);
    double last = FPlatformTime::Seconds();
    while (!GIsRequestingExit)
    {
        const double now = FPlatformTime::Seconds();
        // a fixed time step makes the game's clock independent of how long frames really took
        const float delta = static_cast<float>(FApp::UseFixedTimeStep() ? FApp::GetFixedDeltaTime() : now - last);
        // Time is measured from frame start to frame start, so the next delta includes this
        // frame's sleep as well as its work.
        last = now;
        FApp::SetDeltaTime(delta);
        FApp::SetCurrentTime(now);
        Tick(delta);
        // hold the frame rate: sleep what is left of this frame
        const double spent = FPlatformTime::Seconds() - now;
        // At 30 frames a second a frame has about 33 ms: one that took 10 ms sleeps 23 ms, one
        // that took 40 ms does not sleep, and the lost time is not made up.
        if (spent < frameSeconds) FPlatformProcess::Sleep(static_cast<float>(frameSeconds - spent));
    }
}

void FEngineLoop::StopRemoteLog()
{
    if (!m_remoteLog) return;
    // off GLog first: from then on nothing else calls it, and its tear-down may send
    GLog->RemoveOutputDevice(m_remoteLog.get());
    m_remoteLog->TearDown();
    if (m_remoteLog->IsEnabled())
    {
        // The remote device has left GLog by now; this line goes to the console and log file,
        // which Exit detaches later.
        UE_LOG(LogExit, Log, "Remote log stopped: %lld messages sent, %lld dropped", static_cast<long long>(m_remoteLog->GetSentCount()),
               static_cast<long long>(m_remoteLog->GetDroppedCount()));
    }
    m_remoteLog.reset();
}

void FEngineLoop::Exit()
{
    if (m_exited) return;
    m_exited = true;
    if (GEngine && m_engineStarted)
    {
        // Saved while the engine still exists, for GetExitStatus to return later.
        m_exitStatus = GEngine->GetRequestedExitStatus();
        UE_LOG(LogExit, Log, "Exiting.");
        FCoreDelegates::OnPreExit.Broadcast();
        FEngineAnalytics::Shutdown();
        FAnalytics::ShutdownProviderModules();
        GEngine->PreExit();
        // With the root entry and GEngine both gone, the collection below is able to free the
        // engine.
        GEngine->RemoveFromRoot();
        GEngine = nullptr;
        CollectGarbage();
    }
    // Comes after the engine's shut-down, so messages logged there can still go to the remote log.
    StopRemoteLog();
    // the process-wide services only when this loop started them
    if (m_preInitDone) FTaskGraph::Shutdown();
    if (GLog)
    {
        GLog->Flush();
        // GLog was given raw pointers, so each device is detached before its unique_ptr destroys
        // it.
        if (m_logFile) GLog->RemoveOutputDevice(m_logFile.get());
        if (m_console) GLog->RemoveOutputDevice(m_console.get());
    }
    m_logFile.reset();
    m_console.reset();
}
