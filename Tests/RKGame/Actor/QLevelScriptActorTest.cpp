/*
 * Builds worlds of one or more levels and checks how AQLevelScriptActor's static calls find the
 * level scripts and hand events to them. AQTestLevelScript notes what a call delivers, so a test
 * can count the events and see which levels were reached. ScriptPersistentLevel and AddLevel set
 * up the levels, and the order in which they are added matters, because an event sent by name goes
 * to the first level that matches. The last three tests use a single script for the verdict of an
 * automated map test, the skip-intro option and the report of low frame rates.
 */
#include "Actor/QLevelScriptActor.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Actor/WorldActorTestFixture.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

namespace
{
// Records the events it hears.
class AQTestLevelScript : public AQLevelScriptActor
{
    DECLARE_CLASS(AQTestLevelScript, AQLevelScriptActor)

public:
    using Super::Super;
    void OnLevelScriptEventCalled(const FString& eventSpecifier, int32 additionalIntInfo, const FString& additionalStringInfo,
                                  UObject* additionalObjectInfo, UObject* callingObject) override
    {
        // The scalar arguments go into one text per call, such as PlayerPickedItemUp/7/extra, so
        // the array also counts the calls. The two objects keep only the latest call's values.
        m_events.Add(FString::Printf("%s/%d/%s", *eventSpecifier, additionalIntInfo, *additionalStringInfo));
        m_lastObject = additionalObjectInfo;
        m_lastCaller = callingObject;
    }
    void FirstTimeLoadingCompleted(AQPlayerController* player) override { m_loadedPlayers.Add(player); }
    void OnAchievementUnlocked(AQPlayerController* player, FName id) override { m_achievements.Add(id); }
    void OnLowFramerate(float frameRate) override { m_lowFrameRates.Add(frameRate); }

    TArray<FString> m_events;
    UObject* m_lastObject = nullptr;
    UObject* m_lastCaller = nullptr;
    TArray<AQPlayerController*> m_loadedPlayers;
    TArray<FName> m_achievements;
    TArray<float> m_lowFrameRates;
};
IMPLEMENT_CLASS(AQTestLevelScript, "/Script/RKGameTests", CLASS_None)

class QLevelScriptActorTest : public FQWorldActorTest
{
protected:
    void SetUp() override { StartWorld(); }

    // The persistent level's script, of the class given.
    template <typename T>
    T* ScriptPersistentLevel()
    {
        T* script = Spawn<T>();
        // Spawning alone doesn't make the actor the level's script, so it is linked by hand.
        m_world->PersistentLevel->LevelScriptActor = script;
        return script;
    }

    // A streamed level of its own package with a script actor of the class given (none for null).
    ALevelScriptActor* AddLevel(const char* packageName, UClass* scriptClass)
    {
        // The last part of the package name is what an event can name: /Game/Maps/A/Yard answers
        // to Yard.
        UPackage* package = CreatePackage(nullptr, packageName);
        // The level objects made here share this one name, and a package of its own for each keeps
        // them from clashing.
        ULevel* level = NewObject<ULevel>(package, FName("PersistentLevel"));
        level->OwningWorld = m_world;
        ALevelScriptActor* script = nullptr;
        if (scriptClass)
        {
            script = NewObject<ALevelScriptActor>(level, scriptClass);
            script->SetLevel(level);
            level->Actors.Add(script);
            level->LevelScriptActor = script;
        }
        // Owner and script are set before this call, so the level is complete when it joins the
        // world. With a null class the level has no script and the method returns null.
        m_world->AddToWorld(level);
        return script;
    }
};
}

TEST_F(QLevelScriptActorTest, AnEventForNoLevelReachesEveryLevelWhoseScriptIsOurs)
{
    AQTestLevelScript* first = ScriptPersistentLevel<AQTestLevelScript>();
    AddLevel("/Game/Maps/Tests/Plain", ALevelScriptActor::StaticClass());
    AQTestLevelScript* third = Cast<AQTestLevelScript>(AddLevel("/Game/Maps/Tests/Third", AQTestLevelScript::StaticClass()));
    ASSERT_EQ(m_world->GetLevels().Num(), 3);
    UObject* payload = Settings();
    // The last argument does two jobs: the world is found through it, and it is passed on to the
    // scripts as the caller.
    AQLevelScriptActor::CallLevelScriptEvent("", "PlayerPickedItemUp", 7, "extra", payload, first);
    for (AQTestLevelScript* script : {first, third})
    {
        ASSERT_EQ(script->m_events.Num(), 1);
        EXPECT_EQ(script->m_events[0], "PlayerPickedItemUp/7/extra");
        EXPECT_EQ(script->m_lastObject, payload);
        EXPECT_EQ(script->m_lastCaller, first);
    }
    // The plain level has no script of our class, and in a call to all levels that is passed over
    // without a message.
    EXPECT_FALSE(m_log.Contains("", "LogScript"));
}

TEST_F(QLevelScriptActorTest, ANamedLevelGetsTheEventOnceAndTheFirstMatchDecides)
{
    AQTestLevelScript* persistent = ScriptPersistentLevel<AQTestLevelScript>();
    AQTestLevelScript* yardA = Cast<AQTestLevelScript>(AddLevel("/Game/Maps/A/Yard", AQTestLevelScript::StaticClass()));
    AQTestLevelScript* yardB = Cast<AQTestLevelScript>(AddLevel("/Game/Maps/B/Yard", AQTestLevelScript::StaticClass()));
    AddLevel("/Game/Maps/A/Shed", ALevelScriptActor::StaticClass());
    AQTestLevelScript* shedB = Cast<AQTestLevelScript>(AddLevel("/Game/Maps/B/Shed", AQTestLevelScript::StaticClass()));

    // the name ignores case; only the first of two levels of that name hears it
    AQLevelScriptActor::CallLevelScriptEvent("yARD", "Open", 1, "", nullptr, persistent);
    EXPECT_EQ(yardA->m_events.Num(), 1);
    EXPECT_EQ(yardB->m_events.Num(), 0);
    EXPECT_EQ(persistent->m_events.Num(), 0);

    // the level object's own name is a name too: the persistent level is the first of them
    AQLevelScriptActor::CallLevelScriptEvent("PersistentLevel", "Open", 2, "", nullptr, persistent);
    // AddLevel gives its level objects this name as well, so five levels match and only their
    // order decides.
    EXPECT_EQ(persistent->m_events.Num(), 1);
    EXPECT_EQ(yardA->m_events.Num(), 1);

    // a first match without our script is an error, and the second match is not tried
    AQLevelScriptActor::CallLevelScriptEvent("Shed", "Open", 3, "", nullptr, persistent);
    EXPECT_EQ(shedB->m_events.Num(), 0);
    EXPECT_TRUE(m_log.Contains("AQLevelScriptActor::CallLevelScriptEvent: level 'Shed' has no AQLevelScriptActor", "LogScript", ELogVerbosity::Error));

    AQLevelScriptActor::CallLevelScriptEvent("Barn", "Open", 4, "", nullptr, persistent);
    EXPECT_TRUE(m_log.Contains("AQLevelScriptActor::CallLevelScriptEvent: can't find level with name 'Barn'", "LogScript", ELogVerbosity::Error));

    // An object in the transient package leads to no world, and a null caller is treated the same
    // way. The log counts add up within the test, hence 1 and then 2.
    UObject* worldless = NewObject<UObject>(GetTransientPackage());
    AQLevelScriptActor::CallLevelScriptEvent("", "Open", 5, "", nullptr, worldless);
    EXPECT_EQ(m_log.Count("UQKismetFunctionLibrary::CallLevelScriptEvent: No world", "LogScript", ELogVerbosity::Error), 1);
    AQLevelScriptActor::CallLevelScriptEvent("", "Open", 6, "", nullptr, nullptr);
    EXPECT_EQ(m_log.Count("UQKismetFunctionLibrary::CallLevelScriptEvent: No world", "LogScript", ELogVerbosity::Error), 2);
    // Still the one event sent to PersistentLevel; none of the four failing calls since then got
    // through.
    EXPECT_EQ(persistent->m_events.Num(), 1);
}

TEST_F(QLevelScriptActorTest, LoadingScreenAndAchievementEventsReachAllLevelsOrWarn)
{
    AQTestLevelScript* first = ScriptPersistentLevel<AQTestLevelScript>();
    AQTestLevelScript* second = Cast<AQTestLevelScript>(AddLevel("/Game/Maps/Tests/Second", AQTestLevelScript::StaticClass()));
    AQPlayerController* player = Spawn<AQPlayerController>();
    ASSERT_NE(player, nullptr);

    // The player supplies the world whose levels are walked, so without one there is nothing to
    // reach and the calls further down only warn.
    AQLevelScriptActor::CallStartScreenClosed(player);
    AQLevelScriptActor::CallOnAchievementUnlocked(player, FName("FirstBlood"));
    for (AQTestLevelScript* script : {first, second})
    {
        EXPECT_EQ(script->m_loadedPlayers, TArray<AQPlayerController*>{player});
        EXPECT_EQ(script->m_achievements, TArray<FName>{FName("FirstBlood")});
    }

    AQLevelScriptActor::CallStartScreenClosed(nullptr);
    AQLevelScriptActor::CallOnAchievementUnlocked(nullptr, FName("FirstBlood"));
    EXPECT_TRUE(m_log.Contains("AQLevelScriptActor::CallStartScreenClosed: Missing player.", "LogQStatistics", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("AQLevelScriptActor::CallOnAchievementUnlocked: Player does not belong to a world.", "LogQStatistics",
                               ELogVerbosity::Warning));
    EXPECT_EQ(first->m_loadedPlayers.Num(), 1);
    EXPECT_EQ(first->m_achievements.Num(), 1);
}

TEST_F(QLevelScriptActorTest, TheLastVerdictWinsAndALoggedErrorFinishesOnlyWhenAsked)
{
    AQLevelScriptActor* script = ScriptPersistentLevel<AQLevelScriptActor>();
    EXPECT_FALSE(script->GetIsReplicated());
    EXPECT_FALSE(script->IsTestPrepared() || script->IsTestRunning() || script->IsTestFinished() || script->IsTestSucceeded());
    EXPECT_FLOAT_EQ(script->GetTestStartTime(), -1.0f);
    EXPECT_FLOAT_EQ(script->m_maxTestTime, 5.0f);

    // With false the error is only logged; with true, further down, it also ends the test as
    // failed.
    script->AutomatedTestLogError("door stuck", false);
    EXPECT_TRUE(m_log.Contains("door stuck", "LogQAutomatedMapTests", ELogVerbosity::Error));
    EXPECT_FALSE(script->IsTestFinished());

    // The order matters here: a verdict can be replaced even after the test counts as finished.
    script->AutomatedTestFailed();
    script->AutomatedTestSuccessful();
    EXPECT_TRUE(script->IsTestFinished());
    EXPECT_TRUE(script->IsTestSucceeded());
    script->AutomatedTestFailed();
    EXPECT_FALSE(script->IsTestSucceeded());
    // Puts the verdict back to success first, so the failure seen after the next call can only
    // come from that call.
    script->AutomatedTestSuccessful();
    script->AutomatedTestLogError("gate missing", true);
    EXPECT_TRUE(script->IsTestFinished());
    EXPECT_FALSE(script->IsTestSucceeded());

    script->AutomatedTestLog("checkpoint", false);
    script->AutomatedTestLogWarning("slow");
    EXPECT_TRUE(m_log.Contains("checkpoint", "LogQAutomatedMapTests", ELogVerbosity::Log));
    EXPECT_TRUE(m_log.Contains("slow", "LogQAutomatedMapTests", ELogVerbosity::Warning));
}

TEST_F(QLevelScriptActorTest, TheIntroIsSkippedForTheSkipIntroOptionOnly)
{
    AQLevelScriptActor* script = ScriptPersistentLevel<AQLevelScriptActor>();
    struct FCase
    {
        const char* options;
        bool expected;
    };
    // The option name is compared as a whole, ignoring case and anything from the equals sign on.
    // So SKIPINTRO=1 counts, while skipintros and skipintroX=1 are longer names and do not.
    for (const FCase& c : {FCase{"", false}, FCase{"skipintro", true}, FCase{"SkipIntro", true}, FCase{"SKIPINTRO=1", true},
                           FCase{"skipintros", false}, FCase{"skipintroX=1", false}, FCase{"listen", false}})
    {
        m_world->URL.Op.Reset();
        if (*c.options) m_world->URL.Op.Add(c.options);
        EXPECT_EQ(script->ShouldSkipIntro(), c.expected) << c.options;
    }
}

TEST_F(QLevelScriptActorTest, ALowFrameRateIsReportedOnEveryTickWhileItLasts)
{
    FScopedGameEngine engine(false);
    engine.Engine()->TimeBetweenPurgingPendingKillObjects = 0.0f;
    AQTestLevelScript* script = ScriptPersistentLevel<AQTestLevelScript>();

    // no frame measured yet: nothing to say
    script->Tick(0.1f);
    EXPECT_TRUE(script->m_lowFrameRates.IsEmpty());

    // Four seconds at 10 frames per second, 40 times 0.1, bring the engine's measured rate down to
    // about 10.
    for (int32 i = 0; i < 40; ++i) engine.Engine()->Tick(0.1f, false);
    script->Tick(0.1f);
    script->Tick(0.1f);
    ASSERT_EQ(script->m_lowFrameRates.Num(), 2);
    EXPECT_NEAR(script->m_lowFrameRates[0], 10.0f, 0.5f);

    for (int32 i = 0; i < 200; ++i) engine.Engine()->Tick(1.0f / 60.0f, false);
    // The script gets the same 0.1 as before, but nothing is reported now: the rate comes from the
    // engine's measurement, which 200 frames at 60 per second have raised again, not from the
    // delta time passed to this call.
    script->Tick(0.1f);
    EXPECT_EQ(script->m_lowFrameRates.Num(), 2);
}
