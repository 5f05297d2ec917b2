// Pools declared by the map: pool setups named by the world settings, loaded through the content
// streamer and merged; the status dump and the self test that runs against them.
#include "RKGame/Actor/QActorPoolTestFixture.h"

#include "Automation/AutomationTest.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Logging/OutputDevice.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

namespace
{
// The world the pool self test runs against; the automation test looks for its game state there.
UWorld* s_selfTestWorld = nullptr;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FQActorPoolsSelfTest, "QGameTests.ActorPools", EAutomationTestFlags::ATF_ApplicationMask)
bool FQActorPoolsSelfTest::RunTest(const FString&)
{
    // With no world set, the game state is null too, so the test fails with a message instead of
    // following a null pointer.
    AQGameReplicationInfo* gameState = s_selfTestWorld ? Cast<AQGameReplicationInfo>(s_selfTestWorld->GetGameState()) : nullptr;
    if (!gameState)
    {
        AddError("No AQGameReplicationInfo");
        return false;
    }
    // The manager is handed this test, so that it can add its own errors to the result.
    return gameState->m_actorPoolManager->RunSelfTest(this);
}

namespace
{
class QActorPoolSetupTest : public FQActorPoolTestBase
{
protected:
    void TearDown() override
    {
        // Cleared before the base class destroys the world, so that the static does not keep
        // pointing at it when a later test runs.
        s_selfTestWorld = nullptr;
        FQActorPoolTestBase::TearDown();
    }

    // A pool setup class in content; returns its class path.
    FString WriteSetup(const std::string& name, const std::string& poolsJson)
    {
        // The name appears twice in the path: "PS_First" is written as package
        // /Game/Pools/PS_First and its class is /Game/Pools/PS_First.PS_First_C. The pools text
        // must be a whole JSON array, brackets included, since it is pasted in as it stands.
        const std::string package = "/Game/Pools/" + name;
        m_content.Write(package, R"({"type":"Class","parent":"/Script/RKGame.QActorPoolSetup","defaults":{"m_actorPools":)" + poolsJson + "}}");
        return FString((package + "." + name + "_C").c_str());
    }

    static std::string Pool(const char* cls, int32 size, bool dynamic = false, bool onServer = true, bool onClient = false)
    {
        // Builds one element of that array. The class is named without its leading A, as in
        // "QPoolTestActor", and must belong to the test module. The defaults describe a static
        // pool filled on the server and not on clients.
        return std::string(R"({"m_actorAsset":"/Script/RKGameTests.)") + cls + R"(","m_poolSize":)" + std::to_string(size) +
               R"(,"m_dynamicPool":)" + (dynamic ? "true" : "false") + R"(,"m_spawnOnServer":)" + (onServer ? "true" : "false") +
               R"(,"m_spawnOnClient":)" + (onClient ? "true" : "false") + "}";
    }

    // Waits until the pending loads are done. The setups are merged as part of that, so tests can
    // look at the pools right after it without a tick.
    void LoadSetups() { UQContentStreamer::FlushAllAsyncLoading(); }

    TArray<FString> DumpLines()
    {
        // Emptied first, so that the result holds the lines of this dump alone and can be compared
        // as a whole.
        m_log.Clear();
        m_manager->DumpActorPoolStatus();
        return m_log.Texts("LogQActorPool", ELogVerbosity::Display);
    }

    // Fixture members are built before SetUp and destroyed after TearDown, so the engine and the
    // content outlive the world that uses them.
    FScopedGameEngine m_engine;
    FScopedTestContent m_content;
};

TEST_F(QActorPoolSetupTest, TwoSetupsOfOneClassMakeOnePoolFilledInFourFrames)
{
    // The two definitions of the same class differ in every flag but the server one, so the merged
    // pool shows whose flags were kept.
    const FString first = WriteSetup("PS_First", "[" + Pool("QPoolTestActor", 10, false, true, true) + "]");
    const FString second = WriteSetup("PS_Second", "[" + Pool("QPoolTestActor", 5, true) + "," + Pool("QPoolTestOtherActor", 2) + "]");
    StartWorld("", {first, second});
    EXPECT_FALSE(m_manager->ArePoolsGenerated());  // waits for the load
    LoadSetups();
    ASSERT_TRUE(m_manager->ArePoolsGenerated());
    ASSERT_EQ(m_manager->GetActorPools().Num(), 2);
    const FQActorPoolDefinition* pool = PoolOf(AQPoolTestActor::StaticClass());
    ASSERT_NE(pool, nullptr);
    // Sizes add up across setups: 10 from the first and 5 from the second.
    EXPECT_EQ(pool->m_poolSize, 15);
    EXPECT_FALSE(pool->m_dynamicPool);  // the first definition's flags
    EXPECT_TRUE(pool->m_spawnOnClient);
    EXPECT_EQ(&m_manager->GetActorPools()[0], pool);

    // Asking for size 0 takes nothing away from this pool: it still fills up to its 2 slots below.
    m_manager->SetDynamicPoolSize(AQPoolTestOtherActor::StaticClass(), 0);
    // Pools are filled in their order in the list, on a budget spread over frames. Four frames
    // make 16 actors: 15 complete the first pool and one is left for the second. The 17th has to
    // wait for the fifth frame.
    TickFrames(4);
    EXPECT_EQ(SlotsOf(AQPoolTestActor::StaticClass()), 15);
    EXPECT_EQ(SlotsOf(AQPoolTestOtherActor::StaticClass()), 1);  // the budget of 16 ran out
    TickFrames(1);
    EXPECT_EQ(SlotsOf(AQPoolTestOtherActor::StaticClass()), 2);
    EXPECT_EQ(DumpLines(), (TArray<FString>{"2 ACTOR POOLS", "  QPoolTestActor: 15 actors; 0 in use; 15 not in use 0 pending return",
                                           "  QPoolTestOtherActor: 2 actors; 0 in use; 2 not in use 0 pending return",
                                           "TOTALS: 17 actors; 0 in use; 17 not in use 0 pending return"}));
}

TEST_F(QActorPoolSetupTest, StaticPoolWarnsBeforeItGrows)
{
    StartWorld("", {WriteSetup("PS_Small", "[" + Pool("QPoolTestActor", 2) + "]")});
    LoadSetups();
    TickFrames(1);
    // Two requests use up the pool without a warning; the third finds no free actor and is served
    // by an extra one.
    ASSERT_NE(Take<AQPoolTestActor>(), nullptr);
    ASSERT_NE(Take<AQPoolTestActor>(), nullptr);
    EXPECT_FALSE(m_log.Contains("Static pool is all used"));
    ASSERT_NE(Take<AQPoolTestActor>(FVector(3.0f, 0.0f, 0.0f)), nullptr);
    // The warning gives the size before the pool grows, hence 2 here and 3 in the check after it.
    EXPECT_EQ(m_log.Count("UQActorPoolManager::GetActor: Static pool is all used; spawning extra actor: class QPoolTestActor poolsize 2",
                          "LogQActorPool", ELogVerbosity::Warning),
              1);
    EXPECT_EQ(PoolOf(AQPoolTestActor::StaticClass())->m_poolSize, 3);
}

TEST_F(QActorPoolSetupTest, DefinitionsThatMayNotBeFilledHereKeepTheirPoolAtSizeZero)
{
    // Set before the load, because the pools are generated during it and their messages would
    // otherwise be gone by the time they are checked. TearDown resets the level.
    LogQActorPool.SetVerbosity(ELogVerbosity::Log);
    StartWorld("", {WriteSetup("PS_Odd", "[" + Pool("QPoolTestPlainActor", 4) + "," + Pool("QPoolTestOtherActor", 3, false, false, true) + "]")});
    LoadSetups();
    EXPECT_TRUE(m_log.Contains("UQActorPoolManager::InitializePool: actor class QPoolTestPlainActor doesn't implement QInterface_PooledActor: no pool will be created",
                               "LogQActorPool", ELogVerbosity::Error));
    EXPECT_TRUE(m_log.Contains("UQActorPoolManager::GeneratePooledActors: server 1 client 0"));
    // A refused definition still gets its entry in the list, with size 0. One is refused because
    // its class lacks the pool interface, the other because it is meant for clients and this world
    // is a dedicated server.
    ASSERT_EQ(m_manager->GetActorPools().Num(), 2);
    EXPECT_EQ(PoolOf(AQPoolTestPlainActor::StaticClass())->m_poolSize, 0);
    EXPECT_EQ(PoolOf(AQPoolTestOtherActor::StaticClass())->m_poolSize, 0);  // clients only
    TickFrames(2);
    EXPECT_EQ(SlotsOf(AQPoolTestPlainActor::StaticClass()), 0);
    EXPECT_EQ(SlotsOf(AQPoolTestOtherActor::StaticClass()), 0);
    // the pool still serves requests, with spare actors
    EXPECT_NE(Take<AQPoolTestPlainActor>(), nullptr);
    // The spare actor is kept in a slot of its own, so the count goes from 0 to 1.
    EXPECT_EQ(SlotsOf(AQPoolTestPlainActor::StaticClass()), 1);
}

TEST_F(QActorPoolSetupTest, RequestBeforeTheLoadMakesADynamicPoolTheSetupsAddTo)
{
    StartWorld("", {WriteSetup("PS_Late", "[" + Pool("QPoolTestActor", 4) + "]")});
    // No setup has loaded yet, so this request itself makes the pool, with one actor in it.
    AQPoolTestActor* early = Take<AQPoolTestActor>();
    ASSERT_NE(early, nullptr);
    ASSERT_TRUE(m_manager->ReleaseActor(early));
    AQPoolTestHolder* holder = m_world->SpawnActor<AQPoolTestHolder>();
    // Stands for any object that still points at an actor after its release. The collection clears
    // such references, while the actor lives on in its slot.
    holder->m_held = early;
    CollectGarbage();  // before the setups: the manager keeps its slot and the mark comes off
    EXPECT_EQ(holder->m_held, nullptr);
    EXPECT_EQ(PoolOf(AQPoolTestActor::StaticClass())->m_actorPool[0].m_pooledActor, early);
    EXPECT_FALSE(early->HasAnyFlags(RF_PoolPendingReturn));

    LoadSetups();
    const FQActorPoolDefinition* pool = PoolOf(AQPoolTestActor::StaticClass());
    EXPECT_EQ(m_manager->GetActorPools().Num(), 1);
    // The one actor made on request plus 4 from the setup. The pool stays dynamic although the
    // setup asks for a static one, because the flags of the first definition hold.
    EXPECT_EQ(pool->m_poolSize, 5);
    EXPECT_TRUE(pool->m_dynamicPool);
    // One frame is enough for the 4 actors that are still missing.
    TickFrames(1);
    EXPECT_EQ(SlotsOf(AQPoolTestActor::StaticClass()), 5);
}

TEST_F(QActorPoolSetupTest, ASetupThatDoesNotLoadCostsOnlyItsOwnPools)
{
    const FString good = WriteSetup("PS_Good", "[" + Pool("QPoolTestActor", 2) + "]");
    m_content.Write("/Game/Pools/PS_NotASetup", R"({"type":"Class","parent":"/Script/RKGameTests.QPoolTestHolder"})");
    // Two ways to fail, listed ahead of the good path: a class that does not exist, and one that
    // loads but does not derive from the setup class. Both log the same error, hence the count of
    // 2, and neither may stop the third.
    StartWorld("", {"/Game/Pools/PS_Missing.PS_Missing_C", "/Game/Pools/PS_NotASetup.PS_NotASetup_C", good});
    LoadSetups();
    EXPECT_EQ(m_log.Count("is not an actor pool setup class; skipped", "LogQActorPool", ELogVerbosity::Error), 2);
    ASSERT_TRUE(m_manager->ArePoolsGenerated());
    ASSERT_NE(PoolOf(AQPoolTestActor::StaticClass()), nullptr);
    EXPECT_EQ(PoolOf(AQPoolTestActor::StaticClass())->m_poolSize, 2);
}

TEST_F(QActorPoolSetupTest, DumpCountsInUseFreeAndPendingSlots)
{
    StartWorld();
    // Without pools the dump still prints its heading and its totals.
    EXPECT_EQ(DumpLines(), (TArray<FString>{"0 ACTOR POOLS", "TOTALS: 0 actors; 0 in use; 0 not in use 0 pending return"}));
    m_manager->SetDynamicPoolSize(AQPoolTestActor::StaticClass(), 4);
    TickFrames(1);
    AActor* kept = Take<AQPoolTestActor>();
    AActor* a = Take<AQPoolTestActor>();
    AActor* b = Take<AQPoolTestActor>();
    ASSERT_TRUE(kept && a && b);
    // Released actors stay pending until a garbage collection, and none runs in this test.
    m_manager->ReleaseActor(a);
    m_manager->ReleaseActor(b);
    // Pending slots are part of those not in use, not added to them: of 4 slots 1 is in use and 3
    // are free, and 2 of these 3 are pending.
    EXPECT_EQ(DumpLines(), (TArray<FString>{"1 ACTOR POOLS", "  QPoolTestActor: 4 actors; 1 in use; 3 not in use 2 pending return",
                                           "TOTALS: 4 actors; 1 in use; 3 not in use 2 pending return"}));
    // The dump is written at Display level, so a category limited to warnings drops it entirely.
    LogQActorPool.SetVerbosity(ELogVerbosity::Warning);
    EXPECT_TRUE(DumpLines().IsEmpty());
}

TEST_F(QActorPoolSetupTest, PlayerControllerCommandDumpsThePools)
{
    StartWorld();
    AQPlayerController* controller = m_world->SpawnActor<AQPlayerController>();
    ASSERT_NE(controller, nullptr);
    // The command is looked up by its text name, as a console would do it, so renaming the
    // function breaks this call even though it still compiles.
    EXPECT_TRUE(controller->CallFunctionByNameWithArguments("DumpActorPoolStatus", m_log));
    EXPECT_TRUE(m_log.Contains("0 ACTOR POOLS", "LogQActorPool"));
}

TEST_F(QActorPoolSetupTest, SelfTestTakesEveryPoolsSizeThenReleases)
{
    StartWorld("", {WriteSetup("PS_SelfTest", "[" + Pool("QPoolTestActor", 3) + "]")});
    LoadSetups();
    TickFrames(1);
    // Must be set before the test is started, because RunTest reads it to find the game state.
    s_selfTestWorld = m_world;
    const float timeBefore = m_world->GetTimeSeconds();
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    ASSERT_TRUE(framework.StartTestByName("FQActorPoolsSelfTest"));
    FAutomationTestExecutionInfo info;
    EXPECT_TRUE(framework.StopTest(info));
    EXPECT_EQ(info.Errors, TArray<FString>());
    // Nothing here ticks the world, so the 0.03 seconds are time that the self test itself lets
    // pass between taking and releasing.
    EXPECT_NEAR(m_world->GetTimeSeconds() - timeBefore, 0.03f, 1e-4f);
    EXPECT_EQ(SlotsOf(AQPoolTestActor::StaticClass()), 3);  // the free actors were used, no spare
    EXPECT_EQ(DumpLines()[1], FString("  QPoolTestActor: 3 actors; 0 in use; 3 not in use 3 pending return"));
}

TEST_F(QActorPoolSetupTest, SelfTestReportsWhatItCouldNotGet)
{
    // Actors of this class fail to spawn, so each of the 2 requests made for the pool's size comes
    // back empty and adds an error.
    StartWorld("", {WriteSetup("PS_Broken", "[" + Pool("QPoolTestUnspawnableActor", 2) + "]")});
    LoadSetups();
    s_selfTestWorld = m_world;
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    ASSERT_TRUE(framework.StartTestByName("FQActorPoolsSelfTest"));
    FAutomationTestExecutionInfo info;
    EXPECT_FALSE(framework.StopTest(info));
    // the framework also counts the logged spawn errors
    int32 notGot = 0;
    // Counts by exact text and not by the length of the list, which also holds the spawn errors
    // from the log.
    for (const FString& error : info.Errors) notGot += error == "Error getting pooled actor" ? 1 : 0;
    EXPECT_EQ(notGot, 2);

    // Takes RunTest down its early exit. The list must then hold this single message, so the
    // errors of the run before are not carried over.
    s_selfTestWorld = nullptr;
    ASSERT_TRUE(framework.StartTestByName("FQActorPoolsSelfTest"));
    EXPECT_FALSE(framework.StopTest(info));
    EXPECT_EQ(info.Errors, TArray<FString>{"No AQGameReplicationInfo"});
}
}
