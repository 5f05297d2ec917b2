// What the save-game tests share: a Saved/ directory of the test's own (save files and the user
// cloud's directory under it), and a wait for the save queue's writer.
#pragma once

#include "Core/Misc/Paths.h"
#include "SaveGame/QSaveGame.h"
#include "TestUtilities/TempDirectory.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// Waits (bounded) until no writer task runs; false when one still does.
inline bool WaitForSaveWriter()
{
    for (int32 i = 0; i < 5000 && UQSaveGame::IsSaveRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !UQSaveGame::IsSaveRunning();
}

// Writes what an earlier test left queued behind its last writer (a profile's timer save, say), so a
// test that counts the queue starts from an empty one and no save lands in another test's directory.
inline bool DrainSaveQueue()
{
    for (int32 i = 0; i < 10 && WaitForSaveWriter() && UQSaveGame::GetNumQueuedSaves() > 0; ++i) UQSaveGame::FlushSaveQueue();
    return WaitForSaveWriter() && UQSaveGame::GetNumQueuedSaves() == 0;
}

class FScopedSavedDir
{
public:
    FScopedSavedDir()
    {
        DrainSaveQueue();
        FPaths::SetSavedDirOverride(FString(m_dir.Path().string()));
    }
    ~FScopedSavedDir()
    {
        DrainSaveQueue();
        FPaths::SetSavedDirOverride(FString());
    }
    std::filesystem::path SaveFile(const std::string& slot) const { return m_dir.Path() / "SaveGames" / (slot + ".sav"); }
    std::filesystem::path CloudFile(const std::string& name) const { return m_dir.Path() / "UserCloud" / name; }

    static std::vector<uint8> Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::filesystem::path& file, const TArray<uint8>& bytes)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.GetData()), bytes.Num());
    }

private:
    FTempDirectory m_dir{"dav-savegame"};
};
