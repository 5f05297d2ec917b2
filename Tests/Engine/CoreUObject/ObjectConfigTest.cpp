#include "TestClasses.h"

#include "Core/Config/ConfigCacheIni.h"

#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
class ObjectConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_root / "Config");
        std::filesystem::create_directories(m_root / "Saved");
        std::ofstream(m_root / "Config" / "DefaultGame.ini") << "[/Script/Tests.TestObject]\n"
                                                                 "m_configValue=42\n"
                                                                 "[/Script/Tests.TestDerived]\n"
                                                                 "m_configValue=43\n";
        FConfigCacheIni::InitializeConfigSystem((m_root / "Config").string().c_str(), (m_root / "Saved").string().c_str());
    }
    void TearDown() override
    {
        FConfigCacheIni::Reset();
        // later tests see the class defaults without this file
        UTestObject::StaticClass()->GetDefaultObject<UTestObject>()->m_configValue = 1;
        UTestDerived::StaticClass()->GetDefaultObject<UTestDerived>()->m_configValue = 1;
    }
    FTempDirectory m_temp{"dav-objcfg"};
    const std::filesystem::path& m_root = m_temp.Path();
};
}

TEST_F(ObjectConfigTest, LoadsClassSectionAndInstancesInherit)
{
    UTestObject* defaults = UTestObject::StaticClass()->GetDefaultObject<UTestObject>();
    defaults->LoadConfig();
    EXPECT_EQ(defaults->m_configValue, 42);
    EXPECT_EQ(NewObject<UTestObject>()->m_configValue, 42);

    UTestDerived* derivedDefaults = UTestDerived::StaticClass()->GetDefaultObject<UTestDerived>();
    derivedDefaults->LoadConfig();
    EXPECT_EQ(derivedDefaults->m_configValue, 43);  // its own section overrides the parent's
    EXPECT_STREQ(*defaults->GetConfigSection(), "/Script/Tests.TestObject");
}

TEST_F(ObjectConfigTest, SaveWritesTheSavedLayerAndReadsBack)
{
    UTestObject* object = NewObject<UTestObject>();
    object->m_configValue = 77;
    object->SaveConfig();

    FConfigCacheIni::Reset();
    FConfigCacheIni::InitializeConfigSystem((m_root / "Config").string().c_str(), (m_root / "Saved").string().c_str());
    UTestObject* fresh = NewObject<UTestObject>();
    fresh->LoadConfig();
    EXPECT_EQ(fresh->m_configValue, 77);
    EXPECT_TRUE(std::filesystem::exists(m_root / "Saved" / "Game.ini"));
}
