// QLootRandom: the 15-bit draws of loot evaluation. An evaluation that runs as a task draws from a
// stream of its own (the engine's LCG, seeded on the game thread at dispatch), so the same seed and
// request order give the same loot whichever worker runs which task; elsewhere the process-wide
// generator serves.
#pragma once

#include "Core/CoreTypes.h"

namespace QLootRandom
{
// 0..32767: the calling thread's installed stream, else FMath::Rand.
int32 Rand();

// Installs a stream seeded with seed on this thread for the scope's lifetime.
class FScopedStream
{
public:
    explicit FScopedStream(uint32 seed);
    ~FScopedStream();
    FScopedStream(const FScopedStream&) = delete;
    FScopedStream& operator=(const FScopedStream&) = delete;

private:
    uint32 m_state;
    uint32* m_previous;
};
}  // namespace QLootRandom
