// FExec: an object that may handle a typed command line (cheat managers, the game engine, debug
// tools). Exec returns true when it handled the line, so callers can offer it to the next handler.
#pragma once

class UWorld;
class FOutputDevice;

class FExec
{
public:
    virtual ~FExec() = default;
    virtual bool Exec(UWorld* world, const char* cmd, FOutputDevice& ar) = 0;
};
