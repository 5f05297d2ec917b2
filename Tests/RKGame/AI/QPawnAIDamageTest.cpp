// The AI pawn's hit reactions on a co-op server: a ragdoll's stumble damage to the AI it lands on,
// the stumble cascade between two AIs, the wall stumble, counter-attacks, exposed damage, what the
// damage tells the dodge, the stability conditions, going down and the ragdoll entries.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Components/QAIDodgeComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "CoreGame/QGameInfo.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/QStabilityComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/PhysicsAsset.h"
#include "Engine/SkeletalMesh.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "CoreTypes/QPawnTypes.h"
#include "Trait/QTrait_CounterAttack.h"
#include "Trait/QTrait_HitReaction.h"

#include <cmath>

namespace
{
// The pawn looks this trait up as QTrait_HitReaction, the name of its base class, not under this
// class's own name.
class UQTestAIHitReactionTrait : public UQTrait_HitReaction
{
    DECLARE_CLASS(UQTestAIHitReactionTrait, UQTrait_HitReaction)
public:
    explicit UQTestAIHitReactionTrait(const FObjectInitializer& init) : Super(init) { m_supportsEarlyRestart = true; }
};

// Counters within 90 degrees of the front (45 to each side).
class UQTestAICounterTrait : public UQTrait_CounterAttack
{
    DECLARE_CLASS(UQTestAICounterTrait, UQTrait_CounterAttack)
public:
    explicit UQTestAICounterTrait(const FObjectInitializer& init) : Super(init) { m_counterAttackTriggerAngle = 90.0f; }
};

class UQTestCounterDamageType : public UQDamageType
{
    DECLARE_CLASS(UQTestCounterDamageType, UQDamageType)
public:
    explicit UQTestCounterDamageType(const FObjectInitializer& init) : Super(init)
    {
        m_canBeResisted = false;
        bTriggerThugCounterAttack = true;
    }
};

// The damage test pawn with stability levels 30, 60, 100, a hit reaction, a counter and unresisted
// stumble damage; it counts its light stumbles.
class AQTestHitAIPawn : public AQTestDamagePawn
{
    DECLARE_CLASS(AQTestHitAIPawn, AQTestDamagePawn)
public:
    explicit AQTestHitAIPawn(const FObjectInitializer& init) : Super(init)
    {
        // The traits are created from these two classes, so the tests can count on Reaction() and
        // Counter() finding them. Tests still check for null before relying on one.
        m_traitBlueprints = {UQTestAIHitReactionTrait::StaticClass(), UQTestAICounterTrait::StaticClass()};
        m_traitHitReactionName = FName("QTrait_HitReaction");
        // Stumble damage has to be unresisted because the ragdoll test expects the victim to lose
        // exactly AQPawnAI::StumbleDamage, with nothing taken off on the way.
        m_stumbleDamageTypeBlueprint = UQTestUnresistedDamageType::StaticClass();
        // The values are upper bounds. A stability of 55 lies between 30 and 60 and gives level 1,
        // 5 or 20 gives level 0, and a full 100 gives the highest, level 2. The worked numbers in
        // the tests below depend on these three bounds.
        if (m_stabilityComponent) m_stabilityComponent->m_levels = {30.0f, 60.0f, 100.0f};
    }
    // The base version is not called, so no animation plays. Only light stumbles are counted, and
    // a call with false leaves the counter as it was.
    void ForceStumbleAnimation(bool lightStumble) override { m_lightStumbles += lightStumble ? 1 : 0; }
    UQTrait_HitReaction* Reaction() const { return Cast<UQTrait_HitReaction>(GetTraitByName(FName("QTrait_HitReaction"))); }
    UQTrait_CounterAttack* Counter() const { return Cast<UQTrait_CounterAttack>(GetTraitByName(FName("QTrait_CounterAttack"))); }
    int32 m_lightStumbles = 0;
};

// The damage pawn's bones with bodies on the hip and the spine, so that it can ragdoll.
USkeletalMesh* RagdollTestMesh()
{
    // The lambda runs on the first call only, and later calls and tests share the same mesh. Treat
    // it as read-only, since a change made in one test would be seen by the next.
    static USkeletalMesh* mesh = [] {
        UPackage* package = GetTransientPackage();
        USkeletalMesh* made = NewObject<USkeletalMesh>(package, USkeletalMesh::StaticClass(), FName("SKM_TestHitAIRagdoll"));
        // Garbage collection does not see a function-local static pointer, so the mesh is rooted
        // to keep it alive between tests.
        made->AddToRoot();
        // Using the damage pawn's own skeleton keeps the bone names valid, so the Hip and Spine
        // bodies below and hits on Spine all find their bone.
        made->GetRefSkeleton() = AQTestDamagePawn::TestMesh()->GetRefSkeleton();
        made->PhysicsAsset = NewObject<UPhysicsAsset>(package, UPhysicsAsset::StaticClass(), FName("PA_TestHitAIRagdoll"));
        for (const char* bone : {"Hip", "Spine"})
        {
            FPhysicsAssetBodySetup body;
            body.BoneName = FName(bone);
            body.AggGeom.SphereElems.Add(FKSphereElem(12.0f));
            body.MassInKgOverride = 10.0f;
            made->PhysicsAsset->Data.BodySetups.Add(body);
        }
        // The joint ties the spine body to the hip body, so the two fall as one ragdoll and not as
        // loose spheres.
        FConstraintInstance joint;
        joint.ConstraintBone1 = FName("Spine");
        joint.ConstraintBone2 = FName("Hip");
        made->PhysicsAsset->Data.ConstraintSetups.Add(joint);
        return made;
    }();
    return mesh;
}

// A walk forward of 100 units over a second, as a root-motion montage.
UAnimMontage* WalkMontage()
{
    UAnimSequence* walk = NewObject<UAnimSequence>();
    walk->SequenceLength = 1.0f;
    walk->bEnableRootMotion = true;
    // Three keys spread evenly over one second put the root at X = 50 at half time, moving at a
    // steady 100 units per second along +X.
    walk->RootTranslationKeys = {FVector(0, 0, 0), FVector(50, 0, 0), FVector(100, 0, 0)};
    UAnimMontage* montage = NewObject<UAnimMontage>();
    montage->SequenceLength = 1.0f;
    // Without a blend-in the montage has its full weight at once, so its root motion counts even
    // though the test ticks no frames after starting it.
    montage->BlendIn.SetBlendTime(0.0f);
    montage->bEnableRootMotionTranslation = true;
    montage->AddAnimCompositeSection("Default", 0.0f);
    FAnimSegment& segment = montage->AddSlot("DefaultSlot").AnimTrack.AnimSegments.Emplace_GetRef();
    segment.AnimReference = walk;
    segment.AnimEndTime = walk->SequenceLength;
    return montage;
}

// Each test starts the server first, since the helpers spawn into ServerWorld(). Hits and damage
// are then delivered by direct calls, so most results can be read straight after the call without
// ticking.
class QPawnAIDamageTest : public FPawnDamageNetTest
{
protected:
    // Facing +X, under an AI controller with a dodge component and the row.
    AQTestHitAIPawn* SpawnHitPawn(const FVector& location, const FQS_CharacterDataTableRow& row = FQS_CharacterDataTableRow())
    {
        FActorSpawnParameters params;
        // Pawns are placed as little as 60 units apart, so the spawn must not be refused because
        // of what already stands there.
        params.bNoFail = true;
        AQTestHitAIPawn* pawn = ServerWorld()->SpawnActor<AQTestHitAIPawn>(AQTestHitAIPawn::StaticClass(), location, FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        NewObject<UQAIDodgeComponent>(controller, UQAIDodgeComponent::StaticClass(), FName("Dodge"))->RegisterComponent();
        // The row is handed to the controller before it possesses the pawn, so that whatever
        // possession sets up can already read it. The pawn gets its row by way of this controller:
        // one spawned without it has no character data.
        controller->SetCharacterData(row);
        controller->Possess(pawn);
        // SetForce and the curve tests need a UQAnimGraphInstance, and setting the class here
        // makes GetQAnimGraphInstance() return one.
        pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
        return pawn;
    }
    // A stability hit of 45 (100 -> 55, level 1) starts the pawn's hit reaction.
    static void StartHitReaction(AQTestHitAIPawn* pawn)
    {
        pawn->TakeStabilityDamage(45.0f, nullptr, nullptr, pawn->GetActorLocation(), FVector::ForwardVector, NAME_None,
                                  UQTestBluntDamageType::StaticClass(), true);
        // An ASSERT in a helper returns from the helper only. The test is marked as failed, but
        // its body carries on after the call.
        ASSERT_NE(pawn->Reaction(), nullptr);
        ASSERT_TRUE(pawn->Reaction()->IsTraitRunning());
    }
    static void SetForce(AQTestHitAIPawn* pawn, float force)
    {
        UQAnimGraphInstance* anim = pawn->GetQAnimGraphInstance();
        ASSERT_NE(anim, nullptr);
        // the animation adds curve values up within an update: set this one to force
        const float* current = anim->FindCurveValue(FName("Force"));
        // Only the difference is added. With the curve at 0.5 and 0.8 wanted, 0.3 goes in; with
        // 0.25 already there and 0.25 wanted, nothing changes. Adding the plain value would give
        // 0.5 in the second case.
        anim->AddCurveValue(FName("Force"), force - (current ? *current : 0.0f));
    }
    // self's capsule runs into other's root.
    static void Bump(AQPawnAI* self, AActor* other, const FVector& normal = FVector(-1.0f, 0.0f, 0.0f))
    {
        // The hit is made up by hand and passed to NotifyHit directly, so neither pawn has to move
        // or really touch. The contact point lies 40 units along +X from self, and the default
        // normal points back at a pawn coming from that side.
        FHitResult hit;
        hit.ImpactPoint = hit.Location = self->GetActorLocation() + FVector(40.0f, 0.0f, 0.0f);
        hit.ImpactNormal = hit.Normal = normal;
        hit.BoneName = FName("Spine");
        hit.Actor = other;
        hit.Component = Cast<UPrimitiveComponent>(other->GetRootComponent());
        self->NotifyHit(self->GetCapsuleComponent(), other, hit.Component.Get(), true, hit.ImpactPoint, normal, normal * 100.0f, hit);
    }
    // A wall of static geometry whose own Y axis points back along -X (turned by 90 degrees).
    AActor* SpawnWall(const FVector& location)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        // A plain AActor has no root component to hold a transform, so the location given here
        // does not last. It is set again once the box is the root.
        AActor* wall = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), location, FRotator::ZeroRotator, params);
        UBoxComponent* box = NewObject<UBoxComponent>(wall, UBoxComponent::StaticClass(), FName("Wall"));
        box->SetBoxExtent(FVector(200.0f, 10.0f, 200.0f));
        // The object type marks the box as level geometry, which is what sets a wall apart from a
        // pawn that happens to be in the way.
        box->SetCollisionObjectType(ECC_WorldStatic);
        wall->SetRootComponent(box);
        box->RegisterComponent();
        // A yaw of 90 degrees turns local Y (0, 1, 0) into world (-1, 0, 0). The extent of 200 by
        // 10 turns with it, leaving a wall 400 units wide along world Y and 20 thick along X.
        box->SetWorldLocationAndRotation(location, FRotator(0.0f, 90.0f, 0.0f));
        return wall;
    }
    // The damage intake shares the attacker with the vision only where the level has an AI world.
    void EnsureAIWorld()
    {
        AQGameInfo* gameMode = Cast<AQGameInfo>(ServerWorld()->GetAuthGameMode());
        ASSERT_NE(gameMode, nullptr);
        // An AI world the game mode already holds is kept, so calling this again does not spawn a
        // second one. The check below makes sure the static lookup finds it too.
        if (!gameMode->m_aiWorld) gameMode->m_aiWorld = ServerWorld()->SpawnActor<AQAIWorld>();
        ASSERT_NE(AQAIWorld::GetInstance(ServerWorld()), nullptr);
    }
    float Health(const AQPawn* pawn) const { return pawn->m_pawnHealth->GetHealth(); }
};
}  // namespace

IMPLEMENT_CLASS(UQTestAIHitReactionTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAICounterTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCounterDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestHitAIPawn, "/Script/RKGameTests", CLASS_None)

TEST_F(QPawnAIDamageTest, ARagdollLandingOnAnotherAIHurtsItOnlyWhenItMayTakeStumbleDamage)
{
    StartServer(0);
    struct FCase
    {
        const char* m_name;
        bool m_ragdoll;
        bool m_otherCanTake;
        bool m_withClass;
        // This is the health lost by the other pawn. The one that falls is not measured.
        float m_expectedLoss;
        int32 m_expectedWarnings;
    } cases[] = {
        {"a ragdoll on an AI that may take it", true, true, true, AQPawnAI::StumbleDamage, 0},
        {"the other may not take stumble damage", true, false, true, 0.0f, 0},
        {"no ragdoll, no stumble damage", false, true, true, 0.0f, 0},
        {"a stumble class that is none is reported", true, true, false, 0.0f, 1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AQTestHitAIPawn* falling = SpawnHitPawn(FVector(500.0f, 0.0f, 100.0f));
        AQTestHitAIPawn* other = SpawnHitPawn(FVector(560.0f, 0.0f, 100.0f));
        // The default test mesh is replaced before the ragdoll is asked for, because the ragdoll
        // needs the physics bodies of this one.
        falling->GetMesh()->SetSkeletalMesh(RagdollTestMesh());
        other->m_canTakeStumbleDamage = c.m_otherCanTake;
        // Clearing the class on the falling pawn, not on the victim, shows that the one who lands
        // supplies the damage type.
        if (!c.m_withClass) falling->m_stumbleDamageTypeBlueprint = nullptr;
        if (c.m_ragdoll)
        {
            ASSERT_TRUE(falling->SendToRagdoll(QRA_Gameplay));
            ASSERT_TRUE(falling->IsInRagdoll());
        }
        const float before = Health(other);
        // The capture starts after both spawns and the ragdoll entry, so only warnings logged
        // during the bump are counted.
        FLogCapture capture;
        Bump(falling, other);
        EXPECT_FLOAT_EQ(before - Health(other), c.m_expectedLoss);
        EXPECT_EQ(capture.Count("Stumble damage damage type not creating generated class for pawn", "LogQPawn", ELogVerbosity::Warning),
                  c.m_expectedWarnings);
        falling->Destroy();
        other->Destroy();
        // Every case spawns at the same two places. The destroyed pawns get a frame to leave the
        // world before the next case starts.
        TickFrames(1);
    }
}

TEST_F(QPawnAIDamageTest, TwoAIsThrownIntoEachOtherTwiceWithinTheTimeoutTakeStabilityDamageOnce)
{
    StartServer(0);
    AQTestHitAIPawn* thrown = SpawnHitPawn(FVector(500.0f, 0.0f, 100.0f));
    AQTestHitAIPawn* other = SpawnHitPawn(FVector(560.0f, 0.0f, 100.0f));
    // Only the thrown pawn is in a hit reaction. Its own stability is now 55, while the other
    // still has the full 100 from which the losses below are counted.
    StartHitReaction(thrown);
    SetForce(thrown, 0.25f);
    Bump(thrown, other);
    // the maximum stability times the force
    EXPECT_FLOAT_EQ(other->m_stabilityComponent->GetStability(), 75.0f);
    // Both pawns remember each other, so the pair is recognised whichever of the two runs into the
    // other next.
    EXPECT_EQ(thrown->m_lastStumbleCascadeInstigator, other);
    EXPECT_EQ(other->m_lastStumbleCascadeInstigator, thrown);
    EXPECT_EQ(other->GetLastStabilityDamage(), 25.0f);

    // The force is set again before every bump, so a missing cascade can only come from the
    // timeout and not from a force that has gone.
    SetForce(thrown, 0.25f);
    Bump(thrown, other);
    EXPECT_FLOAT_EQ(other->m_stabilityComponent->GetStability(), 75.0f) << "the same pair within the timeout";

    // once the timeout has passed since the other's stamp, the pair cascades again
    other->m_lastStumbleCascadeTimeStamp -= thrown->m_stabilityComponent->m_stumbleCascadeTimeout + 0.1f;
    // A cascade needs a running reaction. Without this check, a reaction that had ended early
    // would look like a timeout that had not passed.
    ASSERT_TRUE(thrown->Reaction()->IsTraitRunning());
    SetForce(thrown, 0.25f);
    Bump(thrown, other);
    // The loss is again 0.25 of the maximum, so 75 - 25 = 50. A quarter of the current 75 would
    // have left 56.25.
    EXPECT_FLOAT_EQ(other->m_stabilityComponent->GetStability(), 50.0f);
}

TEST_F(QPawnAIDamageTest, NoForceNoReactionOrAPlayerInTheWayMeansNoCascadeAndNoWallStumble)
{
    // The argument is the number of players. One is needed here, as the player is the last thing
    // the thrown pawn runs into.
    StartServer(1);
    AQTestDamagePlayerPawn* player = ServerPawn(0);
    ASSERT_NE(player, nullptr);
    AQTestHitAIPawn* thrown = SpawnHitPawn(player->GetActorLocation() - FVector(60.0f, 0.0f, 0.0f));
    AQTestHitAIPawn* other = SpawnHitPawn(player->GetActorLocation() - FVector(0.0f, 200.0f, 0.0f));

    // no hit reaction running
    SetForce(thrown, 0.5f);
    // The force alone would be enough to take 50 off the other pawn. Its stability stays at 100
    // because the thrown one has no reaction running.
    Bump(thrown, other);
    EXPECT_FLOAT_EQ(other->m_stabilityComponent->GetStability(), 100.0f);

    StartHitReaction(thrown);
    // Now the reaction runs but the force is zero, which leaves the force as the one condition not
    // met.
    SetForce(thrown, 0.0f);
    Bump(thrown, other);
    EXPECT_FLOAT_EQ(other->m_stabilityComponent->GetStability(), 100.0f);

    // A force of 0.8 starts a wall stumble in the wall test, so here it is the thing hit, a
    // player, that rules out both outcomes.
    SetForce(thrown, 0.8f);
    Bump(thrown, player);
    EXPECT_TRUE(player->m_stabilityShotDirections.IsEmpty()) << "a player is no partner of a cascade";
    EXPECT_EQ(thrown->m_timeDurationUntilWallStumbleAgain, 0.0f) << "nor a wall";
    // The earlier bumps into the other AI stored no partner either, so this also covers the two
    // refusals above.
    EXPECT_EQ(thrown->m_lastStumbleCascadeInstigator, nullptr);
}

TEST_F(QPawnAIDamageTest, AWallSteepEnoughAndHitHardEnoughStartsAWallStumbleThenWaitsItsFrequency)
{
    StartServer(0);
    AQTestHitAIPawn* pawn = SpawnHitPawn(FVector(500.0f, 0.0f, 100.0f));
    AActor* wall = SpawnWall(FVector(560.0f, 0.0f, 100.0f));
    StartHitReaction(pawn);
    UQAnimGraphInstance* anim = pawn->GetQAnimGraphInstance();
    UAnimMontage* walk = WalkMontage();
    anim->Montage_Play(walk);
    // Halfway through, the walk is in full motion along +X, which gives the bounce a direction to
    // reflect.
    anim->Montage_SetPosition(walk, 0.5f);
    ASSERT_NE(anim->GetActiveMontageInstance(), nullptr);

    struct FCase
    {
        const char* m_name;
        float m_normalZ;
        float m_force;
        bool m_withClass;
        // The successful case must stay last. It leaves the waiting time running and the light
        // stumble count at 1, and the checks after the loop build on both.
        bool m_started;
    } cases[] = {
        {"a slope like a floor", 0.6f, 0.8f, true, false},
        {"a push no stronger than the bounce force", 0.4f, 0.3f, true, false},
        {"a steep wall hit hard, but no stumble damage type to deal it as", 0.4f, 0.8f, false, false},
        {"a steep wall hit hard", 0.4f, 0.8f, true, true},
    };
    // Kept because one case clears the class on the pawn, and the next has to get the real one
    // back.
    const TSubclassOf<UQDamageType> stumbleClass = pawn->m_stumbleDamageTypeBlueprint;
    ASSERT_NE(stumbleClass.Get(), nullptr);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        pawn->m_stumbleDamageTypeBlueprint = c.m_withClass ? stumbleClass : TSubclassOf<UQDamageType>();
        // The waiting time and the rotation are reset for each case, so a refusal comes from that
        // case's own values and a turn is measured from yaw 0.
        pawn->m_timeDurationUntilWallStumbleAgain = 0.0f;
        pawn->SetActorRotation(FRotator::ZeroRotator);
        const int32 stumblesBefore = pawn->m_lightStumbles;
        SetForce(pawn, c.m_force);
        // X is worked out from Z to keep the normal at unit length and facing the pawn. A Z of 0.4
        // gives X = -sqrt(1 - 0.16), about -0.917.
        const FVector normal(-std::sqrt(1.0f - c.m_normalZ * c.m_normalZ), 0.0f, c.m_normalZ);
        Bump(pawn, wall, normal);
        // A refused hit must not start the waiting time, or a weak touch would block the real
        // stumble that follows.
        EXPECT_EQ(pawn->m_timeDurationUntilWallStumbleAgain, c.m_started ? pawn->m_wallStumbleFrequency : 0.0f);
        EXPECT_EQ(pawn->m_lightStumbles, stumblesBefore + (c.m_started ? 1 : 0));
        if (c.m_started)
        {
            // walking +X into a wall whose axis is -X bounces straight back
            EXPECT_NEAR(FRotator::NormalizeAxis(pawn->GetActorRotation().Yaw - 180.0f), 0.0f, 0.01f);
        }
        else
        {
            EXPECT_NEAR(pawn->GetActorRotation().Yaw, 0.0f, 0.01f);
        }
    }
    // the next one within the frequency does nothing
    pawn->SetActorRotation(FRotator::ZeroRotator);
    SetForce(pawn, 0.8f);
    // The normal is level and the force is high, so slope and strength would both allow a stumble.
    // Only the waiting time left by the last case holds it back.
    Bump(pawn, wall, FVector(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(pawn->m_lightStumbles, 1);
    EXPECT_NEAR(pawn->GetActorRotation().Yaw, 0.0f, 0.01f);

    // knocked down, the montage turns instead of a light stumble
    pawn->m_stabilityComponent->ReduceStability(50.0f);
    // The hit that started the reaction left 55 of 100, and taking off another 50 brings it under
    // the first bound of 30, which is level 0.
    ASSERT_EQ(pawn->m_stabilityComponent->GetStabilityLevel(), 0);
    pawn->m_timeDurationUntilWallStumbleAgain = 0.0f;
    SetForce(pawn, 0.8f);
    Bump(pawn, wall, FVector(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(pawn->m_lightStumbles, 1);
    // Half a turn may be reported as 180 or as -180. Subtracting 180 and normalising gives 0 for
    // both.
    EXPECT_NEAR(FRotator::NormalizeAxis(pawn->GetActorRotation().Yaw - 180.0f), 0.0f, 0.1f);
}

TEST_F(QPawnAIDamageTest, ACounterTriggeringHitFromTheFrontIsCounteredAndTakesNoDamage)
{
    StartServer(1);
    EnsureAIWorld();
    AQTestDamagePlayerPawn* attacker = ServerPawn(0);
    ASSERT_NE(attacker, nullptr);
    struct FCase
    {
        const char* m_name;
        UClass* m_type;
        FVector m_hitOffset;  // from the pawn, which faces +X
        // True sends a point damage event with a hit location, false a plain one of the same
        // damage type.
        bool m_point;
        bool m_countered;
    } cases[] = {
        {"from the front", UQTestCounterDamageType::StaticClass(), FVector(100.0f, 20.0f, 0.0f), true, true},
        {"from behind", UQTestCounterDamageType::StaticClass(), FVector(-100.0f, 0.0f, 0.0f), true, false},
        {"from the side, outside half the angle", UQTestCounterDamageType::StaticClass(), FVector(50.0f, 100.0f, 0.0f), true, false},
        {"a type that triggers no counter", UQTestUnresistedDamageType::StaticClass(), FVector(100.0f, 0.0f, 0.0f), true, false},
        {"not a point hit", UQTestCounterDamageType::StaticClass(), FVector(100.0f, 0.0f, 0.0f), false, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AQTestHitAIPawn* pawn = SpawnHitPawn(FVector(500.0f, 0.0f, 100.0f));
        ASSERT_NE(pawn->Counter(), nullptr);
        const float before = Health(pawn);
        const FPointDamageEvent point = PointHit(10.0f, FName("Spine"), c.m_type, pawn->GetActorLocation() + c.m_hitOffset);
        const FDamageEvent plain(c.m_type);
        // Both arms are references to the base type, so the point event is passed on uncopied and
        // still carries its hit location.
        const float taken = pawn->TakeDamage(10.0f, c.m_point ? static_cast<const FDamageEvent&>(point) : plain, ServerPlayer(0), attacker);
        EXPECT_EQ(pawn->Counter()->IsTraitRunning(), c.m_countered);
        if (c.m_countered)
        {
            EXPECT_EQ(taken, 0.0f);
            EXPECT_EQ(Health(pawn), before);
            // The trait names the pawn that struck, passed as the damage causer, and not the
            // player controller passed beside it.
            EXPECT_EQ(pawn->Counter()->GetCounterAttackInstigator(), attacker);
        }
        else
        {
            EXPECT_GT(taken, 0.0f);
            EXPECT_LT(Health(pawn), before);
        }
        pawn->Destroy();
        // The next pawn appears at the same spot, so the destroyed one gets a frame to go.
        TickFrames(1);
    }
}

TEST_F(QPawnAIDamageTest, AnExposedAITakesTheRowsMultipleAndOneWithoutARowIsReportedAndTakesItPlain)
{
    StartServer(0);
    FQS_CharacterDataTableRow row;
    row.m_exposedDamageModifier = 2.0f;
    AQTestHitAIPawn* covered = SpawnHitPawn(FVector(500.0f, 0.0f, 100.0f), row);
    // Row, hit and damage are the same for both pawns. The exposed flag is the only difference,
    // which makes the ratio of their losses the modifier itself.
    AQTestHitAIPawn* exposed = SpawnHitPawn(FVector(500.0f, 300.0f, 100.0f), row);
    exposed->m_isExposed = true;
    const FPointDamageEvent hit = PointHit(10.0f, FName("Spine"), UQTestUnresistedDamageType::StaticClass());
    const float coveredBefore = Health(covered);
    const float exposedBefore = Health(exposed);
    covered->TakeDamage(10.0f, hit, nullptr, nullptr);
    exposed->TakeDamage(10.0f, hit, nullptr, nullptr);
    const float coveredLoss = coveredBefore - Health(covered);
    // If both pawns lost nothing, the comparison below would hold as 0 = 2 * 0, so a real loss is
    // required first.
    ASSERT_GT(coveredLoss, 0.0f);
    EXPECT_FLOAT_EQ(exposedBefore - Health(exposed), 2.0f * coveredLoss);

    // a pawn with no row at all
    FActorSpawnParameters params;
    params.bNoFail = true;
    // SpawnHitPawn is bypassed on purpose, because its controller would bring a default row along.
    AQTestHitAIPawn* lone = ServerWorld()->SpawnActor<AQTestHitAIPawn>(AQTestHitAIPawn::StaticClass(), FVector(500.0f, -300.0f, 100.0f),
                                                                      FRotator::ZeroRotator, params);
    ASSERT_EQ(lone->GetCharacterData(), nullptr);
    lone->m_isExposed = true;
    const float loneBefore = Health(lone);
    FLogCapture capture;
    lone->TakeDamage(10.0f, hit, nullptr, nullptr);
    EXPECT_EQ(capture.Count("Missing character data for pawn", "LogQAI", ELogVerbosity::Error), 1);
    // With no row there is no multiple to apply, so the hit costs an exposed pawn the same as a
    // covered one. The error is logged, but the damage still goes through.
    EXPECT_FLOAT_EQ(loneBefore - Health(lone), coveredLoss);
}

TEST_F(QPawnAIDamageTest, DamageTellsTheDodgeAndTheVisionAndNoDamageTellsNothing)
{
    StartServer(1);
    EnsureAIWorld();
    AQTestHitAIPawn* pawn = SpawnHitPawn(FVector(500.0f, 0.0f, 100.0f));
    // The list is created on the controller, beside the dodge component, and it has to be
    // registered before the damage that should fill it.
    UQAITargetListComponent* targets =
        NewObject<UQAITargetListComponent>(pawn->GetAIController(), UQAITargetListComponent::StaticClass(), FName("TargetList"));
    targets->RegisterComponent();
    UQAIDodgeComponent* dodge = pawn->GetAIController()->GetDodgeComponent();
    ASSERT_NE(dodge, nullptr);
    // The starting value is read and not assumed, so the test does not depend on which number
    // stands for no damage yet.
    const float never = dodge->m_lastDamageTime;
    for (float damage : {0.0f, -5.0f})
    {
        SCOPED_TRACE(damage);
        EXPECT_EQ(pawn->TakeDamage(damage, PointHit(damage, FName("Spine"), UQTestUnresistedDamageType::StaticClass()), ServerPlayer(0),
                                   ServerPawn(0)),
                  0.0f);
        EXPECT_EQ(dodge->m_lastDamageTime, never);
        EXPECT_EQ(targets->GetTargetByActorSearch(ServerPawn(0)), nullptr);
    }
    // Moving the clock on gives the next hit a time of its own, so a fresh stamp can be told from
    // an older one.
    AdvanceSeconds(0.5f);
    EXPECT_GT(pawn->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), UQTestUnresistedDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0)),
              0.0f);
    EXPECT_FLOAT_EQ(dodge->m_lastDamageTime, ServerWorld()->GetTimeSeconds());
    EXPECT_NE(targets->GetTargetByActorSearch(ServerPawn(0)), nullptr) << "the attacker is shared with the vision, at any range";
}

TEST_F(QPawnAIDamageTest, TheStabilityLevelBecomesTheStumblingAndKnockedDownConditions)
{
    StartServer(0);
    AQTestHitAIPawn* pawn = SpawnHitPawn(FVector(500.0f, 0.0f, 100.0f));
    UQStabilityComponent* stability = pawn->m_stabilityComponent;
    ASSERT_NE(stability, nullptr);
    // The pawn may report other conditions as well. Masking with these two bits keeps them out of
    // the comparison.
    constexpr uint32 both = QPawnConditions::IsStumbling | QPawnConditions::IsKnockedDown;
    struct FCase
    {
        float m_alpha;
        // With a maximum of 100, an alpha of 0.5 is 50 and falls in level 1, stumbling. 0.2 and
        // 0.0 fall in level 0, knocked down. The two bits never appear together.
        uint32 m_expected;
    } cases[] = {
        {1.0f, 0u},  // the highest level
        {0.5f, QPawnConditions::IsStumbling},
        {0.2f, QPawnConditions::IsKnockedDown},
        {0.0f, QPawnConditions::IsKnockedDown},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_alpha);
        stability->SetStabilityAlpha(c.m_alpha);
        uint32 bits = 0;
        pawn->GetPawnConditions(bits, nullptr);
        EXPECT_EQ(bits & both, c.m_expected);
    }
    pawn->m_stabilityComponent = nullptr;
    uint32 bits = 0;
    pawn->GetPawnConditions(bits, nullptr);
    EXPECT_EQ(bits & both, 0u) << "no stability, no stability conditions";
    // The component is put back so that the pawn is whole again when the world is torn down. The
    // check above is an EXPECT, which does not return early, so this line is reached even if it
    // fails.
    pawn->m_stabilityComponent = stability;
}

TEST_F(QPawnAIDamageTest, TheStabilityCurveSetsTheStabilityOnlyAboveMinusOne)
{
    StartServer(0);
    AQTestHitAIPawn* pawn = SpawnHitPawn(FVector(500.0f, 0.0f, 100.0f));
    UQAnimGraphInstance* anim = pawn->GetQAnimGraphInstance();
    ASSERT_NE(anim, nullptr);
    // This sets 40 of 100, a value that a curve that is ignored must leave alone.
    pawn->m_stabilityComponent->SetStabilityAlpha(0.4f);
    struct FCase
    {
        float m_curve;
        // The order matters, because -1 and -3 must still find the initial 40. After them, 1.5 is
        // clamped to 100, 0.25 gives 25, and -0.5, being above -1, is applied and clamped to 0.
        float m_expected;
    } cases[] = {{-1.0f, 40.0f}, {-3.0f, 40.0f}, {1.5f, 100.0f}, {0.25f, 25.0f}, {-0.5f, 0.0f}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_curve);
        // The curve value is written straight into the instance and the tick called by hand, so no
        // animation update comes between to overwrite it.
        anim->m_stabilityCurveValue = c.m_curve;
        pawn->TickStabilityCurve();
        EXPECT_FLOAT_EQ(pawn->m_stabilityComponent->GetStability(), c.m_expected);
    }
}

TEST_F(QPawnAIDamageTest, GoingDownCrawlsAndCapsTheHealthAtTheRowsProneHealth)
{
    StartServer(0);
    FQS_CharacterDataTableRow row;
    row.m_maxHealthWhenProne = 30.0f;
    AQTestHitAIPawn* pawn = SpawnHitPawn(FVector(500.0f, 0.0f, 100.0f), row);
    UQHealthComponent* health = pawn->m_pawnHealth;
    // The cap can only be seen to work if the pawn starts with more than 30.
    ASSERT_GT(health->m_health, 30.0f);
    TArray<float> broadcasts;
    health->OnHealthChangedDelegate.AddLambda([&broadcasts](float value) { broadcasts.Add(value); });
    UQMovementComp_CharacterAI* movement = Cast<UQMovementComp_CharacterAI>(pawn->GetCharacterMovement());
    ASSERT_NE(movement, nullptr);

    pawn->SetIsDown(true);
    EXPECT_TRUE(movement->m_isProne);
    EXPECT_FLOAT_EQ(health->m_health, 30.0f);
    // The old health is lowered together with the current one, so the two do not differ after the
    // cap.
    EXPECT_FLOAT_EQ(health->m_oldHealth, 30.0f);
    // Listeners hear of the drop exactly once, with the capped value.
    ASSERT_EQ(broadcasts.Num(), 1);
    EXPECT_FLOAT_EQ(broadcasts[0], 30.0f);

    // already below the cap: nothing is lowered and nothing told
    pawn->SetIsDown(false);
    EXPECT_FALSE(movement->m_isProne);
    // Writing the field directly bypasses the delegate, so the broadcast count stays at 1 and
    // would only rise if going down told the listeners again. 20 is below the cap of 30 and must
    // not be raised to it.
    health->m_health = 20.0f;
    pawn->SetIsDown(true);
    EXPECT_FLOAT_EQ(health->m_health, 20.0f);
    EXPECT_EQ(broadcasts.Num(), 1);

    // a row without a cap keeps the health
    AQTestHitAIPawn* uncapped = SpawnHitPawn(FVector(500.0f, 300.0f, 100.0f));
    // This pawn got the default row, whose prone health means no cap. Taken as a real limit, it
    // would change the health here.
    const float before = uncapped->m_pawnHealth->m_health;
    uncapped->SetIsDown(true);
    EXPECT_FLOAT_EQ(uncapped->m_pawnHealth->m_health, before);
}

TEST_F(QPawnAIDamageTest, APooledPawnRefusesTheRagdollAndARuntimeOneRagdolls)
{
    StartServer(0);
    struct FCase
    {
        QE_DecidedSpawningState m_state;
        bool m_ragdolls;
    } cases[] = {{QE_DecidedSpawningState::FromPool, false}, {QE_DecidedSpawningState::Runtime, true}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.m_state));
        AQTestHitAIPawn* pawn = SpawnHitPawn(FVector(500.0f, 0.0f, 100.0f));
        // Both cases get the mesh with physics bodies, so the spawning state alone decides whether
        // the ragdoll starts.
        pawn->GetMesh()->SetSkeletalMesh(RagdollTestMesh());
        pawn->m_spawningState = c.m_state;
        // The return value and the pawn's state must agree, since callers use the result to tell
        // whether a ragdoll has begun.
        EXPECT_EQ(pawn->SendToRagdoll(QRA_Gameplay), c.m_ragdolls);
        EXPECT_EQ(pawn->IsInRagdoll(), c.m_ragdolls);
        pawn->Destroy();
        TickFrames(1);
    }
}

TEST_F(QPawnAIDamageTest, ATimedRagdollSwitchesTheBehaviourOffUntilItRecoversAndARefusedOneLeavesItOn)
{
    StartServer(0);
    AQTestHitAIPawn* pawn = SpawnHitPawn(FVector(500.0f, 0.0f, 100.0f));
    pawn->GetMesh()->SetSkeletalMesh(RagdollTestMesh());
    UQAIBehaviorComponent* behavior = pawn->GetAIController()->GetBehaviorComponent();
    ASSERT_NE(behavior, nullptr);
    ASSERT_FALSE(behavior->IsSwitchedOff());

    pawn->SendToRagdollForDuration(QRA_Gameplay, 1.0f, 0.0f);
    ASSERT_TRUE(pawn->IsInRagdoll());
    // The behaviour goes off at once with the start of the ragdoll, before any frame has run.
    EXPECT_TRUE(behavior->IsSwitchedOff());
    // 1.2 seconds is past the duration of 1 second, with some room for the frame in which the
    // recovery happens.
    AdvanceSeconds(1.2f);
    EXPECT_FALSE(pawn->IsInRagdoll());
    EXPECT_FALSE(behavior->IsSwitchedOff());

    // a pooled pawn's ragdoll never starts, so nothing would switch its behaviour on again
    AQTestHitAIPawn* pooled = SpawnHitPawn(FVector(500.0f, 300.0f, 100.0f));
    pooled->m_spawningState = QE_DecidedSpawningState::FromPool;
    UQAIBehaviorComponent* pooledBehavior = pooled->GetAIController()->GetBehaviorComponent();
    ASSERT_FALSE(pooledBehavior->IsSwitchedOff());
    pooled->SendToRagdollForDuration(QRA_Gameplay, 1.0f, 0.0f);
    EXPECT_FALSE(pooled->IsInRagdoll());
    // The recovery is what turns the behaviour on again, so a ragdoll that is refused must never
    // turn it off.
    EXPECT_FALSE(pooledBehavior->IsSwitchedOff());
}
