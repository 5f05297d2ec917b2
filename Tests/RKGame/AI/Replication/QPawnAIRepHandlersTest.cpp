// The AI pawn's replication handlers on a client over the loopback network: the client's copy follows
// the server's spawn state (runtime activation, a pool hand-out, a reuse that finds the copy still
// active, the return to the pool) and its animation starts and stops the AI's shooting and reloading.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Misc/AssertionMacros.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>
#include "Net/UnrealNetwork.h"

// An animation instance that writes down the AI's shoot and reload requests.
class UQTestRecordingAIAnim : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQTestRecordingAIAnim, UQAnimGraphInstance)
public:
    using Super::Super;
    void OnAIPlayShoot(uint8 inSlot) override { m_events.Add(FString::Printf("PlayShoot %d", inSlot)); }
    void OnAIStopShoot(uint8 inSlot) override { m_events.Add(FString::Printf("StopShoot %d", inSlot)); }
    void OnPlayReload(QE_ReloadState state, uint8 inSlot) override { m_events.Add(FString::Printf("PlayReload %d", inSlot)); }
    void OnStopReload(QE_ReloadState state, uint8 inSlot) override { m_events.Add(FString::Printf("StopReload %d", inSlot)); }
    TArray<FString> m_events;
};
IMPLEMENT_CLASS(UQTestRecordingAIAnim, "/Script/RKGameTests", CLASS_None)

// An AI pawn that animates with the recording instance and counts its returns to the pool.
class AQTestRepHandlersAI : public AQPawnAI
{
    DECLARE_CLASS(AQTestRepHandlersAI, AQPawnAI)
public:
    explicit AQTestRepHandlersAI(const FObjectInitializer& init) : Super(init)
    {
        if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetAnimInstanceClass(UQTestRecordingAIAnim::StaticClass());
    }
    void OnActorReleasedToPool() override { ++m_releases; }
    UQTestRecordingAIAnim* Anim() const { return Cast<UQTestRecordingAIAnim>(GetQAnimGraphInstance()); }
    int32 m_releases = 0;
};
IMPLEMENT_CLASS(AQTestRepHandlersAI, "/Script/RKGameTests", CLASS_None)

namespace
{
class QPawnAIRepHandlersTest : public FGameFrameworkNetTest
{
protected:
    void Start()
    {
        StartServer(1);
        m_pawn = SpawnReplicated<AQTestRepHandlersAI>(FVector(300.0f, 0.0f, 100.0f));
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAIController* controller =
            ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(m_pawn);
        TickFrames(3);
        m_copy = FindClientCopy(0, m_pawn);
        ASSERT_NE(m_copy, nullptr);
        ASSERT_NE(ClientGameState(0), nullptr);
    }
    int32 ClientListings() const
    {
        int32 count = 0;
        for (const AQPawn* pawn : ClientGameState(0)->GetRegisteredPawns())
            if (pawn == m_copy) ++count;
        return count;
    }
    // The server's side of a spawn: the decided state, then the activation.
    void ServerSpawn(QE_DecidedSpawningState state)
    {
        m_pawn->m_spawningState = state;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_spawningState, m_pawn);
        m_pawn->SetIsActive();
    }

    AQTestRepHandlersAI* m_pawn = nullptr;
    AQTestRepHandlersAI* m_copy = nullptr;
};
}

TEST_F(QPawnAIRepHandlersTest, AClientActivatesARuntimePawnOnceWhenItsStateArrives)
{
    Start();
    ASSERT_FALSE(m_copy->m_finishedSpawning);
    ASSERT_EQ(ClientListings(), 0);
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    ServerSpawn(QE_DecidedSpawningState::Runtime);
    TickFrames(3);
    EXPECT_EQ(m_copy->m_spawningState, QE_DecidedSpawningState::Runtime);
    EXPECT_TRUE(m_copy->m_finishedSpawning);
    EXPECT_EQ(ClientListings(), 1) << "the client's game state lists the pawn";
    EXPECT_EQ(m_copy->m_releases, 0);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore);
}

TEST_F(QPawnAIRepHandlersTest, APooledPawnIsTakenAndActivatedAndGoesBackWhenTheServerReleasesIt)
{
    Start();
    ServerSpawn(QE_DecidedSpawningState::FromPool);
    TickFrames(3);
    EXPECT_TRUE(m_copy->m_finishedSpawning);
    EXPECT_FALSE(m_copy->IsHidden());
    EXPECT_EQ(ClientListings(), 1);

    m_pawn->PrepareAndReleaseActorToPool();  // what the pool manager's release runs on the server
    ASSERT_EQ(m_pawn->m_spawningState, QE_DecidedSpawningState::NotDecided);
    ASSERT_EQ(m_pawn->m_releases, 1);
    TickFrames(3);
    EXPECT_EQ(m_copy->m_spawningState, QE_DecidedSpawningState::NotDecided);
    EXPECT_FALSE(m_copy->m_finishedSpawning);
    EXPECT_EQ(m_copy->m_releases, 1);
    EXPECT_EQ(ClientListings(), 0);

    // the next life: taken and active again, listed once
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    ServerSpawn(QE_DecidedSpawningState::FromPool);
    TickFrames(3);
    EXPECT_TRUE(m_copy->m_finishedSpawning);
    EXPECT_EQ(ClientListings(), 1);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore);
}

TEST_F(QPawnAIRepHandlersTest, AReuseThatFindsTheClientsCopyStillActiveReleasesItBeforeTakingItAgain)
{
    Start();
    ServerSpawn(QE_DecidedSpawningState::FromPool);
    TickFrames(3);
    ASSERT_TRUE(m_copy->m_finishedSpawning);
    ASSERT_EQ(ClientListings(), 1);

    // The server released the pawn and handed it out again between two updates: the client's next
    // update carries FromPool once more while its copy still lives the last life. (An unchanged value
    // does not travel again, so the test hands the copy that update itself.)
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    m_copy->OnRep_DecidedSpawningState();
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore) << "the activation's checks hold";
    EXPECT_EQ(m_copy->m_releases, 1) << "the old life ended first";
    EXPECT_EQ(m_copy->m_spawningState, QE_DecidedSpawningState::FromPool);
    EXPECT_TRUE(m_copy->m_finishedSpawning);
    EXPECT_FALSE(m_copy->IsHidden());
    EXPECT_EQ(ClientListings(), 1) << "listed once, not twice";
}

TEST_F(QPawnAIRepHandlersTest, TheClientsAnimationStartsAndStopsTheAIsShootingAndReloading)
{
    Start();
    UQTestRecordingAIAnim* anim = m_copy->Anim();
    ASSERT_NE(anim, nullptr);
    anim->m_events.Reset();

    m_pawn->m_isAIShooting = true;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_isAIShooting, m_pawn);
    TickFrames(2);
    m_pawn->m_isAIShooting = false;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_isAIShooting, m_pawn);
    TickFrames(2);
    m_pawn->m_isAIReloading = true;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_isAIReloading, m_pawn);
    TickFrames(2);
    m_pawn->m_isAIReloading = false;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_isAIReloading, m_pawn);
    TickFrames(2);
    EXPECT_EQ(anim->m_events, TArray<FString>({"PlayShoot 0", "StopShoot 0", "PlayReload 0", "StopReload 0"}));
    EXPECT_FALSE(m_copy->IsShooting());

    // the server's own stop of a reload clears the flag and stops its animation there
    m_pawn->m_isAIReloading = true;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_isAIReloading, m_pawn);
    UQTestRecordingAIAnim* serverAnim = m_pawn->Anim();
    ASSERT_NE(serverAnim, nullptr);
    serverAnim->m_events.Reset();
    m_pawn->StopAIReload();
    EXPECT_FALSE(m_pawn->m_isAIReloading);
    EXPECT_EQ(serverAnim->m_events, TArray<FString>({"StopReload 0"}));
}

TEST_F(QPawnAIRepHandlersTest, AnUnknownSpawnStateFromTheWireIsLoggedAndLeavesThePawnUndecided)
{
    Start();
    m_copy->m_spawningState = static_cast<QE_DecidedSpawningState>(7);
    m_copy->OnRep_DecidedSpawningState();
    EXPECT_EQ(m_copy->m_spawningState, QE_DecidedSpawningState::NotDecided);
    EXPECT_FALSE(m_copy->m_finishedSpawning);
    EXPECT_EQ(ClientListings(), 0);
    EXPECT_EQ(m_log.Count("AQPawnAI::OnRep_DecidedSpawningState: unknown spawning state 7", "LogQAI", ELogVerbosity::Warning), 1);
}
