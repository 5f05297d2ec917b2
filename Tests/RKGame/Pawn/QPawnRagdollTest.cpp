// The pawn's ragdoll: authorization levels, the blend weight fade, the recovery on the ground, a
// recovery without a spot, the timed ragdoll, partial physics and the force-sleep.
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/Level.h"
#include "Engine/PhysicsAsset.h"
#include "Engine/SkeletalMesh.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait.h"

namespace
{
// root - Hip (90 above the feet) - spine, with bodies on the hip and the spine; without a hip the
// bones are root - pelvis - spine.
USkeletalMesh* MakeRagdollMesh(bool bWithHip)
{
    UPackage* package = GetTransientPackage();
    USkeletalMesh* mesh = NewObject<USkeletalMesh>(package, MakeUniqueObjectName(package, USkeletalMesh::StaticClass(), FName("SKM_Ragdoll")));
    const FName hip(bWithHip ? "Hip" : "pelvis");
    mesh->RefSkeleton.AddBone(FName("root"), INDEX_NONE, FTransform::Identity);
    mesh->RefSkeleton.AddBone(hip, 0, FTransform(FVector(0.0f, 0.0f, 90.0f)));
    mesh->RefSkeleton.AddBone(FName("spine"), 1, FTransform(FVector(0.0f, 0.0f, 30.0f)));
    mesh->PhysicsAsset = NewObject<UPhysicsAsset>(package, MakeUniqueObjectName(package, UPhysicsAsset::StaticClass(), FName("PA_Ragdoll")));
    for (const FName& bone : {hip, FName("spine")})
    {
        FPhysicsAssetBodySetup body;
        body.BoneName = bone;
        body.AggGeom.SphereElems.Add(FKSphereElem(12.0f));
        body.MassInKgOverride = 10.0f;
        mesh->PhysicsAsset->Data.BodySetups.Add(body);
    }
    FConstraintInstance joint;
    joint.ConstraintBone1 = FName("spine");
    joint.ConstraintBone2 = hip;
    mesh->PhysicsAsset->Data.ConstraintSetups.Add(joint);
    return mesh;
}
}

class QPawnRagdollTest : public FQPawnTest
{
protected:
    void SetUp() override
    {
        FQPawnTest::SetUp();
        StartServer(0);
        // The flat ground of the sample map: its "Ground" box, top at z 0.
        ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 0.0f, -50.0f), FVector(8000.0f, 8000.0f, 50.0f), FName("Ground")));
    }
    AQTestPawn* SpawnRagdollPawn(bool bWithHip = true)
    {
        AQTestPawn* pawn = SpawnPawn(FVector(100.0f, 200.0f, 92.0f));
        pawn->GetMesh()->SetSkeletalMesh(MakeRagdollMesh(bWithHip));
        pawn->GetMesh()->RelativeLocation = FVector(0.0f, 0.0f, -90.0f);
        TickFrames(2);
        return pawn;
    }
};

TEST_F(QPawnRagdollTest, OnlyAHigherAuthorizationTakesOver)
{
    AQTestPawn* pawn = SpawnRagdollPawn();
    ASSERT_TRUE(pawn->SendToRagdoll(QRA_Gameplay));
    EXPECT_TRUE(pawn->IsInRagdoll());
    EXPECT_FLOAT_EQ(pawn->GetPhysicsBlendWeight(), 1.0f);
    EXPECT_TRUE(pawn->GetMesh()->bPauseAnims);
    struct FCase
    {
        QE_RagdollAuthorization m_request;
        bool m_taken;
        QE_RagdollAuthorization m_after;
    } cases[] = {{QRA_PhysicalHitReaction, false, QRA_Gameplay}, {QRA_Gameplay, false, QRA_Gameplay}, {QRA_Death, true, QRA_Death},
                 {QRA_Gameplay, false, QRA_Death}};
    for (const FCase& c : cases)
    {
        EXPECT_EQ(pawn->SendToRagdoll(c.m_request), c.m_taken) << int(c.m_request);
        EXPECT_EQ(pawn->m_ragdollAuthorization, c.m_after);
    }
    // Named bodies are not made dynamic over a gameplay ragdoll.
    pawn->SetNamedBodiesDynamic({FName("spine")}, 0.5f, false);
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_Death);
    // A blend-out below the current authorization is ignored.
    pawn->BlendoutRagdoll(0.0f, QRA_Gameplay);
    EXPECT_TRUE(pawn->IsInRagdoll());
}

TEST_F(QPawnRagdollTest, TheBlendWeightFadesLinearlyOverTheBlendTime)
{
    AQTestPawn* pawn = SpawnRagdollPawn();
    ASSERT_TRUE(pawn->SendToRagdoll(QRA_Gameplay));
    pawn->BlendOutPhysics(0.5f);
    EXPECT_FLOAT_EQ(pawn->GetPhysicsBlendWeight(), 1.0f);
    pawn->TickBlendPhysicsWeight(0.25f);
    EXPECT_FLOAT_EQ(pawn->GetPhysicsBlendWeight(), 0.5f);
    EXPECT_FLOAT_EQ(pawn->GetMesh()->GetPhysicsBlendWeight(FName("Hip")), 0.5f);
    pawn->TickBlendPhysicsWeight(0.25f);
    EXPECT_FLOAT_EQ(pawn->GetPhysicsBlendWeight(), 0.0f);
    pawn->TickBlendPhysicsWeight(0.25f);  // the fade is over
    EXPECT_FLOAT_EQ(pawn->GetPhysicsBlendWeight(), 0.0f);

    // The pawn's own tick drives the fade with the world's time.
    pawn->m_physicsBlendWeight = 1.0f;
    pawn->BlendOutPhysics(0.5f);
    AdvanceSeconds(0.25f);
    EXPECT_NEAR(pawn->GetPhysicsBlendWeight(), 0.5f, 0.07f);
}

TEST_F(QPawnRagdollTest, ARecoveryOnFlatGroundComesUpright)
{
    AQTestPawn* pawn = SpawnRagdollPawn();
    pawn->EnablePawnLOD();
    ASSERT_TRUE(pawn->SendToRagdoll(QRA_Gameplay));
    EXPECT_EQ(pawn->m_forcedPawnLOD, 0);  // the full level while the ragdoll lasts
    EXPECT_EQ(pawn->GetCurrentPawnLOD(), 0);
    AdvanceSeconds(1.0f);  // the body comes to rest on the ground

    FRotator rotation;
    FVector forward;
    ASSERT_TRUE(pawn->FindRecoverySpot(rotation, forward));
    EXPECT_TRUE(rotation.Quaternion().GetUpVector().Equals(FVector(0.0f, 0.0f, 1.0f), 1e-3f));

    pawn->BlendoutRagdoll(0.0f, QRA_Gameplay);
    EXPECT_FALSE(pawn->IsInRagdoll());
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_None);  // no stand-up animation: terminated at once
    const FRotator standing = pawn->GetActorRotation();
    EXPECT_NEAR(standing.Pitch, 0.0f, 0.1f);
    EXPECT_NEAR(standing.Roll, 0.0f, 0.1f);
    // The capsule stands where the mesh lay, raised by its half height.
    EXPECT_TRUE(pawn->GetActorLocation().Equals(pawn->m_ragdollRecoveryLocation + FVector(0.0f, 0.0f, 90.0f), 0.01f));
    EXPECT_EQ(pawn->GetCapsuleComponent()->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
    EXPECT_EQ(pawn->GetMesh()->GetAttachParent(), pawn->GetCapsuleComponent());
    EXPECT_EQ(pawn->PreRagdollRootComponent, nullptr);
    EXPECT_EQ(pawn->m_forcedPawnLOD, -1);
    EXPECT_TRUE(pawn->SendToRagdoll(QRA_PhysicalHitReaction));
}

TEST_F(QPawnRagdollTest, ARecoveryWithoutASpotStillEndsTheRagdoll)
{
    AQTestPawn* pawn = SpawnRagdollPawn(false);
    ASSERT_TRUE(pawn->SendToRagdoll(QRA_Gameplay));
    AdvanceSeconds(0.5f);
    FLogCapture log;
    pawn->BlendoutRagdoll(0.2f, QRA_Gameplay);
    EXPECT_EQ(log.Count("Invalid hip bone instance when trying to recover from ragdoll"), 1);
    AdvanceSeconds(0.3f);
    EXPECT_FALSE(pawn->IsInRagdoll());
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_None);
    EXPECT_NEAR(pawn->GetActorRotation().Pitch, 0.0f, 0.1f);
    EXPECT_NEAR(pawn->GetActorRotation().Roll, 0.0f, 0.1f);
    // A later request at a lower level than the old ragdoll is taken again.
    EXPECT_TRUE(pawn->SendToRagdoll(QRA_PhysicalHitReaction));
}

TEST_F(QPawnRagdollTest, ATimedRagdollRecoversAfterItsDurationAndIgnoresASecondRequest)
{
    AQTestPawn* pawn = SpawnRagdollPawn();
    pawn->SendToRagdollForDuration(QRA_Gameplay, 1.0f, 0.0f);
    ASSERT_TRUE(pawn->IsInRagdoll());
    pawn->SendToRagdollForDuration(QRA_Death, 5.0f, 0.0f);  // the recovery timer runs: ignored
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_Gameplay);
    AdvanceSeconds(0.8f);
    EXPECT_TRUE(pawn->IsInRagdoll());
    AdvanceSeconds(0.4f);
    EXPECT_FALSE(pawn->IsInRagdoll());
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_None);

    // A duration of 0 begins the blend-out at once.
    pawn->SendToRagdollForDuration(QRA_Gameplay, 0.0f, 0.0f);
    EXPECT_FALSE(pawn->IsInRagdoll());
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_None);
}

TEST_F(QPawnRagdollTest, ADeadPawnGoesToRagdollOnlyWhileItsBurningTraitRuns)
{
    AQTestPawn* pawn = SpawnRagdollPawn();
    pawn->m_traitBurningName = FName("QTrait_OnFire");
    pawn->m_hasPlayedDeath = true;
    ASSERT_TRUE(pawn->IsDead());
    // A running trait under the stock name does not count when the pawn names another.
    UQTestFireTrait* stock = AddRunningTrait(pawn, "QTrait_Burning", false);
    EXPECT_FALSE(pawn->SendToRagdoll(QRA_Death));
    stock->m_state = QTS_Stopped;
    AddRunningTrait(pawn, "QTrait_OnFire", false);
    EXPECT_TRUE(pawn->SendToRagdoll(QRA_Death));
    // A dead pawn stays in ragdoll.
    pawn->RecoverFromRagdollAfterDuration();
    EXPECT_TRUE(pawn->IsInRagdoll());
}

TEST_F(QPawnRagdollTest, NamedBodiesSimulateAloneAndFadeBackWhileKeptOnesStay)
{
    AQTestPawn* pawn = SpawnRagdollPawn();
    pawn->SetNamedBodiesDynamic({FName("spine"), FName("NoSuchBone")}, 0.75f, false);
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_PhysicalHitReaction);
    EXPECT_TRUE(pawn->IsAnyBodyPartDynamic());
    EXPECT_FALSE(pawn->IsInRagdoll());
    EXPECT_TRUE(pawn->GetMesh()->IsSimulatingPhysics(FName("spine")));
    EXPECT_FALSE(pawn->GetMesh()->IsSimulatingPhysics(FName("Hip")));
    EXPECT_FLOAT_EQ(pawn->GetMesh()->GetPhysicsBlendWeight(FName("spine")), 0.75f);

    // A partial blend-out fades the bodies and ends the partial physics.
    pawn->BlendoutRagdoll(0.3f, QRA_PhysicalHitReaction);
    AdvanceSeconds(0.4f);
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_None);
    EXPECT_FALSE(pawn->GetMesh()->IsSimulatingPhysics(FName("spine")));
    EXPECT_FALSE(pawn->IsAnyBodyPartDynamic());

    // A permanent body stays dynamic through the end.
    pawn->SetNamedBodiesDynamic({FName("spine")}, 1.0f, true);
    pawn->BlendoutRagdoll(0.0f, QRA_PhysicalHitReaction);
    EXPECT_TRUE(pawn->GetMesh()->IsSimulatingPhysics(FName("spine")));
    EXPECT_TRUE(pawn->IsAnyBodyPartDynamic());
}

TEST_F(QPawnRagdollTest, AForceSleepStopsTheSimulationAndKeepsTheAuthorization)
{
    AQTestPawn* pawn = SpawnRagdollPawn();
    pawn->m_forceSleepRagdollDuration = 0.5f;
    ASSERT_TRUE(pawn->SendToRagdoll(QRA_Gameplay));
    AdvanceSeconds(0.4f);
    EXPECT_TRUE(pawn->IsInRagdoll());
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(pawn->GetMesh()->IsAnySimulatingPhysics());
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_Gameplay);
}
