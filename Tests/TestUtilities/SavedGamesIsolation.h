// FSavedGamesIsolation: the players' save games of a test process go to a directory of its own:
// in-process clients load and save their profiles as a player's machine does, and must neither read
// what another test process left in the checkout's Saved/ nor leave anything there. Each test gets a
// subdirectory of its own, since in-process clients save on their own timers and a later test of the
// same process must not start with an earlier one's character. Tests that move Saved/ themselves still
// win. A test program registers it once:
//   ::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new FSavedGamesIsolation());
#pragma once

#include "Core/Misc/Paths.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class FSavedGamesIsolation : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_dir = std::make_unique<FTempDirectory>("dav-savegames");
        FPaths::SetSavedGamesDirFallback(FString(m_dir->Path().string()));
        // the subdirectories stay until the end: a save still being written lands in its own test's
        ::testing::UnitTest::GetInstance()->listeners().Append(new FPerTest(m_dir->Path().string()));
    }
    void TearDown() override
    {
        FPaths::SetSavedGamesDirFallback(FString());
        m_dir.reset();
    }

private:
    class FPerTest : public ::testing::EmptyTestEventListener
    {
    public:
        explicit FPerTest(std::string root) : m_root(std::move(root)) {}
        void OnTestStart(const ::testing::TestInfo& test) override
        {
            const std::string dir = m_root + "/" + std::to_string(++m_count);
            FPaths::SetSavedGamesDirFallback(FString(dir.c_str()));
        }

    private:
        std::string m_root;
        int m_count = 0;
    };

    std::unique_ptr<FTempDirectory> m_dir;
};
