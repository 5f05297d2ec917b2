// The loot manager on the sample map, a dedicated server with two players' machines over the loopback
// network: the map's placed loot positions (a single position at the crossing, a shelf of three in the
// streamed yard, one position that lost its actor) registered at start and as a level streams in, the
// lookups by box and by radius, dynamic loot for the players in range that reaches both machines and
// expires by server tick time, clearing, resetting and availability told to each player once, and the
// players' own loot calls refused where the server's view does not back them.
//
// The players' own requests for the loot around them are held here (their machines' loot passes are
// switched off once they joined, and what those made at the start is forgotten on the server): where
// a test needs a player to hold a definition it writes one into the manager's record by hand
// (GiveDefinition), standing in for that request and its evaluation.
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreTypes/QThemeTag.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/Package.h"
#include "Core/Serialization/NetBitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Engine/Level.h"
#include "Engine/MapLoader.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QLootManager.h"
#include "Loot/QLootResponseInfo.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "Core/Misc/AssertionMacros.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetSerialization.h"
#include "Net/PackageMapClient.h"
#include "RKGameModule.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "Weapons/BP_SampleAxe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
class SampleMapLootNetTest : public FSampleMapNetTest
{
protected:
    void SetUp() override
    {
        FSampleMapNetTest::SetUp();
        // the client calls' bodies report what arrived at Verbose
        LogQLoot.SetVerbosity(ELogVerbosity::Verbose);
    }
    void TearDown() override
    {
        LogQLoot.ResetVerbosity();
        FSampleMapNetTest::TearDown();
    }

    // Joined, with the players' loot passes held and the server's records of them empty.
    void StartPlayers(int32 numClients)
    {
        FSampleMapNetTest::StartPlayers(numClients);
        for (int32 client = 0; client < numClients; ++client) OwnPlayer(client)->m_playerLootManagerComp->SetComponentTickEnabled(false);
        TickFrames(3);
        for (int32 client = 0; client < numClients; ++client) Manager()->Logout(ServerPlayer(client));
    }
    AQGameReplicationInfo* GameState(UWorld* world) const { return world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr; }
    UQLootManager* Manager() const { return GameState(ServerWorld())->m_lootManager; }
    UQLootManager* ClientManager(int32 client) const { return GameState(ClientWorld(client))->m_lootManager; }
    // The world's level of the package ("/Game/Maps/Sample_Yard"); the persistent level for none.
    static ULevel* LevelOf(UWorld* world, const char* package = nullptr)
    {
        if (!package) return world->PersistentLevel;
        for (ULevel* level : world->GetLevels())
            if (level && level->GetPackageName() == FName(package)) return level;
        return nullptr;
    }
    ULevel* Crossing() const { return LevelOf(ServerWorld()); }
    ULevel* Yard() const { return LevelOf(ServerWorld(), "/Game/Maps/Sample_Yard"); }

    // An axe on the ground: a definition the radius query lists.
    static FQLootDefinition AxeDefinition()
    {
        FQLootDefinition definition;
        definition.SetLootActorAsset(ABP_SampleAxePickup::StaticClass());
        definition.m_lootItemSetup.m_itemBlueprintAsset = UBP_SampleAxeItem::StaticClass();
        definition.m_lootItemSetup.m_itemCount = 1;
        return definition;
    }
    // Stands in for the evaluation of the player's request: the player holds the definition there.
    void GiveDefinition(ULevel* level, int32 id, int32 client, const FQLootDefinition& definition = AxeDefinition())
    {
        FQLootPositionInfo* info = Manager()->GetLootInfo(level, id);
        ASSERT_NE(info, nullptr);
        info->m_lootDefinitionsPerPlayer.Add(ServerPlayer(client), definition);
    }
    const FQLootDefinition* DefinitionOf(ULevel* level, int32 id, int32 client) const
    {
        const FQLootPositionInfo* info = Manager()->GetLootInfo(level, id);
        return info ? info->m_lootDefinitionsPerPlayer.Find(ServerPlayer(client)) : nullptr;
    }
    int32 AddLoot(const FVector& at, float timeout = 300.0f, bool onlyOne = false)
    {
        FQDynamicLootPosition position;
        position.m_lootTransform.SetLocation(at);
        position.m_removalTimeout = timeout;
        position.m_onlyOneItem = onlyOne;
        position.m_playSFXOnSpawn = true;
        return Manager()->AddDynamicLoot(position, AxeDefinition());
    }
    // What the players' machines were told, as their client calls report it.
    int32 Resets(int32 positions) const
    {
        return m_log.Count(FString::Printf("UQPlayerLootManagerComponent::ClientResetLootPositions: %d positions", positions), "LogQLoot");
    }
    std::string LogOf(const char* category) const
    {
        std::string out;
        for (const FString& line : m_log.Texts(category)) out += std::string(*line) + "\n";
        return out;
    }
    int32 AvailabilityCalls() const { return m_log.Count("UQPlayerLootManagerComponent::ClientSetLootAvailability:", "LogQLoot"); }
    int32 Refusals(const char* text) const { return m_log.Count(text, "LogQPlayerController", ELogVerbosity::Warning); }
    static FQLootRequestInfo Request(ULevel* level, int32 id)
    {
        FQLootRequestInfo request;
        request.m_level = level;
        request.m_positionID = id;
        return request;
    }
    static TArray<int32> Ids(const TArray<FQLootRequestInfo>& found, const ULevel* level)
    {
        TArray<int32> ids;
        for (const FQLootRequestInfo& each : found)
            if (each.m_level.Get() == level) ids.Add(each.m_positionID);
        return ids;
    }
};
}

TEST_F(SampleMapLootNetTest, EveryLevelsPlacedPositionsAreRegisteredAtStartAndAsALevelStreamsIn)
{
    StartPlayers(2);
    UQLootManager* manager = Manager();
    ASSERT_NE(Yard(), nullptr) << "the yard streams in with the map";
    for (const auto& [level, count] : {std::pair(Crossing(), 2), std::pair(Yard(), 3)})
    {
        ASSERT_EQ(level->m_staticLootPositions.Num(), count);
        for (int32 id = 0; id < count; ++id)
        {
            const FQLootPositionInfo* info = manager->GetLootInfo(level, id);
            ASSERT_NE(info, nullptr) << id;
            EXPECT_EQ(info->m_positionID, id);
            EXPECT_EQ(info->m_level.Get(), level);
            EXPECT_EQ(info->m_allowNewDefinitions, 1);
            EXPECT_EQ(info->m_isAvailable, 1u);
        }
        EXPECT_EQ(manager->GetLootInfo(level, count), nullptr);
    }
    AActor* shelf = FindActorNamed<AActor>(ServerWorld(), "LootContainer_YardShelf");
    AActor* crossing = FindActorNamed<AActor>(ServerWorld(), "LootPosition_Crossing");
    ASSERT_NE(shelf, nullptr);
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(manager->GetAllStaticLootPositions(shelf), TArray<int32>({0, 1, 2}));
    EXPECT_EQ(manager->GetAllStaticLootPositions(crossing), TArray<int32>({0}));
    // the position that lost its actor is registered all the same, and said so once
    EXPECT_EQ(m_log.Count("contains loot position with no owning actor: map should be checked for deprecated/obsolete actors", "LogQLoot",
                          ELogVerbosity::Warning),
              1);
    EXPECT_NE(manager->GetLootInfo(Crossing(), 1), nullptr);
    // a static position and dynamic loot of the same number are different positions
    EXPECT_EQ(manager->GetLootInfo(nullptr, 0), nullptr);
    ASSERT_NE(UQLootManager::s_lootEnum, nullptr) << "the loot theme names are found once";
    EXPECT_EQ(UQLootManager::s_lootEnum->GetNameStringByValue(static_cast<int64>(EQLootThemeTag::Beach)), "Beach");

    // a level that arrives later is registered when the world's level list changes
    ULevel* arrived = FMapLoader::LoadLevel(ServerWorld(), FName("/Game/Maps/Sample_Yard"));
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(manager->GetLootInfo(arrived, 0), nullptr);
    ServerWorld()->AddToWorld(arrived);
    EXPECT_NE(manager->GetLootInfo(arrived, 2), nullptr);
    // one that leaves keeps its list and is not registered again when it comes back
    GiveDefinition(arrived, 1, 0);
    ServerWorld()->RemoveFromWorld(arrived);
    ServerWorld()->AddToWorld(arrived);
    EXPECT_NE(DefinitionOf(arrived, 1, 0), nullptr);

    // the players' machines read the same positions but register none
    for (int32 client = 0; client < 2; ++client)
    {
        ULevel* yard = LevelOf(ClientWorld(client), "/Game/Maps/Sample_Yard");
        ASSERT_NE(yard, nullptr);
        EXPECT_EQ(yard->m_staticLootPositions.Num(), 3);
        EXPECT_EQ(ClientManager(client)->GetLootInfo(yard, 0), nullptr);
        ASSERT_NE(ClientManager(client)->GetManagedLootPosition(yard, 2), nullptr);
        EXPECT_EQ(ClientManager(client)->GetManagedLootPosition(yard, 2)->m_lootTransform.GetLocation(), FVector(1800.0f, 420.0f, 40.0f));
        EXPECT_EQ(ClientManager(client)->GetManagedLootPosition(yard, 3), nullptr) << "an id beyond the level's list is no position";
    }
}

TEST_F(SampleMapLootNetTest, TheBoxTakesWhatLiesStrictlyInsideAndTheRadiusWhatThePlayerCouldTake)
{
    StartPlayers(2);
    UQLootManager* manager = Manager();
    const int32 dynamicID = AddLoot(FVector(1800.0f, 400.0f, 60.0f));
    ASSERT_NE(dynamicID, -1);
    TickFrames(5);

    // the shelf's middle position is (1800, 400, 40)
    struct FBoxCase
    {
        const char* m_what;
        FBox m_box;
        TArray<int32> m_yard;
        int32 m_dynamic;
    } boxes[] = {
        {"on the face", FBox(FVector(1700.0f, 300.0f, 0.0f), FVector(1800.0f, 500.0f, 100.0f)), {}, 0},
        {"a hair inside", FBox(FVector(1700.0f, 300.0f, 0.0f), FVector(1800.01f, 500.0f, 100.0f)), {0, 1, 2}, 1},
        {"the middle one alone", FBox(FVector(1790.0f, 390.0f, 30.0f), FVector(1810.0f, 410.0f, 50.0f)), {1}, 0},
        {"nothing", FBox(FVector(-10.0f, -10.0f, -10.0f), FVector(10.0f, 10.0f, 10.0f)), {}, 0},
    };
    for (const FBoxCase& c : boxes)
    {
        SCOPED_TRACE(c.m_what);
        TArray<FQLootRequestInfo> found;
        found.Add(Request(nullptr, 999));  // what the array held stays first
        manager->GatherLootInBox(c.m_box, found);
        ASSERT_GE(found.Num(), 1);
        EXPECT_EQ(found[0].m_positionID, 999);
        EXPECT_EQ(Ids(found, Yard()), c.m_yard);
        EXPECT_EQ(Ids(found, nullptr).Num(), 1 + c.m_dynamic);
        if (c.m_dynamic > 0)
        {
            EXPECT_EQ(found.Last().m_level.Get(), nullptr) << "placed positions first, then dynamic loot";
            EXPECT_EQ(found.Last().m_positionID, dynamicID);
        }
        // a player's machine answers from its levels and the replicated loot alike
        TArray<FQLootRequestInfo> seen;
        ClientManager(1)->GatherLootInBox(c.m_box, seen);
        EXPECT_EQ(seen.Num(), found.Num() - 1);
    }

    // the first player holds loot on the shelf and at the crossing; the radius query lists his
    GiveDefinition(Yard(), 0, 0);
    GiveDefinition(Yard(), 1, 0);
    FQLootDefinition unavailable = AxeDefinition();
    unavailable.m_isLootAvailable = false;
    GiveDefinition(Yard(), 2, 0, unavailable);
    GiveDefinition(Crossing(), 0, 0, FQLootDefinition());  // nothing to spawn
    FQLootDefinition noItem;
    noItem.m_lootActor = ABP_SampleAxePickup::StaticClass();
    GiveDefinition(Crossing(), 1, 0, noItem);
    GiveDefinition(nullptr, dynamicID, 0);
    GiveDefinition(Yard(), 0, 1);

    const FVector centre(1800.0f, 300.0f, 40.0f);  // 100 from the shelf's first position
    struct FRadiusCase
    {
        const char* m_what;
        FVector m_centre;
        float m_squaredRadius;
        int32 m_client;
        int32 m_expected;
    } radii[] = {
        {"exactly at the first", centre, 80.0f * 80.0f, 0, 1},
        {"the first and the second", centre, 100.0f * 100.0f, 0, 2},
        {"short of the first", centre, 79.9f * 79.9f, 0, 0},
        {"the whole shelf and the dynamic loot", centre, 300.0f * 300.0f, 0, 3},
        {"all the map", FVector::ZeroVector, 1.0e9f * 1.0e9f, 0, 3},
        {"the other player's own", centre, 300.0f * 300.0f, 1, 1},
    };
    for (const FRadiusCase& c : radii)
    {
        SCOPED_TRACE(c.m_what);
        TArray<FQLootItemInfo> items;
        manager->GetAllItemsInRadius(items, ServerPlayer(c.m_client), c.m_centre, c.m_squaredRadius);
        ASSERT_EQ(items.Num(), c.m_expected);
        for (const FQLootItemInfo& item : items)
        {
            EXPECT_EQ(item.m_itemClass, UBP_SampleAxeItem::StaticClass());
            EXPECT_EQ(item.m_lootActorClass, ABP_SampleAxePickup::StaticClass());
            EXPECT_EQ(item.m_itemCount, 1);
        }
    }
    TArray<FQLootItemInfo> items;
    manager->GetAllItemsInRadius(items, nullptr, centre, 1.0e9f);
    EXPECT_TRUE(items.IsEmpty()) << "without a player";
    // on a player's machine the registry is empty
    ClientManager(0)->GetAllItemsInRadius(items, OwnPlayer(0), centre, 1.0e9f);
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_EQ(ClientManager(0)->GetLootInfo(Crossing(), 0), nullptr);
}

TEST_F(SampleMapLootNetTest, DynamicLootIsForThePlayersInRangeReachesBothMachinesAndTheFirstTakerRemovesASingleOne)
{
    StartPlayers(2);
    PlacePlayer(0, FVector(1000.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    PlacePlayer(1, FVector(-5000.0f, -5000.0f, 0.0f), FRotator::ZeroRotator);
    UQLootManager* manager = Manager();

    // ids count from 0; a call refused on a player's machine takes none
    const int32 first = AddLoot(FVector(1500.0f, 0.0f, 20.0f));
    EXPECT_EQ(ClientManager(0)->AddDynamicLoot(FQDynamicLootPosition(), AxeDefinition()), -1);
    EXPECT_EQ(m_log.Count("UQLootManager::AddDynamicLoot: not called on server!", "LogQLoot", ELogVerbosity::Error), 1);
    const int32 second = AddLoot(FVector(-4000.0f, -4000.0f, 20.0f));
    const int32 third = AddLoot(FVector(0.0f, 0.0f, 20.0f), 300.0f, true);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 2);
    const auto playersOf = [&](int32 id) { return manager->FindDynamicLoot(id)->m_positionData.m_onlyForPlayers; };
    EXPECT_EQ(playersOf(first), TArray<TWeakObjectPtr<AQPlayerController>>({ServerPlayer(0)}));
    EXPECT_EQ(playersOf(second), TArray<TWeakObjectPtr<AQPlayerController>>({ServerPlayer(1)}));
    EXPECT_EQ(playersOf(third), TArray<TWeakObjectPtr<AQPlayerController>>({ServerPlayer(0)}));
    // a given list stays as it is, however far its players are
    FQDynamicLootPosition listed;
    listed.m_lootTransform.SetLocation(FVector(7000.0f, 7000.0f, 0.0f));
    listed.m_onlyForPlayers.Add(ServerPlayer(0));
    const int32 far = manager->AddDynamicLoot(listed);
    EXPECT_EQ(playersOf(far), TArray<TWeakObjectPtr<AQPlayerController>>({ServerPlayer(0)}));
    // a player without a pawn stands at the world's origin
    ServerPlayer(1)->UnPossess();
    const int32 atOrigin = AddLoot(FVector(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(playersOf(atOrigin).Num(), 2);

    // both machines hold the loot, without the server's own members
    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        const FQDynamicLootPositionItem* seen = ClientManager(client)->FindDynamicLoot(third);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->m_positionData.m_lootTransform.GetLocation(), FVector(0.0f, 0.0f, 20.0f));
        EXPECT_TRUE(seen->m_positionData.m_playSFXOnSpawn);
        EXPECT_FALSE(seen->m_positionData.m_onlyOneItem) << "stays on the server";
        EXPECT_TRUE(seen->m_positionData.m_onlyForPlayers.IsEmpty()) << "stays on the server";
    }

    // the first player who takes single-use loot removes it for both; both holders are told once
    GiveDefinition(nullptr, third, 0);
    GiveDefinition(nullptr, third, 1);
    m_log.Clear();
    manager->ClearLootDefinition(ServerPlayer(0), nullptr, third);
    EXPECT_EQ(manager->FindDynamicLoot(third), nullptr);
    EXPECT_EQ(manager->GetLootInfo(nullptr, third), nullptr);
    EXPECT_EQ(manager->FindPresetLootDefinition(third), nullptr);
    TickFrames(5);
    EXPECT_EQ(Resets(1), 2) << LogOf("LogQLoot");
    for (int32 client = 0; client < 2; ++client) EXPECT_EQ(ClientManager(client)->FindDynamicLoot(third), nullptr);
    // loot that is not single-use stays, only the taker's definition is spent
    GiveDefinition(nullptr, first, 0);
    manager->ClearLootDefinition(ServerPlayer(0), nullptr, first);
    ASSERT_NE(manager->FindDynamicLoot(first), nullptr);
    ASSERT_NE(DefinitionOf(nullptr, first, 0), nullptr);
    EXPECT_EQ(DefinitionOf(nullptr, first, 0)->m_lootActor.Get(), nullptr);
    // an id nobody holds removes nothing but a preset stored under it
    const int32 before = GameState(ServerWorld())->m_dynamicLoot.m_items.Num();
    manager->RemoveDynamicLoot(999);
    EXPECT_EQ(GameState(ServerWorld())->m_dynamicLoot.m_items.Num(), before);
    EXPECT_EQ(AddLoot(FVector::ZeroVector), atOrigin + 1) << "a removed id is never handed out again";
}

TEST_F(SampleMapLootNetTest, ANoughtSpawnRangeRaisesTheEnsureAndTakesOnlyThePlayerStandingOnTheLoot)
{
    StartPlayers(2);
    // a second manager on the game state, configured with no range
    UQLootManager* rangeless = NewObject<UQLootManager>(GameState(ServerWorld()), UQLootManager::StaticClass(), FName("RangelessLootManager"));
    rangeless->m_dynamicLootSpawnRange = 0.0f;
    rangeless->RegisterComponent();
    const FVector standing = ServerPawn(0)->GetRootComponent()->GetComponentLocation();
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    FQDynamicLootPosition position;
    position.m_lootTransform.SetLocation(standing);
    const int32 id = rangeless->AddDynamicLoot(position);
    ASSERT_NE(id, -1) << "added all the same";
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1);
    EXPECT_EQ(rangeless->FindDynamicLoot(id)->m_positionData.m_onlyForPlayers, TArray<TWeakObjectPtr<AQPlayerController>>({ServerPlayer(0)}));
    position.m_lootTransform.SetLocation(standing + FVector(1.0f, 0.0f, 0.0f));
    const int32 beside = rangeless->AddDynamicLoot(position);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 2) << "every addition raises it";
    EXPECT_TRUE(rangeless->FindDynamicLoot(beside)->m_positionData.m_onlyForPlayers.IsEmpty());
    rangeless->RemoveDynamicLoot(id);
    rangeless->RemoveDynamicLoot(beside);
    rangeless->DestroyComponent();
}

TEST_F(SampleMapLootNetTest, DynamicLootExpiresByServerTickTimeOfAtMostAThirtiethASecondATick)
{
    StartPlayers(1);
    struct FCase
    {
        const char* m_what;
        float m_tick;
        float m_expectedSeconds;  // of wall-clock time
    } cases[] = {
        {"60 ticks a second", 1.0f / 60.0f, 0.5f},
        {"10 ticks a second", 1.0f / 10.0f, 1.5f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        const int32 id = AddLoot(FVector(100.0f, 0.0f, 0.0f), 0.5f);
        const int32 forever = AddLoot(FVector(100.0f, 0.0f, 0.0f), 0.0f);
        int32 ticks = 0;
        while (Manager()->FindDynamicLoot(id) && ticks < 1000)
        {
            ServerWorld()->Tick(LEVELTICK_All, c.m_tick);
            ++ticks;
        }
        EXPECT_NEAR(ticks * c.m_tick, c.m_expectedSeconds, 2.0f * c.m_tick);
        EXPECT_NE(Manager()->FindDynamicLoot(forever), nullptr) << "no timeout: stays until removed";
        Manager()->RemoveDynamicLoot(forever);
    }
}

TEST_F(SampleMapLootNetTest, ClearingResettingAndAvailabilityTellEachPlayerOnceAndALeavingPlayerIsForgotten)
{
    StartPlayers(2);
    UQLootManager* manager = Manager();

    // cleared where nobody holds loot: known, and closed to new definitions until a reset
    EXPECT_TRUE(manager->ClearLoot(Request(Crossing(), 0)));
    EXPECT_EQ(manager->GetLootInfo(Crossing(), 0)->m_allowNewDefinitions, 0);
    EXPECT_FALSE(manager->ClearLoot(Request(Crossing(), 7))) << "no such position";
    EXPECT_FALSE(ClientManager(0)->ClearLoot(Request(LevelOf(ClientWorld(0)), 0)));
    EXPECT_EQ(m_log.Count("UQLootManager::ClearLoot: not called on server!", "LogQLoot", ELogVerbosity::Error), 1);

    // both players hold loot on the whole shelf; resetting the shelf: one call per player with three
    AActor* shelf = FindActorNamed<AActor>(ServerWorld(), "LootContainer_YardShelf");
    ASSERT_NE(shelf, nullptr);
    for (int32 id = 0; id < 3; ++id)
        for (int32 client = 0; client < 2; ++client) GiveDefinition(Yard(), id, client);
    EXPECT_TRUE(manager->PhysicaliseLoot(Request(Yard(), 1), true, FVector(0.0f, 0.0f, 300.0f), FVector::ZeroVector));
    TickFrames(5);
    ASSERT_EQ(GameState(ClientWorld(0))->m_lootPropertyOverrides.m_items.Num(), 1) << "the physics override reaches the machines";
    EXPECT_EQ(GameState(ClientWorld(0))->m_lootPropertyOverrides.m_items[0].m_positionIndex, 1);
    manager->GetLootInfo(Yard(), 1)->m_allowNewDefinitions = 0;
    m_log.Clear();
    manager->ResetStaticLootPosition(shelf);
    for (int32 id = 0; id < 3; ++id)
    {
        const FQLootPositionInfo* info = manager->GetLootInfo(Yard(), id);
        EXPECT_TRUE(info->m_lootDefinitionsPerPlayer.IsEmpty());
        EXPECT_EQ(info->m_allowNewDefinitions, 1) << "loot may be made again";
        EXPECT_FLOAT_EQ(info->m_resetTime, ServerWorld()->GetTimeSeconds());
    }
    EXPECT_TRUE(GameState(ServerWorld())->m_lootPropertyOverrides.m_items.IsEmpty());
    EXPECT_EQ(Resets(3), 0) << "sent on the next tick";
    TickFrames(5);
    EXPECT_EQ(Resets(3), 2) << LogOf("LogQLoot");
    EXPECT_EQ(m_log.Count("ClientResetLootPositions:", "LogQLoot"), 2) << "nothing else";
    EXPECT_TRUE(GameState(ClientWorld(1))->m_lootPropertyOverrides.m_items.IsEmpty());
    manager->ResetStaticLootPosition(nullptr);
    EXPECT_TRUE(m_log.Contains("UQLootManager::ResetStaticLootPosition: Null positionactor!"));

    // availability: one call per player whose definition changes, none when nothing changes
    GiveDefinition(Crossing(), 0, 0);
    GiveDefinition(Crossing(), 0, 1);
    struct FCase
    {
        const char* m_what;
        bool m_available;
        int32 m_player;  // -1: everybody
        int32 m_calls;
    } cases[] = {
        {"already available", true, -1, 0},
        {"the first player's", false, 0, 1},
        {"the first player's again", false, 0, 0},
        {"everybody's, the second changes", false, -1, 1},
        {"everybody's back", true, -1, 2},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        m_log.Clear();
        manager->SetLootAvailability(Crossing(), 0, c.m_available, c.m_player < 0 ? nullptr : ServerPlayer(c.m_player));
        TickFrames(5);
        EXPECT_EQ(AvailabilityCalls(), c.m_calls) << LogOf("LogQLoot");
        if (c.m_player < 0)
        {
            EXPECT_EQ(manager->GetLootInfo(Crossing(), 0)->m_isAvailable, c.m_available ? 1u : 0u);
        }
    }

    // a player who leaves holds nothing anywhere
    GiveDefinition(Yard(), 2, 1);
    const TWeakObjectPtr<AQPlayerController> leaving = ServerPlayer(1);
    DisconnectClient(1);
    TickFrames(5);
    for (ULevel* level : {Crossing(), Yard()})
        for (int32 id = 0; id < level->m_staticLootPositions.Num(); ++id)
            EXPECT_EQ(manager->GetLootInfo(level, id)->m_lootDefinitionsPerPlayer.Find(leaving), nullptr);
    EXPECT_NE(DefinitionOf(Crossing(), 0, 0), nullptr) << "the other keeps his";
}

TEST_F(SampleMapLootNetTest, APlayersLootCallsReachPlacedPositionsOnlyWhereTheServerBacksThem)
{
    StartPlayers(2);
    // 886 from the shelf's first position, 1280 from the crossing's
    PlacePlayer(0, FVector(1700.0f, -500.0f, 0.0f), FRotator::ZeroRotator);
    UQLootManager* manager = Manager();
    GiveDefinition(Yard(), 0, 0);
    GiveDefinition(Crossing(), 0, 0);
    GiveDefinition(Yard(), 0, 1);
    GiveDefinition(Yard(), 1, 1);  // the other player's loot, none of the first's
    ULevel* stray = NewObject<ULevel>(GetTransientPackage(), FName("StrayLevel"));
    stray->m_staticLootPositions.AddDefaulted(4);
    FQLootDefinition unavailable = AxeDefinition();
    unavailable.m_isLootAvailable = false;
    GiveDefinition(Yard(), 2, 0, unavailable);

    struct FCase
    {
        const char* m_what;
        FQLootRequestInfo m_request;
        const char* m_log;
    } cases[] = {
        {"a level of no world", Request(stray, 0), "of a level that is not in this world"},
        {"an id beyond the level's", Request(Yard(), 3), "beyond the 3 of its level"},
        {"a negative id", Request(Yard(), -1), "beyond the 3 of its level"},
        {"no definition of its own", Request(Yard(), 1), "where it holds no loot"},
        {"loot it may not take now", Request(Yard(), 2), "whose loot it may not take now"},
        {"far from its pawn", Request(Crossing(), 0), "farther than 1000 from its pawn"},
    };
    AQPlayerController* server = ServerPlayer(0);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AdvanceSeconds(11.0f);  // room in the refusal log
        m_log.Clear();
        // the server's own copy of the call: references a wire could not carry still reach the checks
        server->ServerClearLoot(c.m_request);
        server->ServerPhysicaliseLoot(c.m_request, true, FVector_NetQuantize(), FVector_NetQuantize());
        EXPECT_EQ(Refusals(c.m_log), 2) << LogOf("LogQPlayerController");
        EXPECT_EQ(manager->GetLootInfo(Yard(), 0)->m_allowNewDefinitions, 1) << "nothing cleared";
        EXPECT_TRUE(GameState(ServerWorld())->m_lootPropertyOverrides.m_items.IsEmpty()) << "nothing physicalised";
    }

    // from the player's machine over the wire: its own shelf loot in reach falls and is cleared for both
    ULevel* seenYard = LevelOf(ClientWorld(0), "/Game/Maps/Sample_Yard");
    ASSERT_NE(seenYard, nullptr);
    m_log.Clear();
    OwnPlayer(0)->ServerPhysicaliseLoot(Request(seenYard, 0), true, FVector_NetQuantize(FVector(0.0f, 0.0f, 200.0f)), FVector_NetQuantize());
    OwnPlayer(0)->ServerClearLoot(Request(seenYard, 0));
    TickFrames(5);
    EXPECT_EQ(Refusals("Rejected RPC"), 0) << LogOf("LogQPlayerController");
    ASSERT_EQ(GameState(ServerWorld())->m_lootPropertyOverrides.m_items.Num(), 1);
    EXPECT_EQ(GameState(ServerWorld())->m_lootPropertyOverrides.m_items[0].m_level.Get(), Yard());
    EXPECT_TRUE(GameState(ServerWorld())->m_lootPropertyOverrides.m_items[0].m_physicaliseLoot);
    EXPECT_EQ(manager->GetLootInfo(Yard(), 0)->m_allowNewDefinitions, 0);
    for (int32 client = 0; client < 2; ++client)
    {
        ASSERT_NE(DefinitionOf(Yard(), 0, client), nullptr);
        EXPECT_EQ(DefinitionOf(Yard(), 0, client)->m_lootActor.Get(), nullptr) << "spent for everybody";
    }
    EXPECT_EQ(Resets(1), 2) << LogOf("LogQLoot");
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(SampleMapLootNetTest, ACallForLootTheServerForgotIsNotHeldAgainstThePlayerButAnotherPlayersLootIs)
{
    StartPlayers(2);
    PlacePlayer(0, FVector(1700.0f, -500.0f, 0.0f), FRotator::ZeroRotator);  // in reach of the shelf
    AActor* shelf = FindActorNamed<AActor>(ServerWorld(), "LootContainer_YardShelf");
    ASSERT_NE(shelf, nullptr);
    ULevel* seenYard = LevelOf(ClientWorld(0), "/Game/Maps/Sample_Yard");
    ASSERT_NE(seenYard, nullptr);
    GiveDefinition(Yard(), 0, 0);
    GiveDefinition(Yard(), 1, 0);
    // the server resets the shelf while the player's calls are on their way: nobody holds loot there now
    Manager()->ResetStaticLootPosition(shelf);
    ServerDriver()->MaxRefusedCalls = 2;
    m_log.Clear();
    for (int32 call = 0; call < 4; ++call)
    {
        OwnPlayer(0)->ServerClearLoot(Request(seenYard, 0));
        OwnPlayer(0)->ServerPhysicaliseLoot(Request(seenYard, 1), true, FVector_NetQuantize(), FVector_NetQuantize());
    }
    TickFrames(5);
    EXPECT_GE(Refusals("where nobody holds loot any more"), 1) << LogOf("LogQPlayerController");
    EXPECT_EQ(Refusals("where it holds no loot"), 0);
    ASSERT_NE(ServerConnectionOf(0), nullptr) << "eight refusals past a bound of two, none counted";
    EXPECT_EQ(Manager()->GetLootInfo(Yard(), 0)->m_allowNewDefinitions, 1) << "nothing cleared";
    EXPECT_TRUE(GameState(ServerWorld())->m_lootPropertyOverrides.m_items.IsEmpty()) << "nothing physicalised";

    // where the other player holds loot, the call is no honest one: counted, and past the bound it closes
    GiveDefinition(Yard(), 0, 1);
    AdvanceSeconds(11.0f);  // room in the refusal log
    for (int32 call = 0; call < 3; ++call) OwnPlayer(0)->ServerClearLoot(Request(seenYard, 0));
    TickFrames(5);
    EXPECT_GE(Refusals("where it holds no loot"), 1) << LogOf("LogQPlayerController");
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
    EXPECT_EQ(Manager()->GetLootInfo(Yard(), 0)->m_allowNewDefinitions, 1);
}

TEST_F(SampleMapLootNetTest, ACallNamingALevelTheServerStreamedOutIsRefusedUncountedAndNeverTakenForDynamicLoot)
{
    StartPlayers(1);
    PlacePlayer(0, FVector(1700.0f, -500.0f, 0.0f), FRotator::ZeroRotator);  // in reach of the shelf
    // dynamic loot 0 beside the player, his own: what a level read as none would name instead
    const int32 dynamicID = AddLoot(FVector(1700.0f, -400.0f, 20.0f), 300.0f, true);
    ASSERT_EQ(dynamicID, 0);
    GiveDefinition(nullptr, dynamicID, 0);
    GiveDefinition(Yard(), 0, 0);
    ULevel* seenYard = LevelOf(ClientWorld(0), "/Game/Maps/Sample_Yard");
    ASSERT_NE(seenYard, nullptr);
    ULevelStreaming* streaming = ServerWorld()->GetLevelStreamingForPackageName(FName("/Game/Maps/Sample_Yard"));
    ASSERT_NE(streaming, nullptr);
    ServerDriver()->MaxRefusedCalls = 2;

    struct FStage
    {
        const char* m_what;
        std::function<void()> m_streamOut;
    } stages[] = {
        {"hidden, still loaded",
         [&] {
             streaming->bShouldBeVisible = false;
             ServerWorld()->UpdateLevelStreaming();
             ASSERT_EQ(Yard(), nullptr);
             ASSERT_NE(streaming->LoadedLevel, nullptr);
         }},
        {"unloaded and collected",
         [&] {
             streaming->bShouldBeLoaded = false;
             ServerWorld()->UpdateLevelStreaming();
             ASSERT_EQ(streaming->LoadedLevel, nullptr);
             CollectGarbage();
         }},
    };
    for (const FStage& stage : stages)
    {
        SCOPED_TRACE(stage.m_what);
        stage.m_streamOut();
        AdvanceSeconds(11.0f);  // room in the refusal log
        m_log.Clear();
        for (int32 call = 0; call < 3; ++call)
        {
            OwnPlayer(0)->ServerClearLoot(Request(seenYard, dynamicID));
            OwnPlayer(0)->ServerPhysicaliseLoot(Request(seenYard, dynamicID), true, FVector_NetQuantize(), FVector_NetQuantize());
        }
        TickFrames(5);
        EXPECT_GE(Refusals("of a level that is not loaded here"), 1) << LogOf("LogQPlayerController");
        ASSERT_NE(ServerConnectionOf(0), nullptr) << "six refusals past a bound of two, none counted";
        const FQDynamicLootPositionItem* loot = Manager()->FindDynamicLoot(dynamicID);
        ASSERT_NE(loot, nullptr) << "the dynamic loot of the same number stays";
        EXPECT_FALSE(loot->m_positionData.m_physicaliseActor);
        EXPECT_TRUE(GameState(ServerWorld())->m_lootPropertyOverrides.m_items.IsEmpty());
    }
    // the request for dynamic loot itself still reaches it
    OwnPlayer(0)->ServerClearLoot(Request(nullptr, dynamicID));
    TickFrames(5);
    EXPECT_EQ(Manager()->FindDynamicLoot(dynamicID), nullptr);
}

TEST_F(SampleMapLootNetTest, AResponseReachesThePlayersMachineWithItsLevelItsPositionAndItsWholeDefinition)
{
    StartPlayers(1);
    FQLootResponseInfo sent;
    sent.m_level = Yard();
    sent.m_positionID = 2;
    sent.m_lootDefinition = AxeDefinition();
    sent.m_lootDefinition.m_isLootAvailable = false;
    // written by the server's package map of the connection, read by the player's, as a call's parameter is
    FNetBitWriter writer(ServerConnectionOf(0)->PackageMap, 1 << 16, true);
    UE::Net::SerializeNetValue(writer, sent);
    ASSERT_FALSE(writer.IsError());
    FNetBitReader reader(ClientDriver(0)->ServerConnection->PackageMap, writer.GetData(), writer.GetNumBits());
    FQLootResponseInfo read;
    UE::Net::SerializeNetValue(reader, read);
    EXPECT_FALSE(reader.IsError());
    EXPECT_EQ(reader.GetBitsLeft(), 0) << "read as much as was written";
    EXPECT_EQ(read.m_level.Get(), LevelOf(ClientWorld(0), "/Game/Maps/Sample_Yard"));
    EXPECT_FALSE(read.NamesMissingLevel());
    EXPECT_EQ(read.m_positionID, 2);
    EXPECT_FALSE(read.m_lootDefinition.m_isLootAvailable);
    EXPECT_EQ(read.m_lootDefinition.m_lootActor.Get(), ABP_SampleAxePickup::StaticClass());
    EXPECT_EQ(read.m_lootDefinition.m_lootItemSetup.m_itemBlueprintAsset.Get(), UBP_SampleAxeItem::StaticClass());
    EXPECT_EQ(read.m_lootDefinition.m_lootItemSetup.m_itemCount, 1);
}
