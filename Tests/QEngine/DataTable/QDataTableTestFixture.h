// A content root of the test's own for text data tables: helpers write .tablesrc sources and their
// .json stubs, and each write gives the source a modification time of its own, so a test sees a
// change however fast it writes. Each test starts and ends without a data-table manager.
#pragma once

#include "CoreUObject/GarbageCollection.h"
#include "DataTable/QDataTable.h"
#include "DataTable/QDataTableManager.h"
#include "TestUtilities/ContentTestFixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

class FQDataTableTestFixture : public FContentTestFixture
{
protected:
    void SetUp() override
    {
        FContentTestFixture::SetUp();
        UQDataTableManager::DestroyInstance();
    }

    void TearDown() override
    {
        UQDataTableManager::DestroyInstance();
        CollectGarbage();  // this test's tables go, so the next one reads its own files
        FContentTestFixture::TearDown();
    }

    // "/Game/Foo/Bar" -> <root>/Content/Foo/Bar.tablesrc
    std::filesystem::path SourcePath(const std::string& packageName) const
    {
        return m_root / "Content" / (packageName.substr(6) + ".tablesrc");
    }

    void WriteSource(const std::string& packageName, const std::string& text)
    {
        const std::filesystem::path file = SourcePath(packageName);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        // a minute apart per write: coarse file-system clocks can not make two writes look alike
        static int writes = 0;
        const auto when = std::filesystem::file_time_type::clock::now() + std::chrono::minutes(++writes);
        std::filesystem::last_write_time(file, when);
    }

    void WriteStub(const std::string& packageName) { WriteAsset(packageName, R"({"type":"QDataTable"})"); }

    // Stub and source; returns the loaded table.
    UQDataTable* WriteAndLoad(const std::string& packageName, const std::string& source)
    {
        WriteStub(packageName);
        WriteSource(packageName, source);
        return Load(packageName);
    }

    UQDataTable* Load(const std::string& packageName)
    {
        const std::string name = packageName.substr(packageName.rfind('/') + 1);
        return LoadObject<UQDataTable>(nullptr, (packageName + "." + name).c_str());
    }

    FString SourceName(const std::string& packageName) const { return FString(SourcePath(packageName).string()); }
};
