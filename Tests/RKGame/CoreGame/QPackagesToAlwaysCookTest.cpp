// The cooker's extra packages from the engine configuration, and the hook the module binds for it.
#include "CoreGame/QPackagesToAlwaysCook.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Engine/GameDelegates.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// An engine configuration of the test's own text for the scope (GConfig and GEngineIni come back after).
class FScopedEngineIni
{
public:
    // The old GConfig and GEngineIni are saved in the initialiser list, before the body overwrites
    // both. The members are built in declaration order, so the directory exists before the file is
    // written into it, and on the way out the configuration is destroyed before its directory.
    explicit FScopedEngineIni(const char* text) : m_previous(GConfig), m_previousEngineIni(GEngineIni)
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the load below reads it.
        std::ofstream(m_dir.Path() / "DefaultEngine.ini") << text;
        m_config = std::make_unique<FConfigCacheIni>(FString(m_dir.Path().string()), FString((m_dir.Path() / "Saved").string()));
        GConfig = m_config.get();
        m_config->LoadGlobalIniFile(GEngineIni, "Engine");
    }
    ~FScopedEngineIni()
    {
        // The global goes back before m_config is destroyed, so GConfig never points at a dead
        // object.
        GConfig = m_previous;
        GEngineIni = m_previousEngineIni;
    }

private:
    FTempDirectory m_dir{"dav-cook"};
    std::unique_ptr<FConfigCacheIni> m_config;
    FConfigCacheIni* m_previous;
    FString m_previousEngineIni;
};

// Four values under three keys, but only three distinct packages: Extra repeats the MainMenu path
// in lower case.
constexpr const char* AlwaysCookIni = "[/Script/Engine.PackagesToAlwaysCook]\n"
                                      "+Paths=/Game/Maps/Harbor_District\n"
                                      "+Paths=/Game/UI/MainMenu\n"
                                      "Extra=/game/ui/mainmenu\n"
                                      "Loose=/Game/Audio/Banks\n";
}

TEST(QPackagesToAlwaysCookTest, EveryValueOfTheSectionIsAddedOnceInItsOrder)
{
    FScopedEngineIni ini(AlwaysCookIni);
    // The second entry equals the Loose value except for case, so that value must not be added and
    // the spelling already here must stay.
    TArray<FString> packages = {"/Game/Existing", "/GAME/AUDIO/BANKS"};
    QAddPackagesToAlwaysCook(packages);
    // values under any key; one already there in another letter case is not added again
    const TArray<FString> expected = {"/Game/Existing", "/GAME/AUDIO/BANKS", "/Game/Maps/Harbor_District", "/Game/UI/MainMenu"};
    ASSERT_EQ(packages.Num(), expected.Num());
    // Plain FString equality ignores case, so the spelling has to be compared explicitly.
    for (int32 i = 0; i < expected.Num(); ++i) EXPECT_TRUE(packages[i].Equals(expected[i], ESearchCase::CaseSensitive)) << *packages[i];
}

TEST(QPackagesToAlwaysCookTest, WithoutTheSectionNothingChangesAndNoSectionIsMade)
{
    FScopedEngineIni ini("[/Script/Engine.Engine]\nbSmoothFrameRate=False\n");
    TArray<FString> packages = {"/Game/Existing"};
    QAddPackagesToAlwaysCook(packages);
    ASSERT_EQ(packages.Num(), 1);
    EXPECT_EQ(packages[0], "/Game/Existing");
    // Looking for the section must not leave an empty one behind in the configuration.
    EXPECT_FALSE(GConfig->DoesSectionExist(QPackagesToAlwaysCookSection, GEngineIni));
}

TEST(QPackagesToAlwaysCookTest, TheModuleBindsTheCookHookAtStartUp)
{
    FScopedEngineIni ini(AlwaysCookIni);
    FCookModificationDelegate& hook = FGameDelegates::Get().GetCookModificationDelegate();
    ASSERT_TRUE(hook.IsBound());
    TArray<FString> packages;
    hook.Execute(packages);
    // The list starts empty this time, so Loose is added too: four values less one duplicate make
    // 3.
    EXPECT_EQ(packages.Num(), 3);
    EXPECT_TRUE(packages.Contains("/Game/Audio/Banks"));
}
