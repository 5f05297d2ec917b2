// Save-game storage: a slot's file holds exactly the blob, damaged and missing files load as failed
// with their own lines, the BUILDMACHINE switch, the save queue with its one writer, the user cloud
// in front of the files, and a writer killed halfway leaving the previous file whole.
#include "SaveGame/QCharacterProfileSaveGame.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CoreDelegates.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Engine/GameInstance.h"
#include "Engine/SaveGameSystem.h"
#include "GameFramework/LocalPlayer.h"
#include "Net/QGenericBlob.h"
#include "Online/OnlineSubsystem.h"
#include "RKGame/SaveGame/SaveGameTestSupport.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "RKGameModule.h"
#include "SaveGame/QSaveGameTask.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The default empty slot suits profiles that are only serialized or loaded into; a profile that is
// to be saved needs a slot, because the save takes its file from there.
UQCharacterProfileSaveGame* ProfileNamed(const char* name, const char* slot = "")
{
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    profile->m_saveData.m_characterName = name;
    profile->m_saveData.m_level = 9;
    profile->SetSlotName(slot);
    return profile;
}

// The bytes the storage writes for a profile: its blob, compressed, through the blob's operator.
TArray<uint8> StoredBytes(UQCharacterProfileSaveGame* profile)
{
    FQGenericBlob blob;
    profile->SerializeToBlob(blob, true);
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes, true);
    writer << blob;
    return bytes;
}

// Counts calls instead of setting a flag, so a completion that ran twice shows as 2, and 0 means
// the load is still waiting. The success value means nothing while calls is 0.
struct FLoadResult
{
    int32 calls = 0;
    bool bSuccess = false;
};

// Loads the slot into a fresh profile; the completion may come later (the user cloud).
FLoadResult* LoadInto(UQCharacterProfileSaveGame* profile, const char* slot, FLoadResult& result)
{
    // The lambda refers to the caller's result, so that object must stay alive until the
    // completion has run. With the user cloud that is in a later pump, not during this call.
    profile->LoadFromDisk(slot, [&result](bool bSuccess, UQSaveGame*) {
        ++result.calls;
        result.bSuccess = bSuccess;
    });
    return &result;
}

// TearDown runs before the fixture's members are destroyed, so the hooks are reset while the saved
// directory is still in place.
class QSaveGameStorageTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Both settings are static and outlive the test. A hook left behind would run in a later
        // test's writer with references to locals that are gone, and a build machine value left at
        // 1 would fail the loads of the tests that follow.
        QSaveGameTask::SetBeforeWriteForTests(nullptr);
        UQSaveGame::SetBuildMachineForTests(-1);
    }
    FScopedSavedDir m_saved;
};
}

// The expected bytes come from serializing the same profile a second time, so equality shows two
// things: the file has no header or trailer of its own, and one state gives the same bytes twice.
TEST_F(QSaveGameStorageTest, ASlotFileHoldsExactlyTheBlobsBytesAndLoadsBack)
{
    UQCharacterProfileSaveGame* profile = ProfileNamed("Rook", "CharacterProfile2");
    // True means the save was accepted, not that the file exists: the writing happens on another
    // thread. The wait below is needed before the file is read.
    ASSERT_TRUE(profile->SaveToDisk(nullptr));
    ASSERT_TRUE(WaitForSaveWriter());
    const TArray<uint8> expected = StoredBytes(profile);
    const std::vector<uint8> onDisk = FScopedSavedDir::Read(m_saved.SaveFile("CharacterProfile2"));
    // Has to stop the test on a mismatch, since the comparison below reads onDisk.size() bytes
    // from both buffers.
    ASSERT_EQ(onDisk.size(), static_cast<SIZE_T>(expected.Num()));
    EXPECT_EQ(std::memcmp(onDisk.data(), expected.GetData(), onDisk.size()), 0);

    FLogCapture log;
    // Starts with an empty name and an empty slot, so both values checked below can only have come
    // from the load. A load also gives the profile the slot it was read from.
    UQCharacterProfileSaveGame* read = ProfileNamed("");
    FLoadResult result;
    LoadInto(read, "CharacterProfile2", result);
    EXPECT_EQ(result.calls, 1) << "no local player: the file is read at once";
    EXPECT_TRUE(result.bSuccess);
    EXPECT_EQ(read->m_saveData.m_characterName, "Rook");
    EXPECT_EQ(read->GetSlotName(), "CharacterProfile2");
    EXPECT_TRUE(log.Contains("UQSaveGame::LoadBlobFromDisk: Successfully loaded profile 'CharacterProfile2'!", "LogQCharacterProfile"));
    EXPECT_TRUE(log.Contains("start loading character profile: CharacterProfile2"));
}

// Damage and absence both fail the load, but damage is logged as an error while absence, normal
// for a slot not used yet, is logged at Log.
TEST_F(QSaveGameStorageTest, ADamagedFileIsCorruptAndAMissingOneOnlyNotFoundYet)
{
    TArray<uint8> damaged = StoredBytes(ProfileNamed("Rook"));
    damaged[20] ^= 0x40;  // a payload byte: the checksum no longer agrees
    FScopedSavedDir::Write(m_saved.SaveFile("CharacterProfile1"), damaged);
    TArray<uint8> foreign = StoredBytes(ProfileNamed("Rook"));
    foreign[0] = 0x00;  // another start tag
    FScopedSavedDir::Write(m_saved.SaveFile("CharacterProfile3"), foreign);
    // One file has a bad payload and the other a bad start tag; the two must end in the same error
    // line and leave the name at "Before".
    for (const char* slot : {"CharacterProfile1", "CharacterProfile3"})
    {
        FLogCapture log;
        UQCharacterProfileSaveGame* read = ProfileNamed("Before");
        FLoadResult result;
        LoadInto(read, slot, result);
        EXPECT_EQ(result.calls, 1);
        EXPECT_FALSE(result.bSuccess);
        EXPECT_EQ(read->m_saveData.m_characterName, "Before");
        EXPECT_EQ(log.Count(FString::Printf("UQSaveGame::LoadBlobFromDisk: Loaded profile '%s' but profile data is corrupt.", slot),
                            "LogQCharacterProfile", ELogVerbosity::Error),
                  1);
    }

    // a missing file says so at Log, which the category does not show by default
    {
        FLogCapture log;
        FLoadResult result;
        LoadInto(ProfileNamed(""), "CharacterProfile0", result);
        EXPECT_EQ(result.calls, 1);
        EXPECT_FALSE(result.bSuccess);
        EXPECT_FALSE(log.Contains("not found (yet)"));
    }
    LogQCharacterProfile.SetVerbosity(ELogVerbosity::Log);
    FLogCapture log;
    FLoadResult result;
    LoadInto(ProfileNamed(""), "CharacterProfile0", result);
    // Reset straight after the load and ahead of the ASSERT below, which returns from the test
    // when it fails and would leave the category raised for later tests.
    LogQCharacterProfile.ResetVerbosity();
    const TArray<FCapturedLogLine> lines = log.Lines("LogQCharacterProfile");
    ASSERT_EQ(lines.Num(), 1);
    EXPECT_EQ(lines[0].Text, "UQSaveGame::LoadBlobFromDisk: Save game not found (yet) 'CharacterProfile0'!");
    EXPECT_EQ(lines[0].Verbosity, ELogVerbosity::Log);
}

// A good file is written first, so the failure can only come from the switch and not from a
// missing file.
TEST_F(QSaveGameStorageTest, OnABuildMachineEveryLoadFailsAtOnceAndTouchesNoFile)
{
    UQCharacterProfileSaveGame* profile = ProfileNamed("Rook", "CharacterProfile2");
    ASSERT_TRUE(profile->SaveToDisk(nullptr));
    ASSERT_TRUE(WaitForSaveWriter());
    UQSaveGame::SetBuildMachineForTests(1);
    FLogCapture log;
    UQCharacterProfileSaveGame* read = ProfileNamed("Before");
    FLoadResult result;
    LoadInto(read, "CharacterProfile2", result);
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.bSuccess);
    EXPECT_EQ(read->m_saveData.m_characterName, "Before");
    // The first test sees this line in an ordinary load. Its absence shows that the load gave up
    // before it got as far as the file.
    EXPECT_FALSE(log.Contains("start loading character profile"));
}

// The first writer is held inside the hook while two saves of another slot arrive. After the
// release a second writer must carry just the later one.
TEST_F(QSaveGameStorageTest, TheQueueWaitsForTheRunningWriterAndWritesTheLaterOfTwoSaves)
{
    std::promise<void> release;
    // Shared, because the hook runs in each writer task: the first blocks here until the release,
    // and the second finds the value already set and passes straight through.
    std::shared_future<void> released = release.get_future().share();
    // The hook fills both arrays on the writer's thread while the test body reads them on its own.
    std::mutex seenMutex;
    TArray<TArray<FString>> writes;  // the slots of every writer task, in order
    TArray<FString> names;           // the character each write of CharacterProfile1 carried
    QSaveGameTask::SetBeforeWriteForTests([&](const TMap<FString, FQGenericBlob>& saves) {
        {
            // The inner block drops the lock before the hook starts to wait for the release.
            std::lock_guard lock(seenMutex);
            TArray<FString>& slots = writes.Emplace_GetRef();
            for (const auto& pair : saves)
            {
                slots.Add(pair.Key);
                if (pair.Key != "CharacterProfile1") continue;
                UQCharacterProfileSaveGame* read = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
                // No completion is needed: this profile names no class that has to be loaded, so
                // the read is finished when the call returns.
                read->SerializeFromBlob(pair.Value, nullptr);
                names.Add(read->m_saveData.m_characterName);
            }
        }
        released.wait();
    });
    ASSERT_TRUE(ProfileNamed("Blocker", "CharacterProfile0")->SaveToDisk(nullptr));
    // Without a running writer the two saves below would go straight to disk and nothing would
    // queue.
    ASSERT_TRUE(UQSaveGame::IsSaveRunning());
    // two saves of one slot while the writer runs: both flushes do nothing, the later save is kept
    ASSERT_TRUE(ProfileNamed("Earlier", "CharacterProfile1")->SaveToDisk(nullptr));
    ASSERT_TRUE(ProfileNamed("Later", "CharacterProfile1")->SaveToDisk(nullptr));
    // One entry for two saves: the queue holds one blob per slot, so "Later" has replaced
    // "Earlier".
    EXPECT_EQ(UQSaveGame::GetNumQueuedSaves(), 1);
    // A flush asked for by hand must behave like those of the saves: with a writer running it
    // leaves the queue alone and starts no second writer.
    UQSaveGame::FlushSaveQueue();
    EXPECT_EQ(UQSaveGame::GetNumQueuedSaves(), 1);
    EXPECT_FALSE(std::filesystem::exists(m_saved.SaveFile("CharacterProfile1")));
    release.set_value();
    ASSERT_TRUE(WaitForSaveWriter());
    UQSaveGame::FlushSaveQueue();
    ASSERT_TRUE(WaitForSaveWriter());
    EXPECT_EQ(UQSaveGame::GetNumQueuedSaves(), 0);
    std::lock_guard lock(seenMutex);
    // One task for the blocker and one for the kept save. Had "Earlier" been written too, names
    // would hold two entries.
    ASSERT_EQ(writes.Num(), 2);
    EXPECT_EQ(writes[0], TArray<FString>{"CharacterProfile0"});
    EXPECT_EQ(writes[1], TArray<FString>{"CharacterProfile1"});
    EXPECT_EQ(names, TArray<FString>{"Later"});
    const TArray<uint8> expected = StoredBytes(ProfileNamed("Later"));
    EXPECT_EQ(FScopedSavedDir::Read(m_saved.SaveFile("CharacterProfile1")).size(), static_cast<SIZE_T>(expected.Num()));
}

namespace
{
// A slow writer: the writer task that carries the slot waits until released; the others pass.
class FSlowWriter
{
public:
    // A promise gives out its future once; share() turns it into one that can be copied into the
    // hook.
    explicit FSlowWriter(const char* slot) : m_slot(slot), m_released(m_release.get_future().share())
    {
        // The hook holds copies and not this object, because it stays installed until TearDown,
        // after the FSlowWriter has been destroyed.
        QSaveGameTask::SetBeforeWriteForTests([slot = m_slot, released = m_released](const TMap<FString, FQGenericBlob>& saves) {
            if (saves.Contains(slot)) released.wait();
        });
    }
    // Lets the writer go even when a failed ASSERT leaves the test early; otherwise it would wait
    // for good.
    ~FSlowWriter() { Release(); }
    void Release()
    {
        // A promise throws when its value is set twice, and a test that calls Release itself gets
        // here again through the destructor.
        if (m_bReleased) return;
        m_bReleased = true;
        m_release.set_value();
    }

private:
    FString m_slot;
    // Must stay declared before m_released, whose initializer takes the future from it; members
    // are constructed in order of declaration.
    std::promise<void> m_release;
    std::shared_future<void> m_released;
    // A plain bool, so two threads must not call Release at the same time. The exit test joins its
    // thread before the destructor runs.
    bool m_bReleased = false;
};

// The character name in the slot's save file, "" when it does not load.
FString NameOnDisk(const char* slot)
{
    // Reads the result right after the call, which works only where the load completes at once,
    // that is without a local player.
    UQCharacterProfileSaveGame* read = ProfileNamed("");
    FLoadResult result;
    LoadInto(read, slot, result);
    return result.bSuccess ? read->m_saveData.m_characterName : FString();
}
}

TEST_F(QSaveGameStorageTest, ASaveQueuedWhileTheWriterRunsIsWrittenWhenTheWriterEnds)
{
    // Installed before the first save, so that the writer it starts already meets the hook.
    FSlowWriter slow("CharacterProfile0");
    ASSERT_TRUE(ProfileNamed("Blocker", "CharacterProfile0")->SaveToDisk(nullptr));
    ASSERT_TRUE(UQSaveGame::IsSaveRunning());
    ASSERT_TRUE(ProfileNamed("Queued", "CharacterProfile1")->SaveToDisk(nullptr));
    EXPECT_EQ(UQSaveGame::GetNumQueuedSaves(), 1) << "its flush found the writer running";
    slow.Release();
    ASSERT_TRUE(WaitForSaveWriter());
    // no other save, no timer: the ended writer's own flush on the game thread writes it
    for (int32 frame = 0; frame < 100 && (UQSaveGame::GetNumQueuedSaves() > 0 || UQSaveGame::IsSaveRunning()); ++frame)
    {
        // The pump runs the flush that the ended writer left for the game thread, which may start
        // another writer; the wait lets that one finish before the loop checks again. The limit of
        // 100 frames turns a lost save into a failure instead of a hang.
        FGameThreadTasks::Pump();
        WaitForSaveWriter();
    }
    EXPECT_EQ(UQSaveGame::GetNumQueuedSaves(), 0);
    EXPECT_EQ(NameOnDisk("CharacterProfile0"), "Blocker");
    EXPECT_EQ(NameOnDisk("CharacterProfile1"), "Queued");
}

TEST_F(QSaveGameStorageTest, TheExitFlushWaitsForTheRunningWriterThenWritesWhatWasQueued)
{
    FSlowWriter slow("CharacterProfile0");
    ASSERT_TRUE(ProfileNamed("Blocker", "CharacterProfile0")->SaveToDisk(nullptr));
    ASSERT_TRUE(UQSaveGame::IsSaveRunning());
    ASSERT_TRUE(ProfileNamed("Last words", "CharacterProfile1")->SaveToDisk(nullptr));
    ASSERT_EQ(UQSaveGame::GetNumQueuedSaves(), 1);
    // the writer is still busy as the process exits; nothing pumps the game thread any more
    std::thread releaser([&slow] {
        // The broadcast below blocks the test's own thread, so the release has to come from
        // another one. The delay gives the broadcast time to start while the writer is still held.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        slow.Release();
    });
    FCoreDelegates::OnPreExit.Broadcast();
    // These values are taken before the join, so they show the state at the moment the broadcast
    // returned.
    const bool bRunningAfterExitFlush = UQSaveGame::IsSaveRunning();
    const int32 queuedAfterExitFlush = UQSaveGame::GetNumQueuedSaves();
    const FString lastWords = NameOnDisk("CharacterProfile1");
    // Nothing between the thread's start and this join may return from the test, because
    // destroying a thread that was not joined ends the process.
    releaser.join();
    EXPECT_FALSE(bRunningAfterExitFlush) << "the exit flush returns once the queue is on disk";
    EXPECT_EQ(queuedAfterExitFlush, 0);
    EXPECT_EQ(lastWords, "Last words");
    EXPECT_EQ(NameOnDisk("CharacterProfile0"), "Blocker");
    FGameThreadTasks::Pump();  // the writers' own flushes find nothing left
    EXPECT_FALSE(UQSaveGame::IsSaveRunning());
}

TEST_F(QSaveGameStorageTest, ADedicatedServerNeverSaves)
{
    // The flag belongs to the whole process. It is put back right after the save, before the
    // checks.
    const bool bWas = FApp::IsRunningDedicatedServer();
    FApp::SetRunningDedicatedServer(true);
    FLogCapture log;
    EXPECT_FALSE(ProfileNamed("Rook", "CharacterProfile2")->SaveToDisk(nullptr));
    FApp::SetRunningDedicatedServer(bWas);
    EXPECT_EQ(log.Count("UQSaveGame::SaveToDisk: called on server!", "LogQCharacterProfile", ELogVerbosity::Error), 1);
    // The save is refused before it reaches the queue, so no later flush can write it either.
    EXPECT_EQ(UQSaveGame::GetNumQueuedSaves(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_saved.SaveFile("CharacterProfile2")));
}

TEST_F(QSaveGameStorageTest, AWriterKilledHalfwayLeavesThePreviousFileWhole)
{
    // a process of its own stands in for the client: it writes large saves over and over until killed
    TArray<uint8> first;
    // 8 MiB, so that a write lasts long enough for the kill to land inside one. Both fills have
    // the same size, which leaves the byte value to tell the saves apart.
    first.Init(0xA1, 8 * 1024 * 1024);
    ASSERT_TRUE(FSaveGameSystem::SaveBytesToSlot(first, "CharacterProfile3", 0));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        TArray<uint8> other;
        other.Init(0xB2, 8 * 1024 * 1024);
        // The child must not leave this loop: it would go on as a second copy of the test runner.
        // Only the signal ends it.
        for (;;) FSaveGameSystem::SaveBytesToSlot(other, "CharacterProfile3", 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // SIGKILL cannot be caught, so no cleanup runs in the child. The waitpid below makes sure it
    // is gone before the file is read.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::vector<uint8> onDisk = FScopedSavedDir::Read(m_saved.SaveFile("CharacterProfile3"));
    ASSERT_EQ(onDisk.size(), static_cast<SIZE_T>(first.Num()));
    // Either save may be the one on disk, depending on whether the child had completed one when it
    // was killed.
    const uint8 fill = onDisk[0];
    EXPECT_TRUE(fill == 0xA1 || fill == 0xB2);
    SIZE_T other = 0;
    // Adds 1 for each byte that differs from the first. A file whose second half came from the
    // other save would give 4194304.
    for (const uint8 byte : onDisk) other += byte != fill;
    EXPECT_EQ(other, 0u) << "one save whole, never a mix";
}

// ---------------------------------------------------------------------------------------------
// the user cloud

namespace
{
// A local player of a game instance the engine runs: what the user cloud is used for.
class QSaveGameUserCloudTest : public QSaveGameStorageTest
{
protected:
    // Builds the chain a load looks through for a local player: world context, game instance,
    // player. A failed ASSERT here makes the framework skip the test body, while TearDown still
    // runs.
    void SetUp() override
    {
        FWorldContext& context = m_engine.Engine()->CreateNewWorldContext(0);
        UGameInstance* instance = NewObject<UGameInstance>(m_engine.Engine());
        context.OwningGameInstance = instance;
        instance->AddLocalPlayer(NewObject<ULocalPlayer>(instance));
        IOnlineSubsystem* online = IOnlineSubsystem::Get();
        ASSERT_NE(online, nullptr);
        m_cloud = online->GetUserCloudInterface();
        ASSERT_TRUE(m_cloud.IsValid());
        m_userId = online->GetIdentityInterface()->GetUniquePlayerId(0);
        ASSERT_TRUE(m_userId.IsValid());
    }
    void TearDown() override
    {
        // the context holds no world; the engine frees its contexts only at exit
        m_engine.Engine()->DestroyWorldContext(nullptr);
        // The base class's reset does not run by itself once the method is overridden.
        QSaveGameStorageTest::TearDown();
    }

    // The cloud's answers arrive as tasks on the game thread, so nothing completes without
    // pumping. The limit makes a completion that never comes fail the test instead of hanging it.
    bool PumpUntil(const std::function<bool()>& done)
    {
        for (int32 i = 0; i < 1000 && !done(); ++i) FGameThreadTasks::Pump();
        return done();
    }

    FScopedGameEngine m_engine;
    IOnlineUserCloudPtr m_cloud;
    TSharedPtr<const FUniqueNetId> m_userId;
};
}

TEST_F(QSaveGameUserCloudTest, AFlushUploadsAndALoadPrefersTheCloudsCopy)
{
    ASSERT_TRUE(ProfileNamed("Rook", "CharacterProfile2")->SaveToDisk(nullptr));
    ASSERT_TRUE(WaitForSaveWriter());
    // One save has produced both copies by the time the writer is done, and the cloud holds as
    // many bytes as the file.
    EXPECT_EQ(FScopedSavedDir::Read(m_saved.CloudFile("CharacterProfile2")).size(), FScopedSavedDir::Read(m_saved.SaveFile("CharacterProfile2")).size());
    // the file says otherwise: the cloud's copy wins
    FScopedSavedDir::Write(m_saved.SaveFile("CharacterProfile2"), StoredBytes(ProfileNamed("FromFile")));
    UQCharacterProfileSaveGame* read = ProfileNamed("");
    FLoadResult result;
    LoadInto(read, "CharacterProfile2", result);
    EXPECT_EQ(result.calls, 0) << "the cloud answers later";
    ASSERT_TRUE(PumpUntil([&] { return result.calls > 0; }));
    EXPECT_TRUE(result.bSuccess);
    EXPECT_EQ(read->m_saveData.m_characterName, "Rook");
}

TEST_F(QSaveGameUserCloudTest, ADamagedCloudCopyFallsBackToTheFile)
{
    FScopedSavedDir::Write(m_saved.SaveFile("CharacterProfile1"), StoredBytes(ProfileNamed("FromFile")));
    TArray<uint8> damaged = StoredBytes(ProfileNamed("FromCloud"));
    damaged[damaged.Num() - 12] ^= 0x01;  // the payload's last byte
    // The two copies carry different names, so the name read at the end tells which one was used.
    FScopedSavedDir::Write(m_saved.CloudFile("CharacterProfile1"), damaged);
    UQCharacterProfileSaveGame* read = ProfileNamed("");
    FLoadResult result;
    LoadInto(read, "CharacterProfile1", result);
    ASSERT_TRUE(PumpUntil([&] { return result.calls > 0; }));
    // Two copies were tried but the caller hears once: the cloud's failure is not reported on its
    // own.
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.bSuccess);
    EXPECT_EQ(read->m_saveData.m_characterName, "FromFile");
}

TEST_F(QSaveGameUserCloudTest, ACompletionForAnotherFileIsIgnored)
{
    FScopedSavedDir::Write(m_saved.CloudFile("CharacterProfile1"), StoredBytes(ProfileNamed("FromCloud")));
    UQCharacterProfileSaveGame* read = ProfileNamed("");
    int32 calls = 0;
    // True means a read was started; the callback comes later. There is no local file, so the blob
    // can only come from the cloud.
    ASSERT_TRUE(read->LoadBlob("CharacterProfile1", [&](bool, const FQGenericBlob&) { ++calls; }));
    // The wrong file name arrives by both roads, through the shared delegate and by a direct call.
    // All callbacks raise the same counter, so accepting either one would show as 1 below.
    m_cloud->OnReadUserFileCompleteDelegates.Broadcast(true, *m_userId, FString("CharacterProfile3"));
    read->OnReadUserFileComplete(true, *m_userId, "PlayerProfile", [&](bool, const FQGenericBlob&) { ++calls; });
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    // A few more pumps give a second completion the chance to show itself before the count is
    // checked.
    for (int32 i = 0; i < 5; ++i) FGameThreadTasks::Pump();
    EXPECT_EQ(calls, 1);
}
