// The feats component on a dedicated server with two headless clients: a feat from the fixture
// table that fires on a real kill through the pawn's damage intake and changes an attribute that
// reaches the client; the owned set travelling as 16-bit positions of the index table and rebuilt on
// every client; the server refusing a client's own grants; tables added after start and index
// tables too large for a position.
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/RPG/FeatTestSupport.h"

#include "GameFramework/CharacterMovementComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "RPG/QFeat.h"

#include <gtest/gtest.h>

class QFeatsComponentNetTest : public FPawnDamageNetTest
{
protected:
    void TearDown() override
    {
        m_tables.Release();
        FPawnDamageNetTest::TearDown();
    }
    // The player pawns and the AI victims look feats up in these tables, in this order.
    void UseTables(const TArray<UQDataTable*>& tables)
    {
        // The order of the array matters: a feat's position in the index table follows from the
        // order of the tables and then of the rows.
        m_tables.UseForNewComponents(tables);
    }
    UQFeatsComponent* Feats(int32 client) const { return ServerPawn(client)->m_featsComponent; }
    // Client `client`'s copy of the feats of client `of`'s pawn.
    UQFeatsComponent* ClientFeats(int32 client, int32 of) const { return FindClientCopy(client, Feats(of)); }
    // The cheat player is client 0 (an admin named by the game mode), client 1 plays without.
    void JoinWithACheatPlayer()
    {
        // Starts without clients, because the cheat ids and the admin password have to be in place
        // before the first player joins.
        StartServer(0);
        GameMode()->m_cheatPlayerIds = {"id-0"};
        GameMode()->m_adminPassword = "test-admin";
        // The index has to be 0, since the cheat list names "id-0". The second client joins
        // without a password and serves as the ordinary player.
        ASSERT_EQ(AddClient("Name=Player0?AdminPassword=test-admin"), 0);
        ASSERT_EQ(AddClient(), 1);
        TickFrames(3);
        ASSERT_NE(ServerPawn(0), nullptr);
        ASSERT_NE(ServerPawn(1), nullptr);
    }
    FQTestFeatTables m_tables;
};

TEST_F(QFeatsComponentNetTest, AKillFeatFiresThroughTheDamageRoadAndItsAttributeReachesTheClient)
{
    UseTables({m_tables.Make({{"Executioner", "OnAcquire()", "Kill(CC(DamageType==Slash))", "AM(PawnRageGainModifier +10%)"}})});
    StartServer(2);
    AQTestDamagePlayerPawn* killer = ServerPawn(0);
    ASSERT_TRUE(killer->m_featsComponent->AddFeat(FName("Executioner")));
    UQGameplayAttributeComponent* attributes = killer->GetGameplayAttributeComponent();
    ASSERT_NE(attributes, nullptr);
    // Taken after the feat was added, so owning it is already part of the baseline and just an
    // activation can raise the number.
    const int32 modifiers = attributes->GetModifiers().Num();

    AQTestDamagePawn* crushed = SpawnVictim();
    // The 1000 points kill the pawn, so a Kill trigger is raised, but with a damage type that is
    // not Slash. The feat is reached and its condition turns it down.
    crushed->TakeDamage(1000.0f, PointHit(1000.0f, FName("Spine"), UQTestBreakDamageType::StaticClass()), ServerPlayer(0), killer);
    ASSERT_TRUE(crushed->IsDead());
    EXPECT_EQ(attributes->GetModifiers().Num(), modifiers) << "a blunt kill does not meet the condition";

    // The second victim stands elsewhere, and the hit point is moved with it: same x and y as the
    // pawn, 50 units higher.
    AQTestDamagePawn* cut = SpawnVictim(FVector(500.0f, 300.0f, 100.0f));
    cut->TakeDamage(1000.0f, PointHit(1000.0f, FName("Spine"), UQTestCutDamageType::StaticClass(), FVector(500.0f, 300.0f, 150.0f)), ServerPlayer(0), killer);
    ASSERT_TRUE(cut->IsDead());
    EXPECT_EQ(attributes->GetModifiers().Num(), modifiers + 1) << "a slashing kill fires the feat";
    TickFrames(3);
    UQGameplayAttributeComponent* own = FindClientCopy(0, attributes);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetModifiers().Num(), modifiers + 1) << "the modifier reaches the player's machine";
    // Both clients are asked about the first player's pawn, so the owned feats reach the other
    // player too, not just the owner.
    for (int32 client = 0; client < 2; ++client) EXPECT_TRUE(ClientFeats(client, 0)->HasFeat(FName("Executioner"))) << client;
}

TEST_F(QFeatsComponentNetTest, OwnedFeatsTravelAsPositionsAndClientsRebuildThemByName)
{
    UQDataTable* first = m_tables.Make({{"Alpha", "OnAcquire()", "Hit()", ""}, {"Beta", "OnAcquire()", "Hit()", ""}});
    UQDataTable* second = m_tables.Make({{"Gamma", "ByRemote()", "Hit()", ""}});
    UseTables({first, second});
    StartServer(2);
    UQFeatsComponent* feats = Feats(0);
    // Alpha is 0, Beta 1 and Gamma 2. The positions mean the same on both sides only if the client
    // builds an identical table, which is compared below.
    EXPECT_EQ(feats->GetFeatIndexTable(), (TArray<FName>{FName("Alpha"), FName("Beta"), FName("Gamma")})) << "table by table, row by row";
    UQFeatsComponent* own = ClientFeats(0, 0);
    UQFeatsComponent* other = ClientFeats(1, 0);
    ASSERT_TRUE(own && other);
    EXPECT_EQ(own->GetFeatIndexTable(), feats->GetFeatIndexTable());

    // The wish to enable is kept in this client's copy alone. When Gamma arrives it is enabled
    // here, while the server and the other client, which had no such call, keep it disabled.
    own->EnableFeat(FName("Gamma"));  // not owned yet: pending until it arrives
    EXPECT_FALSE(own->HasFeat(FName("Gamma")));
    ASSERT_TRUE(feats->AddFeat(FName("Gamma")));
    EXPECT_FALSE(feats->IsFeatEnabled(FName("Gamma")));
    ASSERT_EQ(feats->GetReplicatedFeats().Items.Num(), 1);
    // Gamma is the first row of the second table, so its position is the two rows of the first
    // table plus 0.
    EXPECT_EQ(feats->GetReplicatedFeats().Items[0].m_featIndex, 2);
    TickFrames(2);
    EXPECT_TRUE(own->HasFeat(FName("Gamma")));
    EXPECT_TRUE(own->IsFeatEnabled(FName("Gamma"))) << "the pending enable applies on arrival";
    EXPECT_TRUE(other->HasFeat(FName("Gamma")));
    EXPECT_FALSE(other->IsFeatEnabled(FName("Gamma")));
    EXPECT_TRUE(own->FindFeat(FName("Gamma"))->GetTriggers().IsEmpty()) << "a client's feat is its name only";

    // a client's own feat the server never confirmed goes at the next update
    ASSERT_TRUE(own->AddFeat(FName("Beta")));
    // The server's set has not changed, so nothing is sent that could correct the client. Beta
    // disappears later, when adding Alpha sends an update and the client rebuilds its feats from
    // the server's set.
    TickFrames(2);
    EXPECT_TRUE(own->HasFeat(FName("Beta"))) << "no update yet";
    EXPECT_FALSE(feats->HasFeat(FName("Beta"))) << "a client's add changes only its copy";

    // what one more feat costs on the wire: the frame's bytes beyond an idle frame's
    UNetConnection* connection = ServerConnectionOf(1);
    ASSERT_NE(connection, nullptr);
    // Lets the traffic of the earlier steps run out, so that the next frame can serve as the idle
    // measure.
    TickFrames(5);
    uint64 before = connection->OutBytes;
    Tick();
    const uint64 idle = connection->OutBytes - before;
    before = connection->OutBytes;
    ASSERT_TRUE(feats->AddFeat(FName("Alpha")));
    Tick();
    const uint64 added = connection->OutBytes - before;
    // Also guards the subtraction below: both values are unsigned, and a smaller "added" would
    // wrap round to a huge number.
    ASSERT_GT(added, idle);
    RecordProperty("bytes_per_added_feat", static_cast<int>(added - idle));
    EXPECT_LE(added - idle, 24u) << "one item: an id, a key and 16 bits of position, in a packet already sent";
    TickFrames(2);
    EXPECT_TRUE(own->HasFeat(FName("Alpha")));
    EXPECT_FALSE(own->HasFeat(FName("Beta"))) << "gone at the update";
    EXPECT_TRUE(other->HasFeat(FName("Alpha")));

    feats->RemoveFeat(FName("Gamma"));
    TickFrames(2);
    EXPECT_FALSE(own->HasFeat(FName("Gamma")));
    EXPECT_FALSE(other->HasFeat(FName("Gamma")));
    EXPECT_EQ(own->GetFeatNames(), TArray<FName>{FName("Alpha")});
}

TEST_F(QFeatsComponentNetTest, AClientsOwnGrantsAreRefusedUnlessTheServerAllowsItCheats)
{
    UseTables({m_tables.Make({{"Alpha", "OnAcquire()", "Hit()", ""}, {"Beta", "OnAcquire()", "Hit()", ""}, {"Gamma", "OnAcquire()", "Hit()", ""}})});
    // The ASSERTs inside the helper end just the helper. This wrapper ends the test too if joining
    // failed, before the pawns are used.
    ASSERT_NO_FATAL_FAILURE(JoinWithACheatPlayer());
    UQFeatsComponent* feats = Feats(1);
    ASSERT_TRUE(feats->AddFeat(FName("Beta")));  // a hindering feat the server gave
    TickFrames(2);
    UQFeatsComponent* own = ClientFeats(1, 1);
    ASSERT_NE(own, nullptr);

    // stand in for a modified client: the calls sent as they are
    FQS_FeatConfigSet values;
    values.SetConfigValue("Bonus", "500");
    // Three direct server calls: a plain grant, a grant with its own values, and the removal of a
    // feat the server gave. Each is refused and logged once, and the server's set stays at Beta.
    own->ServerAddFeat(FName("Alpha"));
    own->ServerAddFeatWithConfigs(FName("Gamma"), values);
    own->ServerRemoveFeat(FName("Beta"));
    TickFrames(3);
    EXPECT_FALSE(feats->HasFeat(FName("Alpha")));
    EXPECT_FALSE(feats->HasFeat(FName("Gamma")));
    EXPECT_TRUE(feats->HasFeat(FName("Beta")));
    EXPECT_EQ(CountRefusals("LogQFeat", "ServerAddFeat", "feats come from the server's own rules"), 1);
    EXPECT_EQ(CountRefusals("LogQFeat", "ServerAddFeatWithConfigs", "with its own values"), 1);
    EXPECT_EQ(CountRefusals("LogQFeat", "ServerRemoveFeat", "only the server takes feats"), 1);

    // an honest client's own add stays on its machine until the next update takes it back
    ASSERT_TRUE(own->AddFeat(FName("Alpha")));
    TickFrames(2);
    EXPECT_FALSE(feats->HasFeat(FName("Alpha")));
    // Any change to the server's set would do. This update makes the client drop Alpha, and Gamma,
    // refused to the client above, now arrives because the server itself grants it.
    ASSERT_TRUE(feats->AddFeat(FName("Gamma")));
    TickFrames(2);
    EXPECT_FALSE(own->HasFeat(FName("Alpha")));
    EXPECT_TRUE(own->HasFeat(FName("Gamma")));

    // the cheat player's calls are taken
    UQFeatsComponent* cheater = ClientFeats(0, 0);
    ASSERT_NE(cheater, nullptr);
    cheater->ServerAddFeatWithConfigs(FName("Alpha"), values);
    TickFrames(3);
    EXPECT_TRUE(Feats(0)->HasFeat(FName("Alpha")));
    // The values sent with the call have to be stored with the feat, so having the feat alone is
    // not enough.
    ASSERT_NE(Feats(0)->GetFeatConfigs(FName("Alpha")), nullptr);
    EXPECT_TRUE(cheater->HasFeat(FName("Alpha")));
    cheater->ServerRemoveFeat(FName("Alpha"));
    TickFrames(3);
    EXPECT_FALSE(Feats(0)->HasFeat(FName("Alpha")));
}

TEST_F(QFeatsComponentNetTest, FeatsOfALaterTableDoNotReplicateAndAnOversizedIndexTableIsRefused)
{
    UseTables({m_tables.Make({{"Alpha", "OnAcquire()", "Hit()", ""}})});
    StartServer(1);
    UQFeatsComponent* feats = Feats(0);
    ASSERT_TRUE(feats->AddFeat(FName("Alpha")));
    // The index table was built at start and is not extended here. Feats of this table can be
    // found and played on the server but have no position to send.
    feats->AddDataTable(m_tables.Make({{"Late1", "OnAcquire()", "Hit()", ""}, {"Late2", "OnAcquire()", "Hit()", ""}}));
    m_log.Clear();
    ASSERT_TRUE(feats->AddFeat(FName("Late1")));
    ASSERT_TRUE(feats->AddFeat(FName("Late2")));
    EXPECT_TRUE(feats->IsFeatEnabled(FName("Late2"))) << "the server still plays them";
    EXPECT_EQ(m_log.Count("UQFeatsComponent::AddFeatInternal() : feat Late1 of " + ServerPawn(0)->GetName() + " is not in the index table", "LogQFeat",
                          ELogVerbosity::Error),
              1);
    // Matches the common part of the message, so it counts Late1 and Late2 together: one error for
    // each.
    EXPECT_EQ(m_log.Count("is not in the index table", "LogQFeat", ELogVerbosity::Error), 2);
    EXPECT_EQ(feats->GetReplicatedFeats().Items.Num(), 1) << "only Alpha travels";
    // Late1 has no item in the replicated list. The removal must not fall on another feat's item,
    // and Alpha's is the only one there.
    feats->RemoveFeat(FName("Late1"));
    EXPECT_EQ(feats->GetReplicatedFeats().Items.Num(), 1) << "removing a late feat takes nobody's item";
    TickFrames(3);
    UQFeatsComponent* own = ClientFeats(0, 0);
    EXPECT_EQ(own->GetFeatNames(), TArray<FName>{FName("Alpha")});
    // A feat without a position, if it were sent anyway, would be looked up on the client under
    // the name None and leave this message.
    EXPECT_EQ(m_log.Count("could not retrieve the feat named None", "LogQFeat"), 0) << "no none name reaches the clients";

    const auto bigTable = [this](int32 rows) {
        UQDataTable* table = m_tables.Make({});
        // The temporary string lives until the end of the Add call, which is as long as the
        // pointer to its text is needed here.
        for (int32 i = 0; i < rows; ++i) FQTestFeatTables::Add(table, {*FString::Printf("Big%d", i), "OnAcquire()", "", ""});
        return table;
    };
    UQFeatsComponent* fits = NewObject<UQFeatsComponent>(ServerPawn(0));
    // Exactly the limit, which must still be accepted. The component is not registered, as
    // building the index table needs nothing but the list of tables.
    fits->m_featsDataTablesToLookUp = {bigTable(UQFeatsComponent::MaxFeatIndexTableSize)};
    fits->BuildFeatIndexTable();
    EXPECT_EQ(fits->GetFeatIndexTable().Num(), UQFeatsComponent::MaxFeatIndexTableSize);
    UQFeatsComponent* tooMany = NewObject<UQFeatsComponent>(ServerPawn(0));
    // One row above the limit: 32767 + 1 = 32768. The added row is again called Big0, so the limit
    // applies to the number of rows and not to distinct names.
    tooMany->m_featsDataTablesToLookUp = {fits->m_featsDataTablesToLookUp[0], bigTable(1)};
    m_log.Clear();
    tooMany->BuildFeatIndexTable();
    // The table is refused as a whole and left empty, not cut at the limit.
    EXPECT_TRUE(tooMany->GetFeatIndexTable().IsEmpty());
    EXPECT_EQ(m_log.Count("more than the 32767 a replicated feat can name; no feat of it replicates", "LogQFeat", ELogVerbosity::Error), 1);
}
