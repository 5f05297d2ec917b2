// What the game module's tests share: an engine whose game singleton is the game's (made after the
// test chose its command line), a command line for the scope, fixture content of the test's own,
// and profile blobs built from character profiles.
#pragma once

#include "AI/Spawning/QAISpawningMode.h"
#include "Content/AssetLoader.h"
#include "Content/AsyncPackageLoader.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/WorkerPool.h"
#include "CoreGame/QRKGameSingleton.h"
#include "Engine/Engine.h"
#include "Net/QGenericBlob.h"
#include "TestUtilities/TempDirectory.h"

#include <filesystem>
#include <fstream>
#include <string>

// The command line for the scope; the previous one comes back after.
class FScopedCommandLine
{
public:
    explicit FScopedCommandLine(const char* commandLine) : m_previous(FCommandLine::Get()) { FCommandLine::Set(commandLine); }
    ~FScopedCommandLine() { FCommandLine::Set(*m_previous); }

private:
    FString m_previous;
};

// The AI spawning mode for the scope (the automation mode keeps the director from despawning AI no
// player is near); the previous one comes back after.
class FScopedAISpawningMode
{
public:
    explicit FScopedAISpawningMode(uint8 mode) : m_previous(GQAISpawningMode) { GQAISpawningMode = mode; }
    ~FScopedAISpawningMode() { GQAISpawningMode = m_previous; }

private:
    uint8 m_previous;
};

// GEngine is a fresh game engine for the scope; with bWithSingleton its game singleton is a
// UQRKGameSingleton (made now, so it reads the current command line).
class FScopedGameEngine
{
public:
    explicit FScopedGameEngine(bool bWithSingleton = true);
    ~FScopedGameEngine();
    UGameEngine* Engine() const { return m_engine; }
    UQRKGameSingleton* Singleton() const { return Cast<UQRKGameSingleton>(m_engine->GameSingleton); }

private:
    UEngine* m_previous = nullptr;
    UGameEngine* m_engine = nullptr;
};

// Content under a temporary root for the scope: data tables and small assets written by the test.
class FScopedTestContent
{
public:
    FScopedTestContent();
    ~FScopedTestContent();
    // "/Game/Foo/Bar" -> <root>/Content/Foo/Bar.json with the JSON text; returns the object path.
    FString Write(const std::string& packageName, const std::string& json);
    // Any file under the content root ("Foo/Bar.tablesrc").
    void WriteFile(const std::string& relativePath, const std::string& text);
    // A data table of rowStruct rows (rowsJson: the "rows" array); returns its object path.
    FString WriteDataTable(const std::string& packageName, const std::string& rowStruct, const std::string& rowsJson);

private:
    FTempDirectory m_dir{"dav-rkgame"};
};

// Fills a fresh blob with a character profile named characterName.
FQGenericBlob MakeProfileBlob(const FString& characterName, bool bCompress = true);
