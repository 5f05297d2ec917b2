// The benchmarks' in-process clients save their players' characters as a player's machine does, into
// a directory of this run's own. A session of a benchmark keeps its saves in a subdirectory of that
// directory for as long as it lives: a client loads the character saved last under its slot, and a
// session that began from the character an earlier session's player had built would fight another
// fight than the one before it.
#pragma once

class FSessionSavedGames
{
public:
    FSessionSavedGames();
    // after the session's worlds are gone: what they queued is written before the next session starts
    ~FSessionSavedGames();
    FSessionSavedGames(const FSessionSavedGames&) = delete;
    FSessionSavedGames& operator=(const FSessionSavedGames&) = delete;
};
