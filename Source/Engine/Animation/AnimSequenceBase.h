// UAnimSequenceBase: an animation asset with a timeline: its length, rate scale, notifies and float
// curves. Sequences, composites and montages all derive from it.
#pragma once

#include "Animation/AnimCurveTypes.h"
#include "Animation/AnimNotifyEvent.h"
#include "Animation/AnimationAsset.h"

class UAnimSequenceBase : public UAnimationAsset
{
    DECLARE_CLASS(UAnimSequenceBase, UAnimationAsset)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    float GetPlayLength() const override { return SequenceLength; }

    // The notifies a move from previousPosition to currentPosition passes, in the order the move meets
    // them (backwards when currentPosition is smaller). An instant event fires when it lies in
    // [previous, current); a state when its window overlaps the move.
    void GetAnimNotifiesFromDeltaPositions(float previousPosition, float currentPosition,
                                           TArray<const FAnimNotifyEvent*>& outNotifies) const;
    // Keeps Notifies in trigger-time order.
    void SortNotifies();

    // The value of a curve at a time; false when the asset has no such curve.
    bool EvaluateCurve(FName curveName, float time, float& outValue) const;

    virtual bool HasRootMotion() const { return false; }
    virtual bool IsValidAdditive() const { return false; }

    TArray<FAnimNotifyEvent> Notifies;
    float SequenceLength = 0.0f;
    float RateScale = 1.0f;
    FRawCurveTracks RawCurveData;
};
