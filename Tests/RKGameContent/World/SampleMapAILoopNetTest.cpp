// The sample map's AI loop from its own content, a player joined over the loopback network: walking up
// to the west building he gets a walker from the spawn position behind its corner, out of his sight;
// the walker comes for him; when he goes far away the director takes it back, and when he comes back
// to where it was it returns.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnPosition.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Logging/LogCapture.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "RKGameModule.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* SampleLoopSpawnedLine = "successful spawn via spawn director";

class SampleMapAILoopNetTest : public FSampleMapNetTest
{
protected:
    void SetUp() override
    {
        LogQAISpawn.SetVerbosity(ELogVerbosity::Log);  // the spawn and despawn lines are Log
        FSampleMapNetTest::SetUp();
    }
    void TearDown() override
    {
        FSampleMapNetTest::TearDown();
        LogQAISpawn.ResetVerbosity();
    }

    // The AI pawns of the server that finished spawning and are alive under their controller.
    TArray<AQPawnAI*> Walkers() const
    {
        TArray<AQPawnAI*> all;
        ServerWorld()->GetActorsOfClass(all);
        TArray<AQPawnAI*> active;
        for (AQPawnAI* pawn : all)
            if (pawn->m_finishedSpawning && !pawn->IsPendingKill() && !pawn->IsDead() && pawn->GetAIController()) active.Add(pawn);
        return active;
    }

    // The player walks from one spot to the other looking along the view, a step every few frames.
    void Walk(const FVector& from, const FVector& to, const FRotator& view, int32 steps)
    {
        for (int32 i = 0; i <= steps; ++i)
        {
            MovePlayer(0, FMath::Lerp(from, to, static_cast<float>(i) / steps), view);
            TickFrames(3);
        }
    }

    // A second of play with the spawn info's content in memory, as the server's loading brings it: the
    // AI world finishes what was asked.
    void FinishSpawning()
    {
        for (int32 i = 0; i < 4; ++i)
        {
            UQContentStreamer::FlushAllAsyncLoading();
            AdvanceSeconds(0.25f);
        }
    }

    int32 Lines(const char* text) const { return m_log.Count(text, "LogQAISpawn"); }

    FLogCapture m_log;
};
}

TEST_F(SampleMapAILoopNetTest, AWalkerSpawnsOutOfSightComesForThePlayerLeavesBehindHimAndReturns)
{
    StartPlayers(1);
    AQAISpawnDirector* director = AQAISpawnDirector::GetInstance(ServerWorld());
    ASSERT_NE(director, nullptr);
    AQAISpawnPosition* position = FindActorNamed<AQAISpawnPosition>(ServerWorld(), "SpawnPosition_BuildingANorth");
    ASSERT_NE(position, nullptr);
    for (AQPawn* pawn : {ServerPawn(0), OwnPawn(0)})
    {
        ASSERT_NE(pawn, nullptr);
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
    }
    EXPECT_TRUE(Walkers().IsEmpty()) << "nothing near the player starts";

    // west from the crossing to the building's wall, as a player who starts facing west walks
    const FRotator west(0.0f, 180.0f, 0.0f);
    const FVector wall(-1340.0f, 0.0f, 0.0f);
    Walk(FVector(300.0f, 0.0f, 0.0f), wall, west, 40);
    FinishSpawning();

    TArray<AQPawnAI*> walkers = Walkers();
    ASSERT_EQ(walkers.Num(), 1) << *position->m_lastEvaluationResult;
    AQPawnAI* walker = walkers[0];
    EXPECT_EQ(position->m_lastEvaluationResult, FString("Fail: Last spawned AI is valid (maybe currently despawned)."))
        << "the position holds its walker";
    EXPECT_TRUE(position->m_lastSpawnedAIData.IsValid());
    EXPECT_EQ(walker->GetEnemyType(), QET_Walker);
    EXPECT_EQ(walker->GetCharacterDataName(), FName("Horde_Walker")) << "the map's character row";
    EXPECT_TRUE(walker->IsSpawnedFromPool());
    float radius = 0.0f;
    float halfHeight = 0.0f;
    position->GetSpawnCollisionCapsule(radius, halfHeight);
    EXPECT_FALSE(director->IsVisibleToPlayer(ServerPlayer(0), position->GetSpawnLocation(), halfHeight)) << "the building hides the place";
    EXPECT_EQ(Lines(SampleLoopSpawnedLine), 1);
    EXPECT_EQ(m_log.Texts("LogQAISpawn", ELogVerbosity::Error), TArray<FString>());

    // the player steps round the corner: the walker sees him and comes for him
    Walk(wall, FVector(-1250.0f, 1000.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f), 10);
    const float startDistance = FVector::Dist2D(walker->GetActorLocation(), ServerPawn(0)->GetActorLocation());
    AdvanceSeconds(1.5f);
    EXPECT_EQ(walker->GetStance(), QAIS_InCombat);
    EXPECT_LT(FVector::Dist2D(walker->GetActorLocation(), ServerPawn(0)->GetActorLocation()), startDistance - 150.0f);

    // the player goes far away: once the walker has lost him, the director takes it back
    const FVector away(4000.0f, -3000.0f, 0.0f);
    PlacePlayer(0, away, west);
    for (int32 second = 0; second < 90 && !Walkers().IsEmpty(); ++second) AdvanceSeconds(1.0f);
    EXPECT_TRUE(Walkers().IsEmpty()) << "stance " << static_cast<int32>(walker->GetStance());
    EXPECT_EQ(Lines("despawned, no player near"), 1);
    ASSERT_EQ(director->m_despawnedAIInfos.Num(), 1);
    const FVector despawnedAt = director->m_despawnedAIInfos[0].m_spawnLocation;
    EXPECT_GT(FVector::Dist2D(despawnedAt, away), 4000.0f) << "no player within the director's reach";

    // he comes back to where it was: it returns there, from the director's record
    PlacePlayer(0, despawnedAt + FVector(1000.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    FinishSpawning();
    walkers = Walkers();
    ASSERT_EQ(walkers.Num(), 1);
    EXPECT_LT(FVector::Dist2D(walkers[0]->GetActorLocation(), despawnedAt), 300.0f);
    EXPECT_EQ(walkers[0]->GetCharacterDataName(), FName("Horde_Walker"));
    EXPECT_EQ(Lines(SampleLoopSpawnedLine), 2);
    EXPECT_TRUE(director->m_despawnedAIInfos.IsEmpty());
}
