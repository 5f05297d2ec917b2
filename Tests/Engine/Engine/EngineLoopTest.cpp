#include "Engine/Engine.h"
#include "Content/AssetPaths.h"
#include "Engine/GameInstance.h"
#include "Engine/MapLoader.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/LocalPlayer.h"
#include "Launch/EngineLoop.h"
#include "Net/NetDriver.h"

#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

namespace
{
// A content folder with an empty map "Loop" and a command line that plays it; both undone at the end.
struct FLoopContent
{
    explicit FLoopContent(const char* prefix) : m_dir(prefix)
    {
        std::filesystem::create_directories(m_dir.Path() / "Maps");
        std::ofstream(m_dir.Path() / "Maps" / "Loop.json") << R"({ "type": "World" })";
        FAssetPaths::SetContentRootForTests(FString(m_dir.Path().c_str()));
        FCommandLine::Set("/Game/Maps/Loop?Game=/Script/Engine.GameMode -NoLogFile");
    }
    ~FLoopContent()
    {
        FCommandLine::Set(*m_savedCommandLine);
        FAssetPaths::SetContentRootForTests("");
        CollectGarbage();
    }
    FTempDirectory m_dir;
    const FString m_savedCommandLine = FCommandLine::Get();
};
}

TEST(EngineLoopTest, LoadsTheCommandLineMapAndTicksWithAManualClock)
{
    const FLoopContent content("dav-engine");
    {
        FEngineLoop loop;
        ASSERT_EQ(loop.Init(), 0);
        UGameEngine* engine = Cast<UGameEngine>(GEngine);
        ASSERT_NE(engine, nullptr);
        UWorld* world = engine->GetGameWorld();
        ASSERT_NE(world, nullptr);
        EXPECT_STREQ(*engine->m_currentLoadedMap, "Loop");
        EXPECT_NE(world->GetAuthGameMode(), nullptr);
        EXPECT_TRUE(world->HasBegunPlay());

        int32 fired = 0;
        FTimerHandle handle;
        world->GetTimerManager().SetTimer(handle, FTimerDelegate::CreateLambda([&] { ++fired; }), 0.5f, true);
        for (int32 i = 0; i < 30; ++i) loop.Tick(1.0f / 30.0f);
        EXPECT_EQ(fired, 2);
        EXPECT_NEAR(world->GetTimeSeconds(), 1.0f, 1e-3f);
        EXPECT_GT(engine->GetAverageFrameTime(), 0.0f);

        struct FNull : FOutputDevice { void Serialize(const char*, ELogVerbosity::Type, const char*) override {} } out;
        EXPECT_TRUE(engine->Exec(world, "exit", out));
        EXPECT_TRUE(GIsRequestingExit);
        GIsRequestingExit = false;
        loop.Exit();
        EXPECT_EQ(GEngine, nullptr);
    }
}

TEST(EngineLoopTest, CommandLineDecidesBetweenClientAndDedicatedServer)
{
    struct FCase
    {
        const char* CommandLine;
        bool bClient;
    };
    const FCase cases[] = {
        {"", false},
        {"-NoLogFile", false},
        {"/Game/Maps/Sample -port=7777", false},
        // the "/Game" of a map path and a Game= option are not the -game switch
        {"/Game/Maps/Sample?Game=/Script/Engine.GameMode -NoLogFile", false},
        {"/Game/Maps/Sample -gameplay", false},
        {"127.0.0.1:7777 -game -Name=Alpha", true},
        {"127.0.0.1:7777", true},
        {"-game", true},
        {"/Game/Maps/Sample -GAME", true},
    };
    for (const FCase& test : cases)
    {
        EXPECT_EQ(FEngineLoop::IsClientCommandLine(test.CommandLine), test.bClient) << test.CommandLine;
    }
}

// The engine's own collection, in the engine's frame, while a world plays: everything the engine and
// its game instance reach only through plain members (world contexts, the game instance, its local
// players and their viewport client, the world's net driver) stays, and the shut-down after it is
// clean.
TEST(EngineLoopTest, ThePeriodicCollectionKeepsWhatTheEngineHolds)
{
    const FLoopContent content("dav-engine-gc");
    {
        FEngineLoop loop;
        ASSERT_EQ(loop.Init(), 0);
        UGameEngine* engine = Cast<UGameEngine>(GEngine);
        ASSERT_NE(engine, nullptr);
        UGameInstance* gameInstance = engine->GameInstance;
        ASSERT_NE(gameInstance, nullptr);
        UWorld* world = engine->GetGameWorld();
        ASSERT_NE(world, nullptr);
        ULocalPlayer* player = NewObject<ULocalPlayer>(gameInstance);
        gameInstance->AddLocalPlayer(player);
        UGameViewportClient* viewport = NewObject<UGameViewportClient>(engine);
        viewport->Init(gameInstance, world);
        viewport->NotifyPlayerAdded(0, player);
        UNetDriver* driver = NewObject<UNetDriver>(world);
        world->SetNetDriver(driver);

        const TWeakObjectPtr<UObject> held[] = {gameInstance, world, player, viewport, driver, world->GetAuthGameMode()};
        engine->TimeBetweenPurgingPendingKillObjects = 0.5f;
        int32 collections = 0;
        const int32 handle = FCoreUObjectDelegates::AddPostGarbageCollect([&] { ++collections; });
        // 1.33 s of frames: two periods, whichever way the frame times add up
        for (int32 i = 0; i < 40; ++i) loop.Tick(1.0f / 30.0f);
        FCoreUObjectDelegates::Remove(handle);
        EXPECT_EQ(collections, 2);
        for (const TWeakObjectPtr<UObject>& object : held) EXPECT_TRUE(object.IsValid()) << "collected while held";
        EXPECT_EQ(engine->GameInstance, gameInstance);
        EXPECT_EQ(gameInstance->GetWorld(), world);
        EXPECT_EQ(player->ViewportClient, viewport);

        loop.Exit();
        EXPECT_EQ(GEngine, nullptr);
    }
}

namespace EngineLoopHeap
{
// The process's resident bytes, from /proc/self/statm.
int64 ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64 pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<int64>(sysconf(_SC_PAGESIZE));
}
}  // namespace EngineLoopHeap

// (glibc's allocator only: the address sanitizer's keeps freed blocks in its quarantine and pages of
// its own, which no trim returns)
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Blocks freed below a live one stay resident with the allocator unless somebody hands them back: a
// server whose players left would keep what they used for good. A collection that destroyed something
// hands them back.
TEST(EngineLoopTest, ACollectionThatDestroyedObjectsReturnsFreedHeapPages)
{
    const FLoopContent content("dav-engine-heap");
    FEngineLoop loop;
    ASSERT_EQ(loop.Init(), 0);
    UGameEngine* engine = Cast<UGameEngine>(GEngine);
    ASSERT_NE(engine, nullptr);
    engine->TimeBetweenPurgingPendingKillObjects = 0.5f;
    for (int32 i = 0; i < 20; ++i) loop.Tick(1.0f / 30.0f);

    constexpr size_t BlockBytes = 2048;
    constexpr int32 Blocks = 32768;  // 64 MiB
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(Blocks);
    for (int32 i = 0; i < Blocks; ++i)
    {
        blocks.emplace_back(new char[BlockBytes]);
        std::fill_n(blocks.back().get(), BlockBytes, static_cast<char>(i));
    }
    // the last one stays: a live block above the others keeps the heap's top where it is
    std::unique_ptr<char[]> pin = std::move(blocks.back());
    blocks.pop_back();
    blocks.clear();
    blocks.shrink_to_fit();
    const int64 residentAfterFree = EngineLoopHeap::ResidentBytes();
    NewObject<UObject>(GetTransientPackage());  // garbage for the next collection

    for (int32 i = 0; i < 20; ++i) loop.Tick(1.0f / 30.0f);
    const int64 released = residentAfterFree - EngineLoopHeap::ResidentBytes();
    EXPECT_GT(released, 32 * 1024 * 1024) << "resident bytes went from " << residentAfterFree << " down by only " << released;
    EXPECT_EQ(pin[0], static_cast<char>(Blocks - 1));
    loop.Exit();
}
#endif
