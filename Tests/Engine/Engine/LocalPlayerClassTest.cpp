// The class of the local player a client process makes for itself: the engine's "LocalPlayerClassName"
// setting, ULocalPlayer when it is empty or names no local player class.
#include "Core/Logging/LogCapture.h"
#include "Engine/Engine.h"
#include "GameFramework/LocalPlayer.h"

#include <gtest/gtest.h>

// Adds nothing to its parent; only its separate UClass matters, which tells the configured class
// from the fallback.
class ULocalPlayerClassTestPlayer : public ULocalPlayer
{
    DECLARE_CLASS(ULocalPlayerClassTestPlayer, ULocalPlayer)
public:
    using Super::Super;
};

// The setting in the second case finds the class by this package and the class name without its U.
IMPLEMENT_CLASS(ULocalPlayerClassTestPlayer, "/Script/EngineTests", CLASS_None)

TEST(LocalPlayerClassTest, TheSettingNamesTheClassAndAnythingButALocalPlayerClassFallsBackToTheEnginesOwn)
{
    struct FCase
    {
        const char* m_name;
        const char* m_setting;
        UClass* m_expected;
        // An empty setting falls back silently, while one that names a wrong or unknown class
        // falls back with an error in the log.
        bool m_error;
    };
    const FCase cases[] = {
        {"not set", "", ULocalPlayer::StaticClass(), false},
        {"the game's class", "/Script/EngineTests.LocalPlayerClassTestPlayer", ULocalPlayerClassTestPlayer::StaticClass(), false},
        {"a class that is no local player", "/Script/Engine.Engine", ULocalPlayer::StaticClass(), true},
        {"no class at all", "/Script/EngineTests.NoSuchPlayer", ULocalPlayer::StaticClass(), true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        UGameEngine* engine = NewObject<UGameEngine>(GetTransientPackage());
        engine->LocalPlayerClassName = FStringClassReference(c.m_setting);
        // Opened anew for each case, so an error logged by one case can't satisfy or spoil the
        // check of the next.
        FLogCapture log;
        EXPECT_EQ(engine->GetLocalPlayerClass(), c.m_expected);
        EXPECT_EQ(log.Contains("is not a local player class", "LogEngine", ELogVerbosity::Error), c.m_error) << testing::PrintToString(log.Texts());
    }
}
