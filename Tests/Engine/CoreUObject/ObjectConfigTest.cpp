/*
 * Checks how config properties travel between ini files, class default objects and instances
 * through LoadConfig and SaveConfig. The fixture writes a small set of ini files to a temporary
 * directory and starts the process-wide config cache on it; the tests then load into default
 * objects or instances and compare the values. What an instance holds depends on order: a class's
 * defaults have to load before an object is made for that object to start from the loaded values.
 * The cache and the class defaults outlive a test, so the teardown puts both back.
 */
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
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the config system below reads it.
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
        // The derived class has a default object of its own, so restoring the parent's value does
        // not restore this one.
        UTestDerived::StaticClass()->GetDefaultObject<UTestDerived>()->m_configValue = 1;
    }
    FTempDirectory m_temp{"dav-objcfg"};
    // A reference into m_temp, so m_temp has to stay declared above it: members are initialized in
    // declaration order.
    const std::filesystem::path& m_root = m_temp.Path();
};
}

TEST_F(ObjectConfigTest, LoadsClassSectionAndInstancesInherit)
{
    UTestObject* defaults = UTestObject::StaticClass()->GetDefaultObject<UTestObject>();
    // Loading into the default object is what lets the NewObject below show 42 without a
    // LoadConfig call of its own.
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

    // Dropping the cache and starting it again on the same folders forces the value to come from
    // disk. DefaultGame.ini still says 42, so reading 77 also shows that the Saved layer wins over
    // the Config one.
    FConfigCacheIni::Reset();
    FConfigCacheIni::InitializeConfigSystem((m_root / "Config").string().c_str(), (m_root / "Saved").string().c_str());
    UTestObject* fresh = NewObject<UTestObject>();
    fresh->LoadConfig();
    EXPECT_EQ(fresh->m_configValue, 77);
    EXPECT_TRUE(std::filesystem::exists(m_root / "Saved" / "Game.ini"));
}

namespace
{
// Holds a default subobject of a config class; its constructor changes the subobject.
class UConfigSubobjectHolder : public UObject
{
    DECLARE_CLASS(UConfigSubobjectHolder, UObject)
public:
    explicit UConfigSubobjectHolder(const FObjectInitializer& init) : Super(init)
    {
        m_settings = CreateDefaultSubobject<UTestObject>("Settings");
        // m_value has no line in the ini file, so the 9 can come from nowhere but this
        // constructor, while m_configValue is left untouched for the config to decide.
        m_settings->m_value = 9;
    }
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_settings", &UConfigSubobjectHolder::m_settings, CPF_InstancedReference); }
    UTestObject* m_settings = nullptr;
};
}

IMPLEMENT_CLASS(UConfigSubobjectHolder, "/Script/Tests", CLASS_None)

TEST_F(ObjectConfigTest, DefaultSubobjectsOfAConfigClassTakeItsConfigValues)
{
    // This has to run before anything creates a holder, since the subobject copies what the class
    // defaults hold at that moment.
    UTestObject::StaticClass()->GetDefaultObject<UTestObject>()->LoadConfig();
    // the holder's defaults are made now, after the config: their subobject starts from the class defaults
    UConfigSubobjectHolder* holder = NewObject<UConfigSubobjectHolder>();
    ASSERT_NE(holder->m_settings, nullptr);
    EXPECT_EQ(holder->m_settings->m_configValue, 42);
    EXPECT_EQ(holder->m_settings->m_value, 9);  // the holder's constructor still has the last word
    EXPECT_EQ(holder->m_settings->GetOuter(), holder);
    const UConfigSubobjectHolder* defaults = UConfigSubobjectHolder::StaticClass()->GetDefaultObject<UConfigSubobjectHolder>();
    EXPECT_EQ(defaults->m_settings->m_configValue, 42);
}

namespace
{
// Classes with configuration files of their own ("Widget", "Gadget"), as the game's "Pawn" and "Music".
class UOwnFileConfigObject : public UObject
{
    DECLARE_CLASS(UOwnFileConfigObject, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c)
    {
        // The name given here picks the file: "Widget" is read from DefaultWidget.ini in the
        // Config folder.
        c.Config("Widget");
        c.Property("m_setting", &UOwnFileConfigObject::m_setting, CPF_Config);
    }
    int32 m_setting = 1;
};

class UMissingFileConfigObject : public UObject
{
    DECLARE_CLASS(UMissingFileConfigObject, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Config("Gadget");
        c.Property("m_setting", &UMissingFileConfigObject::m_setting, CPF_Config);
    }
    int32 m_setting = 1;
};
}

IMPLEMENT_CLASS(UOwnFileConfigObject, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UMissingFileConfigObject, "/Script/Tests", CLASS_None)

TEST_F(ObjectConfigTest, AClassesOwnFileIsReadOnItsFirstLoadAndOnlyThen)
{
    // Both classes' sections go into whichever file is named, so a value reaching the wrong class
    // would show that the wrong file was read.
    const auto writeSetting = [this](const char* file, int32 value) {
        std::ofstream(m_root / "Config" / file) << "[/Script/Tests.OwnFileConfigObject]\nm_setting=" << value << "\n"
                                                << "[/Script/Tests.MissingFileConfigObject]\nm_setting=" << value << "\n";
    };
    writeSetting("DefaultWidget.ini", 5);
    UOwnFileConfigObject* first = NewObject<UOwnFileConfigObject>();
    first->LoadConfig();
    EXPECT_EQ(first->m_setting, 5);

    // later loads read what the first one cached, not the disk again
    writeSetting("DefaultWidget.ini", 6);
    UOwnFileConfigObject* second = NewObject<UOwnFileConfigObject>();
    second->LoadConfig();
    EXPECT_EQ(second->m_setting, 5);

    // a missing file is looked for once too: it leaves the defaults
    UMissingFileConfigObject* bare = NewObject<UMissingFileConfigObject>();
    bare->LoadConfig();
    EXPECT_EQ(bare->m_setting, 1);
    writeSetting("DefaultGadget.ini", 7);
    // DefaultGadget.ini now exists and says 7, yet the value stays 1 because the earlier failed
    // search is remembered.
    bare->LoadConfig();
    EXPECT_EQ(bare->m_setting, 1);
}
