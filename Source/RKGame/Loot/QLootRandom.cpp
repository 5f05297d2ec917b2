/*
 * Draws 15-bit loot random numbers from a per-thread stream when a scope has installed one. Scopes
 * nest: each remembers the stream before it and restores that on destruction.
 */
#include "Loot/QLootRandom.h"

#include "Core/Math/UnrealMathUtility.h"

namespace QLootRandom
{
namespace
{
thread_local uint32* GLootStreamState = nullptr;
}

int32 Rand()
{
    if (!GLootStreamState) return FMath::Rand();
    // the same sequence as the engine's generator
    *GLootStreamState = *GLootStreamState * 214013u + 2531011u;
    return static_cast<int32>((*GLootStreamState >> 16) & 0x7FFFu);
}

FScopedStream::FScopedStream(uint32 seed) : m_state(seed), m_previous(GLootStreamState) { GLootStreamState = &m_state; }

FScopedStream::~FScopedStream() { GLootStreamState = m_previous; }
}  // namespace QLootRandom
