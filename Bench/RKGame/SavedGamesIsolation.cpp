// The benchmarks' in-process clients save their players' characters as a player's machine does: into
// a directory of this run's own, never the checkout's Saved/ (a run must neither leave a character
// there nor start from one another run left).
#include "Core/Misc/Paths.h"
#include "TestUtilities/TempDirectory.h"

namespace RKGameBenchSavedGames
{
struct FOwnSavedGames
{
    FTempDirectory m_dir{"dav-bench-savegames"};
    FOwnSavedGames() { FPaths::SetSavedGamesDirFallback(FString(m_dir.Path().string().c_str())); }
    ~FOwnSavedGames() { FPaths::SetSavedGamesDirFallback(FString()); }
};
const FOwnSavedGames OwnSavedGames;
}  // namespace RKGameBenchSavedGames
