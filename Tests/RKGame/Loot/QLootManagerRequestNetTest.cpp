// Players' loot requests answered by the server's loot manager on a dedicated server with two
// headless clients. The server calls GetOrCreateLootDefinitions itself, standing in for the client's
// request call; definitions of positions are preset or written by hand where a map's positions would
// make them.
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootEvaluationLog.h"
#include "Loot/QLootManager.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Interaction/InteractionSensorTestSupport.h"
#include "RKGameModule.h"

namespace
{
// Each test adds loot positions that list one of the two players, calls the server's loot manager
// directly, and then reads the result from three places: counted LogQLoot lines, callback answers,
// and the per-player definitions stored on the position. The id returned by AddLootFor links these
// steps, because Request and GetLootInfo both take it. Tests that count lines sent to clients tick
// a few frames before the capture opens and again before they count.
class QLootManagerRequestNetTest : public FInteractionSensorNetTest
{
protected:
    void SetUp() override
    {
        FInteractionSensorNetTest::SetUp();
        // The category's verbosity is shared by the whole process, so TearDown puts it back;
        // otherwise later tests would run with the louder setting.
        LogQLoot.SetVerbosity(ELogVerbosity::Verbose);
        StartPlayers(2);
    }
    void TearDown() override
    {
        LogQLoot.ResetVerbosity();
        FInteractionSensorNetTest::TearDown();
    }
    UQLootManager* Manager() const { return ServerGameState()->m_lootManager; }
    AQPlayerController* Player(int32 i) const { return Cast<AQPlayerController>(ServerControllerOf(i)); }
    // Dynamic loot for the player, with a preset definition when one is given.
    int32 AddLootFor(AQPlayerController* player, const FQLootDefinition* preset)
    {
        FQDynamicLootPosition position;
        position.m_lootTransform.SetLocation(FVector(500.0f, 0.0f, 0.0f));
        position.m_onlyForPlayers.Add(player);
        // Without a preset the position has nothing to make loot from, which is the sourceless
        // case of the test on known and empty answers.
        return preset ? Manager()->AddDynamicLoot(position, *preset) : Manager()->AddDynamicLoot(position);
    }
    static FQLootRequestInfo Request(int32 id)
    {
        FQLootRequestInfo request;
        request.m_positionID = id;
        return request;
    }
    // Stamps the request with the server's present time. The manager compares that time with the
    // position's reset time, so when a test builds the request matters.
    QLootPlayerRequest PlayerRequest(int32 player, int32 id) const { return QLootPlayerRequest{Player(player), Request(id), ServerWorld()->GetTimeSeconds()}; }
};

TEST_F(QLootManagerRequestNetTest, TwentyPositionsAskedInOneTickComeBackInOneCall)
{
    FQLootDefinition preset;
    preset.m_lootItemSetup.m_itemCount = 2;
    TArray<FQLootRequestInfo> requests;
    for (int32 i = 0; i < 20; ++i) requests.Add(Request(AddLootFor(Player(0), &preset)));
    // These frames pass before the capture opens, so lines logged while the positions were being
    // added are not counted.
    TickFrames(3);
    FLogCapture log;
    Manager()->GetOrCreateLootDefinitions(Player(0), requests);
    TickFrames(4);
    EXPECT_EQ(log.Count("Sending 20 definitions to", "LogQLoot"), 1);
    EXPECT_EQ(log.Count("ClientReceiveLootDefinitions: 20 definitions", "LogQLoot"), 1);
    // The text without a number matches a call of any size. Together with the line above, it rules
    // out a second, smaller call.
    EXPECT_EQ(log.Count("ClientReceiveLootDefinitions:", "LogQLoot"), 1);
    // each player's definition is kept: the second ask is answered from it
    for (const FQLootRequestInfo& request : requests)
    {
        // Looked up by controller, since one position can hold a different definition for each
        // player.
        const FQLootDefinition* kept = Manager()->GetLootInfo(nullptr, request.m_positionID)->m_lootDefinitionsPerPlayer.Find(Player(0));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->m_lootItemSetup.m_itemCount, 2);
    }
}

TEST_F(QLootManagerRequestNetTest, ALongQueueGoesOutInCallsOfBoundedSize)
{
    FQLootDefinition preset;
    TArray<FQLootRequestInfo> requests;
    // Two full calls and a remainder: with a limit of 20 this gives 45 positions, sent as 20, 20
    // and 5. The limit must be above 5, or the remainder could not be told from a full call.
    const int32 count = UQLootManager::MaxDefinitionsPerCall * 2 + 5;
    for (int32 i = 0; i < count; ++i) requests.Add(Request(AddLootFor(Player(1), &preset)));
    TickFrames(3);
    FLogCapture log;
    Manager()->GetOrCreateLootDefinitions(Player(1), requests);
    TickFrames(4);
    EXPECT_EQ(log.Count(FString::Printf("ClientReceiveLootDefinitions: %d definitions", UQLootManager::MaxDefinitionsPerCall), "LogQLoot"), 2);
    EXPECT_EQ(log.Count("ClientReceiveLootDefinitions: 5 definitions", "LogQLoot"), 1);
}

TEST_F(QLootManagerRequestNetTest, PositionsAreAnsweredFromWhatIsKnownOrEmpty)
{
    FQLootDefinition preset;
    preset.m_lootItemSetup.m_itemCount = 7;
    const int32 known = AddLootFor(Player(0), &preset);
    FQLootDefinition held;
    held.m_lootItemSetup.m_itemCount = 3;
    // The position now offers two counts, 7 from its preset and 3 held for the player. An answer
    // of 3 shows that the held definition wins.
    Manager()->GetLootInfo(nullptr, known)->m_lootDefinitionsPerPlayer.Add(Player(0), held);
    const int32 foreign = AddLootFor(Player(1), &preset);
    const int32 sourceless = AddLootFor(Player(0), nullptr);

    struct FCase
    {
        const char* m_name;
        int32 m_id;
        uint16 m_count;
        // Null means the log is not checked for this case, not that it must stay silent.
        const char* m_warning;
    };
    const FCase cases[] = {
        {"known: the player's own definition", known, 3, nullptr},
        {"listing only the other player", foreign, 1, nullptr},
        {"neither source nor preset", sourceless, 1, "Unable to create a loot definition for loot ID"},
        {"unknown id", 999999, 1, nullptr},
    };
    for (const FCase& c : cases)
    {
        // A new capture for each case keeps one case's warning from satisfying another.
        FLogCapture log;
        int32 answers = 0;
        FQLootDefinition answer;
        // The lambda refers to this round's locals, so it suits only an answer that arrives before
        // the round ends.
        Manager()->GetStaticLootDefinition(PlayerRequest(0, c.m_id), FQLootDefinitionCreatedDelegate::CreateLambda([&](const FQLootDefinition& definition) {
                                               ++answers;
                                               answer = definition;
                                           }));
        // answered inside the call
        EXPECT_EQ(answers, 1) << c.m_name;
        // The variable starts as an empty definition, so a count of 1 alone could also mean that
        // nobody answered. The check on the number of answers rules that out.
        EXPECT_EQ(answer.m_lootItemSetup.m_itemCount, c.m_count) << c.m_name;
        EXPECT_EQ(answer.m_lootActor.Get(), nullptr) << c.m_name;
        if (c.m_warning) EXPECT_TRUE(log.Contains(c.m_warning, "LogQLoot", ELogVerbosity::Warning)) << c.m_name;
    }
    // Being answered with an empty definition must not leave an entry for a player the position
    // does not list.
    EXPECT_EQ(Manager()->GetLootInfo(nullptr, foreign)->m_lootDefinitionsPerPlayer.Find(Player(0)), nullptr);
}

TEST_F(QLootManagerRequestNetTest, ADefinitionMadeAfterItsPositionWasResetIsNeitherStoredNorSent)
{
    FQLootDefinition preset;
    const int32 id = AddLootFor(Player(0), &preset);
    // Built before the frames pass, so its time lies before the reset: asked at 10.0 s, the loot
    // is reset at a little over 11.0 s.
    const QLootPlayerRequest request = PlayerRequest(0, id);
    TickFrames(2);
    // the reset after the request stands in for a player taking the loot while it was evaluated
    Manager()->GetLootInfo(nullptr, id)->m_resetTime = ServerWorld()->GetTimeSeconds() + 1.0f;
    int32 answers = 0;
    // Hands over a finished definition directly, as if its evaluation had just ended, so no table
    // is needed.
    Manager()->OnLootCreatedForRequest(preset, request, FQLootDefinitionCreatedDelegate::CreateLambda([&answers](const FQLootDefinition&) { ++answers; }));
    // The callback is not run at all, unlike for an unlisted or unknown position, where it runs
    // with an empty definition.
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(Manager()->GetLootInfo(nullptr, id)->m_lootDefinitionsPerPlayer.Find(Player(0)), nullptr);
}

TEST_F(QLootManagerRequestNetTest, APlayerWithLootLoggingGetsDefinitionsWithALog)
{
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    // The row name and its value come back in the log text checked at the end, as "ItemCount : 2".
    ASSERT_TRUE(table->ReadFromText("RowStruct=QItemRandomizerDataTableRow\n[ItemCount]\nm_valueRaw=2\n", "logged.tablesrc"));
    // the test pawn has no director: one is added as the player pawn's blueprint would
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(ServerPawn(0));
    ASSERT_NE(pawn, nullptr);
    if (!pawn->m_lootDirectorComponent)
    {
        pawn->m_lootDirectorComponent = NewObject<UQLootDirectorComponent>(pawn);
        pawn->m_lootDirectorComponent->RegisterComponent();
    }
    // Logging is switched on first and then off, so the second round also shows that the setting
    // can be withdrawn.
    for (const bool logging : {true, false})
    {
        Manager()->SetLootLogging(Player(0), logging);
        QLootEvaluationParams params;
        // Logging is set for a controller, but the evaluation call names no player. The director
        // on that player's pawn is what ties the two together.
        params.m_lootDirector = pawn->m_lootDirectorComponent;
        TSharedPtr<FQLootEvaluationLog> log;
        bool answered = false;
        Manager()->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table), params, FQLootDefinitionCreatedDelegate::CreateLambda([&](const FQLootDefinition& definition) {
                                                  answered = true;
                                                  log = definition.m_evaluationLog;
                                              }));
        // Nothing may be answered before the call returns, even for a table this small.
        EXPECT_FALSE(answered);
        // The callback writes to locals of this round, so the test stops here if the evaluation
        // has not ended within 10 seconds.
        ASSERT_TRUE(Manager()->WaitForRunningEvaluations(10.0));
        TickFrames(2);
        ASSERT_TRUE(answered);
        EXPECT_EQ(log != nullptr, logging);
        if (logging) EXPECT_TRUE(log->m_log.Contains("ItemCount : 2"));
    }
}
}  // namespace
