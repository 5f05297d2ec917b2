// A content root of the test's own under a fresh temporary directory: fixtures write asset files into
// it, and everything asynchronous that a test left behind is dropped when it ends.
#pragma once

#include "Content/AssetLoader.h"
#include "Content/AsyncPackageLoader.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/WorkerPool.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

class FContentTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_root / "Content");
        FAssetLoader::SetContentRootForTests(FString((m_root / "Content").string()));
        // other tests may have put a loader of their own in place (and taken it out again)
        FAssetLoader::Install();
    }

    void TearDown() override
    {
        // reads still running finish now, against this test's files, and their results are dropped
        FWorkerPool::ShutdownGlobal();
        FAsyncPackageLoader::Get().ResetForTests();
        FGameThreadTasks::Reset();
        FAssetLoader::SetContentRootForTests(FString());
    }

    // "/Game/Foo/Bar" -> <root>/Content/Foo/Bar.json
    void WriteAsset(const std::string& packageName, const std::string& text)
    {
        const std::filesystem::path file = m_root / "Content" / (packageName.substr(6) + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    void RemoveAsset(const std::string& packageName)
    {
        std::filesystem::remove(m_root / "Content" / (packageName.substr(6) + ".json"));
    }

    FString ContentDir() const { return FString((m_root / "Content").string() + "/"); }

    // Pumps the game thread until done() holds; workers get real time to finish, bounded.
    bool PumpUntil(const std::function<bool()>& done)
    {
        for (int32 i = 0; i < 5000; ++i)
        {
            if (done()) return true;
            FGameThreadTasks::Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    FTempDirectory m_dir{"dav-content"};
    const std::filesystem::path& m_root = m_dir.Path();
};
