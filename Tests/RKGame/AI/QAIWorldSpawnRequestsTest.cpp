// Spawn requests through the real AI world on a server with the game's mode, game state and actor
// pool: spawn infos and spawn rules loaded from content through the content streamer, pawns spawned or
// taken from the pool, controllers, inventories, possession and placement, the per-frame budget, the
// failures with their cleanup, the timeout of requests that wait for ever, and the rule caches.
#include "Actor/QActorPoolManager.h"
#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnInfo.h"
#include "AI/World/QAIWorld.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QRKGameSingleton.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "RKGameModule.h"
#include "SpawnRule/QS_AIVisualDefinition.h"
#include "SpawnRule/QSpawnRule.h"

#include <gtest/gtest.h>

#include <memory>

// A rule whose evaluation names its mesh (none: the definition stays undefined).
class UQSpawnRequestTestRule : public UQSpawnRule
{
    DECLARE_CLASS(UQSpawnRequestTestRule, UQSpawnRule)
public:
    using Super::Super;
    // The content files set the mesh by this name, so the property has to be declared for a loaded
    // rule to receive it.
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_mesh", &UQSpawnRequestTestRule::m_mesh, CPF_Edit); }
    // The seed is not used, so the look is the same for any seed. The test about the seed
    // therefore compares the number kept in the pawn and not the mesh.
    void EvaluateVisualDefinition(int32 prngSeed, FQS_AIVisualDefinition& out) const override { out.m_baseSkeletalMeshRecord.Asset = m_mesh; }
    FString m_mesh;
};
IMPLEMENT_CLASS(UQSpawnRequestTestRule, "/Script/RKGameTests", CLASS_None)

namespace
{
// What the test pawns start with (set by the fixture before anything spawns).
UQDataTable* s_spawnRequestRuleTable = nullptr;
// The AI world spawns the pawns, so the tests cannot hand anything to their constructor. It reads
// these two statics instead, and a change to them reaches just the pawns constructed afterwards.
UQSpawnRule* s_spawnRequestDefaultRule = nullptr;
}

// An AI pawn that takes its spawn rules from the fixture and counts its mesh events.
class AQSpawnRequestTestAI : public AQPawnAI
{
    DECLARE_CLASS(AQSpawnRequestTestAI, AQPawnAI)
public:
    explicit AQSpawnRequestTestAI(const FObjectInitializer& init) : Super(init)
    {
        m_visualDefinitionDatatable = s_spawnRequestRuleTable;
        m_defaultAssetVDSpawnRule = s_spawnRequestDefaultRule;
    }
    // Counted because the event should come once for each finished spawn, from the pool or not.
    void OnSkeletalMeshSet() override { ++m_meshSetEvents; }
    int32 m_meshSetEvents = 0;
};
IMPLEMENT_CLASS(AQSpawnRequestTestAI, "/Script/RKGameTests", CLASS_None)

// The native part of the content's spawn infos: its script event makes the generic behaviour.
class UQSpawnRequestTestInfo : public UQAISpawnInfo
{
    DECLARE_CLASS(UQSpawnRequestTestInfo, UQAISpawnInfo)
public:
    using Super::Super;
    void CreateGenericBehavior() override
    {
        // The AI world should run this event once for a spawn info and then share the result
        // between requests. The count shows a repeat.
        ++s_created;
        m_genericBehavior = NewObject<UQAIGenericBehavior>(this, UQAIGenericBehavior::StaticClass());
    }
    // Static, as the tests do not create the infos themselves. SetUp puts it back to 0.
    static inline int32 s_created = 0;
};
IMPLEMENT_CLASS(UQSpawnRequestTestInfo, "/Script/RKGameTests", CLASS_None)

// A spawn point that records what the AI world tells it.
class AQSpawnRequestTestSpawner : public AQAISpawn
{
    DECLARE_CLASS(AQSpawnRequestTestSpawner, AQAISpawn)
public:
    using Super::Super;
    // Together with the failure count this tells the possible outcomes apart: finished, failed, or
    // neither of the two, as with a request at the origin.
    void NotifyQAISpawnFinished(AQPawnAI* pawn, AQAIController* controller) override { m_finished.Add(pawn); }
    void OnSpawnRequestFailed() override { ++m_failures; }
    TArray<AQPawnAI*> m_finished;
    int32 m_failures = 0;
};
IMPLEMENT_CLASS(AQSpawnRequestTestSpawner, "/Script/RKGameTests", CLASS_None)

namespace
{
// Each test has content of its own: script classes stay loaded after their test.
int32 s_spawnReqContentRun = 0;

class QAIWorldSpawnRequestsTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        // The number gives each test a content folder no earlier test used, so a path can never
        // find a class that was left in memory by another test.
        m_root = FString::Printf("/Game/SpawnReq%d/", ++s_spawnReqContentRun);
        // The path names the package, then the class generated from the asset, which carries the
        // suffix _C. The asset's own name would not lead to the class.
        SpawnReqRuntimeInfo = m_root + "BP_WalkerInfo.BP_WalkerInfo_C";
        SpawnReqPooledInfo = m_root + "BP_PooledInfo.BP_PooledInfo_C";
        LogQAISpawn.SetVerbosity(ELogVerbosity::Log);  // the state lines and the successful spawn are Log
        m_engine = std::make_unique<FScopedGameEngine>();
        m_content = std::make_unique<FScopedTestContent>();
        m_characters = NewObject<UQDataTable>();
        m_characters->AddToRoot();
        // Two rows, so that the test can tell from the pawn's character name which spawning row a
        // request went through.
        ASSERT_TRUE(m_characters->ReadFromText("RowStruct=QS_CharacterDataTableRow\n[Walker_Default]\nm_maxHealth=100\n[Walker_Fat]\nm_maxHealth=300\n",
                                               "spawnreq_characters.tablesrc"));
        m_engine->Singleton()->SetCharacterDataTable(m_characters);
        m_content->Write(Std(m_root + "SK_Walker"), R"({"type":"Object","class":"/Script/Engine.SkeletalMesh"})");
        WriteInfo("BP_WalkerInfo", false);
        WriteInfo("BP_PooledInfo", true);
        m_content->Write(Std(m_root + "BP_NotInfo"), R"({"type":"Class","parent":"/Script/Engine.Actor"})");
        // Six rules with the same mesh. The cache test needs one more than its limit of five to
        // see the oldest fall out.
        for (const char* rule : {"SR_A", "SR_B", "SR_C", "SR_D", "SR_E", "SR_F"}) WriteRule(rule, Std(m_root + "SK_Walker.SK_Walker").c_str());
        WriteRule("SR_Empty", "");
        WriteRule("SR_EmptyToo", "");
        m_spawning = NewObject<UQDataTable>();
        m_spawning->AddToRoot();
        // The plain walker leads to the info without pooling and the fat one to the pooled info.
        // The runner points on purpose at a class that is no spawn info, and the stomper has no
        // row at all, which gives two of the failure cases.
        ASSERT_TRUE(m_spawning->ReadFromText(FString("RowStruct=QS_SpawningDataTableRow\n") +
                                                 "[QET_Walker]\nm_characterDataName=Walker_Default\nm_spawnInfoBlueprint=" + SpawnReqRuntimeInfo + "\n" +
                                                 "[QET_Walker QCA_Fat]\nm_characterDataName=Walker_Fat\nm_spawnInfoBlueprint=" + SpawnReqPooledInfo + "\n" +
                                                 "[QET_Runner]\nm_characterDataName=Walker_Default\nm_spawnInfoBlueprint=" + m_root + "BP_NotInfo.BP_NotInfo_C\n",
                                             "spawnreq_spawning.tablesrc"));
        // Made in memory and not loaded, so a pawn that falls back on it needs no load and its
        // request does not wait for a rule.
        m_defaultRule = NewObject<UQSpawnRequestTestRule>(GetTransientPackage(), UQSpawnRequestTestRule::StaticClass(), FName("SR_SpawnReqDefault"));
        m_defaultRule->m_mesh = Std(m_root + "SK_Walker.SK_Walker").c_str();
        m_defaultRule->AddToRoot();
        s_spawnRequestDefaultRule = m_defaultRule;
        // Without a table the pawns use the default rule. A test that wants a request to wait for
        // a load calls UseRule before it queues the request.
        s_spawnRequestRuleTable = nullptr;
        UQSpawnRequestTestInfo::s_created = 0;
    }

    void TearDown() override
    {
        // The server is taken down first, while the tables and the rule its actors point to are
        // still rooted.
        FGameFrameworkNetTest::TearDown();
        LogQAISpawn.ResetVerbosity();
        s_spawnRequestDefaultRule = nullptr;
        s_spawnRequestRuleTable = nullptr;
        // The rule table is null unless the test called UseRule, which is why the loop checks each
        // pointer.
        for (UObject* rooted : {static_cast<UObject*>(m_characters), static_cast<UObject*>(m_spawning), static_cast<UObject*>(m_defaultRule),
                                static_cast<UObject*>(m_ruleTable)})
            if (rooted) rooted->RemoveFromRoot();
        // Released in the opposite order of SetUp: the content goes before the engine it was set
        // up on.
        m_content.reset();
        m_engine.reset();
    }

    void Start()
    {
        m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
        StartServer(0);
        ASSERT_NE(GameMode(), nullptr);
        if (!GameMode()->HasMatchStarted()) GameMode()->StartMatch();
        AQWorldSettings* settings = Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false));
        ASSERT_NE(settings, nullptr);
        // Needs the running server's world settings, so it is set after StartServer, and before
        // the first request asks for its row.
        settings->m_aiSpawningDataTablePtr = m_spawning;
        m_aiWorld = AQAIWorld::GetInstance(ServerGameState());
        ASSERT_NE(m_aiWorld, nullptr);
        FActorSpawnParameters params;
        params.bNoFail = true;
        // The spawner is what the requests name as their origin, so its lists show what the AI
        // world reports.
        m_spawner = ServerWorld()->SpawnActor<AQSpawnRequestTestSpawner>(AQSpawnRequestTestSpawner::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        ASSERT_NE(m_spawner, nullptr);
    }

    void WriteInfo(const char* name, bool pooled)
    {
        // Writes a class with default values and not an object, as a spawn info is referred to by
        // its class. The two infos of the fixture differ in their name and in the pooling flag
        // alone.
        m_content->Write(Std(m_root) + name,
                         std::string(R"({"type":"Class","parent":"/Script/RKGameTests.QSpawnRequestTestInfo","defaults":{"m_enemyType":2,)") +
                             R"("m_pawnClass":"/Script/RKGameTests.QSpawnRequestTestAI","m_ctrlClass":"/Script/RKGame.QAIController",)" +
                             R"("m_defaultSkeletalMesh":")" + Std(m_root) + R"(SK_Walker.SK_Walker","m_useAiPooling":)" + (pooled ? "true" : "false") + "}}");
    }

    void WriteRule(const char* name, const char* mesh)
    {
        m_content->Write(Std(m_root) + name,
                         std::string(R"({"type":"Object","class":"/Script/RKGameTests.QSpawnRequestTestRule","properties":{"m_mesh":")") + mesh + "\"}}");
    }

    // An object path repeats the name, so SR_A in the first test's folder gives
    // /Game/SpawnReq1/SR_A.SR_A.
    FString RulePath(const char* name) const { return m_root + name + "." + name; }
    static std::string Std(const FString& text) { return std::string(*text); }

    // The pawns' spawn-rule table: the walker's rule is the one named (its own fallback).
    void UseRule(const char* name)
    {
        // The table in use is released before it is replaced, so that a second call does not leave
        // the first one rooted for good.
        if (m_ruleTable) m_ruleTable->RemoveFromRoot();
        m_ruleTable = NewObject<UQDataTable>();
        m_ruleTable->AddToRoot();
        ASSERT_TRUE(m_ruleTable->ReadFromText(FString("RowStruct=QDetermineSpawnRuleDataTableRow\n[Walker]\nm_enemyType=QET_Walker\n"
                                                      "m_characterAttribute=QCA_None\nm_weight=1\nm_visualDefinition=") +
                                                  RulePath(name) + "\n",
                                              "spawnreq_rules.tablesrc"));
        // Pawns that exist already keep the table they were constructed with.
        s_spawnRequestRuleTable = m_ruleTable;
    }

    // The default location is deliberately away from the origin: a request at the origin is
    // neither placed nor reported. The threat rating of 5.7 shows the cut to a whole number in the
    // spawn log.
    FQS_AISpawnData Request(QE_EnemyType type = QET_Walker, uint8 attribute = QCA_None, const FVector& location = FVector(300.0f, 200.0f, 100.0f))
    {
        FQS_AISpawnData request;
        request.m_enemyType = type;
        request.m_characterAttribute = attribute;
        request.m_spawnLocation = location;
        request.m_spawnRotation = FRotator(0.0f, 90.0f, 0.0f);
        request.m_roamingLocation = location;
        request.m_roamingRadius = 700.0f;
        request.m_level = 2;
        request.m_threatRating = 5.7f;
        request.m_spawner = m_spawner;
        return request;
    }

    int32 Queue(const FQS_AISpawnData& request)
    {
        m_aiWorld->AddSpawnRequest(request);
        // The id lets a test find the AI world's entry again later, as the request passed in here
        // is the caller's own and does not follow the entry's progress.
        return request.m_requestId;
    }

    // Null once the request has been completed or removed. The entry belongs to the AI world, so
    // the tests look it up again after a tick instead of keeping the pointer.
    FQS_AISpawnData* Find(int32 id) { return m_aiWorld->FindSpawnRequest(id); }
    // Blocks until the pending loads are done and have reported back. A test can check the new
    // state right after it, without a tick.
    static void Flush() { UQContentStreamer::FlushAllAsyncLoading(); }
    int32 FreeIds() const { return ServerGameState()->GetSpawnReplicationIds().NumFree(); }

    // Loads the spawn info classes once so that later requests find them in memory.
    void PreloadInfos()
    {
        // This brings the classes into memory but does not fill the AI world's own list of spawn
        // infos. The first request still has to go through that step, though without a wait.
        for (const FString& info : {SpawnReqRuntimeInfo, SpawnReqPooledInfo}) ASSERT_NE(FStringAssetReference(info).TryLoad(), nullptr) << *info;
    }

    std::unique_ptr<FScopedGameEngine> m_engine;
    std::unique_ptr<FScopedTestContent> m_content;
    UQDataTable* m_characters = nullptr;
    UQDataTable* m_spawning = nullptr;
    UQDataTable* m_ruleTable = nullptr;
    UQSpawnRequestTestRule* m_defaultRule = nullptr;
    AQAIWorld* m_aiWorld = nullptr;
    AQSpawnRequestTestSpawner* m_spawner = nullptr;
    FLogCapture m_log;
    FString m_root;
    FString SpawnReqRuntimeInfo;
    FString SpawnReqPooledInfo;
};
}

// ---- the way through the states ----------------------------------------------------------------

TEST_F(QAIWorldSpawnRequestsTest, ALoadedRequestTakesOneFramePerStateWithoutFastProcessing)
{
    Start();
    PreloadInfos();
    // With fast processing a loaded request would run through its states within a single tick and
    // could not be watched.
    m_aiWorld->m_processSpawnRequestsAsFastAsPossible = false;
    struct FCase
    {
        uint8 attribute;
        bool pooled;
    };
    for (const FCase& c : {FCase{QCA_None, false}, FCase{QCA_Fat, true}})
    {
        m_spawner->m_finished.Empty();
        const int32 freeBefore = FreeIds();
        const int32 id = Queue(Request(QET_Walker, c.attribute));
        // The state expected after each tick. The first tick already deals with the spawn info and
        // leaves the request at Pawn, so six ticks lead to Finished and the seventh removes it.
        const QE_AISpawnRequestSpawningState expected[] = {QAISRSS_Pawn,      QAISRSS_MixAndMatch, QAISRSS_Controller,
                                                           QAISRSS_Inventory, QAISRSS_Behavior,    QAISRSS_Finished};
        for (QE_AISpawnRequestSpawningState state : expected)
        {
            m_aiWorld->TickSpawnRequests();
            // Looked up again in each frame, so a request that was dropped too early fails here
            // instead of being read through an old pointer.
            const FQS_AISpawnData* request = Find(id);
            ASSERT_NE(request, nullptr) << "pooled " << c.pooled << " before " << int(state);
            EXPECT_EQ(request->m_spawningState, state) << "pooled " << c.pooled;
            EXPECT_FALSE(request->m_failed);
        }
        AQSpawnRequestTestAI* pawn = Cast<AQSpawnRequestTestAI>(Find(id)->m_pawn.Get());
        ASSERT_NE(pawn, nullptr);
        EXPECT_FALSE(pawn->m_finishedSpawning);  // activated only in the last frame
        m_aiWorld->TickSpawnRequests();
        EXPECT_EQ(Find(id), nullptr) << "seventh frame: removed";

        EXPECT_TRUE(pawn->m_finishedSpawning);
        EXPECT_EQ(pawn->IsSpawnedFromPool(), c.pooled);
        // One event for the pooled pawn as well as the freshly spawned one, so the pool's own
        // preparation must not cause a second.
        EXPECT_EQ(pawn->m_meshSetEvents, 1);
        EXPECT_TRUE(pawn->m_visualDefinition.IsDefined());
        EXPECT_EQ(pawn->GetCharacterDataName(), FName(c.pooled ? "Walker_Fat" : "Walker_Default"));
        EXPECT_EQ(pawn->GetEnemyType(), QET_Walker);
        EXPECT_FLOAT_EQ(pawn->m_threatRating, 5.7f);
        // The level of 2 in the request arrives as the pawn's relative level.
        EXPECT_EQ(pawn->m_spawnReplicationData.m_relativeLevel, 2);
        EXPECT_TRUE(pawn->GetActorLocation().Equals(FVector(300.0f, 200.0f, 100.0f), 1.0f));
        EXPECT_NEAR(pawn->GetActorRotation().Yaw, 90.0f, 0.01f);
        EXPECT_NE(pawn->m_inventory, nullptr);
        EXPECT_NE(pawn->m_pawnAIData, nullptr);
        EXPECT_EQ(FreeIds(), freeBefore - 1);  // the pawn holds its replication id
        AQAIController* controller = pawn->GetAIController();
        ASSERT_NE(controller, nullptr);
        EXPECT_NE(controller->GetSpawnInfo(), nullptr);
        EXPECT_FLOAT_EQ(controller->GetRoamingRadius(), 700.0f);
        EXPECT_EQ(m_spawner->m_finished, TArray<AQPawnAI*>{pawn});
        // The newest line stands at the front: in the second round index 0 holds the fat walker.
        // The rating of 5.7 is written as 5.
        EXPECT_EQ(m_aiWorld->m_spawnLog[0], FString("Request ") + (c.pooled ? "Walker_Fat" : "Walker_Default") + " with threat 5 -> relative level 2");
        EXPECT_TRUE(m_log.Contains(FString("AQAIWorld:TickActor() : successful spawn via spawn director. pawn name : ") + pawn->GetName(), "LogQAISpawn",
                                   ELogVerbosity::Log));
    }
    // The two cases use one info each, so two calls in all.
    EXPECT_EQ(UQSpawnRequestTestInfo::s_created, 2) << "once per spawn info";
    EXPECT_EQ(m_spawner->m_failures, 0);
}

TEST_F(QAIWorldSpawnRequestsTest, WithFastProcessingAHundredLoadedRequestsCompleteInOneFrameDespiteTheBudget)
{
    Start();
    PreloadInfos();
    ASSERT_TRUE(m_aiWorld->m_processSpawnRequestsAsFastAsPossible);
    // The budget is far below the hundred requests, so finishing them in one call shows that
    // requests with nothing to wait for are not held back by it.
    ASSERT_EQ(m_aiWorld->m_maximumSpawnRequestsToProcessPerTick, 16);
    // Each request gets a place of its own, 10 units from the next.
    for (int32 i = 0; i < 100; ++i) Queue(Request(QET_Walker, QCA_None, FVector(100.0f + 10.0f * i, 0.0f, 100.0f)));
    m_aiWorld->TickSpawnRequests();
    EXPECT_EQ(m_aiWorld->m_spawnRequests.Num(), 0);
    EXPECT_EQ(m_spawner->m_finished.Num(), 100);
    EXPECT_EQ(m_aiWorld->GetAIControllerCount(), 100);
    // The log is capped, so a hundred requests in one tick do not make it grow past its limit.
    EXPECT_EQ(m_aiWorld->m_spawnLog.Num(), AQAIWorld::MaxSpawnLogLines);
}

TEST_F(QAIWorldSpawnRequestsTest, OnlySixteenWaitingRequestsAreTickedPerFrame)
{
    Start();
    TArray<int32> ids;
    // PreloadInfos is left out here on purpose: the requests have to wait for the spawn info, and
    // waiting ones are what the budget limits.
    for (int32 i = 0; i < 20; ++i) ids.Add(Queue(Request()));
    // 20 requests against a budget of 16: the first sixteen start to wait for the load, the last
    // four are not touched and stay in their first state.
    m_aiWorld->TickSpawnRequests();
    for (int32 i = 0; i < 20; ++i)
        EXPECT_EQ(Find(ids[i])->m_spawningState, i < 16 ? QAISRSS_SpawnInfoPending : QAISRSS_SpawnInfo) << i;
    Flush();
    // the sixteen loaded ones pass through; the last four start their (now cached) spawn info next
    m_aiWorld->TickSpawnRequests();
    EXPECT_EQ(m_aiWorld->m_spawnRequests.Num(), 0);
    EXPECT_EQ(m_spawner->m_finished.Num(), 20);
}

// ---- spawn infos ------------------------------------------------------------------------------

TEST_F(QAIWorldSpawnRequestsTest, TheFirstRequestLoadsTheSpawnInfoAndTheSecondFindsItCached)
{
    Start();
    const int32 first = Queue(Request());
    m_aiWorld->TickSpawnRequests();
    ASSERT_EQ(Find(first)->m_spawningState, QAISRSS_SpawnInfoPending);
    // A second tick must neither start over nor go on while the load is still running.
    m_aiWorld->TickSpawnRequests();
    EXPECT_EQ(Find(first)->m_spawningState, QAISRSS_SpawnInfoPending) << "waits for the load";
    Flush();
    // It is the end of the load that moves the request on to Pawn; no tick has run since the
    // flush.
    ASSERT_EQ(Find(first)->m_spawningState, QAISRSS_Pawn);
    ASSERT_EQ(m_aiWorld->m_preloadedSpawnInfos.Num(), 1);
    UQAISpawnInfo* info = m_aiWorld->FindPreloadedSpawnInfo(QET_Walker, QCA_None);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetClass()->GetPathName(), SpawnReqRuntimeInfo);

    // Slow processing stops the second request at Pawn, where the info it was given can still be
    // inspected.
    m_aiWorld->m_processSpawnRequestsAsFastAsPossible = false;
    const int32 second = Queue(Request());
    // If the second request started a load of its own, the number of active requests in the
    // streamer would rise.
    const int32 requestsBefore = UQEngineGameSingleton::GetContentStreamer()->GetNumActiveRequests();
    m_aiWorld->TickSpawnRequests();
    EXPECT_EQ(Find(second)->m_spawningState, QAISRSS_Pawn);
    // The very same object, not a second one made from the same class.
    EXPECT_EQ(Find(second)->m_spawnInfo, info);
    EXPECT_EQ(UQEngineGameSingleton::GetContentStreamer()->GetNumActiveRequests(), requestsBefore);
    EXPECT_EQ(m_aiWorld->m_preloadedSpawnInfos.Num(), 1);
}

TEST_F(QAIWorldSpawnRequestsTest, ARequestRemovedWhileItsSpawnInfoLoadsIsNotLookedFor)
{
    Start();
    const int32 id = Queue(Request());
    m_aiWorld->TickSpawnRequests();
    ASSERT_EQ(Find(id)->m_spawningState, QAISRSS_SpawnInfoPending);
    // The load goes on without its request. When it ends there is no entry to report to, which has
    // to pass without an error and without a cached info.
    m_aiWorld->RemoveSpawnRequest(id);
    Flush();
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_TRUE(m_aiWorld->m_preloadedSpawnInfos.IsEmpty());
    EXPECT_EQ(m_log.Count("", "LogQAISpawn", ELogVerbosity::Error), 0);
}

// ---- failures ---------------------------------------------------------------------------------

TEST_F(QAIWorldSpawnRequestsTest, FailuresAreLoggedCleanedUpAndToldToTheSpawner)
{
    Start();
    PreloadInfos();
    struct FCase
    {
        const char* name;
        QE_EnemyType type;
        uint8 attribute;
        int32 invalidState;  // -1: none
        TArray<FString> errors;
    };
    // The cases fail at different points: in the first tick without a row, after the load for the
    // wrong class, and on entering a state the request cannot have.
    const FCase cases[] = {
        {"no spawning row", QET_Stomper, QCA_None, -1,
         {"AQAIWorld::GetSpawnInfoAssetReference - Could not load a spawnInfo for enemyType QET_Stomper.",
          "AQAIWorld::TickSpawningStateSpawnInfoStartLoad - could not acquire valid spawnInfo asset reference"}},
        {"not a spawn info", QET_Runner, QCA_None, -1,
         {"AQAIWorld::OnSpawnInfoLoadComplete - could not load spawnInfo GeneratedClass for " + m_root + "BP_NotInfo.BP_NotInfo_C"}},
        {"invalid state", QET_Walker, QCA_None, 42, {"AQAIWorld:TickActor() : spawn director request entered invalid state."}},
    };
    for (const FCase& c : cases)
    {
        // The errors are compared as a complete list, so the messages of the case before have to
        // go first.
        m_log.Clear();
        m_spawner->m_failures = 0;
        FQS_AISpawnData request = Request(c.type, c.attribute);
        // The value is forced in by a cast, because the normal path through the states does not
        // lead to it.
        if (c.invalidState >= 0) request.m_spawningState = static_cast<QE_AISpawnRequestSpawningState>(c.invalidState);
        const int32 id = Queue(request);
        // Three frames are the upper bound, as a case that fails after its load needs more than
        // one. The loop stops as soon as the request is gone.
        for (int32 frame = 0; frame < 3 && Find(id); ++frame)
        {
            m_aiWorld->TickSpawnRequests();
            Flush();
        }
        EXPECT_EQ(Find(id), nullptr) << c.name;
        EXPECT_EQ(m_spawner->m_failures, 1) << c.name;
        // The whole list has to match, so a second or different error fails the case as well.
        EXPECT_EQ(m_log.Texts("LogQAISpawn", ELogVerbosity::Error), c.errors) << c.name;
    }
    // None of the failures may leave a controller behind.
    EXPECT_EQ(m_aiWorld->GetAIControllerCount(), 0);
}

TEST_F(QAIWorldSpawnRequestsTest, APawnDestroyedWhileItsRuleLoadsFailsTheRequestAndItsIdStaysWithItsNewHolder)
{
    Start();
    PreloadInfos();
    // PreloadInfos does not load this rule, so the pawn is spawned first and the request then
    // waits for the rule. That is the gap in which the pawn is destroyed.
    UseRule("SR_A");
    const int32 freeBefore = FreeIds();
    const int32 id = Queue(Request());
    m_aiWorld->TickSpawnRequests();
    FQS_AISpawnData* request = Find(id);
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(request->m_spawningState, QAISRSS_WaitingForAsyncLoadMesh);
    // The forced load is logged as an error, but it does not fail the request, which goes on
    // waiting.
    EXPECT_TRUE(m_log.Contains("AQAIWorld::CompleteRequestWithSpawnRule - Error: Forced to load spawn rule during spawning for regular Zombie. " +
                                   RulePath("SR_A") + ". Should be preloaded or have a valid fallback spawn rule.",
                               "LogQAISpawn", ELogVerbosity::Error));
    AQPawnAI* pawn = request->m_pawn.Get();
    ASSERT_NE(pawn, nullptr);
    // Read before the pawn is destroyed, so that it can be compared with the next id handed out.
    const uint8 pawnId = pawn->GetReplicationID();
    ASSERT_NE(pawnId, FQSpawnReplicationIdStack::NoId);
    pawn->Destroy();
    // someone else takes the id the destroyed pawn gave back
    const uint8 reused = ServerGameState()->AcquireSpawnReplicationId();
    // The test needs exactly this id to have a new holder. With a different one it could not tell
    // whether the failed request released it wrongly.
    ASSERT_EQ(reused, pawnId);

    // The load ends after the pawn is gone. The request finds that out, is marked as failed and is
    // put back to MixAndMatch, but it is not removed here.
    Flush();
    request = Find(id);
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->m_failed);
    EXPECT_EQ(request->m_spawningState, QAISRSS_MixAndMatch);
    EXPECT_TRUE(m_log.Contains("AQAIWorld::OnRequestSpawnRuleLoadComplete - Spawn Request failed due to release of pawn. Enemy type: QET_Walker", "LogQAISpawn",
                               ELogVerbosity::Error));
    EXPECT_EQ(m_spawner->m_failures, 0) << "told at the next tick";
    m_aiWorld->TickSpawnRequests();
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(m_spawner->m_failures, 1);
    EXPECT_FALSE(ServerGameState()->GetSpawnReplicationIds().IsFree(reused)) << "the failed request does not free an id someone holds";
    // One id is still out, the one taken again above. A second release by the failed request would
    // bring the number back to freeBefore and leave the id with two possible owners.
    EXPECT_EQ(FreeIds(), freeBefore - 1);
    // the loaded rule entered the cache all the same
    ASSERT_EQ(m_aiWorld->m_cachedSpawnRules.Num(), 1);
    EXPECT_EQ(m_aiWorld->m_cachedSpawnRules[0]->GetPathName(), RulePath("SR_A"));
}

TEST_F(QAIWorldSpawnRequestsTest, ARuleWithoutAVisualDefinitionFailsAndThePawnGoesBack)
{
    Start();
    PreloadInfos();
    struct FCase
    {
        uint8 attribute;
        bool pooled;
        const char* rule;  // one not loaded yet, so that the request waits for it
    };
    for (const FCase& c : {FCase{QCA_None, false, "SR_Empty"}})
    {
        // Chosen before the request is queued, as the pawn reads the table when it is constructed.
        UseRule(c.rule);
        m_spawner->m_failures = 0;
        const int32 freeBefore = FreeIds();
        const int32 id = Queue(Request(QET_Walker, c.attribute));
        m_aiWorld->TickSpawnRequests();
        ASSERT_NE(Find(id), nullptr);
        // Held weakly, because the clean-up is expected to destroy the pawn and the test has to be
        // able to ask about it afterwards.
        TWeakObjectPtr<AQPawnAI> pawn = Find(id)->m_pawn;
        ASSERT_TRUE(pawn.IsValid());
        EXPECT_EQ(FreeIds(), freeBefore - 1);
        Flush();
        // The failure is found when the loaded rule is evaluated, so it is marked before any
        // further tick. The tick after it tells the spawner and removes the request.
        ASSERT_TRUE(Find(id)->m_failed);
        m_aiWorld->TickSpawnRequests();
        EXPECT_EQ(Find(id), nullptr);
        EXPECT_EQ(m_spawner->m_failures, 1);
        // Back to exactly the number before: one less would mean a lost id, one more an id
        // released twice.
        EXPECT_EQ(FreeIds(), freeBefore) << "the despawned pawn gave its id back, once";
        if (c.pooled)
        {
            ASSERT_TRUE(pawn.IsValid());
            EXPECT_EQ(pawn->m_spawningState, QE_DecidedSpawningState::NotDecided) << "back in the pool";
        }
        else
        {
            // A destroyed actor can remain in memory until it is collected, so both a stale
            // pointer and one marked for destruction count.
            EXPECT_TRUE(!pawn.IsValid() || pawn->IsPendingKillPending()) << "destroyed";
        }
    }
    EXPECT_TRUE(m_log.Contains("AQAIWorld::OnRequestSpawnRuleLoadComplete - Spawn Request failed due no valid visual definition after evaluating: " +
                                   RulePath("SR_Empty"),
                               "LogQAISpawn", ELogVerbosity::Error));
}

TEST_F(QAIWorldSpawnRequestsTest, ARequestWhosePawnNeverComesTimesOutAndFreesItsPlace)
{
    Start();
    PreloadInfos();
    UseRule("SR_Missing");  // never loads: the request would wait in MixAndMatch for ever
    const float now = ServerWorld()->GetTimeSeconds();
    ASSERT_FLOAT_EQ(m_aiWorld->m_spawnRequestTimeoutSeconds, 30.0f);
    const int32 id = Queue(Request());
    m_aiWorld->TickSpawnRequests();
    Flush();
    ASSERT_NE(Find(id), nullptr);
    // The load has ended without a rule and the request is back in MixAndMatch. Nothing marks it
    // as failed, so the timeout is what finally ends the wait.
    ASSERT_EQ(Find(id)->m_spawningState, QAISRSS_MixAndMatch);
    TWeakObjectPtr<AQPawnAI> pawn = Find(id)->m_pawn;
    ASSERT_TRUE(pawn.IsValid());
    // The ticks are called directly and do not move the world's clock, so repeated attempts alone
    // must not use up the 30 seconds.
    for (int32 frame = 0; frame < 5; ++frame) m_aiWorld->TickSpawnRequests();
    ASSERT_NE(Find(id), nullptr) << "still waiting within the timeout";
    EXPECT_EQ(m_log.Count("timed out", "LogQAISpawn", ELogVerbosity::Warning), 0);

    // the same wait after the timeout (the request was made 31 seconds ago)
    Find(id)->m_creationTime = now - 31.0f;
    // With the creation time set back, the age is 31 seconds against a limit of 30, so this tick
    // gives up, tells the spawner and removes the pawn.
    m_aiWorld->TickSpawnRequests();
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(m_spawner->m_failures, 1);
    EXPECT_TRUE(!pawn.IsValid() || pawn->IsPendingKillPending());
    // Checks the age and the state's name in the message, and that the warning came once.
    EXPECT_EQ(m_log.Count("AQAIWorld::TickSpawnRequest - Spawn Request " + FString::Printf("%d", id) + " timed out after 31.0 seconds in state QAISRSS_MixAndMatch.",
                          "LogQAISpawn", ELogVerbosity::Warning),
              1);

    // a timeout of 0 waits without end
    m_aiWorld->m_spawnRequestTimeoutSeconds = 0.0f;
    FQS_AISpawnData old = Request();
    // The age is set before the request is queued, so a request of 1000 seconds would be far over
    // any limit in use above. With the limit at 0 it is still there after its load has failed.
    old.m_creationTime = now - 1000.0f;
    const int32 patient = Queue(old);
    m_aiWorld->TickSpawnRequests();
    Flush();
    m_aiWorld->TickSpawnRequests();
    EXPECT_NE(Find(patient), nullptr);
}

TEST_F(QAIWorldSpawnRequestsTest, ARequestAtTheOriginIsPossessedAndActivatedButNotPlacedOrReported)
{
    Start();
    PreloadInfos();
    // A zero location stands for "no place given" here. The pawn goes through the remaining steps,
    // so the request still ends normally and is removed.
    const int32 id = Queue(Request(QET_Walker, QCA_None, FVector::ZeroVector));
    m_aiWorld->TickSpawnRequests();
    EXPECT_EQ(Find(id), nullptr);
    // Neither finished nor failed is reported, so a spawner that waits for one of the two hears
    // nothing about such a request.
    EXPECT_TRUE(m_spawner->m_finished.IsEmpty());
    EXPECT_EQ(m_spawner->m_failures, 0);
    ASSERT_EQ(m_aiWorld->GetAIControllerCount(), 1);
    AQAIController* controller = m_aiWorld->GetAIController(0);
    ASSERT_NE(controller, nullptr);
    AQPawnAI* pawn = Cast<AQPawnAI>(controller->GetPawn());
    ASSERT_NE(pawn, nullptr);
    EXPECT_TRUE(pawn->m_finishedSpawning);
    // Without placement the pawn gets no AI data and its controller no spawn info, unlike the
    // pawns of a normal request.
    EXPECT_EQ(pawn->m_pawnAIData, nullptr);
    EXPECT_EQ(controller->GetSpawnInfo(), nullptr);
    EXPECT_NEAR(pawn->GetActorLocation().Z, 10000.0f, 1.0f) << "left where non-pooled pawns wait";
}

// ---- spawn rules ------------------------------------------------------------------------------

TEST_F(QAIWorldSpawnRequestsTest, TheRuleCacheKeepsTheMostRecentRulesUpToItsLimit)
{
    Start();
    TArray<UQSpawnRule*> rules;
    for (const char* name : {"SR_A", "SR_B", "SR_C", "SR_D", "SR_E", "SR_F"})
    {
        UQSpawnRule* rule = Cast<UQSpawnRule>(FStringAssetReference(RulePath(name)).TryLoad());
        ASSERT_NE(rule, nullptr) << name;
        // The local array does not keep the rules alive and the cache is emptied between the
        // cases, so they are rooted until the test is done.
        rule->AddToRoot();
        rules.Add(rule);
    }
    struct FCase
    {
        int32 limit;
        TArray<int32> expected;  // indices into rules, front first
    };
    // The rules are added from 0 to 5 and each goes to the front. A limit of 5 drops rule 0, a
    // limit of 2 leaves 5 and 4, 0 keeps none, and -1 stands for no limit.
    const FCase cases[] = {{5, {5, 4, 3, 2, 1}}, {0, {}}, {-1, {5, 4, 3, 2, 1, 0}}, {2, {5, 4}}};
    for (const FCase& c : cases)
    {
        // Emptied before each case, so that the result depends on this limit alone and not on what
        // an earlier one left.
        m_aiWorld->m_cachedSpawnRules.Empty();
        m_aiWorld->m_maxCachedSpawnRules = c.limit;
        for (UQSpawnRule* rule : rules) m_aiWorld->AddToCachedSpawnRules(rule);
        TArray<UQSpawnRule*> expected;
        for (int32 index : c.expected) expected.Add(rules[index]);
        EXPECT_EQ(m_aiWorld->m_cachedSpawnRules, expected) << c.limit;
    }
    // a rule used again moves to the front; a preloaded rule never enters
    m_aiWorld->m_maxCachedSpawnRules = 5;
    m_aiWorld->m_cachedSpawnRules.Empty();
    // Traced: adding 0, then 1, then 0 again gives {0}, {1, 0} and {0, 1}. The repeated rule moves
    // and does not appear twice.
    m_aiWorld->AddToCachedSpawnRules(rules[0]);
    m_aiWorld->AddToCachedSpawnRules(rules[1]);
    m_aiWorld->AddToCachedSpawnRules(rules[0]);
    EXPECT_EQ(m_aiWorld->m_cachedSpawnRules, (TArray<UQSpawnRule*>{rules[0], rules[1]}));
    // A preloaded rule is held by its own list already, so letting it into the cache would just
    // push out a rule that needs the place.
    m_aiWorld->m_preloadedSpawnRules.Add(rules[2]);
    m_aiWorld->AddToCachedSpawnRules(rules[2]);
    EXPECT_EQ(m_aiWorld->m_cachedSpawnRules, (TArray<UQSpawnRule*>{rules[0], rules[1]}));
    for (UQSpawnRule* rule : rules) rule->RemoveFromRoot();
}

TEST_F(QAIWorldSpawnRequestsTest, PreloadedRulesLoadAtStartUpAndARequestUsingOneLeavesTheCacheAlone)
{
    Start();
    UQDataTable* preload = NewObject<UQDataTable>();
    preload->AddToRoot();
    // The fallback "preload" is what selects a row. SR_A and the rule that does not exist carry
    // it, while the row of SR_B names itself as its fallback and must be left out.
    ASSERT_TRUE(preload->ReadFromText(FString("RowStruct=QDetermineSpawnRuleDataTableRow\n") + "[A]\nm_enemyType=QET_Walker\nm_visualDefinition=" +
                                          RulePath("SR_A") + "\nm_fallback=preload\n" + "[Missing]\nm_enemyType=QET_Walker\nm_visualDefinition=" +
                                          RulePath("SR_Missing") + "\nm_fallback=preload\n" + "[B]\nm_enemyType=QET_Walker\nm_visualDefinition=" +
                                          RulePath("SR_B") + "\nm_fallback=B\n",
                                      "spawnreq_preload.tablesrc"));
    m_aiWorld->m_determineSpawnRulesDatatable = preload;
    m_aiWorld->PreloadVisualDefinitionSpawnRules();
    EXPECT_TRUE(m_aiWorld->m_preloadedSpawnRules.IsEmpty()) << "asynchronous";
    Flush();
    // The missing rule neither takes a place in the list nor stops SR_A from being added.
    ASSERT_EQ(m_aiWorld->m_preloadedSpawnRules.Num(), 1);
    EXPECT_EQ(m_aiWorld->m_preloadedSpawnRules[0]->GetPathName(), RulePath("SR_A"));
    // Exactly one error, for the missing rule. SR_B is not mentioned because it was never asked
    // for.
    EXPECT_EQ(m_log.Texts("LogQAISpawn", ELogVerbosity::Error),
              TArray<FString>{"AQAIWorld::OnPreloadSpawnRulesComplete - failed to preload spawn rule " + RulePath("SR_Missing")});

    PreloadInfos();
    UseRule("SR_A");
    const int32 id = Queue(Request());
    // One tick is enough: the rule is in memory, so the request does not stop at the state that
    // waits for a load.
    m_aiWorld->TickSpawnRequests();
    EXPECT_EQ(Find(id), nullptr) << "the preloaded rule needs no load";
    EXPECT_EQ(m_spawner->m_finished.Num(), 1);
    EXPECT_TRUE(m_aiWorld->m_cachedSpawnRules.IsEmpty());
    // The AI world's pointer is cleared before the table loses its root, so that it does not point
    // to an object that may be collected.
    m_aiWorld->m_determineSpawnRulesDatatable = nullptr;
    preload->RemoveFromRoot();
}

TEST_F(QAIWorldSpawnRequestsTest, AThemeIsChosenOnceFromTheSpawnersFirstLocation)
{
    Start();
    PreloadInfos();
    // The starting condition: the first request has to be what fills the spawner's choices.
    ASSERT_FALSE(m_spawner->m_hasCachedThemeVolumeChoices);
    Queue(Request());
    m_aiWorld->TickSpawnRequests();
    EXPECT_TRUE(m_spawner->m_hasCachedThemeVolumeChoices);
    // choices cached by the spawner are used at any later location
    FQS_ThemeVolumeChoice beach;
    beach.m_themeTag = static_cast<uint8>(EQThemeTag::Beach);
    beach.m_weight = 1.0f;
    // The flag is already set, so replacing the choices here is enough. A new evaluation at the
    // later location would throw this one away.
    m_spawner->m_cachedThemeVolumeChoices = {beach};
    UQDataTable* beachRules = NewObject<UQDataTable>();
    beachRules->AddToRoot();
    ASSERT_TRUE(beachRules->ReadFromText(FString("RowStruct=QDetermineSpawnRuleDataTableRow\n[Beach]\nm_themeTag=Beach\nm_enemyType=QET_Walker\n"
                                                 "m_characterAttribute=QCA_None\nm_weight=1\nm_visualDefinition=") +
                                             RulePath("SR_B") + "\n",
                                         "spawnreq_beach.tablesrc"));
    // The table has a row for the beach theme alone. A request can reach SR_B through it just by
    // using the choice put into the spawner.
    s_spawnRequestRuleTable = beachRules;
    const int32 id = Queue(Request(QET_Walker, QCA_None, FVector(5000.0f, 0.0f, 100.0f)));
    m_aiWorld->TickSpawnRequests();
    ASSERT_NE(Find(id), nullptr);
    // The request waits for SR_B, which shows the row was chosen before the rule has even been
    // loaded.
    EXPECT_EQ(Find(id)->m_spawningState, QAISRSS_WaitingForAsyncLoadMesh);
    EXPECT_TRUE(m_log.Contains(RulePath("SR_B")));
    Flush();
    m_aiWorld->TickSpawnRequests();
    EXPECT_EQ(Find(id), nullptr);
    // The static is cleared before the table is released, as a pawn constructed later would
    // otherwise take it over.
    s_spawnRequestRuleTable = nullptr;
    beachRules->RemoveFromRoot();
}

TEST_F(QAIWorldSpawnRequestsTest, WithoutAFreeReplicationIdTheRequestFailsInsteadOfGoingOnWithout)
{
    Start();
    PreloadInfos();
    // The ids are kept so that they can be given back at the end, after the stack has been drained
    // completely.
    TArray<uint8> taken;
    while (FreeIds() > 0) taken.Add(ServerGameState()->AcquireSpawnReplicationId());
    const int32 id = Queue(Request());
    // Two ticks, since a failure may be marked in one and cleaned up in the next, as with the
    // destroyed pawn above.
    m_aiWorld->TickSpawnRequests();
    m_aiWorld->TickSpawnRequests();
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(m_spawner->m_failures, 1);
    EXPECT_TRUE(m_spawner->m_finished.IsEmpty());
    EXPECT_EQ(m_aiWorld->GetAIControllerCount(), 0);
    // One message over two ticks: the request does not try again.
    EXPECT_EQ(m_log.Count("no spawn replication id left", "LogQAISpawn", ELogVerbosity::Error), 1);
    // The failed request never held an id, so its clean-up must not release one.
    EXPECT_EQ(FreeIds(), 0);
    for (uint8 held : taken) ServerGameState()->ReleaseSpawnReplicationId(held);
}

// ---- despawned and back ---------------------------------------------------------------------------

// The rule's seed comes from the game's own generator: the same random state gives the same look.
TEST_F(QAIWorldSpawnRequestsTest, TheSpawnRuleSeedFollowsTheGamesRandomState)
{
    Start();
    PreloadInfos();
    // Queues one request from a known state of the generator and returns the seed its pawn ended
    // up with. If nothing was finished it returns -1 and the expectation has already failed.
    const auto seedAfter = [&](int32 state) {
        m_spawner->m_finished.Empty();
        FMath::RandInit(state);
        Queue(Request());
        // The default rule needs no load, so a single tick finishes the spawn and no other frame
        // can draw from the generator in between.
        m_aiWorld->TickSpawnRequests();
        EXPECT_EQ(m_spawner->m_finished.Num(), 1) << "state " << state;
        return m_spawner->m_finished.IsEmpty() ? -1 : m_spawner->m_finished[0]->m_spawnRuleParameters.m_seed;
    };
    // The same state twice must give the same number, and a different state another one. The first
    // part alone would also hold for a constant seed.
    const int32 first = seedAfter(1234);
    EXPECT_EQ(seedAfter(1234), first);
    EXPECT_NE(seedAfter(98765), first);
    // The generator is shared by the whole process, so it is put back for the tests that run
    // later.
    FMath::ResetRandForTests();
}

TEST_F(QAIWorldSpawnRequestsTest, AnAIDespawnedFarFromPlayersComesBackWithItsLookWhenAPlayerReturns)
{
    Start();
    PreloadInfos();
    AQAISpawnDirector* director = GameMode()->m_spawnDirector;
    ASSERT_NE(director, nullptr);
    FQS_AISpawnData request = Request();
    // The value differs from the 0 expected at the end, so the change to a generic AI can be seen.
    request.m_spawningPriority = 1;  // a horde AI comes back as a generic one
    const int32 id = Queue(request);
    m_aiWorld->TickSpawnRequests();
    ASSERT_EQ(Find(id), nullptr);
    ASSERT_EQ(m_spawner->m_finished.Num(), 1);
    AQPawnAI* pawn = m_spawner->m_finished[0];
    // its look as it was evaluated, and a change of its own since
    pawn->m_visualDefinition.m_additionalVoiceOverString = "Gravel";
    pawn->m_visualDefinition.m_additionalSkeletalMeshRecords.Add_GetRef(FQSpawnRuleSkeletalMeshRecord()).Asset = "/Game/SK_Hat.SK_Hat";
    // A copy, taken before the pawn is despawned and can no longer be relied on.
    const FQS_AIVisualDefinition look = pawn->m_visualDefinition;
    const int32 seed = pawn->m_spawnRuleParameters.m_seed;
    AQAIController* controller = pawn->GetAIController();
    ASSERT_NE(controller, nullptr);
    controller->m_respawnRadius = 1000.0f;

    // no player anywhere: the director's despawn step takes it
    director->RunDespawnCheck();
    ASSERT_EQ(director->GetNumDespawnedAIs(), 1);
    EXPECT_EQ(m_aiWorld->GetAIControllerCount(), 0);
    // With no player in the world the check must not bring the AI back, and the despawned entry
    // stays with the director.
    director->RunRespawnCheck();
    EXPECT_TRUE(m_aiWorld->m_spawnRequests.IsEmpty());

    // a player comes within the respawn radius
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPlayerController* player = ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // The player stands at X 800 and the AI was at X 300 with the same Y and Z, so they are 500
    // apart, within the respawn radius of 1000.
    APawn* playerPawn = ServerWorld()->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(800.0f, 200.0f, 100.0f), FRotator::ZeroRotator, params);
    player->Possess(playerPawn);
    director->RunRespawnCheck();
    // The entry moves from the director's list to the AI world's requests. It must not be in both,
    // or the next check would bring a second AI back.
    ASSERT_EQ(m_aiWorld->m_spawnRequests.Num(), 1);
    EXPECT_EQ(director->GetNumDespawnedAIs(), 0);
    m_aiWorld->TickSpawnRequests();
    ASSERT_EQ(m_aiWorld->GetAIControllerCount(), 1);
    const AQPawnAI* back = m_aiWorld->GetAIController(0)->GetPawnAI();
    ASSERT_NE(back, nullptr);
    // The AI returns as a new pawn and not as the old one revived, so everything compared below
    // has to have travelled with the stored entry.
    EXPECT_NE(back, pawn);
    EXPECT_TRUE(back->m_finishedSpawning);
    EXPECT_EQ(back->m_visualDefinition.m_additionalVoiceOverString, look.m_additionalVoiceOverString);
    EXPECT_EQ(back->m_visualDefinition.m_baseSkeletalMeshRecord.Asset, look.m_baseSkeletalMeshRecord.Asset);
    ASSERT_EQ(back->m_visualDefinition.m_additionalSkeletalMeshRecords.Num(), 1);
    EXPECT_EQ(back->m_visualDefinition.m_additionalSkeletalMeshRecords[0].Asset, "/Game/SK_Hat.SK_Hat");
    // The seed is carried over as well, not drawn anew from the game's generator.
    EXPECT_EQ(back->m_spawnRuleParameters.m_seed, seed);
    EXPECT_EQ(back->m_spawningPriority, 0) << "Generic";
    EXPECT_EQ(back->GetEnemyType(), QET_Walker);
    EXPECT_EQ(back->GetCharacterDataName(), FName("Walker_Default"));
    EXPECT_TRUE(back->GetActorLocation().Equals(FVector(300.0f, 200.0f, 100.0f), 1.0f));
}
