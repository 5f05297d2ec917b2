// The horde fight end to end, from the sample content: the server plays /Game/Maps/Sample_Horde (its game
// mode hands the singleton the horde's character table, its world settings name the horde's spawning
// table) with a player joined over the loopback network. Each agent enters through a spawn request of
// the AI world (AQAIWorld::AddSpawnRequest), as the nests send them: the request walks the spawning
// table's row, the spawn info (pawn, controller, pooled weapon, generic behaviour), the character row and
// the spawn steps; nothing is armed, ranked or activated by hand. The map's own nests are silenced so
// that the test's agent is the only one.
#include "AI/BP_SampleHorde.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QS_AISpawnData.h"
#include "AI/Behaviors/QAIBehaviorRowCheck.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreGame/QSessionTotalsComponent.h"
#include "CoreGame/QWorldSettings.h"
#include "Components/PrimitiveComponent.h"
#include "DataTable/QDataTable.h"
#include "Interaction/QInterface_Interact.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QPickup.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QLootManager.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "Pawns/BP_SampleZombieBase.h"
#include "RKGameModule.h"
#include "Weapons/BP_SampleRifle.h"
#include "Weapons/BP_SampleZombieClaws.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QWeapon.h"

#include "SampleHordeNetFixture.h"

#include <gtest/gtest.h>

namespace
{
class SampleHordeFightNetTest : public FSampleHordeNetTest
{
protected:
    // The server with one player, the map's nests silenced and what they sent before that taken back.
    void StartPlayerAlone() { StartPlayersWithoutNests(1); }
    void StartPlayersWithoutNests(int32 players)
    {
        EXPECT_EQ(FSampleHordeNetTest::StartPlayersWithoutNests(players).Num(), 4) << "the map's two walker and two fighter nests";
        ASSERT_NE(ServerPawn(0), nullptr);
    }

    UQSessionTotalsComponent* Totals() const { return UQSessionTotalsComponent::Find(ServerWorld()); }

    FLogCapture m_log;
};
}

TEST_F(SampleHordeFightNetTest, AWalkerFromASpawnRequestComesToThePlayerAndHurtsHimWithItsClaws)
{
    StartPlayerAlone();
    AQPawn* player = ServerPawn(0);
    PlacePlayer(0, FVector(-6200.0f, -4900.0f, 0.0f), FRotator(0.0f, -90.0f, 0.0f));
    AQPawnAI* walker = SpawnThroughTheAIWorld(QET_Walker, FVector(-6200.0f, -5700.0f, 100.0f), FRotator(0.0f, 90.0f, 0.0f));
    ASSERT_NE(walker, nullptr) << "the request gave no walker";
    EXPECT_EQ(walker->GetCharacterDataName(), FName("Horde_Walker"));

    // the spawn steps drew its pooled weapon: the claws, their swipe the active melee
    AQWeapon* claws = walker->GetActiveWeapon(QIST_MainHand);
    ASSERT_NE(claws, nullptr);
    EXPECT_TRUE(claws->IsA(ABP_SampleZombieClaws::StaticClass()));
    EXPECT_EQ(claws->GetCurrentItemEquipState(), IES_Activated);
    EXPECT_NE(claws->GetActiveMeleeComponent(), nullptr);

    // only the claws may hurt him: the walker's grab (which bites) is out of reach
    ABP_SampleZombieBase* zombie = Cast<ABP_SampleZombieBase>(walker);
    ASSERT_NE(zombie, nullptr);
    zombie->m_grabReach = 0.0f;

    const float health = player->GetHealth();
    bool swung = false;
    float seconds = 0.0f;
    for (; seconds < 20.0f && player->GetHealth() >= health; seconds += 0.1f)
    {
        AdvanceSeconds(0.1f);
        swung = swung || claws->GetActiveMeleeComponent()->IsAttackActive(NAME_None);
    }
    EXPECT_TRUE(swung) << "the walker never swung";
    EXPECT_LT(player->GetHealth(), health) << "after " << seconds << " s the walker stands " << FVector::Dist2D(walker->GetActorLocation(), player->GetActorLocation())
                                           << " away";
    ASSERT_NE(Totals(), nullptr);
    EXPECT_GT(Totals()->m_damageByWalkers, 0.0);
    EXPECT_GT(Totals()->m_damageToPlayers, 0.0);
    EXPECT_EQ(m_log.Count("TryPlayTurnAnimation: Can not find trait", "LogQAI"), 0);
    EXPECT_EQ(m_log.Count("Invaid character data stored in pawn", "LogQAI"), 0);
}

TEST_F(SampleHordeFightNetTest, AFighterFromASpawnRequestDrawsItsRifleShootsBurstsAndHitsThePlayer)
{
    StartPlayerAlone();
    AQPawn* player = ServerPawn(0);
    PlacePlayer(0, FVector(-6200.0f, -4900.0f, 0.0f), FRotator(0.0f, -90.0f, 0.0f));
    AQPawnAI* fighter = SpawnThroughTheAIWorld(QET_Assaulter, FVector(-6200.0f, -6000.0f, 100.0f), FRotator(0.0f, 90.0f, 0.0f));
    ASSERT_NE(fighter, nullptr) << "the request gave no fighter";
    EXPECT_EQ(fighter->GetCharacterDataName(), FName("Horde_Fighter"));

    AQWeapon* rifle = fighter->GetActiveWeapon(QIST_MainHand);
    ASSERT_NE(rifle, nullptr);
    EXPECT_TRUE(rifle->IsA(ABP_SampleRifle::StaticClass()));
    EXPECT_EQ(rifle->GetCurrentItemEquipState(), IES_Activated) << "the spawn steps draw the pooled weapon";
    EXPECT_NE(rifle->GetActiveShootingComponent(), nullptr);

    const float health = player->GetHealth();
    float seconds = 0.0f;
    for (; seconds < 30.0f && player->GetHealth() >= health; seconds += 0.1f) AdvanceSeconds(0.1f);
    EXPECT_GT(fighter->m_shotsFired, 1) << "bursts, not single shots";
    EXPECT_LT(player->GetHealth(), health) << "after " << seconds << " s and " << fighter->m_shotsFired << " shots";
    ASSERT_NE(Totals(), nullptr);
    EXPECT_GT(Totals()->m_aiShotsFired, 0);
    EXPECT_GT(Totals()->m_damageByFighters, 0.0);
    EXPECT_EQ(m_log.Count("TryPlayTurnAnimation: Can not find trait", "LogQAI"), 0);
}

TEST_F(SampleHordeFightNetTest, AWalkerGoesForAFighterOfTheOtherFactionAndSwingsAtIt)
{
    StartPlayerAlone();
    // the player beyond both agents' vision range (4000); the fighter stands still with its AI off, so
    // that it does not shoot the walker down first (only the walker's side is under test)
    PlacePlayer(0, FVector(-3100.0f, -3100.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
    AQPawnAI* fighter = SpawnThroughTheAIWorld(QET_Assaulter, FVector(-6000.0f, -6500.0f, 100.0f), FRotator(0.0f, -90.0f, 0.0f));
    ASSERT_NE(fighter, nullptr);
    fighter->EnableAI(false);
    AQPawnAI* walker = SpawnThroughTheAIWorld(QET_Walker, FVector(-6000.0f, -5900.0f, 100.0f), FRotator(0.0f, -90.0f, 0.0f));
    ASSERT_NE(walker, nullptr);
    const float health = fighter->GetHealth();
    const double walkersBefore = Totals() ? Totals()->m_damageByWalkers : 0.0;
    float seconds = 0.0f;
    for (; seconds < 20.0f && (fighter->GetHealth() >= health || !Totals() || Totals()->m_damageByWalkers <= walkersBefore); seconds += 0.1f)
        AdvanceSeconds(0.1f);
    EXPECT_LT(fighter->GetHealth(), health) << "after " << seconds << " s the walker stands "
                                            << FVector::Dist2D(walker->GetActorLocation(), fighter->GetActorLocation()) << " away";
    ASSERT_NE(Totals(), nullptr);
    EXPECT_GT(Totals()->m_damageByWalkers, walkersBefore);
}

// The map's nests as they play: out of the player's sight they spawn their agents and send them at
// him; walkers and fighters come round the back wall and hurt him (he is healed when he falls).
TEST_F(SampleHordeFightNetTest, TheNestsSendTheirAgentsFromBehindTheWallAndTheyHurtThePlayer)
{
    StartPlayers(1);
    AQPawn* player = ServerPawn(0);
    ASSERT_NE(player, nullptr);
    PlacePlayer(0, FVector(-6200.0f, -4900.0f, 0.0f), FRotator(0.0f, -90.0f, 0.0f));
    float seconds = 0.0f;
    // walkers and fighters are foes and may hurt each other first: the player's own damage is waited for too
    for (; seconds < 60.0f && (!Totals() || Totals()->m_damageByWalkers <= 0.0 || Totals()->m_damageByFighters <= 0.0 || Totals()->m_damageToPlayers <= 0.0);
         seconds += 0.5f)
    {
        UQContentStreamer::FlushAllAsyncLoading();
        AdvanceSeconds(0.5f);
        if (player->IsDead()) player->ResetHealth();
    }
    ASSERT_NE(Totals(), nullptr);
    EXPECT_GT(Totals()->m_damageByWalkers, 0.0) << "after " << seconds << " s";
    EXPECT_GT(Totals()->m_damageByFighters, 0.0) << "after " << seconds << " s";
    EXPECT_GT(Totals()->m_damageToPlayers, 0.0);
    EXPECT_GT(Totals()->m_aiShotsFired, 0);
}

// A wave the director took back while nobody was near (its agents despawned, which the test does by
// hand in its place) holds no later wave up: the nest counts only its agents still in the world.
TEST_F(SampleHordeFightNetTest, ANestWhoseWaveWasDespawnedSendsTheNextWave)
{
    StartPlayers(1);
    AQPawn* player = ServerPawn(0);
    ASSERT_NE(player, nullptr);
    PlacePlayer(0, FVector(-6200.0f, -4900.0f, 0.0f), FRotator(0.0f, -90.0f, 0.0f));
    TArray<ABP_SampleHordeNest*> nests;
    ServerWorld()->GetActorsOfClass(nests);
    ABP_SampleHordeNest* nest = nullptr;
    for (ABP_SampleHordeNest* candidate : nests)
        if (candidate->m_waveDelay > 0.0f) nest = candidate;
    ASSERT_NE(nest, nullptr) << "a nest of the map that sends waves";
    const auto advanceUntil = [&](const auto& done) {
        for (float seconds = 0.0f; seconds < 60.0f && !done(); seconds += 0.5f)
        {
            UQContentStreamer::FlushAllAsyncLoading();
            AdvanceSeconds(0.5f);
            if (player->IsDead()) player->ResetHealth();
        }
    };
    // the whole first wave out (one agent a spawn delay)
    advanceUntil([&] { return nest->m_wavesSent >= 1 && nest->GetNumAgentsLiving() >= nest->m_hordeSize; });
    ASSERT_GT(nest->GetNumAgentsLiving(), nest->m_nextWaveAtAlive) << "the first wave is out";
    const int32 wavesBefore = nest->m_wavesSent;

    for (int32 round = 0; round < 4 && nest->GetNumAgentsLiving() > 0; ++round)
    {
        TArray<AQPawnAI*> agents;
        ServerWorld()->GetActorsOfClass(agents);
        for (AQPawnAI* pawn : agents)
            if (pawn->m_finishedSpawning && !pawn->IsDead()) pawn->Despawn();
        UQContentStreamer::FlushAllAsyncLoading();
        TickFrames(3);
    }
    ASSERT_EQ(nest->GetNumAgentsLiving(), 0);

    advanceUntil([&] { return nest->m_wavesSent > wavesBefore; });
    EXPECT_GT(nest->m_wavesSent, wavesBefore) << "the next wave follows the despawned one";
}

// The operator's per-agent status lines: none by default; the console switch ai.AgentStatusInterval
// turns them on (one line per agent each interval), 0 off again.
TEST_F(SampleHordeFightNetTest, TheConsoleSwitchTurnsThePerAgentStatusLinesOnAndOff)
{
    StartPlayerAlone();
    PlacePlayer(0, FVector(-6200.0f, -4900.0f, 0.0f), FRotator(0.0f, -90.0f, 0.0f));
    AQPawnAI* fighter = SpawnThroughTheAIWorld(QET_Assaulter, FVector(-6200.0f, -6000.0f, 100.0f), FRotator(0.0f, 90.0f, 0.0f));
    ASSERT_NE(fighter, nullptr);
    const FString line = FString::Printf("AI status %s: fighter, action ", *fighter->GetName());
    AdvanceSeconds(3.0f);
    EXPECT_EQ(m_log.Count("AI status ", "LogQAIAgentStatus"), 0) << "off by default";

    ASSERT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("ai.AgentStatusInterval 1", *GLog, ServerWorld()));
    AdvanceSeconds(3.5f);
    const int32 lines = m_log.Count(line, "LogQAIAgentStatus");
    EXPECT_GE(lines, 3);
    EXPECT_LE(lines, 4);
    EXPECT_TRUE(m_log.Contains("target BP_SamplePlayerPawn_C_", "LogQAIAgentStatus")) << "the fighter fights the player";

    ASSERT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("ai.AgentStatusInterval 0", *GLog, ServerWorld()));
    AdvanceSeconds(3.0f);
    EXPECT_EQ(m_log.Count(line, "LogQAIAgentStatus"), lines);
}

// The nests lie behind the back wall: no player at either start, looking at them, sees a spot they
// spawn at, as the spawn director judges sight; a spot in the open before the wall he does see.
TEST_F(SampleHordeFightNetTest, TheNestsSpawnSpotsAreOutOfSightOfBothPlayerStarts)
{
    StartPlayerAlone();
    TArray<ABP_SampleHordeNest*> nests;
    ServerWorld()->GetActorsOfClass(nests);
    ASSERT_EQ(nests.Num(), 4);
    AQAISpawnDirector* director = nests[0]->GetSpawnDirector();
    ASSERT_NE(director, nullptr);
    TArray<FVector> spots;
    for (ABP_SampleHordeNest* nest : nests)
    {
        if (nest->m_spawnLocations.IsEmpty()) spots.Add(nest->GetActorLocation());
        for (int32 i = 0; i < nest->m_spawnLocations.Num(); ++i) spots.Add(nest->GetSpawnTransformForIndex(i).GetLocation());
    }
    for (const FVector& start : {FVector(-6200.0f, -4900.0f, 0.0f), FVector(-5800.0f, -4900.0f, 0.0f)})
    {
        PlacePlayer(0, start, FRotator(0.0f, -90.0f, 0.0f));
        EXPECT_TRUE(director->IsVisibleToAnyPlayer(FVector(-6000.0f, -6500.0f, 100.0f), 40.0f, 90.0f)) << "the open ground before the wall";
        for (const FVector& spot : spots) EXPECT_FALSE(director->IsVisibleToAnyPlayer(spot, 40.0f, 90.0f)) << *spot.ToString() << " from " << *start.ToString();
    }
}

// A client in a process of its own has no character table of its own: the game state brings the
// server's, and a pawn that arrived before it keeps its row's index and reads the row once it is there.
// (Server and client share this test's process, so the client's lack is made by taking the table away.)
TEST_F(SampleHordeFightNetTest, AClientWithoutTheHordesCharacterTableTakesTheServersFromTheGameState)
{
    StartPlayerAlone();
    AQPawnAI* walker = SpawnThroughTheAIWorld(QET_Walker, FVector(-6200.0f, -7700.0f, 100.0f), FRotator(0.0f, 90.0f, 0.0f));
    ASSERT_NE(walker, nullptr);
    TickFrames(10);
    AQPawnAI* seen = SeenBy(0, walker);
    ASSERT_NE(seen, nullptr) << "the client has the walker";
    AQGameReplicationInfo* clientState = Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState());
    ASSERT_NE(clientState, nullptr);
    UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    ASSERT_NE(singleton, nullptr);
    UQDataTable* table = singleton->GetCharacterDataTable();
    ASSERT_NE(table, nullptr);

    singleton->SetCharacterDataTable(nullptr);
    seen->OnRep_CharacterDataNameSet();
    EXPECT_GE(seen->m_characterDataIndex, 0) << "kept for the table to come";
    EXPECT_EQ(m_log.Count("Invaid character data stored in pawn", "LogQAI"), 0);
    clientState->OnRep_CharacterDataTablePath();
    EXPECT_EQ(singleton->GetCharacterDataTable(), table) << "the server's table, by its path";
    EXPECT_EQ(seen->GetCharacterDataName(), FName("Horde_Walker"));
    ASSERT_NE(seen->GetCharacterData(), nullptr);
    EXPECT_FLOAT_EQ(seen->GetCharacterData()->m_meleeAttackAngle, 60.0f);
    EXPECT_EQ(m_log.Count("Invaid character data stored in pawn", "LogQAI"), 0);
}

// The content check over the sample tables: the horde's rows set every field the factories of their
// spawn infos' behaviours need; a row that leaves one at 0 is named with the field.
TEST_F(SampleHordeFightNetTest, TheContentCheckFindsNoZeroThatDisablesABehaviourInTheSampleTablesAndNamesOneThatDoes)
{
    StartPlayerAlone();
    const AQWorldSettings* settings = Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false));
    ASSERT_NE(settings, nullptr);
    const UQDataTable* spawning = settings->GetAISpawningDataTable();
    ASSERT_NE(spawning, nullptr);
    ASSERT_NE(UQRKGameSingleton::Get(), nullptr);
    UQDataTable* characters = UQRKGameSingleton::Get()->GetCharacterDataTable();
    ASSERT_NE(characters, nullptr);
    EXPECT_EQ(QAICheckSpawningContent(spawning, characters), TArray<FString>());
    EXPECT_EQ(m_log.Count("Content check:", "LogQAISpawn"), 0) << "nothing at load either";

    // the same rows with the fields the issue found at 0
    FQS_CharacterDataTableRow* walker = characters->FindRow<FQS_CharacterDataTableRow>(FName("Horde_Walker"), FString(), false);
    FQS_CharacterDataTableRow* fighter = characters->FindRow<FQS_CharacterDataTableRow>(FName("Horde_Fighter"), FString(), false);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(fighter, nullptr);
    const FQS_CharacterDataTableRow walkerKept = *walker;
    const FQS_CharacterDataTableRow fighterKept = *fighter;
    walker->m_meleeAttackAngle = 0.0f;
    fighter->m_recentlyAttackedTime = 0.0f;
    const TArray<FString> findings = QAICheckSpawningContent(spawning, characters);
    *walker = walkerKept;
    *fighter = fighterKept;
    ASSERT_EQ(findings.Num(), 2) << (findings.Num() ? *findings[0] : "");
    EXPECT_TRUE(findings[0].Contains("spawning row QET_Walker, character row Horde_Walker: m_meleeAttackAngle is 0 for \"Simple Melee\"")) << *findings[0];
    EXPECT_TRUE(findings[1].Contains("spawning row QET_Assaulter, character row Horde_Fighter: m_recentlyAttackedTime is 0 for \"Simple Shoot\""))
        << *findings[1];
}

TEST_F(SampleHordeFightNetTest, AKilledWalkersLootIsEachPlayersOwnAndTheFirstWhoTakesItTakesItFromBoth)
{
    StartPlayersWithoutNests(2);
    PlacePlayer(0, FVector(-6200.0f, -4900.0f, 0.0f), FRotator(0.0f, -90.0f, 0.0f));
    PlacePlayer(1, FVector(-6000.0f, -4900.0f, 0.0f), FRotator(0.0f, -90.0f, 0.0f));
    AQPawnAI* walker = SpawnThroughTheAIWorld(QET_Walker, FVector(-6200.0f, -5500.0f, 100.0f), FRotator(0.0f, 90.0f, 0.0f));
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(walker->m_weaponLootDatatable, nullptr) << "the walker's spawn info names its drop table";
    ASSERT_NE(Totals(), nullptr);
    const int32 dropped = Totals()->m_lootDropped;
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState());
    const int32 items = gameState->m_dynamicLoot.m_items.Num();
    // stands in for the players' shots
    EXPECT_TRUE(walker->Die(1000.0f, FDamageEvent(), nullptr, nullptr));
    EXPECT_EQ(Totals()->m_lootDropped, dropped + 1);
    EXPECT_TRUE(Totals()->Describe().EndsWith(FString::Printf(", loot dropped %d", dropped + 1)));
    ASSERT_EQ(gameState->m_dynamicLoot.m_items.Num(), items + 1);
    const FQDynamicLootPositionItem* item = &gameState->m_dynamicLoot.m_items.Last();
    const int32 id = item->m_dynamicLootID;
    EXPECT_EQ(item->m_positionData.m_lootSource.ResolveObject(), walker->m_weaponLootDatatable) << "evaluated from its pools per player";
    EXPECT_TRUE(item->m_positionData.m_onlyOneItem);
    EXPECT_EQ(item->m_positionData.m_onlyForPlayers.Num(), 2);
    AdvanceSeconds(1.0f);

    // each player's machine shows the drop the server made for him
    UQLootManager* manager = gameState->m_lootManager;
    AQPickup* shown[2] = {nullptr, nullptr};
    for (int32 client = 0; client < 2; ++client)
    {
        const FQLootPositionInfo* info = manager->GetLootInfo(nullptr, id);
        ASSERT_NE(info, nullptr);
        const FQLootDefinition* made = info->m_lootDefinitionsPerPlayer.Find(ServerPlayer(client));
        ASSERT_NE(made, nullptr) << client;
        const QManagedLootEntry* entry = OwnPlayer(client)->m_playerLootManagerComp->FindManagedEntry(nullptr, id);
        ASSERT_NE(entry, nullptr) << client;
        shown[client] = Cast<AQPickup>(entry->m_spawnedActor);
        ASSERT_NE(shown[client], nullptr) << client;
        EXPECT_EQ(shown[client]->GetClass(), made->m_lootActor.Get()) << client;
        EXPECT_EQ(shown[client]->GetWorld(), ClientWorld(client));
    }
    UClass* itemClass = shown[0]->GetItemClass();
    ASSERT_NE(itemClass, nullptr);
    const auto countOf = [itemClass](const AQInventory* inventory) {
        int32 count = 0;
        for (const UQInventoryItem* each : inventory->GetInventoryItems())
            if (each && each->GetClass() == itemClass) count += FMath::Max<int32>(1, each->m_itemCount);
        return count;
    };
    const int32 before = countOf(ServerPawn(0)->GetInventory());
    // stands in for the first player's press at his pickup, on his machine
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(shown[0], QICT_PickUp, shown[0], OwnPawn(0),
                                                                      Cast<UPrimitiveComponent>(shown[0]->GetRootComponent()));
    AdvanceSeconds(1.0f);
    EXPECT_GT(countOf(ServerPawn(0)->GetInventory()), before);
    // one item: it lies for nobody else now
    EXPECT_FALSE(gameState->m_dynamicLoot.m_items.ContainsByPredicate([id](const FQDynamicLootPositionItem& each) { return each.m_dynamicLootID == id; }));
    EXPECT_EQ(OwnPlayer(1)->m_playerLootManagerComp->FindManagedEntry(nullptr, id), nullptr);
    EXPECT_TRUE(shown[1]->IsHidden()) << "the other player's actor went back to his pool";
    EXPECT_EQ(m_log.Count("Rejected RPC"), 0);
}
