// The pawn's side of movement replication without a network: what counts as a change, the
// root-motion parts, the slot id guard, root-motion bookkeeping and scripted interpolation.
#include "AI/Pawns/QPawnAI.h"
#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/Skeleton.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/AssertionMacros.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/QPawn.h"

#include <gtest/gtest.h>

namespace
{
// The tests compare whole masks built from these bits, so a bit set without cause fails a case
// just as a missing one does.
constexpr uint8 LocationBit = QReplicatedMovementBit(QE_ReplicatedMovementType::Location);
constexpr uint8 VelocityBit = QReplicatedMovementBit(QE_ReplicatedMovementType::Velocity);
constexpr uint8 RotationBit = QReplicatedMovementBit(QE_ReplicatedMovementType::Rotation);
constexpr uint8 PositionBit = QReplicatedMovementBit(QE_ReplicatedMovementType::RootMotionPosition);
constexpr uint8 MontageBit = QReplicatedMovementBit(QE_ReplicatedMovementType::RootMotionMontage);

// A pawn that counts the starts of its pending custom montage.
class AQMovementUnitTestPawn : public AQPawnAI
{
    DECLARE_CLASS(AQMovementUnitTestPawn, AQPawnAI)

public:
    using Super::Super;
    // The override does not call the base, so no montage really starts. The count shows when, and
    // how often, the end of an interpolation lets the pending montage go.
    void StartPendingCustomMontage() override { ++m_pendingMontageStarts; }
    int32 m_pendingMontageStarts = 0;
};
}

IMPLEMENT_CLASS(AQMovementUnitTestPawn, "/Script/RKGameTests", CLASS_None)

class QPawnMovementTest : public ::testing::Test
{
protected:
    // Each test gets its own world, and the pawn is spawned after BeginPlay so that it enters a
    // world already in play. A failed assertion here skips the test body, which can therefore use
    // m_pawn without a check.
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/PawnMovementMap");
        m_world->InitializeActorsForPlay(FURL());
        m_world->BeginPlay();
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_pawn = m_world->SpawnActor<AQMovementUnitTestPawn>(AQMovementUnitTestPawn::StaticClass(), FVector(100.0f, 200.0f, 300.0f), FRotator::ZeroRotator, params);
        ASSERT_NE(m_pawn, nullptr);
    }
    void TearDown() override
    {
        // The world is destroyed before the collection, so that objects held through it can be
        // freed instead of staying on into the next test.
        m_world->DestroyWorld();
        CollectGarbage();
    }
    // The record of the pawn as it stands.
    FQReplicatedMovementData CurrentRecord() const
    {
        // The montage and root-motion position keep their default values here. That is why a
        // montage playing on the pawn shows up as a change against this record.
        FQReplicatedMovementData record;
        record.m_location = m_pawn->GetActorLocation();
        record.m_velocity = m_pawn->GetVelocity();
        record.m_yaw = FQReplicatedMovementData::CompressYaw(m_pawn->GetActorRotation().Yaw);
        return record;
    }
    // The destination starts as a copy of the source because the pawn refuses an unequal pair. The
    // work is done on that local copy and written out last, so a caller may pass the same record
    // as source and as outDestination.
    uint8 Check(const FQReplicatedMovementData& source, FQReplicatedMovementData* outDestination = nullptr) const
    {
        FQReplicatedMovementData destination = source;
        uint8 mask = 0;
        EXPECT_TRUE(m_pawn->CheckForNewReplicatedMovementData(source, destination, mask));
        if (outDestination) *outDestination = destination;
        return mask;
    }
    UAnimInstance* GiveAnimInstance()
    {
        m_pawn->GetMesh()->SetAnimInstanceClass(UAnimInstance::StaticClass());
        return m_pawn->GetMesh()->GetAnimInstance();
    }
    // Exactly one of the two root-motion flags is set: true gives translation alone, false gives
    // rotation alone. The length of 2 seconds leaves room for the short updates in these tests,
    // which never reach its end.
    static UAnimMontage* MakeRootMotionMontage(bool bTranslation)
    {
        UAnimMontage* montage = NewObject<UAnimMontage>(GetTransientPackage());
        montage->SequenceLength = 2.0f;
        montage->AddAnimCompositeSection("Default", 0.0f);
        montage->AddSlot(FAnimSlotGroup::DefaultSlotName);
        montage->bEnableRootMotionTranslation = bTranslation;
        montage->bEnableRootMotionRotation = !bTranslation;
        return montage;
    }

    // The capture is built with the fixture, so it also hears what is logged during SetUp. The
    // tests therefore look for specific texts instead of expecting silence.
    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQMovementUnitTestPawn* m_pawn = nullptr;
};

TEST_F(QPawnMovementTest, OnlyChangesBeyondTheThresholdsSetTheirBits)
{
    struct FCase
    {
        const char* name;
        FVector locationOffset;
        FVector velocity;
        float yaw;
        uint8 expected;
    };
    // The pairs sit on both sides of each limit: velocity 0.1 counts and 0.09 does not. Yaw is
    // kept in steps of 360 / 256 = 1.40625 degrees, so 0.7, less than half a step, stays on step
    // 0, and 360 comes round to step 0 again.
    const FCase cases[] = {
        {"nothing", FVector::ZeroVector, FVector::ZeroVector, 0.0f, 0},
        {"0.00005 units", FVector(0.00005f, 0.0f, 0.0f), FVector::ZeroVector, 0.0f, 0},
        {"0.001 units", FVector(0.0f, 0.0f, 0.001f), FVector::ZeroVector, 0.0f, LocationBit},
        {"velocity 0.1", FVector::ZeroVector, FVector(0.0f, 0.1f, 0.0f), 0.0f, VelocityBit},
        {"velocity 0.09", FVector::ZeroVector, FVector(0.09f, 0.0f, 0.0f), 0.0f, 0},
        {"yaw within a step", FVector::ZeroVector, FVector::ZeroVector, 0.7f, 0},
        {"yaw one step", FVector::ZeroVector, FVector::ZeroVector, 1.40625f, RotationBit},
        {"yaw 360 is yaw 0", FVector::ZeroVector, FVector::ZeroVector, 360.0f, 0},
    };
    // The record and the start location are taken once, before the loop. Each case is offset from
    // them and not from the case before, so the order of the cases does not matter.
    const FQReplicatedMovementData source = CurrentRecord();
    const FVector start = m_pawn->GetActorLocation();
    for (const FCase& c : cases)
    {
        m_pawn->SetActorLocationAndRotation(start + c.locationOffset, FRotator(0.0f, c.yaw, 0.0f));
        m_pawn->GetCharacterMovement()->Velocity = c.velocity;
        // Carries the velocity just written over to the component being moved, so that both places
        // hold the same value when the pawn is asked for it.
        m_pawn->GetCharacterMovement()->UpdateComponentVelocity();
        FQReplicatedMovementData destination;
        EXPECT_EQ(Check(source, &destination), c.expected) << c.name;
        // A change too small to set its bit must also leave the field at its old value. Since the
        // 0.00005 step is not taken over, slow drift keeps being measured from the last recorded
        // location and can add up to a real change.
        const FVector expectedLocation = (c.expected & LocationBit) ? start + c.locationOffset : FVector(source.m_location);
        EXPECT_EQ(FVector(destination.m_location), expectedLocation) << c.name;
        const FVector expectedVelocity = (c.expected & VelocityBit) ? c.velocity : FVector(source.m_velocity);
        EXPECT_EQ(FVector(destination.m_velocity), expectedVelocity) << c.name;
    }
}

TEST_F(QPawnMovementTest, ADestinationThatDiffersFromItsSourceIsRefused)
{
    const FQReplicatedMovementData source = CurrentRecord();
    FQReplicatedMovementData destination = source;
    // One differing field is enough for the refusal. The yaw is changed in the record alone and
    // the pawn has not moved, so the refusal comes from comparing the two records, and the mask
    // must stay 0.
    destination.m_yaw = 9;
    uint8 mask = 0;
    EXPECT_FALSE(m_pawn->CheckForNewReplicatedMovementData(source, destination, mask));
    EXPECT_EQ(mask, 0);
    EXPECT_TRUE(m_log.Contains("AQPawn::CheckForNewReplicatedMovementData Did not have equal properties as source and destionation on input. Aborting",
                               "LogQPawn", ELogVerbosity::Warning));
}

TEST_F(QPawnMovementTest, ARootMotionMontageSendsItsPositionEveryTimeAndItsEndClearsTheMontage)
{
    UAnimInstance* anim = GiveAnimInstance();
    ASSERT_NE(anim, nullptr);
    UAnimMontage* montage = MakeRootMotionMontage(true);
    ASSERT_GT(anim->Montage_Play(montage), 0.0f);
    // At normal play rate this puts the montage at 0.25 seconds, the position expected in the
    // record below.
    anim->UpdateAnimation(0.25f);
    EXPECT_TRUE(m_pawn->IsPlayingRootMotion());

    FQReplicatedMovementData source = CurrentRecord();
    FQReplicatedMovementData destination;
    EXPECT_EQ(Check(source, &destination), PositionBit | MontageBit);
    EXPECT_EQ(destination.m_rootMotionAnimMontage, montage);
    EXPECT_FLOAT_EQ(destination.m_rootMotionPosition, 0.25f);
    // the same montage again: the position only
    EXPECT_EQ(Check(destination), PositionBit);

    // A blend-out time of 0 ends the montage without a fade, and the update after it lets the anim
    // instance finish with it. With a longer fade the montage could still count as playing at the
    // next check.
    anim->Montage_Stop(0.0f);
    anim->UpdateAnimation(0.1f);
    EXPECT_FALSE(m_pawn->IsPlayingRootMotion());
    EXPECT_EQ(Check(destination, &destination), MontageBit);
    EXPECT_EQ(destination.m_rootMotionAnimMontage, nullptr);
}

TEST_F(QPawnMovementTest, ThePawnTakesNoSlotId255AndGathersNothingWithoutTheGamesGameState)
{
    // The ensure counter is shared by the whole process, so the test compares against its value
    // beforehand and not against 0.
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    m_pawn->SetReplicationID(12);
    // This value means "no slot", so it can't be assigned as an id. The call raises one ensure and
    // leaves the earlier id, 12, in place.
    m_pawn->SetReplicationID(Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1);
    EXPECT_EQ(m_pawn->GetReplicationID(), 12);

    // this world's game state is not the game's: nothing is gathered
    EXPECT_TRUE(m_pawn->GetReplicatedMovementData().IsUnset());
    // The move gives the gathering something to record. Without it, an unset record afterwards
    // would prove nothing.
    m_pawn->AddActorWorldOffset(FVector(50.0f, 0.0f, 0.0f));
    m_pawn->GatherCurrentMovement();
    EXPECT_TRUE(m_pawn->GetReplicatedMovementData().IsUnset());
    EXPECT_TRUE(m_pawn->IsReplicatedMovementUnset());
    // nor does the engine send the pawn's transform
    EXPECT_FALSE(m_pawn->ReplicatesTransformThroughChannel());
    // The movement flag stays on although the transform is not sent through the channel, so the
    // flag alone does not tell which path carries the movement.
    EXPECT_TRUE(m_pawn->bReplicateMovement);
}

TEST_F(QPawnMovementTest, RootMotionTranslationSwitchesTheMovementToCustomAndItsEndBackToFalling)
{
    UAnimInstance* anim = GiveAnimInstance();
    ASSERT_NE(anim, nullptr);
    UCharacterMovementComponent* movement = m_pawn->GetCharacterMovement();
    // Starting from a known mode shows that the change to custom comes from TickRootMotion.
    movement->SetMovementMode(MOVE_Walking);
    UAnimMontage* montage = MakeRootMotionMontage(true);
    anim->Montage_Play(montage);
    anim->UpdateAnimation(0.1f);
    m_pawn->TickRootMotion();
    EXPECT_TRUE(m_pawn->m_hasRootMotionTranslation);
    EXPECT_EQ(movement->MovementMode, MOVE_Custom);

    anim->Montage_Stop(0.0f);
    anim->UpdateAnimation(0.1f);
    m_pawn->m_hasRootMotionTranslation = false;  // as the custom montage's end clears it
    // With the montage stopped and the flag cleared, this tick leaves the custom mode. The pawn
    // goes to falling and not back to the walking mode it had before the montage.
    m_pawn->TickRootMotion();
    EXPECT_EQ(movement->MovementMode, MOVE_Falling);
}

TEST_F(QPawnMovementTest, ARotationWithinToleranceEndsAtOnceWithoutMoving)
{
    const FRotator start(10.0f, 20.0f, 30.0f);
    m_pawn->SetActorRotation(start);
    // Each axis is 4.9 degrees away from its target. At 90 degrees per second a tick of 0.1
    // seconds could turn 9 degrees, so an unchanged rotation shows that the interpolation ended
    // before any turning was done.
    m_pawn->InterpolateToRotation(FRotator(14.9f, 24.9f, 34.9f), 90.0f);
    m_pawn->TickInterpolation(0.1f);
    EXPECT_FALSE(m_pawn->IsInterpolatingRotation());
    EXPECT_TRUE(m_pawn->GetActorRotation().Equals(start, 0.001f));
}

TEST_F(QPawnMovementTest, InterpolationsMoveAtConstantSpeedWithoutOvershootAndThenLetThePendingMontageStart)
{
    const FVector start = m_pawn->GetActorLocation();
    // Both interpolations would need one second: 100 units at 100 per second and 90 degrees at 90
    // per second. After 0.5 seconds each is halfway, at 50 units and -45 degrees.
    m_pawn->InterpolateToLocation(start + FVector(100.0f, 0.0f, 0.0f), 100.0f);
    m_pawn->InterpolateToRotation(FRotator(0.0f, -90.0f, 0.0f), 90.0f);  // kept as 270
    m_pawn->TickInterpolation(0.5f);
    EXPECT_TRUE(m_pawn->GetActorLocation().Equals(start + FVector(50.0f, 0.0f, 0.0f), 0.01f));
    EXPECT_NEAR(m_pawn->GetActorRotation().Yaw, -45.0f, 0.01f);  // the short way round
    EXPECT_EQ(m_pawn->m_pendingMontageStarts, 0);

    m_pawn->TickInterpolation(0.3f);  // 80 of 100 units: within 25, done next frame
    // The location ends here at 80 units without covering the rest. The rotation stood at -72, and
    // this tick could turn 27 degrees with 18 left, so it must stop at -90 instead of passing it.
    m_pawn->TickInterpolation(0.3f);
    EXPECT_FALSE(m_pawn->IsInterpolatingLocation());
    EXPECT_TRUE(m_pawn->GetActorLocation().Equals(start + FVector(80.0f, 0.0f, 0.0f), 0.01f));
    m_pawn->TickInterpolation(0.3f);
    EXPECT_FALSE(m_pawn->IsInterpolatingRotation());
    EXPECT_NEAR(m_pawn->GetActorRotation().Yaw, -90.0f, 5.0f);
    // The location was finished one tick earlier, but the pending montage waits until the rotation
    // is done too, and is then started once.
    EXPECT_EQ(m_pawn->m_pendingMontageStarts, 1);
}

TEST_F(QPawnMovementTest, TheHandlerRecordsNothingFromAPawnWithoutASlotWithAnEmptyMaskOrOutsideAServer)
{
    UQAIMovementReplicationHandler* handler = NewObject<UQAIMovementReplicationHandler>(m_pawn);
    // There is one item for each id, so valid ids run from 0 to one below this size.
    ASSERT_EQ(handler->GetMasterMovementData().Num(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    // A missing pawn and a pawn without a slot are caller mistakes and raise an ensure each. The
    // empty mask and the wrong net mode below are answered with a warning.
    handler->RegisterMovementReplicationChange(nullptr, LocationBit);
    handler->RegisterMovementReplicationChange(m_pawn, LocationBit);  // no slot yet
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 2);

    m_pawn->SetReplicationID(5);
    handler->RegisterMovementReplicationChange(m_pawn, 0);
    EXPECT_TRUE(m_log.Contains("UQAIMovementReplicationHandler::RegisterMovementReplicationChange Flag is zero when registering movement replication change",
                               "LogQAIMovementReplicationHandler", ELogVerbosity::Warning));
    handler->RegisterMovementReplicationChange(m_pawn, LocationBit);  // a standalone world is no server
    EXPECT_TRUE(m_log.Contains("outside a server", "LogQAIMovementReplicationHandler", ELogVerbosity::Warning));
    // Slot 5 was named by both calls above, yet its movement data is still unset and its flag
    // still reads 0xFF, so a refused call leaves no partial entry behind.
    EXPECT_TRUE(handler->GetMasterMovementData().GetItem(5).m_movementData.IsUnset());
    EXPECT_EQ(handler->GetMasterMovementData().GetItem(5).m_flagSerialized, 0xFF);

    // This id is one past the last item. It is reported as an error and must not be used as an
    // index.
    handler->UnregisterMovementId(Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    EXPECT_TRUE(m_log.Contains("Sent a replication movement id that is beyond the scope of the array, aborting but should be investigated",
                               "LogQAIMovementReplicationHandler", ELogVerbosity::Error));
}
