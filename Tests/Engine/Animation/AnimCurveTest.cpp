/*
 * Checks that an anim instance reports the float curves of its active montages scaled by blend
 * weight and summed, and that it reads the curves of a sequence on a slot track at the mapped
 * time. The tests build assets in memory, play them, step UpdateAnimation by hand and read
 * GetCurveValue or the maps kept per curve type. Values belong to the last update, so a play or
 * stop shows up after the next one.
 */
#include "AnimTestClasses.h"
#include "Animation/Skeleton.h"

#include <gtest/gtest.h>

namespace
{
// Up to position 1 the raw curve value equals the position, then it stays 1, so expected results
// follow from position and weight alone.
UAnimMontage* MakeCurveMontage(float blendIn)
{
    UAnimMontage* montage = NewObject<UAnimMontage>();
    montage->SequenceLength = 2.0f;
    montage->BlendIn.SetBlendTime(blendIn);
    montage->AddAnimCompositeSection("Default", 0.0f);
    FFloatCurve& curve = montage->RawCurveData.FindOrAddCurve("Stability");
    curve.FloatCurve.AddKey(0.0f, 0.0f);
    curve.FloatCurve.AddKey(1.0f, 1.0f);
    curve.FloatCurve.AddKey(2.0f, 1.0f);
    return montage;
}
}

TEST(AnimCurveValueTest, ActiveMontageCurvesAreWeightedAndSummed)
{
    UTestAnimInstance* anim = NewObject<UTestAnimInstance>();
    EXPECT_EQ(anim->GetCurveValue("Stability"), 0.0f);
    UAnimMontage* montage = MakeCurveMontage(0.25f);
    anim->Montage_Play(montage);
    anim->UpdateAnimation(0.125f);
    // position 0.125, weight 0.5
    EXPECT_FLOAT_EQ(anim->GetCurveValue("Stability"), 0.0625f);
    ASSERT_EQ(anim->m_receivedCurves.Num(), 1);
    // The hook gets the raw value and the weight separately; their product, 0.0625, is what
    // GetCurveValue returns.
    EXPECT_EQ(anim->m_receivedCurves[0], "Stability=0.1250@0.5000");
    // Position 0.5 with the blend-in complete gives 0.5 times weight 1.
    anim->UpdateAnimation(0.375f);
    EXPECT_FLOAT_EQ(anim->GetCurveValue("Stability"), 0.5f);
    EXPECT_EQ(anim->GetCurveValue("Unknown"), 0.0f);

    // a second montage in another group adds its share
    UAnimMontage* other = MakeCurveMontage(0.0f);
    other->AddSlot("Upper");
    USkeleton* skeleton = NewObject<USkeleton>();
    skeleton->SetSlotGroupName("Upper", "UpperGroup");
    // Without a group of its own this montage would interrupt the first one instead of adding to
    // it.
    other->SetSkeleton(skeleton);
    anim->Montage_Play(other, 1.0f, EMontagePlayReturnType::MontageLength, 1.5f);
    // A zero step rebuilds the curves without moving the first montage: 0.5 from it plus 1.0 from
    // the flat part at 1.5.
    anim->UpdateAnimation(0.0f);
    EXPECT_FLOAT_EQ(anim->GetCurveValue("Stability"), 1.5f);

    // curves describe the current update only
    anim->Montage_Stop(0.0f);
    anim->UpdateAnimation(0.1f);
    EXPECT_EQ(anim->GetCurveValue("Stability"), 0.0f);
    EXPECT_TRUE(anim->GetAnimCurves(EAnimCurveType::AttributeCurve).IsEmpty());
}

TEST(AnimCurveValueTest, SequenceCurvesOnTheSlotTrackAndCurveKinds)
{
    UAnimInstance* anim = NewObject<UAnimInstance>();
    UAnimSequence* sequence = NewObject<UAnimSequence>();
    sequence->SequenceLength = 1.0f;
    FFloatCurve& priority = sequence->RawCurveData.FindOrAddCurve("Priority", ACF_DefaultCurve | ACF_DriveMaterial);
    priority.FloatCurve.AddKey(0.0f, 2.0f);
    priority.FloatCurve.AddKey(1.0f, 4.0f);
    FFloatCurve& disabled = sequence->RawCurveData.FindOrAddCurve("Off", ACF_Disabled);
    disabled.FloatCurve.AddKey(0.0f, 1.0f);

    UAnimMontage* montage = NewObject<UAnimMontage>();
    montage->SequenceLength = 2.0f;
    montage->BlendIn.SetBlendTime(0.0f);
    FAnimSegment& segment = montage->AddSlot("DefaultSlot").AnimTrack.AnimSegments.Emplace_GetRef();
    segment.AnimReference = sequence;
    segment.StartPos = 1.0f;
    segment.AnimEndTime = 1.0f;
    EXPECT_FLOAT_EQ(montage->CalculateSequenceLength(), 2.0f);
    anim->Montage_Play(montage);
    anim->UpdateAnimation(0.5f);
    EXPECT_EQ(anim->GetCurveValue("Priority"), 0.0f) << "before the segment";
    // Position 1.5 is 0.5 into the segment, halfway between the keys 2 and 4.
    anim->UpdateAnimation(1.0f);
    EXPECT_FLOAT_EQ(anim->GetCurveValue("Priority"), 3.0f);
    EXPECT_FLOAT_EQ(*anim->GetAnimCurves(EAnimCurveType::MaterialCurve).Find("Priority"), 3.0f);
    EXPECT_EQ(anim->GetAnimCurves(EAnimCurveType::MorphTargetCurve).Find("Priority"), nullptr);
    EXPECT_EQ(anim->GetAnimCurves(EAnimCurveType::AttributeCurve).Find("Off"), nullptr);
}
