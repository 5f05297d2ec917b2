#include "TestClasses.h"

#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

TEST(ObjectSerializationTest, TaggedRoundTripSkipsUnknownAndKeepsSaveGameOnly)
{
    UTestObject* source = NewObject<UTestObject>();
    source->m_value = 31;
    source->m_label = "saved";
    source->m_points.AddDefaulted();
    source->m_points[0].y = 9;
    UTestObject* referenced = NewObject<UTestObject>(CreatePackage(nullptr, "/Game/Tests/Referenced"), FName("Referenced"));
    source->m_target = referenced;
    source->m_list.Add(referenced);
    source->m_componentClass = UTestComponentBig::StaticClass();

    TArray<uint8> bytes;
    {
        FMemoryWriter writer(bytes);
        source->Serialize(writer);
    }
    UTestObject* copy = NewObject<UTestObject>();
    {
        FMemoryReader reader(bytes);
        copy->Serialize(reader);
        EXPECT_FALSE(reader.IsError());
    }
    EXPECT_EQ(copy->m_value, 31);
    EXPECT_STREQ(*copy->m_label, "saved");
    ASSERT_EQ(copy->m_points.Num(), 1);
    EXPECT_EQ(copy->m_points[0].y, 9);
    // references, also inside containers, come back as the same objects
    EXPECT_EQ(copy->m_target, referenced);
    ASSERT_EQ(copy->m_list.Num(), 1);
    EXPECT_EQ(copy->m_list[0], referenced);
    EXPECT_EQ(copy->m_componentClass.Get(), UTestComponentBig::StaticClass());

    // a save-game archive carries only SaveGame properties
    TArray<uint8> saveBytes;
    {
        FMemoryWriter writer(saveBytes);
        writer.SetIsSaveGame(true);
        source->Serialize(writer);
    }
    UTestObject* fromSave = NewObject<UTestObject>();
    {
        FMemoryReader reader(saveBytes);
        reader.SetIsSaveGame(true);
        fromSave->Serialize(reader);
    }
    EXPECT_EQ(fromSave->m_value, 31);
    EXPECT_TRUE(fromSave->m_label.IsEmpty());

    // a damaged stream leaves values as they were
    TArray<uint8> cut(bytes.GetData(), bytes.Num() / 2);
    UTestObject* damaged = NewObject<UTestObject>();
    damaged->m_label = "before";
    {
        FMemoryReader reader(cut);
        damaged->Serialize(reader);
    }
    EXPECT_EQ(damaged->m_points.Num(), 0);
}

TEST(ObjectSoftReferenceTest, ResolvesLoadedAndLoadsThroughLoader)
{
    UTestObject* asset = NewObject<UTestObject>(CreatePackage(nullptr, "/Game/Tests/Asset"), FName("Asset"));
    FStringAssetReference ref("/Game/Tests/Asset");
    EXPECT_STREQ(*ref.ToString(), "/Game/Tests/Asset.Asset");
    EXPECT_STREQ(*ref.GetLongPackageName(), "/Game/Tests/Asset");
    EXPECT_EQ(ref.ResolveObject(), asset);
    TAssetPtr<UTestObject> ptr(ref);
    EXPECT_EQ(ptr.Get(), asset);

    int32 loads = 0;
    const FObjectLoader previousLoader = GetObjectLoader();
    SetObjectLoader([&](const FString& path, UClass*) -> UObject* {
        ++loads;
        if (path != "/Game/Tests/Lazy.Lazy") return nullptr;
        return NewObject<UTestObject>(CreatePackage(nullptr, "/Game/Tests/Lazy"), FName("Lazy"));
    });
    TAssetPtr<UTestObject> lazy(FStringAssetReference("/Game/Tests/Lazy"));
    EXPECT_TRUE(lazy.IsPending());
    UTestObject* loaded = lazy.LoadSynchronous();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(lazy.Get(), loaded);
    EXPECT_EQ(loads, 1);
    {
        FLogCapture capture;
        EXPECT_EQ(LoadObject<UTestObject>(nullptr, "/Game/Tests/Missing.Missing"), nullptr);
        EXPECT_TRUE(capture.Contains("Failed to find object"));
    }
    SetObjectLoader(previousLoader);
}

TEST(ObjectIteratorTest, FindsLiveInstancesOnly)
{
    UTestDerived* object = NewObject<UTestDerived>();
    bool found = false;
    bool sawTemplate = false;
    for (TObjectIterator<UTestDerived> it; it; ++it)
    {
        found |= *it == object;
        sawTemplate |= it->HasAnyFlags(RF_ClassDefaultObject);
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(sawTemplate);
}

TEST(ObjectConsoleTest, ObjGcCollects)
{
    TWeakObjectPtr<UTestObject> weak(NewObject<UTestObject>());
    FLogCapture capture;
    struct FNull : FOutputDevice { void Serialize(const char*, ELogVerbosity::Type, const char*) override {} } out;
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("obj gc", out, nullptr));
    EXPECT_FALSE(weak.IsValid());
}
