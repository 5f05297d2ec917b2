/*
 * Runs a server with one or more clients in one process and checks that fire on the server's cell
 * grid shows up in the same state on every client. The fixture gives each world identical ground,
 * starts the machines and reaches their fire managers through the game states. Most tests light
 * cells on the server only, advance time, and compare the sets of burning and burned cell indices
 * on both sides. The last two go the other way: one hands malformed messages straight to a
 * client's manager, the other sends an oversized request from a client to the server.
 */
#include "Core/Console/IConsoleManager.h"
#include "Engine/Level.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/FireManager/QFireTestClasses.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
class AQFireTestGameInfo : public AQTestGameInfo
{
    DECLARE_CLASS(AQFireTestGameInfo, AQTestGameInfo)
public:
    explicit AQFireTestGameInfo(const FObjectInitializer& init) : Super(init) { GameStateClass = AQFireTestGameState::StaticClass(); }
};
}

IMPLEMENT_CLASS(AQFireTestGameInfo, "/Script/RKGameTests", CLASS_None)

// Server and clients load the same burnable ground (the key rectangle [-6, 6] x [-6, 6]).
class QFireReplicationTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        // Must be set before Start, since the server is started with this game mode and its game
        // state is where the tests find the fire manager.
        m_gameModeClass = AQFireTestGameInfo::StaticClass();
        // every machine reads the fire numbers from the game configuration, from its first manager on
        QFireTest::LoadFireConfiguration();
    }
    void TearDown() override
    {
        FGameFrameworkNetTest::TearDown();
        // Console variables outlive a single test, so a value such as the shortened regrowth time
        // would otherwise carry over into the next one.
        UQFireManager::ResetConsoleVariablesForTests();
    }
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FGameFrameworkNetTest::PopulateWorld(world, bServer);
        // The ground does not depend on bServer. Fire news carries bare cell indices, so an index
        // looked up on the server's grid must mean the same cell on a client's grid.
        world->PersistentLevel->BurnableGroundInstances = QFireTest::GroundOfCells(-6, 6, -6, 6);
    }

    UQFireManager* ServerFire() const { return ServerGameState() ? ServerGameState()->m_fireManager : nullptr; }
    UQFireManager* ClientFire(int32 client) const
    {
        AQGameReplicationInfo* gameState = ClientGameState(client);
        return gameState ? gameState->m_fireManager : nullptr;
    }
    // Takes the first level's grid without checking, so it needs a non-null manager with at least
    // one grid; SetUpClient asserts both for a client.
    FQFireLevelGrid& Grid(UQFireManager* fire) const { return *fire->GetLevelGrids()[0]; }
    // Starts the server and the clients and sets every fire manager up with the test numbers.
    void Start(int32 clients)
    {
        StartServer(clients);
        ASSERT_NE(ServerFire(), nullptr);
        ASSERT_FLOAT_EQ(ServerFire()->m_hitPoints, 100.0f);
        for (int32 i = 0; i < clients; ++i) SetUpClient(i);
    }
    void SetUpClient(int32 client)
    {
        // The client's manager is reached through its replicated game state, and ClientFire gives
        // null until that has arrived, hence the frames before the lookup.
        TickFrames(2);
        UQFireManager* fire = ClientFire(client);
        ASSERT_NE(fire, nullptr) << "client " << client;
        ASSERT_FLOAT_EQ(fire->m_burningLifetime, 10.0f);
        ASSERT_EQ(fire->GetLevelGrids().Num(), 1);
    }
    // Damages the server's grid only, so whatever a client shows must have come over the network.
    // The 1000 damage far exceeds the 100 hit points of a cell, so one call is enough to ignite
    // it.
    void Light(int32 x, int32 y, float radius = 0.0f)
    {
        ServerFire()->DoFireDamageAtPosition(GetQFireCellCentre({static_cast<int16>(x), static_cast<int16>(y)}), 1000.0f, radius, nullptr);
    }
    // Returns a set so that two machines compare equal whatever the order of their records.
    // Duplicates collapse too, so a test that cares about them has to check the array's count as
    // well.
    static std::set<int32> BurningIndices(const FQFireLevelGrid& grid)
    {
        std::set<int32> indices;
        for (const FQFireBurningCell& burning : grid.m_burningCells) indices.insert(burning.GetCellIndex());
        return indices;
    }
    static std::set<int32> BurnedIndices(const FQFireLevelGrid& grid)
    {
        std::set<int32> indices;
        for (const FQFireBurnedCell& burned : grid.m_burnedCells) indices.insert(burned.GetCellIndex());
        return indices;
    }
};

// Counts the multicasts a client's manager receives.
TEST_F(QFireReplicationTest, ClientsGetTheSameCellsBatchedPerSendInterval)
{
    Start(2);
    FQFireLevelGrid& server = Grid(ServerFire());
    // a quiet period longer than the interval sends nothing; the first news go out at once
    AdvanceSeconds(1.0f);
    Light(0, 0);
    Tick();
    for (int32 client = 0; client < 2; ++client)
    {
        EXPECT_EQ(BurningIndices(Grid(ClientFire(client))), BurningIndices(server)) << "client " << client;
    }
    EXPECT_TRUE(server.m_pendingBurningCells.IsEmpty());

    // news within one interval wait for it and go out together
    Light(4, 4);
    Tick();
    // One tick after lighting, the server holds the cell as pending and the client must not know
    // it yet.
    EXPECT_EQ(BurningIndices(Grid(ClientFire(0))).count(QFireTest::CellAt(server, 4, 4)), 0u);
    EXPECT_FALSE(server.m_pendingBurningCells.IsEmpty());
    Light(-4, -4);
    AdvanceSeconds(0.5f);
    EXPECT_TRUE(server.m_pendingBurningCells.IsEmpty());
    for (int32 client = 0; client < 2; ++client)
    {
        const std::set<int32> clientCells = BurningIndices(Grid(ClientFire(client)));
        EXPECT_EQ(clientCells.count(QFireTest::CellAt(server, 4, 4)), 1u);
        EXPECT_EQ(clientCells.count(QFireTest::CellAt(server, -4, -4)), 1u);
    }

    // the spread reaches the clients too, and everything goes out on both sides
    AdvanceSeconds(1.5f);
    // Three cells were lit by hand, so a fourth can only come from spreading.
    EXPECT_GT(server.m_burningCells.Num(), 3);
    // Gives cells that caught fire most recently time to leave the pending list before the two
    // sides are compared.
    AdvanceSeconds(0.5f);
    EXPECT_EQ(BurningIndices(Grid(ClientFire(1))), BurningIndices(server));
    // Longer than the 10 s burning lifetime, because cells reached by the spread started later
    // than the lit ones.
    AdvanceSeconds(14.0f);
    EXPECT_TRUE(server.m_burningCells.IsEmpty());
    EXPECT_TRUE(Grid(ClientFire(0)).m_burningCells.IsEmpty());
    EXPECT_EQ(BurnedIndices(Grid(ClientFire(0))), BurnedIndices(server));
}

TEST_F(QFireReplicationTest, RegrowthReachesClients)
{
    // Set before Start so that the managers are created with the short regrowth time already in
    // place.
    QFireTest::SetFireConsoleVariable("Fire_RecreationTime", "2");
    Start(1);
    // Keeps the fire to the one lit cell, so its timing can be followed alone.
    ServerFire()->m_spreadingRadiusLimit = 0.0f;
    Light(1, 1);
    // The cell burns for 10 s, so at 11 s it has been burned for about 1 s of its 2 s regrowth
    // time and the record must still exist. The 4 s that follow take it well past 12 s, when it
    // regrows.
    AdvanceSeconds(11.0f);
    const int32 cell = QFireTest::CellAt(Grid(ServerFire()), 1, 1);
    ASSERT_GE(Grid(ClientFire(0)).FindBurnedRecord(cell), 0);
    AdvanceSeconds(4.0f);
    EXPECT_EQ(Grid(ServerFire()).FindBurnedRecord(cell), -1);
    EXPECT_EQ(Grid(ClientFire(0)).FindBurnedRecord(cell), -1);
    EXPECT_FLOAT_EQ(Grid(ClientFire(0)).m_cells[cell].m_hitPoints, 100.0f);
}

TEST_F(QFireReplicationTest, AClientJoiningWhileFireBurnsSeesIt)
{
    Start(1);
    FQFireLevelGrid& server = Grid(ServerFire());
    ServerFire()->m_spreadingRadiusLimit = 0.0f;
    Light(-3, -3);
    AdvanceSeconds(4.0f);
    Light(3, 3);
    AdvanceSeconds(7.0f);  // (-3, -3) has burnt out, (3, 3) burns with 3 s left
    ASSERT_EQ(server.m_burnedCells.Num(), 1);
    ASSERT_EQ(server.m_burningCells.Num(), 1);

    const int32 late = AddClient();
    SetUpClient(late);
    AdvanceSeconds(0.2f);
    FQFireLevelGrid& client = Grid(ClientFire(late));
    EXPECT_EQ(BurningIndices(client), BurningIndices(server));
    EXPECT_EQ(BurnedIndices(client), BurnedIndices(server));
    ASSERT_EQ(client.m_burningCells.Num(), 1);
    // it burns with what the server has left, not from the start
    EXPECT_NEAR(client.m_burningCells[0].m_burningLifetime, server.m_burningCells[0].m_burningLifetime, 0.2f);
    // A client that restarted the fire would show nearly the full 10 s here instead of about 3 s.
    EXPECT_LT(client.m_burningCells[0].m_burningLifetime, 4.0f);
    EXPECT_TRUE(ClientFire(late)->GetLevelsAwaitingInitialState().IsEmpty());
    // and goes out with the server
    AdvanceSeconds(3.5f);
    EXPECT_TRUE(client.m_burningCells.IsEmpty());
}

TEST_F(QFireReplicationTest, AClientIgnoresCellIndicesOutsideItsCellList)
{
    Start(1);
    UQFireManager* fire = ClientFire(0);
    FQFireLevelGrid& client = Grid(fire);
    ULevel* level = ClientWorld(0)->PersistentLevel;

    FQS_FireCellInstigationRepDataContainer news;
    // This is a reference into the container, so later edits to record change what news delivers
    // when it is passed on again.
    FQS_FireCellInstigationRepData& record = news.m_dataForLevels.Emplace_GetRef();
    record.m_level = level;
    // The first three are refused: -1 lies below the list, 70000 far above it, and Num() is one
    // past the last valid index. Only 5 is accepted, which gives the three log entries expected
    // below.
    record.m_burningCellIndices = {-1, 70000, client.m_cells.Num(), 5};
    record.m_regenerationCellIndices = {-7, 99999};
    // Calling the _Implementation body directly runs the client's receiving code at once, without
    // a server or the network in between.
    fire->MulticastFireCellsStartedBurning_Implementation(news);
    EXPECT_EQ(BurningIndices(client), std::set<int32>({5}));
    EXPECT_EQ(m_log.Count("Fire: ignored burning cell"), 3);
    EXPECT_EQ(m_log.Count("Fire: ignored regrown cell"), 2);
    // a second news of a burning cell keeps its one record
    fire->MulticastFireCellsStartedBurning_Implementation(news);
    EXPECT_EQ(client.m_burningCells.Num(), 1);

    FQS_FireCellInitialRepDataContainer state;
    FQS_FireCellInitialRepData& initial = state.m_dataForLevels.Emplace_GetRef();
    initial.m_level = level;
    initial.m_burnedCellIndices = {123456, 7};
    initial.m_burningCellIndices = {-2, 8, 9};
    // Cell 8 is paired with the NaN and cell 9 has no time at all, yet both must end up burning
    // with a finite lifetime.
    initial.m_burningCellDeltaTimes = {0.0f, std::numeric_limits<float>::quiet_NaN()};  // one short
    fire->ApplyInitialFireState(state);
    EXPECT_EQ(BurnedIndices(client), std::set<int32>({7}));
    // Cell 5 is still there from the earlier news: the initial state adds to what the client
    // already has burning and does not replace it.
    EXPECT_EQ(BurningIndices(client), std::set<int32>({5, 8, 9}));
    EXPECT_TRUE(m_log.Contains("Fire: ignored burnt cell 123456"));
    EXPECT_TRUE(m_log.Contains("has 3 burning cells but 2 times"));
    for (const FQFireBurningCell& burning : client.m_burningCells) EXPECT_TRUE(FMath::IsFinite(burning.m_burningLifetime));

    // a record for a level the client does not have is skipped
    record.m_level = nullptr;
    record.m_burningCellIndices = {11};
    fire->MulticastFireCellsStartedBurning_Implementation(news);
    EXPECT_EQ(BurningIndices(client).count(11), 0u);
}

TEST_F(QFireReplicationTest, AnOversizedStateRequestDropsTheClient)
{
    Start(1);
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(controller, nullptr);
    TArray<ULevel*> levels;
    // Repeats one valid level 300 times, so it is the length of the request that is tested and not
    // an unknown level.
    levels.Init(ClientWorld(0)->PersistentLevel, 300);
    controller->RequestInitialFireState(levels);
    TickFrames(3);
    // The server must have closed the connection within these few frames, not merely ignored the
    // request.
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
}
