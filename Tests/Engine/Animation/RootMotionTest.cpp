/*
 * Checks root motion at two levels: sampled straight from a sequence's root track, and gathered by
 * an anim instance while a montage plays. The two builders make a one-second walk and a one-second
 * montage that plays it, so each expected vector can be worked out from the key values. In the
 * montage test, updates add to a stored movement that consuming takes out again, so the order of
 * update and consume calls decides every result.
 */
#include "AnimTestClasses.h"

#include <gtest/gtest.h>

namespace
{
// The three translation keys spread over one second give a steady 100 units per second along X,
// and the two rotation keys turn from 0 to 90 degrees of yaw. At 0.25 s the root is halfway
// between the first two keys, at X = 25.
UAnimSequence* MakeWalk()
{
    UAnimSequence* walk = NewObject<UAnimSequence>();
    walk->SequenceLength = 1.0f;
    walk->bEnableRootMotion = true;
    walk->RootTranslationKeys = {FVector(0, 0, 0), FVector(50, 0, 0), FVector(100, 0, 0)};
    walk->RootRotationKeys = {FQuat::Identity, FQuat(FRotator(0.0f, 90.0f, 0.0f))};
    return walk;
}

UAnimMontage* MakeRootMotionMontage(UAnimSequence* sequence, bool bTranslation, bool bRotation)
{
    UAnimMontage* montage = NewObject<UAnimMontage>();
    montage->SequenceLength = 1.0f;
    // With no blend-in the montage has full weight from its first update, which the weight of 1
    // and the unscaled distances below rely on.
    montage->BlendIn.SetBlendTime(0.0f);
    montage->bEnableRootMotionTranslation = bTranslation;
    montage->bEnableRootMotionRotation = bRotation;
    montage->AddAnimCompositeSection("Default", 0.0f);
    FAnimSegment& segment = montage->AddSlot("DefaultSlot").AnimTrack.AnimSegments.Emplace_GetRef();
    segment.AnimReference = sequence;
    segment.AnimEndTime = sequence->SequenceLength;
    return montage;
}
}

TEST(RootMotionTest, SequenceRootTrackIsSampledAndDiffed)
{
    UAnimSequence* walk = MakeWalk();
    EXPECT_TRUE(walk->ExtractRootTrackTransform(0.25f).GetTranslation().Equals(FVector(25, 0, 0)));
    EXPECT_NEAR(walk->ExtractRootTrackTransform(0.5f).Rotator().Yaw, 45.0f, 0.01f);
    // Without the yaw keys the differences below are plain movement along X.
    walk->RootRotationKeys.Reset();
    // The second argument is a length, not an end time: from 0.25 to 0.75 the root goes from 25 to
    // 75.
    EXPECT_TRUE(walk->ExtractRootMotion(0.25f, 0.5f, false).GetTranslation().Equals(FVector(50, 0, 0)));
    EXPECT_TRUE(walk->ExtractRootMotion(0.75f, 0.5f, false).GetTranslation().Equals(FVector(25, 0, 0))) << "stops at the end";
    // Looping adds the last 25 units before the end to the first 25 after the start.
    EXPECT_TRUE(walk->ExtractRootMotion(0.75f, 0.5f, true).GetTranslation().Equals(FVector(50, 0, 0))) << "goes on from the start";
    EXPECT_TRUE(walk->ExtractRootMotion(0.5f, -0.25f, false).GetTranslation().Equals(FVector(-25, 0, 0)));
    UAnimSequence* still = NewObject<UAnimSequence>();
    still->SequenceLength = 1.0f;
    EXPECT_TRUE(still->ExtractRootMotion(0.0f, 1.0f, false).Equals(FTransform()));
}

TEST(RootMotionTest, MontageUpdatesGatherRootMotionForTheCharacter)
{
    UAnimSequence* walk = MakeWalk();
    walk->RootRotationKeys.Reset();
    UAnimInstance* anim = NewObject<UAnimInstance>();
    UAnimMontage* montage = MakeRootMotionMontage(walk, true, false);
    anim->Montage_Play(montage);
    anim->UpdateAnimation(0.25f);
    anim->UpdateAnimation(0.25f);
    ASSERT_TRUE(anim->HasExtractedRootMotion());
    // Two updates of 0.25 s gathered 50 units. Taking half gives 25 and leaves 25, which the next
    // call takes in full.
    FRootMotionMovementParams half = anim->ConsumeExtractedRootMotion(0.5f);
    EXPECT_TRUE(half.RootMotionTransform.GetTranslation().Equals(FVector(25, 0, 0)));
    FRootMotionMovementParams rest = anim->ConsumeExtractedRootMotion(1.0f);
    EXPECT_TRUE(rest.RootMotionTransform.GetTranslation().Equals(FVector(25, 0, 0)));
    EXPECT_FLOAT_EQ(rest.BlendWeight, 1.0f);
    EXPECT_FALSE(anim->HasExtractedRootMotion());

    // a montage that only rotates passes no translation on
    UAnimSequence* turn = MakeWalk();
    UAnimMontage* rotating = MakeRootMotionMontage(turn, false, true);
    anim->Montage_Play(rotating);
    anim->UpdateAnimation(1.0f);
    FRootMotionMovementParams turned = anim->ConsumeExtractedRootMotion();
    ASSERT_TRUE(turned.bHasRootMotion);
    EXPECT_TRUE(turned.RootMotionTransform.GetTranslation().IsNearlyZero());
    EXPECT_NEAR(turned.RootMotionTransform.Rotator().Yaw, 90.0f, 0.01f);
    EXPECT_NEAR(rotating->ExtractRootTrackTransform(0.5f).Rotator().Yaw, 45.0f, 0.01f);

    // ignoring root motion gathers nothing
    anim->RootMotionMode = ERootMotionMode::IgnoreRootMotion;
    // This montage passes translation on, so only the mode set above can keep the movement from
    // being gathered.
    anim->Montage_Play(montage);
    anim->UpdateAnimation(0.5f);
    EXPECT_FALSE(anim->HasExtractedRootMotion());
}
