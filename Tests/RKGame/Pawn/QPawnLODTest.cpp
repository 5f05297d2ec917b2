// Pawn level of detail: the level the distance to the nearest player's pawn chooses, forcing,
// stored settings, what reaches the mesh and the AI controller, and tables that do not fit.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Pawn/QPawn.h"

#include <gtest/gtest.h>

// Runs in a bare game world without any network. The pawn under test stands at the origin, so the
// length of a player's location is also its distance to the pawn.
class QPawnLODTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/PawnLODMap");
        m_world->InitializeActorsForPlay(FURL());
        // Play begins before the pawn is spawned, so the pawn enters a world that is already
        // running.
        m_world->BeginPlay();
        m_pawn = Spawn<AQPawnAI>(FVector::ZeroVector);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_pawn
        // without checking it.
        ASSERT_NE(m_pawn, nullptr);
    }
    void TearDown() override
    {
        m_world->DestroyWorld();
        // Collected after the world is destroyed, so that its objects do not stay around for the
        // next test.
        CollectGarbage();
    }
    template <typename T>
    T* Spawn(const FVector& location)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return m_world->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator, params);
    }
    // A player controller whose pawn stands at location.
    APawn* AddPlayerPawn(const FVector& location)
    {
        APlayerController* controller = Spawn<APlayerController>(FVector::ZeroVector);
        AQPawnAI* pawn = Spawn<AQPawnAI>(location);
        // The possession by a player controller is what makes this a player's pawn; its class is
        // the same as that of the pawn under test.
        controller->Possess(pawn);
        return pawn;
    }
    // One update of the level of detail (half a second).
    void Update() { m_pawn->UpdatePawnLOD(AQPawn::PawnLODUpdateInterval); }
    USkeletalMeshComponent* Mesh() const { return m_pawn->GetMesh(); }

    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQPawnAI* m_pawn = nullptr;
};

TEST_F(QPawnLODTest, TheDistanceToTheNearestPlayerPawnChoosesTheLevel)
{
    struct FCase
    {
        float distance;
        int32 expected;
    };
    // level 1's range 0 is met before level 0 is tested; 3000 is not below 3000
    const FCase cases[] = {{0.0f, 1}, {999.0f, 1}, {1001.0f, 2}, {3000.0f, 2}, {3001.0f, 3}, {5001.0f, 4}, {10001.0f, 5}};
    // The choice is tested on its own first. It needs no player and works while the level of
    // detail is still off.
    for (const FCase& c : cases) EXPECT_EQ(m_pawn->ChoosePawnLODLevel(c.distance), c.expected) << c.distance;

    m_pawn->EnablePawnLOD();
    APawn* player = AddPlayerPawn(FVector(999.0f, 0.0f, 0.0f));
    Update();
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 1);
    // Moved to another axis, at exactly 3000: level 2 still, as in the table above.
    player->SetActorLocation(FVector(0.0f, 3000.0f, 0.0f));
    Update();
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 2);
    // a nearer player counts
    AddPlayerPawn(FVector(0.0f, 0.0f, 500.0f));
    Update();
    // One player at 3000 and one at 500: the nearer one decides, which brings back level 1.
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 1);
}

TEST_F(QPawnLODTest, WithoutAPlayerPawnThePawnIsAtLevel5AndTheUpdateRunsTwiceASecond)
{
    EXPECT_EQ(m_pawn->GetDistanceToNearestPlayerPawn(), AQPawn::NoPlayerPawnDistance);
    m_pawn->UpdatePawnLOD(0.5f);
    // A full half second has passed, but -1 stays: no level has been applied yet.
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), -1);  // off by default
    m_pawn->EnablePawnLOD();
    m_pawn->UpdatePawnLOD(0.3f);
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), -1);
    // 0.3 + 0.2 reaches the interval of 0.5, so the times add up over calls. The half second spent
    // while it was off did not count, or the call with 0.3 would have applied a level already.
    m_pawn->UpdatePawnLOD(0.2f);
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 5);
}

TEST_F(QPawnLODTest, ALevelsSettingsReachTheMeshAndTheAIController)
{
    AQAIController* controller = Spawn<AQAIController>(FVector::ZeroVector);
    controller->Possess(m_pawn);
    // Written straight into the table, because SetPawnLODInfo has no parameter for the AI level.
    m_pawn->m_pawnLODLevels[4].m_AILODLevel = QAILOD_Disabled;
    m_pawn->SetPawnLODInfo(4, true, 0.25f, ECollisionEnabled::NoCollision, QPLIMT_Simplified);
    // SetPawnLODInfo only stores the settings; the change of level carries them to the mesh and
    // the controller.
    m_pawn->SetPawnLODLevel(4);
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 4);
    EXPECT_TRUE(Mesh()->m_useCustomBoneRefreshFrequency);
    EXPECT_FLOAT_EQ(Mesh()->m_customBoneRefreshFrequency, 0.25f);
    EXPECT_EQ(Mesh()->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_EQ(m_pawn->m_pawnLODLevels[4].m_usedMovementType, QPLIMT_Simplified);
    EXPECT_EQ(m_pawn->m_pawnLODLevels[4].m_AILODLevel, QAILOD_Disabled);  // SetPawnLODInfo keeps it
    EXPECT_FALSE(controller->IsAIActive());
    // Going to another level must also undo what level 4 did: the AI runs again and the mesh gets
    // its collision back.
    m_pawn->SetPawnLODLevel(1);
    EXPECT_TRUE(controller->IsAIActive());
    EXPECT_EQ(Mesh()->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
}

TEST_F(QPawnLODTest, SettingsOfTheCurrentLevelWaitUntilTheLevelIsAppliedAgain)
{
    m_pawn->SetPawnLODLevel(2);
    m_pawn->SetPawnLODInfo(2, true, 0.5f, ECollisionEnabled::NoCollision, QPLIMT_Raycast);
    // Level 2 is already the current one, so this call applies nothing and the mesh keeps the old
    // settings.
    m_pawn->SetPawnLODLevel(2);
    EXPECT_FALSE(Mesh()->m_useCustomBoneRefreshFrequency);
    EXPECT_EQ(Mesh()->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
    // Leaving the level and coming back is what applies the stored settings.
    m_pawn->SetPawnLODLevel(3);
    m_pawn->SetPawnLODLevel(2);
    EXPECT_TRUE(Mesh()->m_useCustomBoneRefreshFrequency);
    EXPECT_EQ(Mesh()->GetCollisionEnabled(), ECollisionEnabled::NoCollision);

    // levels outside 0..5 change nothing
    const TArray<FQS_PawnLODInfo> before = m_pawn->m_pawnLODLevels;
    for (int32 level : {6, -1, 100})
    {
        // Values unlike those set above, so a write that lands in any of the levels shows up in
        // the comparison.
        m_pawn->SetPawnLODInfo(level, true, 9.0f, ECollisionEnabled::PhysicsOnly, QPLIMT_SimplifiedFly);
        for (int32 i = 0; i < AQPawn::NumPawnLODLevels; ++i)
        {
            EXPECT_EQ(m_pawn->m_pawnLODLevels[i].m_customBoneRefreshFrequency, before[i].m_customBoneRefreshFrequency) << level;
            EXPECT_EQ(m_pawn->m_pawnLODLevels[i].m_SMCCollision, before[i].m_SMCCollision) << level;
        }
    }
}

TEST_F(QPawnLODTest, AForcedLevelIsStoredWhileLODIsOffAndAppliedOnceItIsOn)
{
    m_pawn->ForcePawnLOD(3);
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), -1);
    Update();
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), -1);
    m_pawn->EnablePawnLOD();
    // The forced 3 wins over the distance, which without a player would choose 5.
    Update();
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 3);
    // releasing the force re-applies the current level; the distance decides at the next update
    m_pawn->ForcePawnLOD(-1);
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 3);
    Update();
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 5);
    // while on, a force applies at once
    m_pawn->ForcePawnLOD(0);
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 0);
}

TEST_F(QPawnLODTest, DisablingAppliesLevel0WhichAPawnAlreadyAtLevel0DoesNotReapply)
{
    m_pawn->EnablePawnLOD();
    Update();
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 5);
    m_pawn->DisablePawnLOD();
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 0);
    EXPECT_FALSE(m_pawn->m_isPawnLODEnabled);
    // Changes the mesh behind the pawn's back. If the second DisablePawnLOD applied level 0 again,
    // it would overwrite this value.
    Mesh()->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    m_pawn->DisablePawnLOD();
    EXPECT_EQ(Mesh()->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
}

TEST_F(QPawnLODTest, LevelsTheTablesDoNotHaveAreRefusedWithoutACrash)
{
    m_pawn->EnablePawnLOD();
    m_pawn->ForcePawnLOD(9);
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), -1);
    EXPECT_TRUE(m_log.Contains("AQPawn::SetPawnLODLevel", "LogQPawn", ELogVerbosity::Warning));
    // The force is still set, so the update meets level 9 again and must refuse it again.
    Update();
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), -1);

    // content that shortened the tables: the levels both have are the ones chosen from
    m_pawn->ForcePawnLOD(-1);
    m_pawn->m_pawnLODRanges = {0, 0, 1000};
    m_pawn->m_pawnLODLevels.SetNum(2);
    // Three ranges but only two levels: just 0 and 1 exist in both. Without a player the distance
    // is beyond the last range, yet the result is 1 and not 2.
    Update();
    EXPECT_EQ(m_pawn->GetCurrentPawnLOD(), 1);
    // Level 4 fits a full table but not this shortened one; the call must not make the table grow.
    m_pawn->SetPawnLODInfo(4, true, 1.0f, ECollisionEnabled::NoCollision, QPLIMT_Sweep);
    EXPECT_EQ(m_pawn->m_pawnLODLevels.Num(), 2);
}
