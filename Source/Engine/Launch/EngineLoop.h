// FEngineLoop: start-up and shut-down of the process around the engine: command line, game thread,
// log devices, configuration. The server executable and the test programs share it.
#pragma once

#include "Core/CoreMinimal.h"

#include <memory>

class FOutputDeviceConsole;
class FOutputDeviceFile;

class FEngineLoop
{
public:
    FEngineLoop();
    ~FEngineLoop();

    // Takes the command line (argv[1..]), attaches the console and, unless bNoLogFile, the log file
    // "Saved/Logs/<logName>.log", applies -LogCmds= and loads Config/. Returns 0 or an exit code.
    int32 PreInit(int argc, char** argv, const char* logName = "DAVadiDevezo", bool bNoLogFile = false);
    int32 PreInit(const char* commandLine, const char* logName = "DAVadiDevezo", bool bNoLogFile = false);
    // Creates the engine (GEngine, a UGameEngine), initialises it and starts the game instance, which
    // loads the map of the command line or the default map.
    int32 Init();
    // One frame of deltaSeconds: the engine ticks every world and pumps the game-thread completions.
    void Tick(float deltaSeconds);
    // Runs frames at the engine's tick rate until exit is requested (SIGINT, SIGTERM, "exit").
    void Run();
    // Stops the engine, flushes and detaches the log devices and stops the worker threads.
    void Exit();
    // SIGINT and SIGTERM request exit instead of killing the process.
    static void InstallSignalHandlers();

private:
    int32 PreInitCommon(const char* logName, bool bNoLogFile);

    std::unique_ptr<FOutputDeviceConsole> m_console;
    std::unique_ptr<FOutputDeviceFile> m_logFile;
    bool m_exited = false;
    bool m_engineStarted = false;
    bool m_preInitDone = false;
};
