// FEngineLoop: start-up and shut-down of the process around the engine: command line, game thread,
// log devices, configuration, and which part this process plays. The one executable is the dedicated
// server, or with -game (or a URL with a host, "127.0.0.1:7777") a client of one; the server
// executable and the test programs share it.
#pragma once

#include "Core/CoreMinimal.h"

#include <memory>

class FOutputDeviceConsole;
class UClass;
class FOutputDeviceFile;
class FQOutputDeviceUdpGelf;

class FEngineLoop
{
public:
    FEngineLoop();
    ~FEngineLoop();

    // Takes the command line (argv[1..]), attaches the console and, unless bNoLogFile, the log file
    // "Saved/Logs/<logName>.log", applies -LogCmds=, loads Config/ and attaches the remote log output
    // (GELF, when the configuration names a log server). Returns 0 or an exit code.
    int32 PreInit(int argc, char** argv, const char* logName = "DAVadiDevezo", bool bNoLogFile = false);
    int32 PreInit(const char* commandLine, const char* logName = "DAVadiDevezo", bool bNoLogFile = false);
    // Client or dedicated server from the command line (see IsClientCommandLine): sets the process's
    // dedicated-server flag and GIsServer / GIsClient. Returns true for a client.
    static bool ApplyNetRoleFromCommandLine();
    static bool IsClientCommandLine(const char* commandLine);
    // Creates the engine (GEngine, a UGameEngine), initialises it and starts the game instance, which
    // loads the map of the command line or the default map, or starts connecting to the server the
    // command line names. A client's unique net id is clientUniqueId (from the online identity); when
    // it is empty the engine makes one from the player's name and a fresh GUID.
    int32 Init(const FString& clientUniqueId = FString());
    // The engine class Init makes: "GameEngine" of [/Script/Engine.Engine] when it names a subclass
    // of UGameEngine (a warning when it names something else), else UGameEngine.
    static UClass* GetGameEngineClass();
    // One frame of deltaSeconds: the engine ticks every world and pumps the game-thread completions.
    void Tick(float deltaSeconds);
    // Runs frames at the engine's tick rate until exit is requested (SIGINT, SIGTERM, "exit", or a
    // client whose join failed).
    void Run();
    // What the process should exit with: 0, or the status the engine asked for (a refused join).
    int32 GetExitStatus() const;
    // Stops the engine, sends what the remote log output still holds back, reports what it dropped,
    // flushes and detaches the log devices and stops the worker threads.
    void Exit();
    // SIGINT and SIGTERM request exit instead of killing the process.
    static void InstallSignalHandlers();

private:
    int32 PreInitCommon(const char* logName, bool bNoLogFile);
    void StopRemoteLog();
    static void ApplyNetSettings();

    std::unique_ptr<FOutputDeviceConsole> m_console;
    std::unique_ptr<FOutputDeviceFile> m_logFile;
    std::unique_ptr<FQOutputDeviceUdpGelf> m_remoteLog;
    bool m_exited = false;
    bool m_engineStarted = false;
    bool m_preInitDone = false;
    int32 m_exitStatus = 0;
};
