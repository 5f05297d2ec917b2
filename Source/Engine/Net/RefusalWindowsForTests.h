// A test's stand-in for a connection's refusal interval passing. Each refusal case of a net test used
// to tick the server and its clients through FNetLogLimiter::DefaultIntervalSeconds only so that the
// next refusal is logged and counted in a window of its own; this opens those windows at once. Kept
// out of NetConnection.h, which most of the game includes.
#pragma once

class UNetConnection;

namespace UE::Net
{
// The next refusal connection notes (NoteRefusedCall) starts a new window of its refusal log and of its
// refused-call count, as when the interval has passed: it is logged (mentioning the lines held back
// before) and counted as the first of its window. Nothing else moves: the clock, timers, rates and
// cooldowns stay where they are. Forgotten by UE::Net::ResetForTests.
void OpenFreshRefusalWindows(const UNetConnection* connection);
}
