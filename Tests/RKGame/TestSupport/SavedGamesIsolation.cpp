// This test program's save games go to a directory of its own (see the header).
#include "TestUtilities/SavedGamesIsolation.h"

namespace RKGameSavedGamesIsolation
{
::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new FSavedGamesIsolation());
}  // namespace RKGameSavedGamesIsolation
