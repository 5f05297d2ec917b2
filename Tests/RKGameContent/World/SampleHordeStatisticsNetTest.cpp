// The statistics of a horde fight from the sample content: the server plays /Game/Maps/Sample_Horde
// with a player joined over the loopback network; walkers come through spawn requests of the AI world
// as the nests send them, and the player's own machine draws the shotgun of the new character's kit
// and fires it at them. Every hit and kill goes the game's way (the client's shot, the server's hit
// check, the damage intake, the death road) into the statistics. The map's own nests are silenced
// so that the test's walkers are the only ones.
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QS_AISpawnData.h"
#include "AI/BP_SampleHorde.h"
#include "ContentStreaming/QContentStreamer.h"
#include "GameFramework/DamageType.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawnPlayer.h"
#include "Statistics/QStatistics.h"
#include "Statistics/QStatisticsDatabase.h"
#include "Weapons/BP_SampleShotgun.h"
#include "Weapons/QWeapon.h"

#include "SampleHordeNetFixture.h"

#include <gtest/gtest.h>

namespace SampleHordeStatistics
{
class SampleHordeStatisticsNetTest : public FSampleHordeNetTest
{
protected:
    void StartPlayerAlone() { StartPlayersWithoutNests(1); }

    AQPawnAI* SpawnWalker(const FVector& spot, const FRotator& facing) { return SpawnThroughTheAIWorld(QET_Walker, spot, facing); }

    // His machine aims at what it sees of the walker and pulls the trigger once a second.
    bool ShootUntilDead(AQPawnAI* walker, const FVector& stand, float bound)
    {
        for (float seconds = 0.0f; seconds < bound && !walker->IsDead(); seconds += 1.0f)
        {
            const AQPawnAI* seen = SeenBy(0, walker);
            const FVector target = seen ? seen->GetActorLocation() : walker->GetActorLocation();
            AQPawn* own = OwnPawn(0);
            if (!own) return false;
            MovePlayer(0, stand, (target - own->GetPawnViewLocation()).Rotation());
            TickFrames(2);
            own->StartFire(QFT_Primary);
            AdvanceSeconds(0.1f);
            own->StopFire(QFT_Primary);
            AdvanceSeconds(0.9f);
        }
        return walker->IsDead();
    }
};
}  // namespace SampleHordeStatistics

using namespace SampleHordeStatistics;

TEST_F(SampleHordeStatisticsNetTest, ThreeWalkersKilledWithTheShotgunGiveThreeKillEntriesOfThePlayer)
{
    StartPlayerAlone();
    AQPlayerController* player = ServerPlayer(0);
    ASSERT_NE(player, nullptr);
    const FName uniqueName = player->GetPlayerUniqueName();
    ASSERT_FALSE(uniqueName.IsNone());
    UQStatistics* statistics = UQStatistics::GetInstance();
    const int32 killsBefore = UQStatistics::CountPlayerEvents(EQStatisticsEventType::PlayerKill, uniqueName);
    int32 heard = 0;
    FQOnStatisticsChanged& kills = UQStatistics::GetChangeDelegate(EQStatisticsEventType::PlayerKill);
    const FDelegateHandle handle = kills.AddLambda([&heard](UQStatistics*, EQStatisticsEventType, AQPlayerController*) { ++heard; });

    // his machine draws the kit's shotgun from slot 1
    const FVector stand(-6200.0f, -4900.0f, 0.0f);
    PlacePlayer(0, stand, FRotator(0.0f, -90.0f, 0.0f));
    ASSERT_NE(OwnPawn(0), nullptr);
    OwnPawn(0)->GetInventory()->ActivateNextEquipSlot();
    AdvanceSeconds(1.5f);
    ABP_SampleShotgun* shotgun = Cast<ABP_SampleShotgun>(ServerPawn(0)->GetInventory()->GetActiveItemActor(QIST_MainHand));
    ASSERT_NE(shotgun, nullptr) << "the shotgun is drawn on the server";

    TArray<AQPawnAI*> walkers;
    for (int32 i = 0; i < 3; ++i)
    {
        AQPawnAI* walker = SpawnWalker(FVector(-6200.0f + (i - 1) * 150.0f, -5500.0f, 100.0f), FRotator(0.0f, 90.0f, 0.0f));
        ASSERT_NE(walker, nullptr) << i;
        ASSERT_TRUE(ShootUntilDead(walker, stand, 20.0f)) << "walker " << i << " still stands with " << walker->GetHealth();
        walkers.Add(walker);
        PlacePlayer(0, stand, FRotator(0.0f, -90.0f, 0.0f));
    }
    kills.Remove(handle);

    TArray<QStatisticsKillResult> results;
    ASSERT_EQ(UQStatistics::QueryPlayerEvents(EQStatisticsEventType::PlayerKill, uniqueName, &results, 0.0), killsBefore + 3);
    EXPECT_EQ(heard, 3) << "the kill delegate once a kill";
    uint16 playerId = FQStatisticsContextItem::None;
    ASSERT_TRUE(statistics->FindPlayerContextIndex(uniqueName, playerId));
    for (int32 i = 0; i < 3; ++i)
    {
        const FQStatisticsEntry* entry = results[i].GetEntry();
        ASSERT_NE(entry, nullptr);
        // newest first: the last walker first
        ASSERT_EQ(entry->m_contextItems.Num(), 4) << i;
        EXPECT_EQ(entry->m_contextItems[0].m_idx, playerId);
        EXPECT_EQ(QGetContextObjectById(entry->m_contextItems[1].m_idx), walkers[2 - i]->GetClass()) << "the killed pawn's class";
        const UClass* damageType = Cast<UClass>(QGetContextObjectById(entry->m_contextItems[2].m_idx));
        ASSERT_NE(damageType, nullptr);
        EXPECT_TRUE(damageType->IsChildOf(UDamageType::StaticClass())) << *damageType->GetName();
        EXPECT_EQ(QGetContextObjectById(entry->m_contextItems[3].m_idx), shotgun->GetClass()) << "the causer's class";
        EXPECT_GT(entry->m_amount, 0);
        EXPECT_EQ(entry->m_ctxValue, static_cast<uint8>(FMath::Clamp(Cast<AQPawnPlayer>(ServerPawn(0))->GetPlayerClass(), 0, 4)));
    }
    // the queries the quests ask: kills with the shotgun, of walkers, near here
    const TArray<TAssetSubclassOf<UObject>> shotguns = {TAssetSubclassOf<UObject>(shotgun->GetClass())};
    const TArray<TAssetSubclassOf<UObject>> walkerClass = {TAssetSubclassOf<UObject>(walkers[0]->GetClass())};
    const UQStatistics::FArea here{FVector(-6200.0f, -5300.0f, 0.0f), 1500.0f};
    EXPECT_EQ(UQStatistics::QueryPlayerKills(player, nullptr, 600.0, shotguns, {}, walkerClass, &here), 3);
    EXPECT_GE(UQStatistics::CountPlayerEvents(EQStatisticsEventType::PlayerDealDamage, uniqueName, 600.0), 3) << "a hit at least for each";
    EXPECT_EQ(UQStatistics::CountPlayerEvents(EQStatisticsEventType::PlayerDeath, uniqueName), 0);
}
