// Reading a profile whose records name classes: at once when every class is in memory, after the
// content streamer loaded them when one is not, never after the save game is gone, and the same
// state whether the payload came compressed or not.
#include "SaveGame/QCharacterProfileSaveGame.h"

#include "ContentStreaming/QContentStreamer.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/QGenericBlob.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class QSaveGameDeferredReadTest : public ::testing::Test
{
protected:
    // A profile with one item of the native weapon class, its class path swapped in the payload for
    // a content class of the same length (which no build of the profile could hold loaded).
    FQGenericBlob BlobNaming(const std::string& folderLetter, FString& outClassPath, bool bCompress)
    {
        const std::string native = UQInventoryItem_Weapon::StaticClass()->GetPathName().GetStd();
        const std::string shell = "/Game//BP_Late.BP_Late_C";
        EXPECT_GT(native.size(), shell.size() + 1);
        std::string folder(native.size() - shell.size(), folderLetter[0]);
        const std::string package = "/Game/" + folder + "/BP_Late";
        m_content.Write(package, R"({"type":"Class","parent":"/Script/RKGame.QInventoryItem_Weapon"})");
        outClassPath = FString(package + ".BP_Late_C");
        EXPECT_EQ(outClassPath.Len(), static_cast<int32>(native.size()));

        UQCharacterProfileSaveGame* writer = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
        writer->m_saveData.m_characterName = "Rook";
        FQInvItemRepData& item = writer->m_saveData.m_persistantInventoryData.m_data.Emplace_GetRef();
        item.m_uniqueItemID = 4;
        item.m_itemBlueprintAsset = UQInventoryItem_Weapon::StaticClass();
        FQGenericBlob blob;
        writer->SerializeToBlob(blob, false);
        std::string bytes(reinterpret_cast<const char*>(blob.m_blob.GetData()), static_cast<SIZE_T>(blob.m_blob.Num()));
        const SIZE_T at = bytes.find(native);
        EXPECT_NE(at, std::string::npos);
        std::memcpy(blob.m_blob.GetData() + at, outClassPath.GetStd().data(), native.size());
        blob.UncompressedSize = static_cast<uint32>(blob.m_blob.Num());
        if (bCompress) blob.Compress();
        return blob;
    }

    bool PumpUntil(const std::function<bool()>& done)
    {
        UQContentStreamer* streamer = m_engine.Singleton()->GetOwnContentStreamer();
        for (int32 i = 0; i < 5000 && !done(); ++i)
        {
            FGameThreadTasks::Pump();
            streamer->Tick(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    FScopedGameEngine m_engine;
    FScopedTestContent m_content;
};

struct FCompletions
{
    int32 calls = 0;
    bool bSuccess = false;
};
}

TEST_F(QSaveGameDeferredReadTest, AClassNotInMemoryCompletesAfterTheStreamerLoadedItOnBothRoads)
{
    const struct
    {
        const char* folder;
        bool bCompress;
    } cases[] = {{"a", false}, {"b", true}};
    for (const auto& c : cases)
    {
        FString classPath;
        const FQGenericBlob blob = BlobNaming(c.folder, classPath, c.bCompress);
        ASSERT_EQ(StaticFindObject(nullptr, nullptr, *classPath), nullptr) << "the class must not be loaded yet";
        UQCharacterProfileSaveGame* read = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
        read->AddToRoot();
        FCompletions completions;
        read->SerializeFromBlob(blob, [&](bool bSuccess, UQSaveGame* saveGame) {
            ++completions.calls;
            completions.bSuccess = bSuccess;
            EXPECT_EQ(saveGame, read);
        });
        EXPECT_EQ(completions.calls, 0) << "waits for the class";
        EXPECT_EQ(read->GetNumDeferredReads(), 1);
        // meanwhile the profile holds what the first pass read, references aside
        EXPECT_EQ(read->m_saveData.m_characterName, "Rook");
        ASSERT_EQ(read->m_saveData.m_persistantInventoryData.m_data.Num(), 1);
        EXPECT_EQ(read->m_saveData.m_persistantInventoryData.m_data[0].m_itemBlueprintAsset.Get(), nullptr);

        ASSERT_TRUE(PumpUntil([&] { return completions.calls > 0; }));
        EXPECT_EQ(completions.calls, 1);
        EXPECT_TRUE(completions.bSuccess);
        UClass* loaded = FindObject<UClass>(nullptr, *classPath);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(read->m_saveData.m_persistantInventoryData.m_data[0].m_itemBlueprintAsset.Get(), loaded);
        EXPECT_EQ(read->m_saveData.m_persistantInventoryData.m_data[0].m_uniqueItemID, 4);

        // the class is in memory now: the same blob reads before the call returns, to the same state
        UQCharacterProfileSaveGame* again = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
        FCompletions immediate;
        again->SerializeFromBlob(blob, [&](bool bSuccess, UQSaveGame*) {
            ++immediate.calls;
            immediate.bSuccess = bSuccess;
        });
        EXPECT_EQ(immediate.calls, 1);
        EXPECT_TRUE(immediate.bSuccess);
        EXPECT_TRUE(FQPlayerCharacterSaveData::StaticStruct()->AreIdentical(&again->m_saveData, &read->m_saveData));
        read->RemoveFromRoot();
    }
}

TEST_F(QSaveGameDeferredReadTest, ACompletionNeverRunsAfterItsSaveGameIsGone)
{
    FString classPath;
    const FQGenericBlob blob = BlobNaming("c", classPath, true);
    UQCharacterProfileSaveGame* read = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    int32 calls = 0;
    read->SerializeFromBlob(blob, [&](bool, UQSaveGame*) { ++calls; });
    ASSERT_EQ(read->GetNumDeferredReads(), 1);
    read->MarkPendingKill();
    CollectGarbage();
    UQContentStreamer* streamer = m_engine.Singleton()->GetOwnContentStreamer();
    ASSERT_TRUE(PumpUntil([&] { return !streamer->HasPendingRequests(); }));
    EXPECT_EQ(calls, 0);
}
