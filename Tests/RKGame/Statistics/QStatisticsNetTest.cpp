// The statistics of players on the dedicated server of the loopback game: players' ids by unique name,
// what each machine can turn an id back into, the death road's kill and death entries and the damage
// intake's entries, pick-ups, beheadings and their achievement, the player-kill query, and the quest
// reports that reach the telemetry module.
#include "AI/Pawns/QPawnAI.h"
#include "Analytics/QAnalytics.h"
#include "AnalyticsGDS.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreTypes/QDamageType.h"
#include "GameFramework/DamageEvents.h"
#include "Inventory/QInventoryItem.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Profile/QRKProfileManager.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestItem.h"
#include "QuestSystem/QQuestStateChanges.h"
#include "RKGame/Statistics/QStatisticsTestSupport.h"
#include "RKGame/TestSupport/AchievementRowsScope.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/LocalPersistentDataSystem/QLocalPersistentDataSystem.h"
#include "Statistics/QStatistics.h"
#include "Statistics/QStatisticsDatabase.h"
#include "TestUtilities/AnalyticsRequests.h"

#include <gtest/gtest.h>

// Derives from UQDamageType but is a class of its own, so an entry made with it has a different id
// from one made with the parent. The kill query test relies on that: asking for this type finds
// one kill, asking for both finds two.
class UQStatNetTestDamageType : public UQDamageType
{
    DECLARE_CLASS(UQStatNetTestDamageType, UQDamageType)

public:
    using Super::Super;
};
IMPLEMENT_CLASS(UQStatNetTestDamageType, "/Script/RKGameTests", CLASS_None)

namespace QStatisticsNetTestDetail
{
// Flattens an entry's context items into plain ids in stored order, so a test can compare a whole
// entry with one list. The order is part of what is compared: the player stands first, and what
// follows depends on the event type.
TArray<uint16> ItemIds(const FQStatisticsEntry& entry)
{
    TArray<uint16> ids;
    for (int32 i = 0; i < entry.m_contextItems.Num(); ++i) ids.Add(entry.m_contextItems[i].m_idx);
    return ids;
}
}  // namespace QStatisticsNetTestDetail

using namespace QStatisticsNetTestDetail;

class QStatisticsNetTest : public FProgressionNetTest
{
protected:
    void SetUp() override
    {
        // Test bodies start the server themselves, so the game mode class set here is in place
        // before any world is created.
        FProgressionNetTest::SetUp();
        m_gameModeClass = AQTestGameInfoCoop::StaticClass();
    }
    // the clients' player states arrive a few frames after the join; their unique names need them
    void Start(int32 clients)
    {
        StartServer(clients);
        TickFrames(5);
    }
    // Looks the player up by unique name, not by controller. The lookup's result is not checked
    // here and the id starts as None, so a caller that needs a real id compares with None first.
    // The const_cast is there because GetPlayerUniqueName is called through a const pointer.
    uint16 PlayerId(const AQPlayerController* player) const
    {
        uint16 id = FQStatisticsContextItem::None;
        m_statistics->FindPlayerContextIndex(const_cast<AQPlayerController*>(player)->GetPlayerUniqueName(), id);
        return id;
    }
    // Gets the id by building a context item from the object, so it follows the item's own rules:
    // a controlled pawn gives the id of its player, a pawn without a player gives the id of its
    // class.
    uint16 Id(const UObject* object) const
    {
        FQStatisticsContextItem item(object, true);
        return item.m_idx;
    }
    // Entries come back newest first. The death road test depends on this when it takes index 0
    // for the killing hit.
    TArray<QStatisticsResult> Entries(EQStatisticsEventType type, AQPlayerController* player) const
    {
        TArray<QStatisticsResult> results;
        UQStatistics::QueryPlayerEvents(type, player->GetPlayerUniqueName(), &results, 0.0);
        return results;
    }

    // the game's singleton and its profile manager give the players their unique names
    FScopedGameEngine m_engine;
    // Declared after m_engine on purpose to be kept so: members are constructed in declaration
    // order and destroyed in reverse, so the statistics start after the game engine and go away
    // before it.
    FScopedStatistics m_statistics;
};

TEST_F(QStatisticsNetTest, PlayersOfOneControllerClassGetAnIdEachThatOnlyTheirOwnMachineResolves)
{
    // Two clients are the least that can show the point: both controllers have one class, so the
    // class path alone cannot tell them apart.
    Start(2);
    AQPlayerController* first = ServerPlayer(0);
    AQPlayerController* second = ServerPlayer(1);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->GetClass(), second->GetClass());
    ASSERT_FALSE(first->GetPlayerUniqueName().IsNone());
    ASSERT_NE(first->GetPlayerUniqueName(), second->GetPlayerUniqueName());

    // The counts 3 and 4 differ so that a mixed-up player would show. The second post passes a
    // class that is not an inventory item, so its entry should hold the player's id alone.
    UQStatistics::PostPlayerPickupItemEvent(first, 3, UQInventoryItem::StaticClass());
    UQStatistics::PostPlayerPickupItemEvent(second, 4, AQPawnAI::StaticClass());
    // Read after the posts, so both players have already been named by an event when their ids are
    // looked up.
    const uint16 firstId = PlayerId(first);
    const uint16 secondId = PlayerId(second);
    ASSERT_NE(firstId, FQStatisticsContextItem::None);
    ASSERT_NE(secondId, FQStatisticsContextItem::None);
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(m_statistics->GetContextName(firstId), m_statistics->GetContextName(secondId)) << "both under their controller class's path";
    EXPECT_EQ(m_statistics->GetContextName(firstId), FName(*first->GetClass()->GetPathName()));
    ASSERT_NE(m_statistics->FindContextEntry(firstId), nullptr);
    // The context name is the shared class path, so the unique name kept in the entry is what
    // separates the two ids.
    EXPECT_EQ(m_statistics->FindContextEntry(firstId)->m_playerUniqueName, first->GetPlayerUniqueName());
    // a pawn stands for the player who controls it, and for its class once nobody does
    AQPawnPlayer* pawn = first->GetQPawnPlayer();
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(Id(pawn), firstId);
    EXPECT_EQ(Id(first), firstId);
    AQPawnAI* ai = SpawnAI(10.0f);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(Id(ai), Id(AQPawnAI::StaticClass()));

    // the pick-ups with their counts; a class that is no item leaves the player alone
    const TArray<QStatisticsResult> firsts = Entries(EQStatisticsEventType::PlayerPickupItem, first);
    ASSERT_EQ(firsts.Num(), 1);
    EXPECT_EQ(firsts[0].GetEntry()->m_amount, 3);
    // A pick-up entry lists the player first and the item class second.
    EXPECT_EQ(ItemIds(*firsts[0].GetEntry()), (TArray<uint16>{firstId, Id(UQInventoryItem::StaticClass())}));
    EXPECT_EQ(firsts[0].GetEntry()->m_location, pawn->GetRootComponent()->GetComponentLocation());
    const TArray<QStatisticsResult> seconds = Entries(EQStatisticsEventType::PlayerPickupItem, second);
    ASSERT_EQ(seconds.Num(), 1);
    EXPECT_EQ(seconds[0].GetEntry()->m_amount, 4);
    EXPECT_EQ(ItemIds(*seconds[0].GetEntry()), TArray<uint16>{secondId});

    // the dedicated server has no local players: no id turns into a controller there
    for (int32 id = 0; id < m_statistics->NumContextItems(); ++id) EXPECT_EQ(QGetPlayerControllerById(static_cast<uint16>(id), ServerWorld()), nullptr) << id;
    EXPECT_EQ(QGetPlayerControllerById(FQStatisticsContextItem::None, ServerWorld()), nullptr);
    // each client finds its own player and nobody else
    for (int32 client = 0; client < 2; ++client)
    {
        // Server and client worlds run in one process here, so ids taken on the server can be
        // asked for in each client's world. Client 0 must resolve firstId and get null for
        // secondId; client 1 the reverse.
        AQPlayerController* own = Cast<AQPlayerController>(ClientController(client));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->GetPlayerUniqueName(), ServerPlayer(client)->GetPlayerUniqueName()) << client;
        EXPECT_EQ(QGetPlayerControllerById(client == 0 ? firstId : secondId, ClientWorld(client)), own) << client;
        EXPECT_EQ(QGetPlayerControllerById(client == 0 ? secondId : firstId, ClientWorld(client)), nullptr) << client;
        EXPECT_EQ(QGetPlayerControllerById(Id(AQPawnAI::StaticClass()), ClientWorld(client)), nullptr) << "a class is no player";
    }
}

// The hits stand in for the shots of a client's weapon (the sample map's test fires the real ones);
// the damage intake, the death road and the delegates are the game's.
TEST_F(QStatisticsNetTest, TheDeathRoadRecordsAPlayersKillAndHisDeathWithoutAKillerAfterTheDamageEntries)
{
    Start(1);
    AQPlayerController* player = ServerPlayer(0);
    AQPawnPlayer* pawn = player->GetQPawnPlayer();
    ASSERT_NE(pawn, nullptr);
    // One record per broadcast. m_stored is the number of entries of that type at the moment the
    // delegate ran, which shows whether the entry was stored before or after the broadcast.
    struct FHeard
    {
        EQStatisticsEventType m_type;
        AQPlayerController* m_player;
        int32 m_stored;
    };
    TArray<FHeard> heard;
    // Each handle is kept with its event type, because every type has its own delegate and a
    // handle can be removed only from the one it came from.
    TArray<TPair<EQStatisticsEventType, FDelegateHandle>> handles;
    for (EQStatisticsEventType type : {EQStatisticsEventType::PlayerKill, EQStatisticsEventType::PlayerDeath, EQStatisticsEventType::PlayerTakeDamage,
                                       EQStatisticsEventType::PlayerDealDamage})
        handles.Emplace(type, UQStatistics::GetChangeDelegate(type).AddLambda([&heard](UQStatistics*, EQStatisticsEventType t, AQPlayerController* p) {
            // The query sets the event type and no player. With a single player in the game, the
            // count is still his own.
            QStatisticsQuery query;
            query.m_eventType = t;
            heard.Add({t, p, UQStatistics::Execute(query)});
        }));

    AQPawnAI* ai = SpawnAI(10.0f);
    ASSERT_NE(ai, nullptr);
    // Read before the hits, so the kill's location is compared with where the AI stood and not
    // with anything its death may do to it.
    const FVector aiLocation = ai->GetRootComponent()->GetComponentLocation();
    const FDamageEvent hit(UQStatNetTestDamageType::StaticClass());
    // The amounts scale with the AI's current health, so the test does not depend on its
    // configured value. With 100 health, the first hit is 25 and leaves 75, and the second is 75 *
    // 4 = 300, well past what is left.
    ai->TakeDamage(ai->GetHealth() * 0.25f, hit, player, nullptr);
    ASSERT_FALSE(ai->IsDead());
    ai->TakeDamage(ai->GetHealth() * 4.0f, hit, player, nullptr);
    ASSERT_TRUE(ai->IsDead());

    const uint16 id = PlayerId(player);
    const uint16 typeId = Id(UQStatNetTestDamageType::StaticClass());
    const TArray<QStatisticsResult> kills = Entries(EQStatisticsEventType::PlayerKill, player);
    ASSERT_EQ(kills.Num(), 1);
    // no causer: three items, the damage type recorded as its class
    EXPECT_EQ(ItemIds(*kills[0].GetEntry()), (TArray<uint16>{id, Id(ai->GetClass()), typeId}));
    EXPECT_EQ(kills[0].GetEntry()->m_location, aiLocation);
    const TArray<QStatisticsResult> dealt = Entries(EQStatisticsEventType::PlayerDealDamage, player);
    // Two hits, two entries, newest first: dealt[0] is the killing hit and dealt[1] the
    // quarter-health one before it.
    ASSERT_EQ(dealt.Num(), 2);
    // A dealt-damage entry has four places: player, causer, victim, damage type. The causer comes
    // before the victim, so when it is absent its place is filled with 0xFFFF to keep the later
    // ones in position. The kill entry above has three items and no such filler.
    EXPECT_EQ(ItemIds(*dealt[0].GetEntry()), (TArray<uint16>{id, 0xFFFF, Id(ai->GetClass()), typeId})) << "no causer before a present pawn";
    EXPECT_EQ(kills[0].GetEntry()->m_amount, dealt[0].GetEntry()->m_amount) << "the killing hit's damage";
    EXPECT_GT(dealt[1].GetEntry()->m_amount, 0);
    EXPECT_TRUE(Entries(EQStatisticsEventType::PlayerDeath, player).IsEmpty());
    EXPECT_TRUE(Entries(EQStatisticsEventType::PlayerTakeDamage, player).IsEmpty()) << "the AI took it";

    // the player dies of a hit without a killer
    pawn->TakeDamage(pawn->GetHealth() + 100.0f, hit, nullptr, nullptr);
    ASSERT_TRUE(pawn->IsDead());
    const TArray<QStatisticsResult> deaths = Entries(EQStatisticsEventType::PlayerDeath, player);
    ASSERT_EQ(deaths.Num(), 1);
    // The places are player, killer, damage type. The killer's place is held open, so the damage
    // type stays third whether or not somebody did it.
    EXPECT_EQ(ItemIds(*deaths[0].GetEntry()), (TArray<uint16>{id, 0xFFFF, typeId})) << "the killer's place empty";
    EXPECT_EQ(Entries(EQStatisticsEventType::PlayerTakeDamage, player).Num(), 1);
    EXPECT_EQ(Entries(EQStatisticsEventType::PlayerKill, player).Num(), 1) << "his own death is no kill";

    // Removed once the last damage is done, since the lambdas write into a local array they hold
    // by reference.
    for (const TPair<EQStatisticsEventType, FDelegateHandle>& handle : handles) UQStatistics::GetChangeDelegate(handle.Key).Remove(handle.Value);
    // every delegate heard its own type, for the player, after its entry was stored
    const TArray<EQStatisticsEventType> order = {EQStatisticsEventType::PlayerDealDamage, EQStatisticsEventType::PlayerKill, EQStatisticsEventType::PlayerDealDamage,
                                                 EQStatisticsEventType::PlayerDeath, EQStatisticsEventType::PlayerTakeDamage};
    // The first hit gives one event, the killing hit two and the player's death two, which makes
    // five.
    ASSERT_EQ(heard.Num(), order.Num());
    TMap<int32, int32> counts;
    for (int32 i = 0; i < heard.Num(); ++i)
    {
        EXPECT_EQ(heard[i].m_player, player) << i;
        // The running count per type is the number of entries that must exist when the broadcast
        // arrives. For the events as listed it goes 1, 1, 2, 1, 1: the second dealt-damage event
        // must already see two entries. A broadcast sent before storing would be one short.
        EXPECT_EQ(heard[i].m_stored, ++counts.FindOrAdd(static_cast<int32>(heard[i].m_type))) << i;
    }
}

TEST_F(QStatisticsNetTest, TenBeheadingsWithinTenSecondsUnlockCommandoOnlyForALocalPlayer)
{
    Start(1);
    AQPlayerController* server = ServerPlayer(0);
    AQPlayerController* client = Cast<AQPlayerController>(ClientController(0));
    ASSERT_TRUE(server && client);
    UQAchievementsSystem* clientAchievements = ClientGameState(0) ? ClientGameState(0)->GetAchievementSystem() : nullptr;
    UQAchievementsSystem* serverAchievements = ServerGameState()->GetAchievementSystem();
    ASSERT_TRUE(clientAchievements && serverAchievements);
    // the game engine of these tests starts as a demo, which has no achievements
    ServerGameState()->SetDemoType("nodemo");
    // The demo type is set on the server's game state alone, so frames have to pass before the
    // client's achievements are used.
    TickFrames(3);
    // Both systems get the Commando row, so the server's locked result at the end is not merely
    // due to a missing row. The scopes last until the test returns.
    const FAchievementRowsScope rows[] = {{clientAchievements, {"Commando"}}, {serverAchievements, {"Commando"}}};

    // the player's own machine: the tenth within 10 s makes the count 10
    for (int32 i = 0; i < 9; ++i)
    {
        // The posts are 0.5 s apart, so the tenth comes 4.5 s after the first and all ten fit well
        // inside the 10 s window.
        m_statistics.Advance(0.5);
        UQStatistics::PostZombieBeheadedEvent(client);
    }
    EXPECT_FALSE(clientAchievements->IsAchievementUnlocked(client, "Commando")) << "nine";
    m_statistics.Advance(0.5);
    UQStatistics::PostZombieBeheadedEvent(client);
    EXPECT_TRUE(clientAchievements->IsAchievementUnlocked(client, "Commando"));
    EXPECT_EQ(UQStatistics::CountPlayerEvents(EQStatisticsEventType::ZombiesBeheaded, client->GetPlayerUniqueName(), 10.0), 10);
    // Moves the last beheading to exactly 10 s ago. The expected count of 0 fixes the edge of the
    // window: an event as old as the window no longer counts.
    m_statistics.Advance(10.0);
    EXPECT_EQ(UQStatistics::CountPlayerEvents(EQStatisticsEventType::ZombiesBeheaded, client->GetPlayerUniqueName(), 10.0), 0);
    EXPECT_EQ(UQStatistics::CountPlayerEvents(EQStatisticsEventType::ZombiesBeheaded, client->GetPlayerUniqueName()), 10) << "no window: all of them";

    // the dedicated server records them all and unlocks nothing
    for (int32 i = 0; i < 20; ++i)
    {
        m_statistics.Advance(0.1);
        UQStatistics::PostZombieBeheadedEvent(server);
    }
    // The client and server controllers of one player share a unique name, so the ten earlier
    // beheadings are filed under this name too. They are at least 10 s old by now and fall outside
    // the window, which leaves 20 and not 30.
    EXPECT_EQ(UQStatistics::CountPlayerEvents(EQStatisticsEventType::ZombiesBeheaded, server->GetPlayerUniqueName(), 10.0), 20);
    EXPECT_FALSE(serverAchievements->IsAchievementUnlocked(server, "Commando"));
}

TEST_F(QStatisticsNetTest, APlayersKillsAreQueriedByCauserDamageTypeKilledClassAndArea)
{
    Start(1);
    AQPlayerController* player = ServerPlayer(0);
    // The post takes a damage type object, so the class default objects serve. The entries are
    // later found by class.
    UObject* damageType = UQStatNetTestDamageType::StaticClass()->GetDefaultObject();
    UObject* otherType = UQDamageType::StaticClass()->GetDefaultObject();
    AQPawnAI* first = SpawnAI(10.0f);
    AQPawnAI* second = SpawnAI(10.0f);
    ASSERT_TRUE(first && second);
    // The two AIs stand 2000 units apart, so an area of 10 around the first cannot reach the
    // second.
    first->SetActorLocation(FVector(1000.0f, 0.0f, 0.0f));
    second->SetActorLocation(FVector(-1000.0f, 0.0f, 0.0f));
    // With the clock counted from 0, the kills happen at 1 s and 41 s. A 30 s window then reaches
    // back to 11 s and holds only the second kill, which is why the case with all conditions finds
    // 1 without a window and 0 with it.
    m_statistics.Advance(1.0);
    ASSERT_TRUE(UQStatistics::PostPlayerKillEvent(player, first, Cast<UDamageType>(damageType), UQInventoryItem::StaticClass(), 10));
    m_statistics.Advance(40.0);
    ASSERT_TRUE(UQStatistics::PostPlayerKillEvent(player, second, Cast<UDamageType>(otherType), nullptr, 20));

    using FClasses = TArray<TAssetSubclassOf<UObject>>;
    // An empty list sets no condition. That differs from emptyPath below, a list with one entry
    // whose path is empty, which matches nothing.
    const FClasses none;
    const FClasses items = {TAssetSubclassOf<UObject>(UQInventoryItem::StaticClass())};
    const FClasses netType = {TAssetSubclassOf<UObject>(UQStatNetTestDamageType::StaticClass())};
    const FClasses bothTypes = {TAssetSubclassOf<UObject>(UQStatNetTestDamageType::StaticClass()), TAssetSubclassOf<UObject>(UQDamageType::StaticClass())};
    const FClasses ais = {TAssetSubclassOf<UObject>(first->GetClass())};
    // Named by path only, so the query has to cope with a class that has no id in the directory.
    const FClasses unused = {TAssetSubclassOf<UObject>(FStringAssetReference("/Game/Never/BP_NeverKilled.BP_NeverKilled_C"))};
    const FClasses emptyPath = {TAssetSubclassOf<UObject>()};
    const UQStatistics::FArea nearFirst{FVector(1000.0f, 0.0f, 0.0f), 10.0f};
    // The cases hold references and a pointer to the lists and the area above, so those must be
    // named locals that outlive the table; a temporary list written into a row would not do.
    const struct
    {
        const char* m_name;
        double m_seconds;
        const FClasses& m_causers;
        const FClasses& m_types;
        const FClasses& m_killed;
        const UQStatistics::FArea* m_area;
        int32 m_count;
    } cases[] = {
        {"all", 0.0, none, none, none, nullptr, 2},
        {"the last 30 s", 30.0, none, none, none, nullptr, 1},
        {"by causer", 0.0, items, none, none, nullptr, 1},
        {"by damage type", 0.0, none, netType, none, nullptr, 1},
        {"by either damage type", 0.0, none, bothTypes, none, nullptr, 2},
        {"by killed class", 0.0, none, none, ais, nullptr, 2},
        {"a class no event used", 0.0, none, none, unused, nullptr, 0},
        {"an empty path", 0.0, none, none, emptyPath, nullptr, 0},
        {"in an area", 0.0, none, none, none, &nearFirst, 1},
        {"all conditions", 0.0, items, netType, ais, &nearFirst, 1},
        {"all conditions in the last 30 s", 30.0, items, netType, ais, &nearFirst, 0},
    };
    // Taken after both kills are posted, so any growth by the end of the loop can only come from
    // the queries, such as one that registered the unused class.
    const int32 directory = m_statistics->NumContextItems();
    for (const auto& c : cases)
    {
        TArray<QStatisticsKillResult> results;
        // Each case runs through both overloads: by controller with a result array, then by unique
        // name with null for the results, which asks for the count alone. The two must agree.
        EXPECT_EQ(UQStatistics::QueryPlayerKills(player, &results, c.m_seconds, c.m_causers, c.m_types, c.m_killed, c.m_area), c.m_count) << c.m_name;
        EXPECT_EQ(results.Num(), c.m_count) << c.m_name;
        EXPECT_EQ(UQStatistics::QueryPlayerKills(player->GetPlayerUniqueName(), nullptr, c.m_seconds, c.m_causers, c.m_types, c.m_killed, c.m_area), c.m_count)
            << c.m_name;
    }
    EXPECT_EQ(m_statistics->NumContextItems(), directory) << "queries create no ids";
    // The cast selects the overload that takes a controller. A null player and a name that never
    // played both give 0.
    EXPECT_EQ(UQStatistics::QueryPlayerKills(static_cast<AQPlayerController*>(nullptr), nullptr, 0.0, none, none, none), 0);
    EXPECT_EQ(UQStatistics::QueryPlayerKills(FName("NeverPlayed0"), nullptr, 0.0, none, none, none), 0);
}

TEST_F(QStatisticsNetTest, PlayTimeOnTheDedicatedServerIsEachPlayersOwnStoredTimePlusTheWorldsTime)
{
    // Starts without clients, because each one joins below with a profile of its own.
    StartServer(0);
    TArray<AQPlayerController*> players;
    for (const char* name : {"Rook", "Wren"})
    {
        const int32 client = AddClientWithProfile(MakeProfileBlob(name, false).m_blob);
        ASSERT_TRUE(Client(client)->HasJoined()) << name;
        // The connection added last belongs to the client that has just joined, so players[0] is
        // Rook and players[1] is Wren.
        players.Add(Cast<AQPlayerController>(ServerDriver()->ClientConnections.Last()->PlayerController));
        ASSERT_NE(players.Last(), nullptr);
        ASSERT_TRUE(players.Last()->IsProfileInitialized()) << name;
    }
    // Lets the world run, so its time is well above zero and a total that left it out would be
    // noticed.
    AdvanceSeconds(2.0f);
    const float now = ServerWorld()->GetTimeSeconds();
    EXPECT_FLOAT_EQ(UQStatistics::GetInstance()->GetTotalPlayTime(players[0]), now) << "a fresh profile: the world's time";
    // Two different stored values, so reading the other player's store would show: the totals must
    // be 100 and 250, each plus the same world time.
    UQLocalPersistentDataSystem::SetValue(PersistentDatabase_PlayerProfile, UQStatistics::PlayTimeKey, 100.0f, players[0]);
    UQLocalPersistentDataSystem::SetValue(PersistentDatabase_PlayerProfile, UQStatistics::PlayTimeKey, 250.0f, players[1]);
    EXPECT_FLOAT_EQ(UQStatistics::GetInstance()->GetTotalPlayTime(players[0]), 100.0f + now);
    EXPECT_FLOAT_EQ(UQStatistics::GetInstance()->GetTotalPlayTime(players[1]), 250.0f + now);
    EXPECT_EQ(UQStatistics::GetInstance()->GetTotalPlayTime(nullptr), 0.0f);
}

// The controller's destruction event is broadcast by hand, as the controller's end of play does.
TEST_F(QStatisticsNetTest, ALocalControllersEndAddsItsWorldTimeToTheStoredPlayTime)
{
    // the machine's profiles, loaded (none on disk: fresh ones)
    ASSERT_NE(m_engine.Singleton()->GetProfileManager()->GetCurrentCharacterProfile(true), nullptr);
    Start(1);
    AQPlayerController* client = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(client, nullptr);
    // Everything below reads and writes through this store, so the test stops here if the client's
    // controller has none.
    ASSERT_TRUE(UQLocalPersistentDataSystem::HasStore(PersistentDatabase_PlayerProfile, client)) << "the machine's player profile";
    UQLocalPersistentDataSystem::SetValue(PersistentDatabase_PlayerProfile, UQStatistics::PlayTimeKey, 40.0f, client);
    AdvanceSeconds(3.0f);
    // Set by hand so that both outcomes can be seen: the server controller's end must leave it
    // true, the local one's must clear it.
    m_statistics->m_clientQuestStateReplicated = true;
    // the server's controller of the same player is no local one: nothing is added
    AQPlayerController::OnPlayerControllerDestroyed.Broadcast(ServerPlayer(0));
    float stored = 0.0f;
    ASSERT_TRUE(UQLocalPersistentDataSystem::FindValue(PersistentDatabase_PlayerProfile, UQStatistics::PlayTimeKey, stored, client));
    EXPECT_EQ(stored, 40.0f);
    EXPECT_TRUE(m_statistics->m_clientQuestStateReplicated);
    // Read before the broadcast and with no frame in between, so the same world time applies to
    // the total and to what gets stored. At a world time of 3.5 s, the stored 40 would become
    // 43.5.
    const float worldTime = ClientWorld(0)->GetTimeSeconds();
    EXPECT_FLOAT_EQ(m_statistics->GetTotalPlayTime(client), 40.0f + worldTime);
    AQPlayerController::OnPlayerControllerDestroyed.Broadcast(client);
    ASSERT_TRUE(UQLocalPersistentDataSystem::FindValue(PersistentDatabase_PlayerProfile, UQStatistics::PlayTimeKey, stored, client));
    EXPECT_FLOAT_EQ(stored, 40.0f + worldTime);
    EXPECT_FALSE(m_statistics->m_clientQuestStateReplicated);
    // a class default object is no player
    AQPlayerController::OnPlayerControllerDestroyed.Broadcast(AQPlayerController::StaticClass()->GetDefaultObject<AQPlayerController>());
    ASSERT_TRUE(UQLocalPersistentDataSystem::FindValue(PersistentDatabase_PlayerProfile, UQStatistics::PlayTimeKey, stored, client));
    // Still one addition: had the default object counted as a player, the value would be 40 plus
    // twice the world time.
    EXPECT_FLOAT_EQ(stored, 40.0f + worldTime);
}

// Quest changes through the quest item's own operations; the telemetry module's requests are read back.
class QStatisticsReportNetTest : public QStatisticsNetTest
{
protected:
    void SetUp() override
    {
        QStatisticsNetTest::SetUp();
        // Copied into a string before Set is called, because Get returns a pointer to the buffer
        // that Set overwrites.
        m_previousCommandLine = FCommandLine::Get();
        // The command line changes before the telemetry module is reset, here and in TearDown, so
        // each reset happens under the line that is to hold from then on.
        FCommandLine::Set("-QAnalytics");
        FAnalyticsGDS::ResetForTests();
        // activation times are the quest's real UTC clock
        UQStatistics::SetClockForTests(nullptr);
    }
    void TearDown() override
    {
        // The base goes first, so the game is torn down while the test's command line is still in
        // force.
        QStatisticsNetTest::TearDown();
        FCommandLine::Set(*m_previousCommandLine);
        FAnalyticsGDS::ResetForTests();
    }
    // Filters by kind but keeps the order of recording, so tests can match reports by index with
    // the calls that caused them.
    TArray<FQAnalyticsRecordedEvent> Reports(FQAnalyticsRecordedEvent::EKind kind) const
    {
        TArray<FQAnalyticsRecordedEvent> reports;
        for (const FQAnalyticsRecordedEvent& event : AnalyticsRecordedEvents())
            if (event.m_kind == kind) reports.Add(event);
        return reports;
    }

    FString m_previousCommandLine;
};

TEST_F(QStatisticsReportNetTest, TheDedicatedServerReportsQuestChangesByKindWithTheSessionIdAndNoPlayerReport)
{
    Start(1);
    AQPlayerController* player = ServerPlayer(0);
    ASSERT_NE(player->GetQPawnPlayer(), nullptr);
    FQS_QuestItem* quest = player->m_questStateComponent->AddQuestItem(FName("Quest_Harbor"));
    ASSERT_NE(quest, nullptr);
    quest->SetTier(EQRewardTier::Gold);  // a tier alone reports nothing
    // From here each call gives one report, in this order: activated is 1, taken out of process 4,
    // put in process 3, completed 4, deactivated 2.
    quest->SetActive(true);  // activated, it is the quest in process
    quest->SetInProcess(false);
    quest->SetInProcess(true);
    ASSERT_TRUE(quest->SetCompleted(true));
    quest->SetActive(false);
    FQAnalyticsPositionData position;
    // No frame runs between the quest calls and this read, so the player has not moved and one
    // position fits every report.
    ASSERT_TRUE(QAnalytics::GetPlayerPositionData(player->GetQPawnPlayer(), position));

    const TArray<FQAnalyticsRecordedEvent> reports = Reports(FQAnalyticsRecordedEvent::EKind::ServerQuestChanged);
    TArray<int32> kinds;
    for (const FQAnalyticsRecordedEvent& report : reports) kinds.Add(report.m_changeCode);
    // the completion also ended its being in process, and that bit decides the kind
    EXPECT_EQ(kinds, (TArray<int32>{1, 4, 3, 4, 2}));
    ASSERT_EQ(reports.Num(), 5);
    // The digits format writes the session's GUID as 32 hexadecimal characters without hyphens.
    const FString session = FApp::GetSessionId().ToString(EGuidFormats::Digits);
    EXPECT_EQ(session.Len(), 32);
    for (const FQAnalyticsRecordedEvent& report : reports)
    {
        EXPECT_TRUE(report.m_complete);
        EXPECT_EQ(report.m_serverId, session);
        // zlib.crc32("quest_harbor".encode("utf-32-le")) and the same of "gold"
        EXPECT_EQ(report.m_quest.m_questCrc, 1490236905u);
        // Both checksums are taken over lower-case text, although the quest was added as
        // Quest_Harbor. The medal's checksum is a signed field, so it is cast to compare as
        // unsigned.
        EXPECT_EQ(static_cast<uint32>(report.m_quest.m_medalCrc), 1103435902u);
        EXPECT_EQ(report.m_quest.m_position.m_location, position.m_location);
    }
    // only the completion carries its results: no contribution system, and a quest without a
    // definition reports how long it ran
    EXPECT_EQ(reports[0].m_quest.m_completed, 0u);
    // -1 marks a duration that is not given, which keeps it apart from a real duration of 0.
    EXPECT_EQ(reports[0].m_quest.m_questDuration, -1.0f);
    // Index 3 is the completion even though its kind is 4, so the completed field, not the kind,
    // tells it from the plain removal from process at index 1.
    EXPECT_EQ(reports[3].m_quest.m_completed, 1u);
    EXPECT_EQ(reports[3].m_quest.m_objectiveValue, -1.0f);
    // The duration comes from the real clock, so only a range can be expected: not negative, and
    // under a minute for a test run.
    EXPECT_GE(reports[3].m_quest.m_questDuration, 0.0f);
    EXPECT_LT(reports[3].m_quest.m_questDuration, 60.0f);
    // The player has no stored play time, so the total is the world's time alone.
    EXPECT_NEAR(reports[3].m_quest.m_totalPlayTime, ServerWorld()->GetTimeSeconds(), 0.5f);
    EXPECT_TRUE(Reports(FQAnalyticsRecordedEvent::EKind::PlayerQuestChanged).IsEmpty()) << "the server's player is no local player";
    EXPECT_TRUE(UQStatistics::GetInstance()->m_clientQuestStateReplicated);
}

TEST_F(QStatisticsReportNetTest, TheReportKindOfAChangeFollowsItsBitsAndTheActiveBitWins)
{
    Start(1);
    FQS_QuestItem* quest = ServerPlayer(0)->m_questStateComponent->AddQuestItem(FName("Quest_Kinds"));
    ASSERT_NE(quest, nullptr);
    // The kind depends on the quest's present state as well as on the changed bits. This leaves
    // the quest active, completed and no longer in process, which is why the in-process bit below
    // gives 4 and not 3, and the active bit gives 1 and not 2.
    quest->SetActive(true);
    ASSERT_TRUE(quest->SetCompleted(true));
    // Builds a change record with just the three bits that choose the kind; its other fields keep
    // their defaults.
    const auto changes = [](bool completed, bool inProcess, bool active) {
        FQQuestStateChanges c;
        c.m_isCompletedChanged = completed;
        c.m_isInProcessChanged = inProcess;
        c.m_isActiveChanged = active;
        return c;
    };
    const struct
    {
        const char* m_name;
        FQQuestStateChanges m_changes;
        // The function's return value: whether a report is to be sent at all. The kind is written
        // even when it is not, as the first case shows with false and 5, so a caller must look at
        // the return value before using the kind.
        bool m_due;
        int32 m_kind;
    } cases[] = {
        {"no bit", changes(false, false, false), false, 5},
        {"completed", changes(true, false, false), true, 5},
        {"in process changed on an active quest", changes(false, true, false), true, 4},
        {"completed and in process", changes(true, true, false), true, 4},
        {"the active bit wins over completed", changes(true, false, true), true, 1},
    };
    for (const auto& c : cases)
    {
        // Reset for each case, so a kind left over from the previous one cannot pass for a fresh
        // result.
        int32 kind = 0;
        EXPECT_EQ(UQStatistics::GetQuestReportKind(*quest, c.m_changes, kind), c.m_due) << c.m_name;
        EXPECT_EQ(kind, c.m_kind) << c.m_name;
    }
    // Turns the state around, so the same bits now describe a quest that is neither completed nor
    // active.
    quest->SetCompleted(false);
    quest->SetActive(false);
    int32 kind = 0;
    EXPECT_FALSE(UQStatistics::GetQuestReportKind(*quest, changes(true, true, false), kind)) << "not completed, not active";
    // The active bit is reported even on an inactive quest, and the present state then makes it a
    // deactivation, kind 2.
    EXPECT_TRUE(UQStatistics::GetQuestReportKind(*quest, changes(false, false, true), kind));
    EXPECT_EQ(kind, 2);
}

// The client's own quest item stands in for one its replicated records built.
TEST_F(QStatisticsReportNetTest, ALocalPlayersMachineSendsThePlayerSideReportWithItsPlayerId)
{
    Start(1);
    AQPlayerController* client = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetQPawnPlayer(), nullptr);
    FQS_QuestItem* quest = client->m_questStateComponent->AddQuestItem(FName("Quest_Harbor"));
    ASSERT_NE(quest, nullptr);
    // Cleared after the quest is added, so what is read back below comes from the activation
    // alone.
    FAnalyticsGDS::Get().ClearSentRequests();
    quest->SetActive(true);
    const TArray<FQAnalyticsRecordedEvent> reports = Reports(FQAnalyticsRecordedEvent::EKind::PlayerQuestChanged);
    ASSERT_EQ(reports.Num(), 1);
    // The player-side report uses the same codes as the server's: 1 for an activation.
    EXPECT_EQ(reports[0].m_changeCode, 1);
    EXPECT_EQ(reports[0].m_playerId, QAnalytics::GetPlayerUniqueId64(client));
    EXPECT_NE(reports[0].m_playerId, 0u);
    EXPECT_EQ(reports[0].m_quest.m_questCrc, 1490236905u);
    EXPECT_EQ(reports[0].m_quest.m_medalCrc, 0) << "no tier";
    EXPECT_TRUE(Reports(FQAnalyticsRecordedEvent::EKind::ServerQuestChanged).IsEmpty()) << "a client is no server";

    // a quest reload and the loss of the local controller clear the replicated-state flag
    EXPECT_TRUE(UQStatistics::GetInstance()->m_clientQuestStateReplicated);
    // Broadcast by hand for the local controller. The flag was true just before, set by the
    // activation above, so the change to false is the reload's doing.
    UQQuestStateComponent::OnQuestsReloaded.Broadcast(client);
    EXPECT_FALSE(UQStatistics::GetInstance()->m_clientQuestStateReplicated);
}
