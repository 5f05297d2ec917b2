/*
 * Checks how the game singleton is found through GEngine, how an engine makes it from a class name
 * in its settings, and what its base versions answer. Several tests hold a FScopedTestEngine with
 * a singleton of a chosen class, or none, and then call the static accessors that read it. Get
 * answers null when the singleton is missing or of another class, while GetContentStreamer ends
 * the process in those same cases, so that side is covered by death tests.
 */
#include "ContentStreaming/QContentStreamer.h"
#include "Engine/QEngineGameSingleton.h"
#include "QEngine/TestSupport/QEngineTestSupport.h"

#include "Core/Logging/LogCapture.h"

namespace
{
// Runs the body with GEngine holding a singleton of the given class (none: no singleton).
void WithSingleton(UClass* singletonClass, void (*body)())
{
    // The engine has to stay in scope while the body runs, because the static accessors look it up
    // through GEngine.
    FScopedTestEngine engine(singletonClass);
    body();
}
}

TEST(QEngineGameSingletonTest, GetAnswersOnlyForASingletonOfTheRightClass)
{
    // A null class still gives an engine, so the case of no engine at all is set up by hand. The
    // check is an EXPECT, which carries on after a failure and so still reaches the line that
    // restores GEngine.
    UEngine* const saved = GEngine;
    GEngine = nullptr;
    EXPECT_EQ(UQEngineGameSingleton::Get(), nullptr);
    GEngine = saved;
    {
        FScopedTestEngine engine(nullptr);
        EXPECT_EQ(UQEngineGameSingleton::Get(), nullptr);
    }
    {
        // A singleton does exist here, but of an unrelated class, so a Get that cast without
        // checking would fail this case.
        FScopedTestEngine engine(UQEngineTestListener::StaticClass());
        EXPECT_EQ(UQEngineGameSingleton::Get(), nullptr);
    }
    {
        FScopedTestEngine engine(UQEngineGameSingleton::StaticClass());
        UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
        ASSERT_NE(singleton, nullptr);
        EXPECT_EQ(singleton, engine.Engine()->GameSingleton);
        UQContentStreamer* streamer = UQEngineGameSingleton::GetContentStreamer();
        ASSERT_NE(streamer, nullptr);
        EXPECT_EQ(streamer, singleton->GetOwnContentStreamer());
        EXPECT_EQ(streamer->GetOuter(), singleton);
        CollectGarbage();  // the engine's reference keeps both
        EXPECT_EQ(UQEngineGameSingleton::GetContentStreamer(), streamer);
    }
}

TEST(QEngineGameSingletonTest, TheClassDefaultObjectHasNoStreamer)
{
    EXPECT_EQ(UQEngineGameSingleton::StaticClass()->GetDefaultObject<UQEngineGameSingleton>()->GetOwnContentStreamer(), nullptr);
}

TEST(QEngineGameSingletonTest, TheEngineMakesItFromItsSettingsName)
{
    UGameEngine* engine = NewObject<UGameEngine>(GetTransientPackage());
    engine->GameSingletonClassName = FStringClassReference("/Script/QEngine.QEngineGameSingleton");
    engine->Init();
    EXPECT_NE(Cast<UQEngineGameSingleton>(engine->GameSingleton), nullptr);
    engine->PreExit();
}

TEST(QEngineGameSingletonDeathTest, GetContentStreamerWithoutTheRightSingletonIsFatal)
{
    // The threadsafe style runs the test binary again for the dying child instead of only forking,
    // which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(WithSingleton(nullptr, [] { UQEngineGameSingleton::GetContentStreamer(); }), "gameSingleton != nullptr");
    EXPECT_DEATH(WithSingleton(UQEngineTestListener::StaticClass(), [] { UQEngineGameSingleton::GetContentStreamer(); }), "gameSingleton != nullptr");
}

TEST(QEngineGameSingletonTest, BaseVersionsReportOverrideMeWithoutStoppingTheServer)
{
    FScopedTestEngine engine(UQEngineGameSingleton::StaticClass());
    UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
    IProfileBlobSource* source = dynamic_cast<IProfileBlobSource*>(engine.Engine()->GameSingleton);
    ASSERT_EQ(source, singleton);

    // Only the difference is compared, since earlier tests in the process may have raised ensures.
    // The two base calls below add one each.
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    FQGenericBlob blob;
    EXPECT_FALSE(source->GetCurrentProfileBlob(blob, true));
    EXPECT_TRUE(blob.IsValid());  // left as it was given
    EXPECT_TRUE(blob.m_blob.IsEmpty());
    EXPECT_EQ(singleton->GetPlayerLocationForLevel(FName("Level_01")), FVector::ZeroVector);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 2);
}
