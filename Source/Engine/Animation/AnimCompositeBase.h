// UAnimCompositeBase: an asset built from other animations laid out on tracks (FAnimTrack of
// FAnimSegment). Montages derive from it; their slot tracks say which sequence plays when, which is
// where the notifies and curves of those sequences come from on the montage's timeline.
#pragma once

#include "Animation/AnimSequenceBase.h"

// A notify found on some asset's timeline, with the asset that holds it.
struct FAnimNotifyEventReference
{
    const FAnimNotifyEvent* Notify = nullptr;
    UAnimSequenceBase* Asset = nullptr;
};

struct FAnimSegment
{
    DECLARE_STRUCT(FAnimSegment)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Track time the segment covers: every loop of its part of the animation at its rate.
    float GetLength() const;
    bool IsInRange(float trackPosition) const { return trackPosition >= StartPos && trackPosition <= StartPos + GetLength(); }
    // The animation's own time at a track time inside the segment.
    float ConvertTrackPosToAnimPos(float trackPosition) const;
    // The notifies of the referenced animation that a move over the track passes, loop by loop.
    void GetAnimNotifiesFromTrackPositions(float previousTrackPosition, float currentTrackPosition,
                                           TArray<FAnimNotifyEventReference>& outNotifies) const;

    UAnimSequenceBase* AnimReference = nullptr;
    float StartPos = 0.0f;
    float AnimStartTime = 0.0f;
    float AnimEndTime = 0.0f;
    float AnimPlayRate = 1.0f;
    int32 LoopingCount = 1;
};

struct FAnimTrack
{
    DECLARE_STRUCT(FAnimTrack)
public:
    static void DeclareReflection(FClassBuilder& c);

    float GetLength() const;
    // The segment playing at a track time, or null.
    const FAnimSegment* GetSegmentAtTime(float trackPosition) const;
    void GetAnimNotifiesFromTrackPositions(float previousTrackPosition, float currentTrackPosition,
                                           TArray<FAnimNotifyEventReference>& outNotifies) const;

    TArray<FAnimSegment> AnimSegments;
};

class UAnimCompositeBase : public UAnimSequenceBase
{
    DECLARE_CLASS(UAnimCompositeBase, UAnimSequenceBase)
public:
    using Super::Super;
};
