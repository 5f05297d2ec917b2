// The sample world's challenges end to end: the server plays /Game/Maps/Sample_Horde, whose world
// settings name the content's challenges and reward packages, with two players joined over the
// loopback network. Walkers come through spawn requests of the AI world, as the nests send them. The
// shotgun's hits are given on the server with the player as instigator: they stand in for the
// player's shots (the shot road itself is BP_SampleWeaponsTest's).
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QS_AISpawnData.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "GUI/HUD/QHUD.h"
#include "AI/BP_SampleHorde.h"
#include "CoreTypes/QDamageType.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"
#include "Statistics/Challenges/QChallengesSystem.h"
#include "Statistics/Rewards/QRewardsSystem.h"
#include "Weapons/BP_SampleShotgun.h"
#include "Weapons/QWeapon.h"

#include "SampleHordeNetFixture.h"

#include <gtest/gtest.h>

namespace
{
class SampleHordeChallengesNetTest : public FSampleHordeNetTest
{
protected:
    void SetUp() override
    {
        FSampleHordeNetTest::SetUp();
        // stands in for the host's -QDemoType=nodemo: the singleton's own default is a demo, without challenges
        m_singleton = UQRKGameSingleton::Get();
        ASSERT_NE(m_singleton, nullptr);
        m_demoTypeBefore = m_singleton->GetDemoType();
        m_singleton->ParseDemoType("nodemo");
    }
    void TearDown() override
    {
        if (m_singleton && m_demoTypeBefore == FQDemoType::MilestoneDemo) m_singleton->ParseDemoType("milestonedemo");
        FSampleHordeNetTest::TearDown();
    }
    // Two players with the map's nests silenced; player 0 holds the sample shotgun.
    void StartHunt()
    {
        StartPlayersWithoutNests(2);
        PlacePlayer(0, FVector(-6200.0f, -4900.0f, 0.0f), FRotator(0.0f, -90.0f, 0.0f));
        PlacePlayer(1, FVector(-6000.0f, -4900.0f, 0.0f), FRotator(0.0f, -90.0f, 0.0f));
        UClass* shotgunClass = LoadClass<AQWeapon>(nullptr, "/Game/Blueprints/Weapons/BP_SampleShotgun.BP_SampleShotgun_C");
        ASSERT_NE(shotgunClass, nullptr);
        FActorSpawnParameters params;
        params.Owner = ServerPawn(0);
        m_shotgun = Cast<AQWeapon>(ServerWorld()->SpawnActor(shotgunClass, nullptr, nullptr, params));
        ASSERT_NE(m_shotgun, nullptr);
        m_system = UQChallengesSystem::GetInstance(ServerWorld());
        ASSERT_NE(m_system, nullptr);
        m_system->m_crossCheckDamageBoost = true;
        for (int32 client = 0; client < 2; ++client) OwnPlayer(client)->ClientSetHUD_Implementation(AQHUD::StaticClass());
    }
    AQPawnAI* SpawnWalker(const FVector& spot) { return SpawnThroughTheAIWorld(QET_Walker, spot, FRotator(0.0f, 90.0f, 0.0f)); }
    // One shotgun hit of the player; the health it took.
    float Shoot(AQPawn* victim, float damage, int32 client)
    {
        const float before = victim->GetHealth();
        FPointDamageEvent hit(damage, FHitResult(), FVector(0.0f, -1.0f, 0.0f), UQDamageType::StaticClass());
        victim->TakeDamage(damage, hit, ServerPlayer(client), m_shotgun);
        return before - victim->GetHealth();
    }
    int32 Progress(const char* id) const { return m_system->GetChallenge(id)->GetProgress(ServerPlayer(0)); }
    const TArray<FQHUDTimedMessage>& Toasters(int32 client) const { return Cast<AQHUD>(OwnPlayer(client)->GetHUD())->GetTimedMessages(); }

    AQWeapon* m_shotgun = nullptr;
    UQChallengesSystem* m_system = nullptr;
    UQRKGameSingleton* m_singleton = nullptr;
    FQDemoType m_demoTypeBefore = FQDemoType::NoDemo;
};
}

TEST_F(SampleHordeChallengesNetTest, ShotgunKillsOfWalkersAdvanceTheContentsChallengesAndTheirBoostShowsOnAWalkersHealth)
{
    StartHunt();
    ASSERT_EQ(m_system->GetChallengeEntries().Num(), 3) << "the content's rows";
    EXPECT_EQ(m_shotgun->GetBlueprintName(), FString("BP_SampleShotgun"));
    const UQChallengesSystem* clientSystem = UQChallengesSystem::GetInstance(ClientWorld(0));
    ASSERT_NE(clientSystem, nullptr);
    EXPECT_EQ(clientSystem->GetChallengeEntries().Num(), 3) << "built from the replicated table";
    EXPECT_EQ(clientSystem->FindStatBoost(OwnPlayer(0)), nullptr) << "a client builds no boost tables";
    const int32 xpBefore = ServerPlayer(0)->GetQPRI()->GetXP();

    for (int32 kill = 0; kill < 10; ++kill)
    {
        AQPawnAI* walker = SpawnWalker(FVector(-6200.0f, -5600.0f, 100.0f));
        ASSERT_NE(walker, nullptr) << kill;
        for (int32 shot = 0; shot < 50 && !walker->IsDead(); ++shot) Shoot(walker, 200.0f, 0);
        ASSERT_TRUE(walker->IsDead()) << kill;
        if (kill == 8)
        {
            EXPECT_EQ(Progress("Horde_Walkers"), 9);
            EXPECT_EQ(Progress("Horde_Shotgun"), 9);
            EXPECT_EQ(Progress("Horde_Mastery"), 0);
        }
        AdvanceSeconds(0.5f);
    }
    EXPECT_EQ(Progress("Horde_Walkers"), 10);
    EXPECT_EQ(Progress("Horde_Shotgun"), 10);
    EXPECT_EQ(Progress("Horde_Mastery"), 1) << "both members of group 3 reached level 0";
    EXPECT_EQ(ServerPlayer(0)->m_achievementsComponent->GetChallengeProgress("Horde_Walkers"), 10);
    for (int32 i = 0; i < 120 && ServerPlayer(0)->m_globalItemContainerRepData.m_items.IsEmpty(); ++i) AdvanceSeconds(1.0f / 30.0f);
    ASSERT_EQ(ServerPlayer(0)->m_globalItemContainerRepData.m_items.Num(), 1) << "the walker hunter's shells";
    EXPECT_EQ(ServerPlayer(0)->m_globalItemContainerRepData.m_items[0].GetItemBlueprint()->GetName(), FString("BP_SampleShotgunShellItem_C"));
    // walker hunter 100, scattergun 25, mastery 25; the horde's walker rows give no experience of their own
    EXPECT_EQ(ServerPlayer(0)->GetQPRI()->GetXP(), xpBefore + 100 + 25 + 25);
    TickFrames(10);
    EXPECT_EQ(Toasters(0).Num(), 3) << "walkers, shotgun and mastery";
    EXPECT_TRUE(Toasters(1).IsEmpty()) << "only that player's client";
    EXPECT_EQ(OwnPlayer(0)->m_globalItemContainerRepData.m_items.Num(), 1);

    // 5 % for walkers and 10 % for the shotgun: the next hit does 1.15 times the other player's
    FLogCapture capture;
    AQPawnAI* walker = SpawnWalker(FVector(-6000.0f, -5600.0f, 100.0f));
    ASSERT_NE(walker, nullptr);
    const float plain = Shoot(walker, 5.0f, 1);
    const float boosted = Shoot(walker, 5.0f, 0);
    ASSERT_GT(plain, 0.0f);
    EXPECT_NEAR(boosted / plain, 1.15f, 1e-3f);
    EXPECT_FLOAT_EQ(m_system->GetDamageBoost(ServerPlayer(0), ServerPawn(1), nullptr, m_shotgun), 1.0f) << "a player pawn";
    EXPECT_EQ(capture.Count("doesn't match computed damage boost", "LogQChallenges"), 0);
}
