// FSelfRegisteringExec: a command handler that joins a process-wide list on construction and leaves
// it on destruction, so a subsystem can take console lines without the engine knowing about it.
// StaticExec offers a line to each handler in registration order until one takes it.
#pragma once

#include "Core/Console/Exec.h"

class FSelfRegisteringExec : public FExec
{
public:
    FSelfRegisteringExec();
    ~FSelfRegisteringExec() override;
    FSelfRegisteringExec(const FSelfRegisteringExec&) = delete;
    FSelfRegisteringExec& operator=(const FSelfRegisteringExec&) = delete;

    // True when a handler took the line.
    static bool StaticExec(UWorld* world, const char* cmd, FOutputDevice& ar);
};
