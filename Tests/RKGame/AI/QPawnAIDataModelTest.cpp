// The AI pawn's own data on a server: the path flags it may not use, the actor pool's answers, its
// capsule channel, its facing, the landing its foreground trait hears of, the row's visible time and
// the zombie buff states.
#include "Actor/QInterface_PooledActor.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Components/CapsuleComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Physics/HitResult.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"
#include "Trait/QTrait.h"

#include <gtest/gtest.h>

namespace
{
// An AI pawn whose class defaults forbid the fire flag (twice) and name a value beyond the sixteen bits.
class AQPathFlagsTestAI : public AQPawnAI
{
    DECLARE_CLASS(AQPathFlagsTestAI, AQPawnAI)
public:
    explicit AQPathFlagsTestAI(const FObjectInitializer& init) : Super(init)
    {
        // The list is filled in the constructor because the test reads m_pathFlags straight after
        // spawning. Its second fire entry adds nothing to the mask, and the value past the sixteen
        // bits must neither wrap round to a low bit nor reach beyond the mask.
        m_nonEligablePathfindingFlag = {QEAIPFF_Fire, QEAIPFF_Fire, QEAIPFF_HIGHESTVAL};
    }
};

// A trait that counts the landings its owner tells it of.
class UQLandingCountTrait : public UQTrait
{
    DECLARE_CLASS(UQLandingCountTrait, UQTrait)
public:
    explicit UQLandingCountTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("TestLandingCount");
        m_shouldReplicate = false;
    }
    // Counts the calls instead of keeping a flag, so two landings reported as one would show in
    // the landing test.
    void OnOwnerLanded() override { ++m_landings; }
    int32 m_landings = 0;
};

IMPLEMENT_CLASS(AQPathFlagsTestAI, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQLandingCountTrait, "/Script/RKGameTests", CLASS_None)

class QPawnAIDataModelTest : public ::testing::Test
{
protected:
    // Gives back a pawn at the origin, of the AI pawn class or one derived from it. The tests use
    // the pointer without a null check, so bNoFail matters here.
    AQPawnAI* Spawn(UClass* cls = AQPawnAI::StaticClass())
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return m_world.m_world->SpawnActor<AQPawnAI>(cls, FVector::ZeroVector, FRotator::ZeroRotator, params);
    }

    // Declared before the world, so the capture is built first and destroyed last and covers the
    // world's setup and teardown as well.
    FLogCapture m_logs;
    FQAIBehaviorTestWorld m_world{"/Game/Tests/BehaviorMap"};
};
}

TEST_F(QPawnAIDataModelTest, EachForbiddenPathFlagSetsItsBitOnceAndValuesBeyondSixteenBitsSetNone)
{
    EXPECT_EQ(Spawn(AQPathFlagsTestAI::StaticClass())->m_pathFlags, 1u << QEAIPFF_Fire);
    // A pawn of the plain class has an empty mask, so the fire bit above comes from the derived
    // class's own list and not from something the two classes share.
    EXPECT_EQ(Spawn()->m_pathFlags, 0u);
}

TEST_F(QPawnAIDataModelTest, ThePoolKeepsNoReplicatedStateForAnAIPawnAndHandsItOutDisabled)
{
    AQPawnAI* pawn = Spawn();
    IQInterface_PooledActor* pooled = Cast<IQInterface_PooledActor>(pawn);
    ASSERT_NE(pooled, nullptr);
    EXPECT_FALSE(pooled->IsPoolStateReplicated()) << "clients learn it from the spawning state";
    EXPECT_FALSE(pooled->ShouldEnableWhenTakenFromPool()) << "the pawn enables itself when spawning finishes";
    // The interface speaks of a signed index, with -1 for none, while the pawn's field is compared
    // as an unsigned number. The checks below make sure 42 comes out the same through both.
    EXPECT_EQ(pooled->GetPoolReplicationIndex(), -1) << "no index yet";
    pooled->SetPoolReplicationIndex(42);
    EXPECT_EQ(pawn->m_poolReplicationID, 42u);
    EXPECT_EQ(pooled->GetPoolReplicationIndex(), 42);
}

TEST_F(QPawnAIDataModelTest, TheCapsuleIsOnTheAIPawnChannelAndGoesBackToItOnReset)
{
    AQPawnAI* pawn = Spawn();
    UCapsuleComponent* capsule = pawn->GetCapsuleComponent();
    ASSERT_NE(capsule, nullptr);
    // Channel 2 is the AI pawns' own object type. Channel 1 is that of the base pawn, as the last
    // check of this test shows.
    EXPECT_EQ(capsule->GetCollisionObjectType(), ECC_GameTraceChannel2);
    EXPECT_EQ(capsule->GetCollisionResponseToChannel(ECC_GameTraceChannel4), ECR_Block);
    EXPECT_EQ(capsule->GetCollisionResponseToChannel(ECC_GameTraceChannel3), ECR_Ignore);
    EXPECT_EQ(capsule->GetCollisionResponseToChannel(ECC_Destructible), ECR_Ignore);
    EXPECT_EQ(capsule->GetCollisionResponseToChannel(ECC_GameTraceChannel1), ECR_Block) << "still blocks the players' pawns";
    EXPECT_EQ(capsule->GetCollisionResponseToChannel(ECC_GameTraceChannel2), ECR_Block) << "and the other AI pawns";
    EXPECT_EQ(capsule->GetCollisionResponseToChannel(ECC_Vehicle), ECR_Block) << "parked vehicles block it";
    EXPECT_TRUE(capsule->GetGenerateOverlapEvents()) << "a driven vehicle's chassis finds it by overlap";
    EXPECT_FALSE(capsule->m_bShouldUpdateOverlaps) << "its own moves update no overlaps";
    EXPECT_TRUE(pawn->ShouldBlockAIChannel());

    // Moves the capsule off its channel by hand, so the restore that follows has something to undo
    // and cannot pass by doing nothing.
    capsule->SetCollisionObjectType(ECC_PhysicsBody);  // as a ragdoll leaves it
    pawn->RestoreCapsuleObjectType();
    EXPECT_EQ(capsule->GetCollisionObjectType(), ECC_GameTraceChannel2);
    pawn->SetPawnCollision(true, true);  // colliding with everyone again restores the channel
    EXPECT_EQ(capsule->GetCollisionObjectType(), ECC_GameTraceChannel2);
    // The qualified call bypasses the AI pawn's override and runs the base version on the same
    // capsule. It comes last because it leaves the capsule off the AI channel.
    pawn->AQPawn::RestoreCapsuleObjectType();
    EXPECT_EQ(capsule->GetCollisionObjectType(), ECC_GameTraceChannel1) << "the base pawn's channel";
}

TEST_F(QPawnAIDataModelTest, AnAIFacesWhereItsRootFaces)
{
    AQPawnAI* pawn = Spawn();
    // Turning the actor turns its root component. The angles are compared with a small tolerance
    // because a rotator does not survive the trip through a quaternion exactly.
    pawn->SetActorRotation(FRotator(0.0f, 135.0f, 0.0f));
    EXPECT_NEAR(pawn->GetFacingRotation().Yaw, 135.0f, 0.01f);
    EXPECT_NEAR(pawn->GetFacingRotation().Pitch, 0.0f, 0.01f);
}

TEST_F(QPawnAIDataModelTest, TheForegroundTraitHearsOfTheLanding)
{
    AQPawnAI* pawn = Spawn();
    FHitResult floor;
    pawn->Landed(floor);  // without a trait: the character's own landing only

    UQLandingCountTrait* trait = NewObject<UQLandingCountTrait>(pawn);
    // The trait is put in place directly, without being started by the pawn, so the only thing
    // under test is that Landed passes the call on to whichever trait is in the foreground.
    pawn->m_foregroundTrait = trait;
    pawn->Landed(floor);
    pawn->Landed(floor);
    EXPECT_EQ(trait->m_landings, 2);
    // The trait was put in by hand, so it is also taken out by hand before the world tears the
    // pawn down.
    pawn->m_foregroundTrait = nullptr;
}

TEST_F(QPawnAIDataModelTest, TheBecomeVisibleTimeIsTheRowsAndZeroWithoutOne)
{
    AQPawnAI* pawn = Spawn();
    EXPECT_EQ(pawn->GetBecomeVisibleTime(), 0.0f);
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQAIController* controller = m_world.m_world->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // The row is handed to the controller and never to the pawn, so the pawn can answer 2.5 only
    // by way of the controller that possesses it. Before the possession the answer is zero.
    controller->Possess(pawn);
    FQS_CharacterDataTableRow row;
    row.m_becomeVisibleTime = 2.5f;
    controller->SetCharacterData(row);
    EXPECT_EQ(pawn->GetBecomeVisibleTime(), 2.5f);
}

TEST_F(QPawnAIDataModelTest, BuffStatesStartInactiveAndABuffOutsideTheFiveChangesNothing)
{
    AQPawnAI* pawn = Spawn();
    ASSERT_EQ(pawn->m_buffStates.Num(), 5);
    for (const EQUiZombieBuffActiveStates state : pawn->m_buffStates) EXPECT_EQ(state, EQUiZombieBuffActiveStates::Inactive);

    pawn->SetBuffState(EQUiZombieBuffStates::Vulnerability, EQUiZombieBuffActiveStates::Active);
    EXPECT_EQ(pawn->GetBuffState(EQUiZombieBuffStates::Vulnerability), EQUiZombieBuffActiveStates::Active);
    // MAX tests the first value past the end and 200 one far past it. Neither may write to an
    // element or make the array grow, which the count and the four other buffs confirm afterwards.
    pawn->SetBuffState(EQUiZombieBuffStates::MAX, EQUiZombieBuffActiveStates::Active);
    pawn->SetBuffState(static_cast<EQUiZombieBuffStates>(200), EQUiZombieBuffActiveStates::Active);
    ASSERT_EQ(pawn->m_buffStates.Num(), 5);
    for (const EQUiZombieBuffStates buff : {EQUiZombieBuffStates::LessDamage, EQUiZombieBuffStates::MoreDamage, EQUiZombieBuffStates::SlowDown,
                                            EQUiZombieBuffStates::ConfusionFear})
        EXPECT_EQ(pawn->GetBuffState(buff), EQUiZombieBuffActiveStates::Inactive);
}

TEST_F(QPawnAIDataModelTest, TheSevenVariationKindsKeepTheirOwnBytesAndOtherKindsReadZero)
{
    AQPawnAI* pawn = Spawn();
    // Each kind gets a value of its own, 10 for kind 0 up to 16 for kind 6, so two kinds sharing
    // or swapping a field would be noticed. Kind 3, for example, must end up as 13 in the combat
    // field.
    for (int32 kind = 0; kind < AQPawnAI::NumAnimVariations; ++kind) pawn->SetAnimVariation(kind, static_cast<uint8>(10 + kind));
    // The 99 is written just past each end of the range and is none of the values expected below,
    // so a stray write into one of the seven fields would be seen.
    pawn->SetAnimVariation(AQPawnAI::NumAnimVariations, 99);
    pawn->SetAnimVariation(-1, 99);
    EXPECT_EQ(pawn->m_idleAnimationVariation, 10);
    EXPECT_EQ(pawn->m_alertAnimationVariation, 11);
    EXPECT_EQ(pawn->m_specialEffectAnimationVariation, 12);
    EXPECT_EQ(pawn->m_combatAnimationVariation, 13);
    EXPECT_EQ(pawn->m_calmAnimationVariation, 14);
    EXPECT_EQ(pawn->m_corpseAnimationVariation, 15);
    EXPECT_EQ(pawn->m_movementAnimationVariation, 16);
    EXPECT_EQ(pawn->GetAnimVariation(AQPawnAI::NumAnimVariations), 0);
    EXPECT_EQ(pawn->GetAnimVariation(-1), 0);
}
