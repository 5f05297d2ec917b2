// FSavedGamesIsolation: the players' save games of a test process go to a directory of its own:
// in-process clients load and save their profiles as a player's machine does, and must neither read
// what another test process left in the checkout's Saved/ nor leave anything there. Tests that move
// Saved/ themselves still win. A test program registers it once:
//   ::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new FSavedGamesIsolation());
#pragma once

#include "Core/Misc/Paths.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>

class FSavedGamesIsolation : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_dir = std::make_unique<FTempDirectory>("dav-savegames");
        FPaths::SetSavedGamesDirFallback(FString(m_dir->Path().string()));
    }
    void TearDown() override
    {
        FPaths::SetSavedGamesDirFallback(FString());
        m_dir.reset();
    }

private:
    std::unique_ptr<FTempDirectory> m_dir;
};
