/*
 * Follows a pooled ragdoll while it takes over the body of a dead pawn, passes through its states
 * and hands back what it borrowed. The fixture builds a pawn with two extra components and takes a
 * ragdoll from the pool; a test then activates it with a record and either lets time pass or
 * releases it. Borrowed components change owner, attachment and master pose, and the release has
 * to undo all of that. The order of releases matters when two corpses come from the same pawn.
 */
#include "Animation/AnimMontage.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "RKGame/Actor/BodyPartTestSupport.h"

#include <gtest/gtest.h>

class QPooledRagdollTest : public FQBodyPartTestBase
{
protected:
    // A dead AI with an extra skeletal mesh (a hat) and a lent scene component on its hip.
    void StartWithDeadPawn(bool withPhysics = false, const char* commandLine = "")
    {
        // The command line is handed over with the start of the world, because the pool mode is
        // chosen there.
        StartPartWorld(NM_DedicatedServer, commandLine);
        m_pawn = SpawnPawn();
        ASSERT_NE(m_pawn, nullptr);
        m_pawn->GetMesh()->SetSkeletalMesh(BodyPartTest::LegMesh(withPhysics));
        m_hat = NewObject<USkeletalMeshComponent>(m_pawn, USkeletalMeshComponent::StaticClass(), FName("Hat"));
        m_hat->SetSkeletalMesh(BodyPartTest::LegMesh());
        m_hat->AttachToComponent(m_pawn->GetMesh(), FAttachmentTransformRules::KeepRelativeTransform);
        // The hat follows the pose of the pawn's mesh, so a takeover has to point it at the
        // ragdoll's mesh, and a release back again.
        m_hat->SetMasterPoseComponent(m_pawn->GetMesh());
        m_hat->RegisterComponent();
        m_pawn->AddOwnedComponent(m_hat);
        m_lent = NewObject<USceneComponent>(m_pawn, USceneComponent::StaticClass(), FName("Arrow"));
        // Attached to a named socket because the name has to survive the transfer in both
        // directions.
        m_lent->AttachToComponent(m_pawn->GetMesh(), FAttachmentTransformRules::KeepRelativeTransform, FName("Hip"));
        m_lent->RegisterComponent();
        m_pawn->AddOwnedComponent(m_lent);
        // The arrow is lent because it is listed here; the hat is not listed and is taken along as
        // well. The null entry has to be skipped, so the number of copied components stays at two.
        m_pawn->m_componentsToMoveToRagdoll = {m_lent, nullptr};
        m_ragdoll = Cast<AQTestRagdoll>(m_manager->GetActor(AQTestRagdoll::StaticClass(), FTransform(m_pawn->GetActorLocation()), true));
        ASSERT_NE(m_ragdoll, nullptr);
    }
    // Instant ragdoll is the default, which keeps montages out of the tests that are about
    // components and timing.
    FQS_PooledRagdollInitilizationData Record(uint8 activation = QE_ActivatePooledRagdoll::InstantRagdoll) const
    {
        FQS_PooledRagdollInitilizationData data;
        data.m_sourcePawn = m_pawn;
        data.m_ragdollActivationType = activation;
        return data;
    }
    // Asks the pool's own slots and not the ragdoll's state. A ragdoll found in no slot counts as
    // not in use.
    bool InUse() const
    {
        for (const FQPooledActorMetadata& slot : m_manager->GetActorPool(AQTestRagdoll::StaticClass())->m_actorPool)
        {
            if (slot.m_pooledActor == m_ragdoll) return slot.m_isInUse;
        }
        return false;
    }

    AQTestLimbPawn* m_pawn = nullptr;
    AQTestRagdoll* m_ragdoll = nullptr;
    USkeletalMeshComponent* m_hat = nullptr;
    USceneComponent* m_lent = nullptr;
};

// Times count from the activation: the test for rest comes at 1 s, the mesh is switched off at 2 s
// and the ragdoll goes back at 60 s. The checks lie a little after each moment, or on both sides
// of it for the release.
TEST_F(QPooledRagdollTest, TakesTheBodyOverRestsWithABloodPoolAndGoesBackAtSixtySeconds)
{
    StartWithDeadPawn();
    const float start = Now();
    ASSERT_TRUE(m_ragdoll->InitilizeAndActivatePooledRagdoll(Record()));

    USkeletalMeshComponent* mesh = m_ragdoll->GetMesh();
    EXPECT_EQ(mesh->GetSkeletalMesh(), m_pawn->GetMesh()->GetSkeletalMesh());
    EXPECT_EQ(mesh->GetAttachParent(), m_ragdoll->GetCapsuleComponent());
    EXPECT_EQ(m_ragdoll->GetState(), EQPooledRagdollState::Simulating);
    ASSERT_EQ(m_ragdoll->GetCopiedComponents().Num(), 2);
    EXPECT_EQ(m_hat->GetOwner(), m_ragdoll);
    EXPECT_EQ(m_hat->GetAttachParent(), mesh);
    EXPECT_EQ(m_hat->GetMasterPoseComponent(), mesh);
    EXPECT_EQ(m_lent->GetOwner(), m_ragdoll);
    EXPECT_EQ(m_lent->GetAttachParent(), mesh);
    EXPECT_EQ(m_lent->GetAttachSocketName(), FName("Hip"));

    // a body without physics does not move: the first test finds it at rest
    RunUntil(start + 1.05f);
    EXPECT_EQ(m_ragdoll->GetState(), EQPooledRagdollState::Resting);
    // The blood pool location is worked out from the hip socket, raised by 100 units.
    const FVector expectedPool = mesh->GetSocketLocation(FName("Hip")) + FVector(0.0f, 0.0f, 100.0f);
    EXPECT_TRUE(m_ragdoll->GetLastBloodPoolLocation().Equals(expectedPool, 0.01f));
    RunUntil(start + 2.05f);
    EXPECT_EQ(m_ragdoll->GetState(), EQPooledRagdollState::MeshOff);

    RunUntil(start + 59.9f);
    EXPECT_TRUE(InUse());
    RunUntil(start + 60.1f);
    EXPECT_FALSE(InUse());
    // Exactly one release, although the ragdoll has gone through several timed states by now.
    EXPECT_EQ(m_ragdoll->m_releases, 1);
    EXPECT_EQ(m_ragdoll->GetState(), EQPooledRagdollState::Pooled);
}

TEST_F(QPooledRagdollTest, ReleasingGivesTheBorrowedComponentsBackToTheirPawn)
{
    StartWithDeadPawn();
    ASSERT_TRUE(m_ragdoll->InitilizeAndActivatePooledRagdoll(Record()));
    ASSERT_TRUE(m_manager->ReleaseActor(m_ragdoll));

    EXPECT_TRUE(m_ragdoll->GetCopiedComponents().IsEmpty());
    for (USceneComponent* component : TArray<USceneComponent*>{m_hat, m_lent})
    {
        SCOPED_TRACE(*component->GetName());
        EXPECT_FALSE(component->IsPendingKill());
        EXPECT_EQ(component->GetOwner(), m_pawn);
        // The owner pointer and the actors' component lists are separate records, so both are
        // checked: the pawn must list the component again and the ragdoll must have dropped it.
        EXPECT_TRUE(m_pawn->GetComponents().Contains(component));
        EXPECT_FALSE(m_ragdoll->GetComponents().Contains(component));
        EXPECT_EQ(component->GetAttachParent(), m_pawn->GetMesh());
    }
    EXPECT_EQ(m_lent->GetAttachSocketName(), FName("Hip"));
    EXPECT_EQ(m_hat->GetMasterPoseComponent(), m_pawn->GetMesh());
    // the reused pawn can lend them again
    AQTestRagdoll* second = Cast<AQTestRagdoll>(m_manager->GetActor(AQTestRagdoll::StaticClass(), FTransform(), false));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->InitilizeAndActivatePooledRagdoll(Record()));
    // Both components are lent once more, which needs their owner and attachment to be fully
    // restored by the first release.
    EXPECT_EQ(second->GetCopiedComponents().Num(), 2);
}

TEST_F(QPooledRagdollTest, WithoutPoolingTheDestroyedRagdollStillGivesTheComponentsBack)
{
    // In this mode a release destroys the ragdoll. Destroying an actor takes the components it
    // owns with it, so they must be back with the pawn before that happens.
    StartWithDeadPawn(false, "-QPoolMode=NoPooling");
    ASSERT_TRUE(m_ragdoll->InitilizeAndActivatePooledRagdoll(Record()));
    ASSERT_TRUE(m_manager->ReleaseActor(m_ragdoll));
    EXPECT_TRUE(m_ragdoll->IsPendingKill());
    EXPECT_FALSE(m_hat->IsPendingKill());
    EXPECT_FALSE(m_lent->IsPendingKill());
    EXPECT_EQ(m_hat->GetOwner(), m_pawn);
    EXPECT_EQ(m_lent->GetOwner(), m_pawn);
}

TEST_F(QPooledRagdollTest, AReusedPawnThatDiesAgainKeepsItsFirstCorpsesComponentsThere)
{
    StartWithDeadPawn();
    ASSERT_TRUE(m_ragdoll->InitilizeAndActivatePooledRagdoll(Record()));
    AQTestRagdoll* second = Cast<AQTestRagdoll>(m_manager->GetActor(AQTestRagdoll::StaticClass(), FTransform(), true));
    ASSERT_NE(second, nullptr);
    // The first ragdoll is still in use, so the pool has to supply another one.
    ASSERT_NE(second, m_ragdoll);
    ASSERT_TRUE(second->InitilizeAndActivatePooledRagdoll(Record()));
    // The pawn still lists the arrow, but the first corpse owns it now, and a component owned by
    // someone else is not taken.
    EXPECT_FALSE(second->GetCopiedComponents().Contains(m_lent));
    EXPECT_EQ(m_lent->GetOwner(), m_ragdoll);
    // The second corpse is released first on purpose: if it returned everything the pawn lists, it
    // would pull the arrow off the first one.
    ASSERT_TRUE(m_manager->ReleaseActor(second));
    EXPECT_EQ(m_lent->GetOwner(), m_ragdoll);  // the second corpse gave back only what it had
    ASSERT_TRUE(m_manager->ReleaseActor(m_ragdoll));
    EXPECT_EQ(m_lent->GetOwner(), m_pawn);
    EXPECT_EQ(m_hat->GetOwner(), m_pawn);
}

TEST_F(QPooledRagdollTest, ComponentsOfAPawnThatIsGoneAreDestroyedOnRelease)
{
    StartWithDeadPawn();
    ASSERT_TRUE(m_ragdoll->InitilizeAndActivatePooledRagdoll(Record()));
    // With the pawn gone there is nobody to give the components to. The release then destroys
    // them, so they do not stay on a ragdoll that is about to be reused.
    m_pawn->Destroy();
    ASSERT_TRUE(m_manager->ReleaseActor(m_ragdoll));
    EXPECT_TRUE(m_hat->IsPendingKill());
    EXPECT_TRUE(m_lent->IsPendingKill());
}

TEST_F(QPooledRagdollTest, ARecordWithoutASourcePawnIsRefusedAndTheRagdollGoesBack)
{
    StartWithDeadPawn();
    FQS_PooledRagdollInitilizationData data = Record();
    data.m_sourcePawn = nullptr;
    // The refusal does two things: it returns false, and it gives the ragdoll back to the pool, so
    // the caller has nothing to release.
    EXPECT_FALSE(m_ragdoll->InitilizeAndActivatePooledRagdoll(data));
    EXPECT_TRUE(m_log.Contains("got no source pawn with a mesh; released"));
    EXPECT_FALSE(InUse());
}

TEST_F(QPooledRagdollTest, AMontageRunsFirstOnlyForAnAnimationStartOfAPawnThatIsNotProne)
{
    StartWithDeadPawn();
    // An empty montage without any length. It can still be used for the first case, because there
    // the wait comes from the ragdoll's own time setting.
    UAnimMontage* montage = NewObject<UAnimMontage>();
    struct FCase
    {
        const char* m_name;
        uint8 m_activation;
        bool m_withMontage;
        bool m_prone;
        EQPooledRagdollState m_expected;
        // Defaults to false, so only the last case has to name it.
        bool m_fullLength = false;
    };
    const FCase cases[] = {
        {"animation with a montage", QE_ActivatePooledRagdoll::Animation, true, false, EQPooledRagdollState::PlayingMontage},
        {"animation without a montage", QE_ActivatePooledRagdoll::Animation, false, false, EQPooledRagdollState::Simulating},
        {"instant ragdoll with a montage", QE_ActivatePooledRagdoll::InstantRagdoll, true, false, EQPooledRagdollState::Simulating},
        {"animation of a prone pawn", QE_ActivatePooledRagdoll::Animation, true, true, EQPooledRagdollState::Simulating},
        // the whole montage is shorter than its blend-out: no timer could fire, so it falls at once
        {"full length of a montage without length", QE_ActivatePooledRagdoll::Animation, true, false, EQPooledRagdollState::Simulating, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Set in every round, because the cases share one pawn and the prone state would otherwise
        // carry over.
        m_pawn->SetIsDown(c.m_prone);
        AQTestRagdoll* ragdoll = Cast<AQTestRagdoll>(m_manager->GetActor(AQTestRagdoll::StaticClass(), FTransform(), false));
        ASSERT_NE(ragdoll, nullptr);
        FQS_PooledRagdollInitilizationData data = Record(c.m_activation);
        data.m_montageToBlendInto = c.m_withMontage ? montage : nullptr;
        data.m_useFullLengthAnimationUntilPhysics = c.m_fullLength;
        const float start = Now();
        ASSERT_TRUE(ragdoll->InitilizeAndActivatePooledRagdoll(data));
        EXPECT_EQ(ragdoll->GetState(), c.m_expected);
        if (c.m_expected == EQPooledRagdollState::PlayingMontage)
        {
            // The montage phase ends after the ragdoll's own delay, and the simulation begins
            // then.
            RunUntil(start + ragdoll->m_timeUntilSimulatingPhysicsFromPlayingAnimation + 0.05f);
            EXPECT_EQ(ragdoll->GetState(), EQPooledRagdollState::Simulating);
        }
        // Released in every round so that the pawn has its components back for the next case.
        ASSERT_TRUE(m_manager->ReleaseActor(ragdoll));
    }
}

// The limit for rest lies between the two speeds used: 21 units per second still counts as moving
// and 20 counts as still.
TEST_F(QPooledRagdollTest, ABodyThatKeepsMovingIsTestedEverySecondAndGetsNoBloodPool)
{
    StartWithDeadPawn();
    const float start = Now();
    ASSERT_TRUE(m_ragdoll->InitilizeAndActivatePooledRagdoll(Record()));
    // the mesh reports the speed of a body still sliding along
    m_ragdoll->GetMesh()->ComponentVelocity = FVector(0.0f, 0.0f, -21.0f);
    // Ten tests have run by now, one per second, and all of them found the body moving.
    RunUntil(start + 10.05f);
    EXPECT_EQ(m_ragdoll->GetState(), EQPooledRagdollState::Simulating);
    // The location is still zero because a blood pool is placed only once the body rests.
    EXPECT_TRUE(m_ragdoll->GetLastBloodPoolLocation().IsZero());
    // once it is slow enough the next test finds it at rest
    m_ragdoll->GetMesh()->ComponentVelocity = FVector(0.0f, 0.0f, -20.0f);
    // One second further on, just past the next test.
    RunUntil(start + 11.05f);
    EXPECT_EQ(m_ragdoll->GetState(), EQPooledRagdollState::Resting);
}
