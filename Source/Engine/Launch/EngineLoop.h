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
    // Flushes and detaches the log devices and stops the worker threads.
    void Exit();

private:
    int32 PreInitCommon(const char* logName, bool bNoLogFile);

    std::unique_ptr<FOutputDeviceConsole> m_console;
    std::unique_ptr<FOutputDeviceFile> m_logFile;
    bool m_exited = false;
};
