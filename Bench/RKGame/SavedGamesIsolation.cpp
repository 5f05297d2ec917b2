// The benchmarks' in-process clients save their players' characters as a player's machine does: into
// a directory of this run's own, never the checkout's Saved/ (a run must neither leave a character
// there nor start from one another run left).
#include "RKGame/SavedGamesIsolation.h"

#include "Core/Misc/Paths.h"
#include "SaveGame/QSaveGame.h"
#include "TestUtilities/TempDirectory.h"

#include <string>

namespace RKGameBenchSavedGames
{
struct FOwnSavedGames
{
    FTempDirectory m_dir{"dav-bench-savegames"};
    int m_sessions = 0;
    FOwnSavedGames() { FPaths::SetSavedGamesDirFallback(FString(m_dir.Path().string().c_str())); }
    ~FOwnSavedGames() { FPaths::SetSavedGamesDirFallback(FString()); }
};
FOwnSavedGames OwnSavedGames;
}  // namespace RKGameBenchSavedGames

FSessionSavedGames::FSessionSavedGames()
{
    using RKGameBenchSavedGames::OwnSavedGames;
    // a save queued before this session (a benchmark without sessions queues them too) is written
    // where it was meant to go, not in this session's directory, where a client would load it
    UQSaveGame::FlushSaveQueueAtExit();
    const std::string dir = OwnSavedGames.m_dir.Path().string() + "/session-" + std::to_string(++OwnSavedGames.m_sessions);
    FPaths::SetSavedGamesDirFallback(FString(dir.c_str()));
}

FSessionSavedGames::~FSessionSavedGames()
{
    UQSaveGame::FlushSaveQueueAtExit();
    FPaths::SetSavedGamesDirFallback(FString(RKGameBenchSavedGames::OwnSavedGames.m_dir.Path().string().c_str()));
}
