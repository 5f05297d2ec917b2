// The game thread's identity and the lifetime of the threads that serve it. Mains (the server's and
// the test program's) call FTaskGraph::InitGameThread first thing, on the thread that will run the
// game, and FTaskGraph::Shutdown before they return.
#pragma once

#include "Core/CoreTypes.h"

struct FTaskGraph
{
    // Makes the calling thread the game thread.
    static void InitGameThread();
    // Finishes and joins the worker pool's threads and drops game-thread work nobody will pump.
    static void Shutdown();
};

// The game thread's FPlatformTLS id; valid once GIsGameThreadIdInitialized.
extern uint32 GGameThreadId;
extern bool GIsGameThreadIdInitialized;

// True on the game thread, and everywhere before InitGameThread ran (as the engine does: start-up
// code runs before anyone named the game thread).
bool IsInGameThread();
