// What the gameplay-data module's tests share: a content root of their own with small assets, an
// engine object whose game singleton the test chooses, and an object to bind callbacks to.
#pragma once

#include "Content/AssetLoader.h"
#include "Content/AsyncPackageLoader.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/WorkerPool.h"
#include "CoreUObject/CoreUObject.h"
#include "Engine/Engine.h"
#include "TestUtilities/ContentTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// An asset class for fixture content ({"type":"Object","class":"QEngineTestAsset",...}).
class UQEngineTestAsset : public UObject
{
    DECLARE_CLASS(UQEngineTestAsset, UObject)
public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);
    int32 m_value = 0;
};

// Something whose methods completions bind to; records what it was told.
class UQEngineTestListener : public UObject
{
    DECLARE_CLASS(UQEngineTestListener, UObject)
public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);
    void OnLoaded(bool bSuccess, const TArray<FStringAssetReference>& assets, const TArray<UObject*>& objects);
    void OnLoadedSimple() { ++m_calls; }

    int32 m_calls = 0;
    bool m_lastSuccess = false;
    TArray<FStringAssetReference> m_lastAssets;
    TArray<UObject*> m_lastObjects;
};

// Makes GEngine a fresh UGameEngine for the scope, with the given singleton (may be null), and puts
// the previous one back.
class FScopedTestEngine
{
public:
    explicit FScopedTestEngine(UClass* singletonClass);
    ~FScopedTestEngine();
    UGameEngine* Engine() const { return m_engine; }

private:
    UEngine* m_previous = nullptr;
    UGameEngine* m_engine = nullptr;
};

class FQEngineContentTest : public FContentTestFixture
{
protected:
    void TearDown() override
    {
        FContentTestFixture::TearDown();
        CollectGarbage();
    }

    // "/Game/Foo/Bar" -> <root>/Content/Foo/Bar.json holding a UQEngineTestAsset; returns its object path
    FString WriteTestAsset(const std::string& packageName, int32 value = 1)
    {
        const std::filesystem::path file = m_root / "Content" / (packageName.substr(6) + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << R"({"type":"Object","class":"QEngineTestAsset","properties":{"m_value":)" << value << "}}";
        const std::string assetName = packageName.substr(packageName.rfind('/') + 1);
        return FString((packageName + "." + assetName).c_str());
    }

};
